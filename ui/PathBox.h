#pragma once
// The read-only path box: a native edit control that shows the save folder.
// Its text is the value the window last gave it; the native control is only
// where it is shown.

#include <string>

#include "platform/WindowHost.h"

namespace kv528 {

class PathBox {
public:
    explicit PathBox(WindowHost& host) : host_(host) {}
    void create(int left, int top, int width, int height) { host_.createPathBox(left, top, width, height); }
    void setText(const std::string& ansi) {
        text_ = ansi;
        host_.setPathBoxText(text_);
    }
    const std::string& text() const { return text_; }

private:
    WindowHost& host_;
    std::string text_;
};

}  // namespace kv528
