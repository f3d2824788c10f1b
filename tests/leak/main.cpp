// leakcheck: the program's capture cycle, run in a loop on the real Win32
// platform, with the process's resources sampled along the way.
//
//   leakcheck cycles N [WARMUP [EVERY]]
//       Builds the main window as the program does (creation sequence, panel,
//       start button), then runs the capture cycle until N captures are
//       written, answering each batch prompt with Yes; between captures the
//       bar is shown and hidden through pointer messages, capture paused and
//       resumed with two clicks, and the window repainted. Prints one JSON line
//       after WARMUP captures, one every EVERY captures after that, and one at
//       the end. Exit code 3 when a cycle failed.
//   leakcheck selftest N
//       Leaks N bitmaps, N event handles and N MiB on purpose and prints the
//       counts before and after, to show the counters see what they should.
#include "platform/win32/WinApi.h"

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/win32/Win32Platform.h"
#include "tests/leak/BoxAnswerer.h"
#include "tests/leak/ResourceCounts.h"

namespace {

void emit(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// What the program's message loop does between ticks: every waiting message
// handled. False once the quit message came.
bool pumpMessages() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            return false;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return true;
}

// What one loop's input did, as the window showed it.
struct InputRecord {
    int barShown = 0;
    int barHidden = 0;
    int pauseToggledTwice = 0;
};

int windowTop(HWND window) {
    RECT place{};
    ::GetWindowRect(window, &place);
    return place.top;
}

// A user's visit to the docked bar, through the window's own messages: the
// pointer over the pause button shows the bar, leaving it and the hide
// timer's tick hide it again, two clicks pause and resume capture (each
// repainting the button at once), and the whole window is repainted.
void exerciseInput(HWND window, kv528::TfrmMain& frmMain, InputRecord& record) {
    const kv528::Control& pause = frmMain.btnPause;
    const LPARAM overPause = MAKELPARAM(pause.left + pause.width / 2, pause.top + pause.height / 2);
    const int hiddenTop = 1 - pause.height;

    ::SendMessageW(window, WM_MOUSEMOVE, 0, overPause);
    record.barShown += windowTop(window) == 0 ? 1 : 0;
    const bool runningBefore = frmMain.timerScreen.enabled();
    for (int click = 0; click < 2; ++click) {
        ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, overPause);
        ::SendMessageW(window, WM_LBUTTONUP, 0, overPause);
        if (click == 0 && frmMain.timerScreen.enabled() == runningBefore) {
            return;  // the first click did not pause: not counted
        }
    }
    record.pauseToggledTwice += frmMain.timerScreen.enabled() == runningBefore ? 1 : 0;
    ::SendMessageW(window, WM_MOUSELEAVE, 0, 0);
    // The hide timer's tick as the system delivers it, through the timer's
    // callback: a WM_TIMER sent to the window is no tick and runs nothing.
    frmMain.timerTick(kv528::kHideTimerId);
    record.barHidden += windowTop(window) == hiddenTop ? 1 : 0;
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

std::string sample(const char* phase, int captures, ULONGLONG started_ms) {
    const leakcheck::ResourceCounts counts = leakcheck::measureResources();
    return leakcheck::toJson(
        counts, "\"phase\":\"" + std::string(phase) + "\",\"captures\":" + std::to_string(captures) +
                    ",\"elapsed_ms\":" + std::to_string(::GetTickCount64() - started_ms));
}

int runCycles(int total, int warmup, int every) {
    const kv528::Win32Platform win32;
    const kv528::Platform& platform = win32.platform();
    kv528::ProgramState state(platform.codePage, platform.files, platform.library);
    // Also answers a notice of the creation sequence (no watermark file),
    // which must not stop the run; only boxes after it count as failures.
    const leakcheck::BoxAnswerer answerer;
    // The program's own start: creation sequence, the panel, the start button.
    const std::unique_ptr<kv528::TfrmMain> program = kv528::startProgram(platform, state);
    kv528::TfrmMain& frmMain = *program;
    pumpMessages();
    const int boxesAtStart = answerer.answeredOk();
    const HWND window = ::FindWindowW(L"TfrmMain", L"kv528");
    // The start button, pressed as a user does.
    const kv528::Control& start = frmMain.btnScreen;
    const LPARAM onStart = MAKELPARAM(start.left + start.width / 2, start.top + start.height / 2);
    ::SendMessageW(window, WM_MOUSEMOVE, 0, onStart);
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, onStart);
    ::SendMessageW(window, WM_LBUTTONUP, 0, onStart);
    ::SendMessageW(window, WM_MOUSELEAVE, 0, 0);
    InputRecord input;
    int loops = 0;

