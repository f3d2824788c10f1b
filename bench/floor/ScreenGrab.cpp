#include "ScreenGrab.h"

#include <stdexcept>

namespace floorbench {

ScreenGrab::ScreenGrab()
    : width_(::GetSystemMetrics(SM_CXSCREEN)),
      height_(::GetSystemMetrics(SM_CYSCREEN)),
      screen_(::GetDC(nullptr)) {
    if (width_ <= 0 || height_ <= 0 || !screen_) {
        throw std::runtime_error("no screen to capture");
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    if (!bitmap_ || bits_ == nullptr) {
        throw std::runtime_error("CreateDIBSection failed");
    }
    dc_.reset(::CreateCompatibleDC(nullptr));
    if (!dc_) {
        throw std::runtime_error("CreateCompatibleDC failed");
    }
    selection_ = std::make_unique<Selection>(dc_.get(), bitmap_.get());
    if (!selection_->selected()) {
        throw std::runtime_error("SelectObject failed");
    }
}

bool ScreenGrab::grab() noexcept {
    const bool copied = ::BitBlt(dc_.get(), 0, 0, width_, height_, screen_.get(), 0, 0, SRCCOPY) != FALSE;
    // The pixels are read next, outside GDI.
    ::GdiFlush();
    return copied;
}

}  // namespace floorbench
