#pragma once
// The least a GDI screen capture can do: the screen's DC copied with one
// BitBlt into a 32-bit top-down DIB section that is made once and kept.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <type_traits>

namespace floorbench {

struct ReleaseScreenDC {
    void operator()(HDC dc) const noexcept { ::ReleaseDC(nullptr, dc); }
};
struct DeleteMemoryDC {
    void operator()(HDC dc) const noexcept { ::DeleteDC(dc); }
};
struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const noexcept { ::DeleteObject(object); }
};

using ScreenDC = std::unique_ptr<std::remove_pointer_t<HDC>, ReleaseScreenDC>;
using MemoryDC = std::unique_ptr<std::remove_pointer_t<HDC>, DeleteMemoryDC>;
using GdiBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteGdiObject>;

// Puts the DC's previous bitmap back, so the DIB section is not selected
// when it is deleted.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~Selection() {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) {
            ::SelectObject(dc_, previous_);
        }
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    bool selected() const noexcept { return previous_ != nullptr && previous_ != HGDI_ERROR; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

class ScreenGrab {
public:
    ScreenGrab();  // the whole primary screen; throws std::runtime_error
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    // Copies the screen into the DIB section; false when BitBlt failed.
    bool grab() noexcept;
    // BGRX rows, top row first, width * 4 bytes apart.
    const std::uint8_t* pixels() const noexcept { return static_cast<const std::uint8_t*>(bits_); }

private:
    int width_;
    int height_;
    void* bits_ = nullptr;
    ScreenDC screen_;
    GdiBitmap bitmap_;
    MemoryDC dc_;
    std::unique_ptr<Selection> selection_;  // undone before dc_ and bitmap_ go
};

}  // namespace floorbench
