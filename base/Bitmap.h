#pragma once
// A 32-bit pixel buffer: each pixel is blue, green, red, then a fourth byte
// (the layout of a Windows 32-bit DIB), rows stored top-down.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kv528 {

struct Pixel {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t extra = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

inline constexpr Pixel kWhite{255, 255, 255, 0};

// A view onto pixels owned elsewhere (a Bitmap, a DIB section).
struct BitmapView {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;  // bytes from one row to the next

    Pixel* row(int y) const { return reinterpret_cast<Pixel*>(data + stride * y); }
    Pixel& at(int x, int y) const { return row(y)[x]; }
    bool empty() const { return width <= 0 || height <= 0; }
};

// The part of a width × height area with its top-left corner at (left, top)
// that lies on a view, in the view's coordinates.
struct ClipArea {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

inline ClipArea clipArea(const BitmapView& target, int left, int top, int width, int height) {
    // 64-bit sums: an offset near the int limits must not wrap.
    const auto clamp = [](long long value, long long high) {
        return static_cast<int>(value < 0 ? 0 : value > high ? high : value);
    };
    return ClipArea{clamp(left, target.width), clamp(top, target.height),
                    clamp(static_cast<long long>(left) + width, target.width),
                    clamp(static_cast<long long>(top) + height, target.height)};
}

// A view onto the clipped part of a view.
inline BitmapView subView(const BitmapView& view, const ClipArea& area) {
    return {view.data + view.stride * area.y0 + std::ptrdiff_t{area.x0} * 4, area.x1 - area.x0,
            area.y1 - area.y0, view.stride};
}

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = kWhite) { reset(width, height, fill); }
    // Takes over pixels already laid out as a Bitmap keeps them, without a copy.
    Bitmap(int width, int height, std::vector<Pixel>&& pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {
        pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }

    // Resizes in place; the storage is kept when it is large enough, so a
    // buffer reused every second is not faulted in afresh.
    void reset(int width, int height, Pixel fill = kWhite) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    }
    // Resizes without filling: for callers that overwrite every pixel.
    void resizeUninitialised(int width, int height) {
        width_ = width;
        height_ = height;
        pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    std::ptrdiff_t stride() const { return static_cast<std::ptrdiff_t>(width_) * 4; }

    Pixel& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Pixel& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    BitmapView view() { return {reinterpret_cast<std::uint8_t*>(pixels_.data()), width_, height_, stride()}; }
    BitmapView view() const {  // for read-only use; callers must not write through it
        return {const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(pixels_.data())), width_,
                height_, stride()};
    }

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

}  // namespace kv528
