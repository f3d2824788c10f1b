#include "platform/win32/Win32Platform.h"

#include "platform/win32/Clock.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Files.h"
#include "platform/win32/ProcessSettings.h"
#include "platform/win32/ScreenCapture.h"
#include "platform/win32/SessionInstance.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Window.h"

namespace kv528 {

// Declared in release order reversed: the window (with COM) goes last, after
// the screen's cached bitmap and everything that borrows the window.
struct Win32Platform::Parts {
    // First of all, before any library is loaded at run time.
    struct ProcessSettings {
        ProcessSettings() {
            win32::restrictDllSearchToSystemFolder();
            dpiAwareness = win32::declareDpiAwareness();
        }
        win32::DpiAwareness dpiAwareness;
    } processSettings;

    win32::Win32Window window;
    win32::Win32Clock clock;
    win32::Win32Screen screen;
    win32::Win32Files files{window};
    win32::Win32Shell shell;
    win32::Win32CodePage codePage;
    win32::Win32SessionInstance session;
};

Win32Platform::Win32Platform()
    : parts_(std::make_unique<Parts>()),
      platform_{.window = parts_->window,
                .timers = parts_->window,
                .boxes = parts_->window,
                .clock = parts_->clock,
                .screen = parts_->screen,
                .files = parts_->files,
                .profiles = parts_->files,
                .library = parts_->files,
                .shell = parts_->shell,
                .codePage = parts_->codePage,
                .session = parts_->session} {}

Win32Platform::~Win32Platform() = default;

}  // namespace kv528
