#pragma once
// A picture or text control of the form: plain data the form lays out,
// hit-tests in stacking order and paints.

#include <functional>
#include <memory>

#include "imaging/Picture.h"
#include "platform/WindowHost.h"

namespace kv528 {

enum class Align { None, Right, Client };

struct Control {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    Align align = Align::None;
    Cursor cursor = Cursor::Arrow;
    std::shared_ptr<const Picture> picture;  // none for labels: they are never seen

    std::function<void()> onClick;
    std::function<void()> onMouseMove;
    std::function<void()> onMouseLeave;

    bool contains(int x, int y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};

}  // namespace kv528
