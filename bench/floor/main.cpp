// capture_floor.exe: the floor a GDI screen capture stands on, for comparing
// kv528.exe against on the same Wine and display. A capture is the screen
// copied into a DIB section and encoded to memory with the capture's libjpeg
// settings; nothing is drawn, written or read.
//
//   capture_floor.exe [SAVE_PATH]
//
// Driven line by line through its standard streams, so that a watcher can
// take the idle process's memory, time each capture against kv528.exe's and
// follow it from outside as it does kv528.exe: it prints "ready
// WIDTHxHEIGHT", then captures once for every line it reads, printing
// "capture N BYTES" after each; the working memory is made at the first one
// and kept. "stop" or the end of its input ends it; only then is the last
// JPEG written to SAVE_PATH, for the watcher to check, and "saved" printed.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

#include "MemoryJpeg.h"
#include "ScreenGrab.h"

namespace {

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

struct CloseFile {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

bool save(const char* path, const std::uint8_t* bytes, std::size_t size) {
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path, "wb"));
    return file && std::fwrite(bytes, 1, size, file.get()) == size && std::fflush(file.get()) == 0;
}

// The screen and the encoder, made at the first capture as kv528.exe makes
// its bitmap at its first.
struct Capture {
    floorbench::ScreenGrab screen;
    floorbench::MemoryJpeg jpeg{screen.width(), screen.height()};
};

int run(const char* savePath) {
    std::printf("ready %dx%d\n", ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    std::fflush(stdout);

    std::optional<Capture> capture;
    std::size_t size = 0;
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
        size = capture->jpeg.encode(capture->screen.pixels(),
                                    static_cast<std::ptrdiff_t>(capture->screen.width()) * 4);
        std::printf("capture %lu %zu\n", count, size);
        std::fflush(stdout);
    }
    if (savePath != nullptr && capture) {
        if (!save(savePath, capture->jpeg.data(), size)) {
            std::fprintf(stderr, "cannot write %s\n", savePath);
            return EXIT_FAILURE;
        }
        say("saved\n");
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: capture_floor.exe [SAVE_PATH]\n");
        return 2;
    }
    try {
        return run(argc > 1 ? argv[1] : nullptr);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "capture_floor: %s\n", failure.what());
        return EXIT_FAILURE;
    }
}