    const ULONGLONG started_ms = ::GetTickCount64();
    emit(sample("start", state.CaptureCount, started_ms));
    int nextSample = warmup;
    bool warmedUp = false;
    // The timer's own ticks run cycles too, whenever one falls due between
    // two of ours; CaptureCount counts them all.
    while (state.CaptureCount < total && !frmMain.terminated()) {
        frmMain.timerScreenTimer();
        exerciseInput(window, frmMain, input);
        ++loops;
        if (!pumpMessages() || frmMain.terminated()) {
            break;
        }
        if (state.CaptureCount >= nextSample && state.CaptureCount < total) {
            emit(sample(warmedUp ? "run" : "warm", state.CaptureCount, started_ms));
            warmedUp = true;
            nextSample = state.CaptureCount + every;
        }
    }
    const bool failed = frmMain.terminated() || state.CaptureCount < total;
    emit(sample("end", state.CaptureCount, started_ms));
    emit("{\"phase\":\"result\",\"captures\":" + std::to_string(state.CaptureCount) +
         ",\"batch_prompts_answered\":" + std::to_string(answerer.answeredYes()) +
         ",\"failure_boxes\":" + std::to_string(answerer.answeredOk() - boxesAtStart) +
         ",\"loops\":" + std::to_string(loops) + ",\"bar_shown\":" + std::to_string(input.barShown) +
         ",\"bar_hidden\":" + std::to_string(input.barHidden) + ",\"pause_toggled_twice\":" +
         std::to_string(input.pauseToggledTwice) + ",\"failed\":" + (failed ? "true" : "false") + "}");
    return failed ? 3 : 0;
}

// Leaks on purpose; what is leaked stays until the process ends.
int runSelfTest(int count) {
    const leakcheck::ResourceCounts before = leakcheck::measureResources();
    for (int i = 0; i < count; ++i) {
        ::CreateBitmap(1, 1, 1, 32, nullptr);
        ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        auto* block =
            static_cast<char*>(::VirtualAlloc(nullptr, 1 << 20, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        for (int offset = 0; block != nullptr && offset < (1 << 20); offset += 4096) {
            block[offset] = 1;
        }
    }
    const leakcheck::ResourceCounts after = leakcheck::measureResources();
    emit(leakcheck::toJson(before, "\"phase\":\"before\",\"leaked\":" + std::to_string(count)));
    emit(leakcheck::toJson(after, "\"phase\":\"after\",\"leaked\":" + std::to_string(count)));
    return 0;
}

int number(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"cycles" && argc >= 3) {
        const int total = number(argv[2]);
        const int warmup = argc >= 4 ? number(argv[3]) : total / 3;
        const int every = argc >= 5 ? number(argv[4]) : 100;
        if (total > 0 && warmup > 0 && warmup < total && every > 0) {
            return runCycles(total, warmup, every);
        }
    }
    if (command == L"selftest" && argc == 3 && number(argv[2]) > 0) {
        return runSelfTest(number(argv[2]));
    }
    emit("usage: leakcheck cycles N [WARMUP [EVERY]] | leakcheck selftest N");
    return 2;
}
