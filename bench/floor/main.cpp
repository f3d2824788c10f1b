// capture_floor.exe: the floor a GDI screen capture stands on, for comparing
// kv528.exe against on the same Wine and display. Each capture is the screen
// copied into a DIB section and encoded to memory with the capture's libjpeg
// settings; nothing is drawn, written or read while it captures.
//
//   capture_floor.exe INTERVAL_MS [SAVE_PATH]
//
// Driven through its standard streams, which must be pipes, so that a watcher
// can take the idle process's memory and follow each capture from outside as
// it does for kv528.exe: it prints "ready WIDTHxHEIGHT" and waits for a line;
// then makes its working memory and captures every INTERVAL_MS, printing
// "capture N BYTES" after each, until a line comes or its input ends. Only
// then does it write the last JPEG to SAVE_PATH, for the watcher to check,
// and print "saved" before it exits.

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <thread>

#include "MemoryJpeg.h"
#include "ScreenGrab.h"

namespace {

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Returns at the end of a line or of the input. Read byte by byte, so that
// nothing past the first line is taken from the listener below.
void waitForLine(HANDLE input) {
    char byte = 0;
    DWORD got = 0;
    while (::ReadFile(input, &byte, 1, &got, nullptr) && got == 1 && byte != '\n') {
    }
}

// Raises its flag when the next line comes or the input ends. Its thread
// sleeps in ReadFile meanwhile: Wine's PeekNamedPipe cannot look into the
// Unix pipe the watcher gives, so the input is not polled.
class StopListener {
public:
    explicit StopListener(HANDLE input) : flag_(std::make_shared<std::atomic<bool>>(false)) {
        std::thread([input, flag = flag_] {
            waitForLine(input);
            flag->store(true);
        }).detach();  // left behind on a failure, blocked on the input, until the process ends
    }
    bool stopAsked() const noexcept { return flag_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

struct CloseFile {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

bool save(const char* path, const std::uint8_t* bytes, std::size_t size) {
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path, "wb"));
    return file && std::fwrite(bytes, 1, size, file.get()) == size && std::fflush(file.get()) == 0;
}

int run(int intervalMs, const char* savePath) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    std::printf("ready %dx%d\n", ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    std::fflush(stdout);
    waitForLine(input);

    floorbench::ScreenGrab screen;
    floorbench::MemoryJpeg jpeg(screen.width(), screen.height());
    const StopListener listener(input);
    std::size_t size = 0;
    const ULONGLONG start = ::GetTickCount64();
    for (ULONGLONG i = 0;; ++i) {
        const ULONGLONG due = start + i * static_cast<ULONGLONG>(intervalMs);
        const ULONGLONG now = ::GetTickCount64();
        if (due > now) {
            ::Sleep(static_cast<DWORD>(due - now));
        }
        if (listener.stopAsked()) {
            break;
        }
        if (!screen.grab()) {
            std::fprintf(stderr, "BitBlt from the screen failed\n");
            return EXIT_FAILURE;
        }
        size = jpeg.encode(screen.pixels(), static_cast<std::ptrdiff_t>(screen.width()) * 4);
        std::printf("capture %llu %zu\n", i + 1, size);
        std::fflush(stdout);
    }
    if (savePath != nullptr) {
        if (!save(savePath, jpeg.data(), size)) {
            std::fprintf(stderr, "cannot write %s\n", savePath);
            return EXIT_FAILURE;
        }
        say("saved\n");
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const int intervalMs = argc > 1 ? std::atoi(argv[1]) : -1;
    if (intervalMs < 0 || argc > 3) {
        std::fprintf(stderr, "usage: capture_floor.exe INTERVAL_MS [SAVE_PATH]\n");
        return 2;
    }
    try {
        return run(intervalMs, argc > 2 ? argv[2] : nullptr);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "capture_floor: %s\n", failure.what());
        return EXIT_FAILURE;
    }
}
