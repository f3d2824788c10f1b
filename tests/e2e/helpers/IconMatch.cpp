#include "IconMatch.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace wintool {
namespace {

class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() {
        if (dc_ != nullptr) {
            ReleaseDC(nullptr, dc_);
        }
    }
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// A 32-bit top-down pixel buffer selected into its own memory DC.
class Canvas {
public:
    Canvas(HDC reference, int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<std::uint32_t*>(bits);
        dc_ = CreateCompatibleDC(reference);
        previous_ = SelectObject(dc_, bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }

    HDC dc() const { return dc_; }
    std::uint32_t at(int x, int y) const { return pixels_[y * width_ + x] & 0xFFFFFFu; }
    void fill(std::uint32_t colour) {
        for (int i = 0; i < width_ * height_; ++i) {
            pixels_[i] = colour;
        }
    }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
};

}  // namespace

std::string stockIconShown(HWND iconControl) {
    RECT rect{};
    GetWindowRect(iconControl, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        return "unknown";
    }
    const ScreenDc screen;
    Canvas shown{screen.get(), width, height};
    BitBlt(shown.dc(), 0, 0, width, height, screen.get(), rect.left, rect.top, SRCCOPY);
    const std::uint32_t background = shown.at(0, 0);

    const std::pair<const char*, LPCWSTR> candidates[] = {{"error", IDI_ERROR},
                                                          {"information", IDI_INFORMATION},
                                                          {"warning", IDI_WARNING},
                                                          {"question", IDI_QUESTION}};
    std::string best = "unknown";
    long bestMismatch = static_cast<long>(width) * height / 20;  // at most 5 % of the pixels may differ
    for (const auto& [name, id] : candidates) {
        Canvas drawn{screen.get(), width, height};
        drawn.fill(background);
        DrawIconEx(drawn.dc(), 0, 0, LoadIconW(nullptr, id), 0, 0, 0, nullptr, DI_NORMAL);
        long mismatch = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                mismatch += shown.at(x, y) != drawn.at(x, y) ? 1 : 0;
            }
        }
        if (mismatch < bestMismatch) {
            bestMismatch = mismatch;
            best = name;
        }
    }
    return best;
}

}  // namespace wintool
