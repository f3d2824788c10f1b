// testgame: a small OpenGL game stand-in for the e2e tests and the frame-time
// benchmark. It draws every frame at a 60 Hz pace through opengl32 (a WGL
// context on the window), and behaves as games built on the common game
// libraries do:
//
//   testgame.exe [--fullscreen | --windowed] [--frames FILE] [--events FILE]
//                [--minimise-on-deactivate] [--mode]
//
//   --fullscreen   (default) a WS_POPUP window over the whole primary monitor,
//                  made HWND_TOPMOST once its first frame is drawn
//   --windowed     an ordinary 640 x 480 window, not topmost
//   --frames FILE  one line per frame: "<frame> <start_us> <duration_us>",
//                  the start since the program began, the duration from the
//                  previous frame's start
//   --events FILE  one line per event: "<us> key <vk>" for each key pressed
//                  while the game has the keyboard, "<us> active 0|1",
//                  "<us> focus 0|1",
//                  "<us> minimised", "<us> restored", "<us> topmost" (at
//                  start, after a restore and after a display change)
//   --minimise-on-deactivate
//                  in fullscreen, minimises itself when it loses the
//                  activation, and takes the monitor (topmost) again when
//                  restored, as a fullscreen GLFW window does by default
//   --mode         in fullscreen, also asks for the display mode of the
//                  monitor's current size (ChangeDisplaySettingsEx, as a game
//                  that takes the monitor does)
//
// It ends on WM_CLOSE (no key ends it, so the tests can type into it).
#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>

namespace {

constexpr wchar_t kClassName[] = L"Kv528TestGame";
constexpr double kFramePeriod_us = 1'000'000.0 / 60.0;

struct Options {
    bool fullscreen = true;
    bool minimiseOnDeactivate = false;
    bool changeMode = false;
    std::wstring framesPath;
    std::wstring eventsPath;
};

class Clock {
public:
    Clock() {
        QueryPerformanceFrequency(&frequency_);
        QueryPerformanceCounter(&start_);
    }
    long long now_us() const {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        return (now.QuadPart - start_.QuadPart) * 1'000'000 / frequency_.QuadPart;
    }

private:
    LARGE_INTEGER frequency_{};
    LARGE_INTEGER start_{};
};

class LineFile {
public:
    explicit LineFile(const std::wstring& path) {
        if (!path.empty()) {
            file_ = _wfopen(path.c_str(), L"w");
        }
    }
    ~LineFile() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;
    bool wanted() const { return file_ != nullptr; }
    // Flushed at once: the tests read the file while the game runs.
    template <typename... Args>
    void line(const char* format, Args... args) {
        if (file_ != nullptr) {
            std::fprintf(file_, format, args...);
            std::fputc('\n', file_);
            std::fflush(file_);
        }
    }

private:
    FILE* file_ = nullptr;
};

struct Game {
    Options options;
    Clock clock;
    LineFile frames;
    LineFile events;
    HWND window = nullptr;
    bool topmost = false;

    explicit Game(Options given)
        : options(std::move(given)), frames(options.framesPath), events(options.eventsPath) {}

    void event(const char* what) { events.line("%lld %s", clock.now_us(), what); }

    // What a game does when it takes the monitor: its window above every
    // other, without activating anything.
    void takeMonitor() {
        SetWindowPos(window, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                     SWP_NOACTIVATE);
        topmost = true;
        event("topmost");
    }
};

Game* theGame = nullptr;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Game* game = theGame;
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (game != nullptr && (lParam & (1 << 30)) == 0) {  // not a repeat
                game->events.line("%lld key %u", game->clock.now_us(), static_cast<unsigned>(wParam));
            }
            return 0;
        case WM_ACTIVATE:
            if (game != nullptr) {
                const bool active = LOWORD(wParam) != WA_INACTIVE;
                game->event(active ? "active 1" : "active 0");
                if (!active && game->options.fullscreen && game->options.minimiseOnDeactivate &&
                    !IsIconic(window)) {
                    ShowWindow(window, SW_MINIMIZE);
                }
            }
            break;  // the system's handling gives the window the keyboard focus
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (game != nullptr) {
                game->event(message == WM_SETFOCUS ? "focus 1" : "focus 0");
            }
            break;
        case WM_SIZE:
            if (game != nullptr && wParam == SIZE_MINIMIZED) {
                game->event("minimised");
            } else if (game != nullptr && wParam == SIZE_RESTORED && game->topmost &&
                       game->options.fullscreen && game->options.minimiseOnDeactivate) {
                game->event("restored");
                game->takeMonitor();
            }
            return 0;
        case WM_DISPLAYCHANGE:
            // A fullscreen game fits itself to the new mode and takes the monitor again.
            if (game != nullptr && game->options.fullscreen && !IsIconic(window)) {
                game->takeMonitor();
            }
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool parse(int argc, wchar_t** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--fullscreen") {
            options.fullscreen = true;
        } else if (arg == L"--windowed") {
            options.fullscreen = false;
        } else if (arg == L"--minimise-on-deactivate") {
            options.minimiseOnDeactivate = true;
        } else if (arg == L"--mode") {
            options.changeMode = true;
        } else if (arg == L"--frames" && i + 1 < argc) {
            options.framesPath = argv[++i];
        } else if (arg == L"--events" && i + 1 < argc) {
            options.eventsPath = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

void askForCurrentMode() {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN));
    mode.dmPelsHeight = static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN));
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_FULLSCREEN, nullptr);
}

