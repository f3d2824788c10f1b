// capture_file_floor.exe: the floor of a capture that takes the file steps
// kv528.exe must take, for comparing kv528.exe against on the same Wine,
// display and disk. A capture is the screen copied into a DIB section kept
// between captures, then, through one handle on a new file: the bitmap file
// written, read back, a watermark-sized blend on what was read, the JPEG
// encoded to memory and written over the file, the file ended there.
//
//   capture_file_floor.exe SAVE_FOLDER
//
// Driven as capture_floor.exe is: it prints "ready WIDTHxHEIGHT", then
// captures once for every line it reads into SAVE_FOLDER\capture_N.jpg,
// printing "capture N BYTES" after each; "stop" or the end of its input
// ends it, with "saved".

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "FileSteps.h"
#include "MemoryJpeg.h"
#include "ScreenGrab.h"

namespace {

struct Capture {
    floorbench::ScreenGrab screen;
    floorbench::MemoryJpeg jpeg{screen.width(), screen.height()};
    floorbench::FileSteps files{screen.width(), screen.height()};
};

int run(const std::string& folder) {
    std::printf("ready %dx%d\n", ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    std::fflush(stdout);

    std::optional<Capture> capture;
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
        const std::string path = folder + "\\capture_" + std::to_string(count) + ".jpg";
        const std::size_t size = capture->files.capture(path, capture->screen.pixels(), capture->jpeg);
        std::printf("capture %lu %zu\n", count, size);
        std::fflush(stdout);
    }
    std::fputs("saved\n", stdout);
    std::fflush(stdout);
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: capture_file_floor.exe SAVE_FOLDER\n");
        return 2;
    }
    try {
        return run(argv[1]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "capture_file_floor: %s\n", failure.what());
        return EXIT_FAILURE;
    }
}
