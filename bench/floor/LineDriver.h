#pragma once

// The line protocol both floor programs speak to bench/wine_cycle.py, so that
// a watcher can take the idle process's memory and then time each capture
// beside kv528.exe's: "ready WIDTHxHEIGHT" first, then one capture for every
// line read, "capture N BYTES" after each; "stop" or the end of the input
// ends it. The working memory is made at the first capture and kept, as
// kv528.exe makes its bitmap at its first.

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace floorbench {

// Capture holds a ScreenGrab named screen; encode(capture, n) takes the
// grabbed screen through the program's steps and returns the JPEG's size.
template <class Capture, class Encode>
int driveCaptures(std::optional<Capture>& capture, Encode encode) {
    std::printf("ready %dx%d\n", ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    std::fflush(stdout);

    char line[64];
    for (unsigned long count = 1; std::fgets(line, sizeof line, stdin) != nullptr; ++count) {
        if (std::strncmp(line, "stop", 4) == 0) {
            break;
        }
        if (!capture) {
            capture.emplace();
        }
        if (!capture->screen.grab()) {
            std::fprintf(stderr, "BitBlt from the screen failed\n");
            return EXIT_FAILURE;
        }
        const std::size_t size = encode(*capture, count);
        std::printf("capture %lu %zu\n", count, size);
        std::fflush(stdout);
    }
    return EXIT_SUCCESS;
}

}  // namespace floorbench
