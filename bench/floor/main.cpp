// capture_floor.exe: the floor a GDI screen capture stands on, for comparing
// kv528.exe against on the same Wine and display. A capture is the screen
// copied into a DIB section and encoded to memory with the capture's libjpeg
// settings; nothing is drawn, written or read.
//
//   capture_floor.exe [SAVE_PATH]
//
// Driven line by line through its standard streams (LineDriver.h); when the
// input ends, the last JPEG is written to SAVE_PATH, for the watcher to
// check, and "saved" printed.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

#include "LineDriver.h"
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
    std::optional<Capture> capture;
    std::size_t size = 0;
    if (floorbench::driveCaptures(capture, [&size](Capture& c, unsigned long) {
            size = c.jpeg.encode(c.screen.pixels(), static_cast<std::ptrdiff_t>(c.screen.width()) * 4);
            return size;
        }) != EXIT_SUCCESS) {
        return EXIT_FAILURE;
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
