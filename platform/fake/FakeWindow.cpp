#include "platform/fake/FakeWindow.h"

#include <algorithm>

#include "base/Failure.h"

namespace kv528 {

// --- virtual time ---

void FakeWindow::advance(std::int64_t ms) {
    const std::int64_t target = time_.now_ms + ms;
    while (true) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due_ms <= target &&
                (next == timers_.end() || it->second.due_ms < next->second.due_ms)) {
                next = it;
            }
        }
        if (next == timers_.end()) {
            break;
        }
        time_.now_ms = std::max(time_.now_ms, next->second.due_ms);
        // Ticks that fell due meanwhile do not pile up: the next one is a
        // full interval after this one.
        next->second.due_ms = time_.now_ms + next->second.interval_ms;
        const int id = next->first;
        if (events != nullptr) {
            events->timerTick(id);
        }
    }
    time_.now_ms = std::max(time_.now_ms, target);
}

void FakeWindow::queueTick(int timerId) {
    const auto timer = timers_.find(timerId);
    if (timer == timers_.end()) {
        return;
    }
    // It fell due now: the next one is a full interval on.
    timer->second.due_ms = time_.now_ms + timer->second.interval_ms;
    queuedTicks_.push_back(QueuedTick{timerId, timer->second.run});
}

void FakeWindow::deliverQueuedTicks() {
    std::vector<QueuedTick> ticks;
    ticks.swap(queuedTicks_);
    for (const QueuedTick& tick : ticks) {
        const auto timer = timers_.find(tick.timerId);
        const bool startedAnew = timer != timers_.end() && timer->second.run != tick.run;
        if (!startedAnew && hearsEvents()) {
            events->timerTick(tick.timerId);
        }
    }
}

bool FakeWindow::startTimer(int timerId, int interval_ms) {
    log_.push_back("SetTimer " + std::to_string(timerId));
    if (timersLeft <= 0) {
        return false;
    }
    --timersLeft;
    timers_[timerId] = RunningTimer{interval_ms, time_.now_ms + interval_ms, ++runs_};
    return true;
}

void FakeWindow::stopTimer(int timerId) {
    log_.push_back("KillTimer " + std::to_string(timerId));
    if (timers_.erase(timerId) != 0) {
        ++timersLeft;
    }
}

// --- pointer ---

void FakeWindow::moveMouse(int x, int y) {
    if (modalDepth_ == 0 && hearsEvents()) {
        events->mouseMove(x, y);
    }
}

void FakeWindow::pressMouse(int x, int y) {
    if (modalDepth_ == 0 && hearsEvents()) {
        events->mouseMove(x, y);
        events->mouseDown(x, y);
    }
}

void FakeWindow::releaseMouse(int x, int y) {
    if (modalDepth_ == 0 && hearsEvents()) {
        events->mouseUp(x, y);
    }
}

void FakeWindow::click(int x, int y) {
    pressMouse(x, y);
    releaseMouse(x, y);
}

void FakeWindow::leaveWindow() {
    if (hearsEvents()) {
        events->mouseLeaveWindow();
    }
}

// --- application and window ---

void FakeWindow::initialiseCom() {
    comInitialised = true;
    log_.push_back("CoInitialize");
}

void FakeWindow::createMainWindow(WindowEvents& windowEvents, int width, int height) {
    if (windowCreationFails) {
        log_.push_back("CreateWindow failed");
        throw Failure(Text(TextId::CannotCreateMainWindow));
    }
    events = &windowEvents;
    windowCreated = true;
    clientWidth = width;
    clientHeight = height;
    log_.push_back("CreateWindow");
}

void FakeWindow::showMainWindow(int left, int top) {
    windowLeft = left;
    windowTop = top;
    windowShown = true;
    log_.push_back("ShowWindow");
    if (events != nullptr) {
        events->windowMoved(left, top);
    }
}

