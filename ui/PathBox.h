#pragma once
// The read-only path box: a native edit control that shows the save folder.
// Its text is the value the window last gave it; the native control is only
// where it is shown.

#include <string>

#include "base/Geometry.h"
#include "platform/WindowHost.h"

namespace kv528 {

class PathBox {
public:
    explicit PathBox(WindowHost& host) : host_(host) {}
    void create(const Rect& place, int fontHeight) {
        host_.createPathBox(place.left, place.top, place.width, place.height, fontHeight);
    }
    void place(const Rect& place, int fontHeight) {
        host_.placePathBox(place.left, place.top, place.width, place.height, fontHeight);
    }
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
