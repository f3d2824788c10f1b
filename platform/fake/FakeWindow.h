#pragma once
// The fake's application and main window with its timers and boxes, one
// object because all three meet in the window: timers fire into it as the
// test advances virtual time, and the pointer is dropped while a box or
// dialog is open. Boxes and dialogs are answered by the test (and may move
// time on while they are open).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Geometry.h"
#include "platform/Boxes.h"
#include "platform/Timers.h"
#include "platform/WindowHost.h"
#include "platform/fake/CallLog.h"
#include "platform/fake/VirtualTime.h"

namespace kv528 {

struct BoxCall {
    BoxOwner owner;
    std::string text;
    std::string caption;
    BoxButtons buttons;
    BoxIcon icon;
    std::int64_t at_ms;  // virtual time when it opened
    bool flashing;       // the taskbar button flashed while it was open
};

class FakeWindow final : public WindowHost, public Timers, public Boxes {
public:
    FakeWindow(VirtualTime& time, CallLog& log) : time_(time), log_(log) {}

    // --- virtual time ---
    // Moves time on, firing every timer that falls due, in order.
    void advance(std::int64_t ms);
    bool timerRunning(int timerId) const { return timers_.count(timerId) != 0; }
    // A tick of a running timer falls due now but waits in the queue behind
    // whatever the test does next, as a WM_TIMER already posted does, until
    // deliverQueuedTicks(). Switching the timer off does not take it back
    // (KillTimer leaves a posted WM_TIMER where it is); switching it on again
    // does, as the real window tells a tick of an earlier run by its time.
    void queueTick(int timerId);
    void deliverQueuedTicks();
    int timersLeft = 1000;  // startTimer fails when none are left

    // --- pointer (dropped while a modal box or dialog is open) ---
    void moveMouse(int x, int y);
    void pressMouse(int x, int y);
    void releaseMouse(int x, int y);
    void click(int x, int y);
    void leaveWindow();

    // --- boxes and dialogs ---
    std::vector<BoxCall> boxes;
    // Answers each box; may call advance() to keep it open for a while.
    std::function<BoxResult(const BoxCall&)> answerBox;
    std::function<std::optional<std::string>(const std::string&)> answerDialog;
    // Whether a window of the program is in front; false: another program is.
    bool inForeground = true;
    // Another program comes to the front, as the system tells the program.
    void switchToOtherProgram();
    // The user's display language, as the program asks for it.
    Language language = Language::English;
    // The taskbar button is flashing (FlashWindowEx until the foreground).
    bool flashing = false;

    // --- window ---
    WindowEvents* events = nullptr;
    // Events reach the window: it was made and is not destroyed.
    bool hearsEvents() const { return events != nullptr && !windowDestroyed; }
    bool windowCreated = false;
    bool windowCreationFails = false;   // createMainWindow fails as the system may
    bool pathBoxCreationFails = false;  // createPathBox likewise
    bool windowShown = false;
    bool windowDestroyed = false;
    bool minimized = false;
    int broughtForward = 0;  // bringWindowForward calls
    bool quitRequested = false;
    bool comInitialised = false;
    std::string title;
    int windowLeft = 0;
    int windowTop = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    std::vector<std::pair<int, int>> moves;  // every moveWindow call
    // Something other than the program moves the window.
    void moveWindowFromOutside(int left, int top);
    int immediateRepaints = 0;
    int laterRepaints = 0;
    Bitmap lastFrame;  // what the last immediate repaint showed
    std::string pathBox;
    Rect pathBoxPlace;
    int pathBoxFontHeight = 0;
    std::function<void()> onMessageLoop;  // runs as the message loop

    Pixel buttonFace{240, 240, 240, 0};
    // A new button-face colour, announced to the window as the system does.
    void changeSystemColours(Pixel newButtonFace);

    // --- end of the session and of the process ---
    // The window hears that the session ends (true) or that the log-off was
    // cancelled (false).
    void endSession(bool ending);
    // Thrown by exitProcess(), so that nothing after it runs; deliberately
    // not a std::exception, which handlers report.
    struct ProcessExit {
        int code;
    };

    // --- WindowHost ---
    void initialiseCom() override;
    void setApplicationTitle(const std::string& titleUtf8) override { title = titleUtf8; }
    void createMainWindow(WindowEvents& events, int clientWidth, int clientHeight) override;
    void showMainWindow(int left, int top) override;
    void destroyMainWindow() override;
    void runMessageLoop() override;
    void quit() override;
    void setSessionEndHandler(std::function<void()> handler) override {
        sessionEndHandler_ = std::move(handler);
    }
    [[noreturn]] void exitProcess(int code) override;
    void minimizeApplication() override;
    void bringWindowForward() override;
    void moveWindow(int left, int top) override;
    void setClientSize(int width, int height) override;
    void invalidate(int left, int top, int width, int height, Repaint when) override;
    // Nothing to hold: every release reaches the window the test gives it to.
    void setMouseCapture(bool) override {}
    Pixel buttonFaceColour() override { return buttonFace; }
    void createPathBox(int left, int top, int width, int height, int fontHeight) override;
    void placePathBox(int left, int top, int width, int height, int fontHeight) override;
    void setPathBoxText(const std::string& ansi) override { pathBox = ansi; }

    // --- Timers ---
    bool startTimer(int timerId, int interval_ms) override;
    void stopTimer(int timerId) override;

    // --- Boxes ---
    Language userInterfaceLanguage() override { return language; }
    std::optional<std::string> openFileDialog(const std::string& initialFileName) override;

private:
    BoxResult showMessageBox(BoxOwner owner, const std::string& textUtf8, const std::string& captionUtf8,
                             BoxButtons buttons, BoxIcon icon) override;
    bool programInForeground() override { return inForeground; }
    void flashTaskbarButton(bool on) override;

    struct RunningTimer {
        int interval_ms;
        std::int64_t due_ms;
        int run;  // which start of the timer this is
    };
    struct QueuedTick {
        int timerId;
        int run;
    };

    VirtualTime& time_;
    CallLog& log_;
    std::map<int, RunningTimer> timers_;
    int runs_ = 0;
    std::vector<QueuedTick> queuedTicks_;
    int modalDepth_ = 0;
    std::function<void()> sessionEndHandler_;
};

}  // namespace kv528