void FakeWindow::destroyMainWindow() {
    windowDestroyed = true;
    log_.push_back("DestroyWindow");
}

void FakeWindow::bringWindowForward() {
    log_.push_back("BringWindowForward");
    minimized = false;
    ++broughtForward;
}

void FakeWindow::runMessageLoop() {
    log_.push_back("MessageLoop");
    if (onMessageLoop) {
        onMessageLoop();
    }
}

void FakeWindow::quit() {
    quitRequested = true;
    log_.push_back("PostQuitMessage");
}

void FakeWindow::exitProcess(int code) {
    log_.push_back("ExitProcess " + std::to_string(code));
    throw ProcessExit{code};
}

void FakeWindow::endSession(bool ending) {
    log_.push_back(ending ? "EndSession" : "EndSession cancelled");
    if (ending && sessionEndHandler_ && !windowDestroyed) {
        sessionEndHandler_();
    }
}

void FakeWindow::minimizeApplication() {
    log_.push_back("Minimize");
    minimized = true;
}

// As the system does, the window hears of every move, its own included.
void FakeWindow::moveWindow(int left, int top) {
    moves.emplace_back(left, top);
    moveWindowFromOutside(left, top);
}

void FakeWindow::moveWindowFromOutside(int left, int top) {
    windowLeft = left;
    windowTop = top;
    if (hearsEvents()) {
        events->windowMoved(left, top);
    }
}

void FakeWindow::setClientSize(int width, int height) {
    clientWidth = width;
    clientHeight = height;
}

void FakeWindow::invalidate(int, int, int, int, Repaint when) {
    if (when == Repaint::Later) {
        ++laterRepaints;
    }
    if (when == Repaint::Now && events != nullptr) {
        ++immediateRepaints;
        lastFrame = events->paint();
    }
}

void FakeWindow::changeSystemColours(Pixel newButtonFace) {
    buttonFace = newButtonFace;
    if (hearsEvents()) {
        events->systemColoursChanged();
    }
}

void FakeWindow::createPathBox(int left, int top, int width, int height, int fontHeight) {
    if (pathBoxCreationFails) {
        log_.push_back("CreatePathBox failed");
        throw Failure(Text(TextId::CannotCreatePathBox));
    }
    placePathBox(left, top, width, height, fontHeight);
}

void FakeWindow::placePathBox(int left, int top, int width, int height, int fontHeight) {
    pathBoxPlace = Rect{left, top, width, height};
    pathBoxFontHeight = fontHeight;
}

// --- boxes and dialogs ---

BoxResult FakeWindow::showMessageBox(BoxOwner owner, const std::string& textUtf8,
                                     const std::string& captionUtf8, BoxButtons buttons, BoxIcon icon) {
    log_.push_back("MessageBox " + textUtf8);
    boxes.push_back(BoxCall{owner, textUtf8, captionUtf8, buttons, icon, time_.now_ms, flashing});
    const BoxCall call = boxes.back();
    ++modalDepth_;
    BoxResult result = buttons == BoxButtons::Ok ? BoxResult::Ok : BoxResult::No;
    if (answerBox) {
        result = answerBox(call);
    }
    --modalDepth_;
    return result;
}

void FakeWindow::switchToOtherProgram() {
    inForeground = false;
    programLeftForeground();
}

void FakeWindow::flashTaskbarButton(bool on) {
    log_.push_back(on ? "FlashWindowEx FLASHW_ALL|FLASHW_TIMERNOFG" : "FlashWindowEx FLASHW_STOP");
    flashing = on;
}

std::optional<std::string> FakeWindow::openFileDialog(const std::string& initialFileName) {
    log_.push_back("OpenDialog " + initialFileName);
    ++modalDepth_;
    std::optional<std::string> result;
    if (answerDialog) {
        result = answerDialog(initialFileName);
    }
    --modalDepth_;
    return result;
}

}  // namespace kv528