HWND createWindow(const Options& options) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    if (options.fullscreen) {
        return CreateWindowExW(WS_EX_APPWINDOW, kClassName, L"testgame", WS_POPUP | WS_CLIPSIBLINGS, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                               windowClass.hInstance, nullptr);
    }
    return CreateWindowExW(0, kClassName, L"testgame", WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS, 100, 100, 640,
                           480, nullptr, nullptr, windowClass.hInstance, nullptr);
}

bool makeContext(HDC dc) {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cDepthBits = 24;
    format.iLayerType = PFD_MAIN_PLANE;
    const int chosen = ChoosePixelFormat(dc, &format);
    if (chosen == 0 || !SetPixelFormat(dc, chosen, &format)) {
        return false;
    }
    const HGLRC context = wglCreateContext(dc);
    return context != nullptr && wglMakeCurrent(dc, context);
}

// Some work for the GPU each frame: a turning triangle over a changing colour.
void drawFrame(long long frame) {
    const float phase = static_cast<float>(frame % 240) / 240.0f;
    glClearColor(0.1f + 0.5f * phase, 0.2f, 0.6f - 0.4f * phase, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(phase * 360.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glColor3f(1.0f, 0.8f, 0.1f);
    glVertex2f(-0.6f, -0.5f);
    glColor3f(0.1f, 0.9f, 0.4f);
    glVertex2f(0.6f, -0.5f);
    glColor3f(0.9f, 0.2f, 0.8f);
    glVertex2f(0.0f, 0.7f);
    glEnd();
}

// Handles what is waiting; false once the game is to end.
bool pumpMessages(int& exitCode) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            exitCode = static_cast<int>(message.wParam);
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(
            "usage: testgame [--fullscreen|--windowed] [--frames FILE] [--events FILE] "
            "[--minimise-on-deactivate] [--mode]\n",
            stderr);
        return 2;
    }
    Game game(std::move(options));
    theGame = &game;
    if (game.options.fullscreen && game.options.changeMode) {
        askForCurrentMode();
    }
    game.window = createWindow(game.options);
    if (game.window == nullptr) {
        return 3;
    }
    const HDC dc = GetDC(game.window);  // CS_OWNDC: kept for the window's life
    if (!makeContext(dc)) {
        std::fputs("testgame: no OpenGL context\n", stderr);
        return 4;
    }
    ShowWindow(game.window, SW_SHOW);
    SetForegroundWindow(game.window);

    long long frame = 0;
    long long previous_us = game.clock.now_us();
    double next_us = static_cast<double>(previous_us);
    int exitCode = 0;
    while (pumpMessages(exitCode)) {
        const long long start_us = game.clock.now_us();
        drawFrame(frame);
        SwapBuffers(dc);
        glFinish();
        game.frames.line("%lld %lld %lld", frame, start_us, start_us - previous_us);
        previous_us = start_us;
        ++frame;
        if (frame == 1 && game.options.fullscreen) {
            game.takeMonitor();
        }
        // The 60 Hz pace, waking for input meanwhile; a late frame is not caught up.
        next_us = std::max(next_us + kFramePeriod_us, static_cast<double>(game.clock.now_us()));
        for (;;) {
            const long long remaining_us = static_cast<long long>(next_us) - game.clock.now_us();
            if (remaining_us < 1000) {
                break;
            }
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(remaining_us / 1000),
                                          QS_ALLINPUT) == WAIT_OBJECT_0 &&
                !pumpMessages(exitCode)) {
                wglMakeCurrent(nullptr, nullptr);
                return exitCode;
            }
        }
    }
    wglMakeCurrent(nullptr, nullptr);
    return exitCode;
}
