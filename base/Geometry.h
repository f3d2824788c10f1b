#pragma once
// Small geometry shared by the window, the screen and the capture.

namespace kv528 {

struct ScreenSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// A rectangle by its top-left corner and its size.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool contains(int x, int y) const { return x >= left && x < right() && y >= top && y < bottom(); }
    int centreX() const { return left + width / 2; }
    int centreY() const { return top + height / 2; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kv528
