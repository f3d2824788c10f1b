// capture_file_floor.exe: the floor of a capture that takes the file steps
// kv528.exe must take, for comparing kv528.exe against on the same Wine,
// display and disk. A capture is the screen copied into a DIB section kept
// between captures, then, through one handle on a new file: the bitmap file
// written, read back, a watermark-sized blend on what was read, the JPEG
// encoded to memory and written over the file, the file ended there.
//
//   capture_file_floor.exe SAVE_FOLDER
//
// Driven as capture_floor.exe is (LineDriver.h), capture N going to
// SAVE_FOLDER\capture_N.jpg; the end of the input ends it, with "saved".

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "FileSteps.h"
#include "LineDriver.h"
#include "MemoryJpeg.h"
#include "ScreenGrab.h"

namespace {

struct Capture {
    floorbench::ScreenGrab screen;
    floorbench::MemoryJpeg jpeg{screen.width(), screen.height()};
    floorbench::FileSteps files{screen.width(), screen.height()};
};

int run(const std::string& folder) {
    std::optional<Capture> capture;
    if (floorbench::driveCaptures(capture, [&folder](Capture& c, unsigned long count) {
            const std::string path = folder + "\\capture_" + std::to_string(count) + ".jpg";
            return c.files.capture(path, c.screen.pixels(), c.jpeg);
        }) != EXIT_SUCCESS) {
        return EXIT_FAILURE;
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
