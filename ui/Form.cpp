#include "ui/Form.h"

#include <algorithm>

#include "base/Failure.h"

namespace kv528 {

Form::Form(WindowHost& host, int clientWidth, int clientHeight, Pixel background)
    : host_(host), clientWidth_(clientWidth), clientHeight_(clientHeight), background_(background) {}

void Form::setLeft(int left) {
    if (left == left_) {
        return;
    }
    left_ = left;
    host_.moveWindow(left_, top_);
}

void Form::setTop(int top) {
    if (top == top_) {
        return;
    }
    top_ = top;
    host_.moveWindow(left_, top_);
}

void Form::setClientWidth(int width) {
    if (width == clientWidth_) {
        return;
    }
    clientWidth_ = width;
    host_.setClientSize(clientWidth_, clientHeight_);
    realign();
}

void Form::setClientHeight(int height) {
    if (height == clientHeight_) {
        return;
    }
    clientHeight_ = height;
    host_.setClientSize(clientWidth_, clientHeight_);
    realign();
}

void Form::resize(int width, int height) {
    if (width != clientWidth_ || height != clientHeight_) {
        clientWidth_ = width;
        clientHeight_ = height;
        host_.setClientSize(clientWidth_, clientHeight_);
    }
    realign();
}

void Form::showAt(int left, int top) {
    left_ = left;
    top_ = top;
    host_.showMainWindow(left_, top_);
}

void Form::moved(int left, int top) {
    left_ = left;
    top_ = top;
}

void Form::setAlign(Control& control, Align align) {
    control.align = align;
    realign();
}

// Right-aligned controls take the right edge at their own width, in stacking
// order; a client-aligned control fills what is left.
void Form::realign() {
    int right = clientWidth_;
    for (Control* control : controls_) {
        if (control->visible && control->align == Align::Right) {
            control->left = right - control->width;
            control->top = 0;
            control->height = clientHeight_;
            right = control->left;
        }
    }
    for (Control* control : controls_) {
        if (control->visible && control->align == Align::Client) {
            control->left = 0;
            control->top = 0;
            control->width = std::max(right, 0);
            control->height = clientHeight_;
        }
    }
    host_.invalidate(0, 0, clientWidth_, clientHeight_, Repaint::Later);
}

void Form::setBackground(Pixel background) {
    background_ = background;
    host_.invalidate(0, 0, clientWidth_, clientHeight_, Repaint::Later);
}

void Form::repaintNow(const Control& control) {
    host_.invalidate(control.left, control.top, control.width, control.height, Repaint::Now);
}

void Form::dispatch(const std::function<void()>& handler) {
    if (!handler) {
        return;
    }
    try {
        handler();
    } catch (const std::exception& failure) {
        if (onFailure_) {
            onFailure_(failure);
        }
    }
}

Control* Form::controlAt(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->visible && (*it)->contains(x, y)) {
            return *it;
        }
    }
    return nullptr;
}

void Form::mouseMove(int x, int y) {
    Control* now = controlAt(x, y);
    if (now != underMouse_) {
        Control* left = underMouse_;
        underMouse_ = now;
        const bool anotherHoldsCapture = captured_ != nullptr && captured_ != left;
        if (left != nullptr && !anotherHoldsCapture) {
            dispatch(left->onMouseLeave);
        }
    }
    Control* target = captured_ != nullptr ? captured_ : now;
    if (target != nullptr) {
        dispatch(target->onMouseMove);
    }
}

void Form::mouseDown(int x, int y) {
    captured_ = controlAt(x, y);
    if (captured_ != nullptr) {
        host_.setMouseCapture(true);
    }
}

// A click is a press and a release on the same control.
void Form::mouseUp(int x, int y) {
    Control* pressed = captured_;
    if (pressed == nullptr) {
        return;
    }
    captured_ = nullptr;
    host_.setMouseCapture(false);
    if (pressed->visible && pressed->contains(x, y)) {
        dispatch(pressed->onClick);
    }
}

void Form::mouseLeaveWindow() {
    Control* left = underMouse_;
    underMouse_ = nullptr;
    if (left != nullptr) {
        dispatch(left->onMouseLeave);
    }
}

Cursor Form::cursorAt(int x, int y) const {
    const Control* control = captured_ != nullptr ? captured_ : controlAt(x, y);
    return control != nullptr ? control->cursor : Cursor::Arrow;
}

const Bitmap& Form::paint() {
    frame_.reset(clientWidth_, clientHeight_, background_);
    for (const Control* control : controls_) {
        if (!control->visible || !control->picture) {
            continue;
        }
        // Each picture is clipped to its control's bounds and the client area.
        const BitmapView full = frame_.view();
        const ClipArea clip = clipArea(full, control->left, control->top, control->width, control->height);
        if (clip.empty()) {
            continue;
        }
        control->picture->draw(subView(full, clip), control->left - clip.x0, control->top - clip.y0);
    }
    return frame_;
}

}  // namespace kv528
