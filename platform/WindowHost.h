#pragma once
// The application and its one window as the system hosts them: COM, the
// title, the message loop, the window's place and size, its painting, the
// pointer and the native path box. Events come back through WindowEvents.

#include <exception>
#include <functional>
#include <string>

#include "base/Bitmap.h"

namespace kv528 {

enum class Cursor { Arrow, Hand };

// What the platform delivers to the main window, always on the one
// user-interface thread (also from inside modal boxes and dialogs).
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // Client coordinates; the left button only.
    virtual void mouseMove(int x, int y) = 0;
    virtual void mouseDown(int x, int y) = 0;
    virtual void mouseUp(int x, int y) = 0;
    // The pointer left the window's client area.
    virtual void mouseLeaveWindow() = 0;
    virtual Cursor cursorAt(int x, int y) = 0;
    virtual void timerTick(int timerId) = 0;
    // The window's client pixels, painted afresh.
    virtual const Bitmap& paint() = 0;
    // The window now stands here (screen coordinates), whoever moved it: the
    // program itself or something else (a display change, the system's
    // window-arranging keys, another program).
    virtual void windowMoved(int left, int top) = 0;
    // A close request from outside (taskbar close, WM_CLOSE).
    virtual void closeRequested() = 0;
    // The primary screen's density changed while the window is up.
    virtual void densityChanged(int dpi) = 0;
    // The display changed while the window is up: the primary screen's size,
    // which screen is primary, or its rotation.
    virtual void displayChanged() = 0;
    // The system's colours changed (themes, high contrast): whatever is
    // painted in them is painted again.
    virtual void systemColoursChanged() = 0;
    // A failure escaped an event on its way in; reported like any other.
    virtual void unexpectedFailure(const std::exception& failure) = 0;
    // A second start of the program in this session asks this one to show
    // itself (SessionInstance::askRunningInstanceForward).
    virtual void comeForward() = 0;
};

enum class Repaint { Later, Now };

class WindowHost {
public:
    virtual ~WindowHost() = default;

    // --- application ---
    virtual void initialiseCom() = 0;
    virtual void setApplicationTitle(const std::string& titleUtf8) = 0;
    virtual void createMainWindow(WindowEvents& events, int clientWidth, int clientHeight) = 0;
    virtual void showMainWindow(int left, int top) = 0;
    virtual void destroyMainWindow() = 0;
    // Runs until quit() has been asked for and the quit message is taken.
    virtual void runMessageLoop() = 0;
    virtual void quit() = 0;
    // Runs inside the system's notification that the session is really
    // ending (log-off or shut-down): the window has agreed to end, and the
    // process may be ended as soon as the notification returns. Empty: none.
    virtual void setSessionEndHandler(std::function<void()> handler) = 0;
    // Ends the process at once with this exit code; does not return.
    virtual void exitProcess(int code) = 0;
    virtual void minimizeApplication() = 0;
    // The main window restored when minimised and activated, or the box it
    // has open, so the user sees where the program waits.
    virtual void bringWindowForward() = 0;

    // --- main window ---
    // Moves without activating the window or changing its stacking order.
    virtual void moveWindow(int left, int top) = 0;
    virtual void setClientSize(int width, int height) = 0;
    virtual void invalidate(int left, int top, int width, int height, Repaint when) = 0;
    virtual void setMouseCapture(bool captured) = 0;
    // The system's button-face colour as it is now.
    virtual Pixel buttonFaceColour() = 0;

    // --- the read-only path box (a native edit control; ANSI text). It only
    // shows what the program sets; the program never reads it back. ---
    // The font is Tahoma with a character height of `fontHeight` pixels.
    virtual void createPathBox(int left, int top, int width, int height, int fontHeight) = 0;
    // Moves and resizes the box and gives it a font of that height, keeping its text.
    virtual void placePathBox(int left, int top, int width, int height, int fontHeight) = 0;
    virtual void setPathBoxText(const std::string& ansi) = 0;
};

}  // namespace kv528
