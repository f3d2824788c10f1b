#pragma once
// The least of a VCL-style form that the main window needs: its controls in
// stacking order, their layout, the mouse (hit test, click, the record of the
// control under the pointer and its leave rule), painting into one pixel
// buffer, and the one place where handlers are dispatched.

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "platform/WindowHost.h"
#include "ui/Control.h"

namespace kv528 {

class Form {
public:
    using FailureHandler = std::function<void(const std::exception& failure)>;

    Form(WindowHost& host, int clientWidth, int clientHeight, Pixel background);

    // Controls are added bottom first; the form does not own them.
    void addControl(Control& control) { controls_.push_back(&control); }
    void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

    int left() const { return left_; }
    int top() const { return top_; }
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }

    // Each takes effect at once; a value the window already has changes nothing.
    void setLeft(int left);
    void setTop(int top);
    void setClientWidth(int width);
    void setClientHeight(int height);
    // Both at once, with the aligned controls laid out and the whole window
    // repainted even when the size stays: for a new layout at another density.
    void resize(int width, int height);
    // Shows the window for the first time at its place.
    void showAt(int left, int top);
    // Where the system reports the window after any move, so that "a value
    // the window already has" is what the window really has.
    void moved(int left, int top);

    // Gives a control its alignment and lays the aligned controls out again.
    void setAlign(Control& control, Align align);

    // What shows where no control covers the client area; repainted later.
    void setBackground(Pixel background);

    // Repaints one control's area at once.
    void repaintNow(const Control& control);

    // Runs a handler; a failure that escapes goes to the failure handler.
    void dispatch(const std::function<void()>& handler);

    // Pointer input, in client coordinates.
    void mouseMove(int x, int y);
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);
    void mouseLeaveWindow();
    Cursor cursorAt(int x, int y) const;

    const Bitmap& paint();

    Control* controlAt(int x, int y) const;
    const Control* controlUnderMouse() const { return underMouse_; }

private:
    void realign();

    WindowHost& host_;
    std::vector<Control*> controls_;
    FailureHandler onFailure_;
    int left_ = 0;
    int top_ = 0;
    int clientWidth_;
    int clientHeight_;
    Pixel background_;
    Bitmap frame_;
    Control* underMouse_ = nullptr;
    Control* captured_ = nullptr;
};

}  // namespace kv528
