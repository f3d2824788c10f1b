#pragma once
// The read-only path box: a native edit control on the main window, so the
// caret, selection and copy come from the system.

#include "platform/win32/WinApi.h"

#include <string>

#include "platform/win32/Handles.h"

namespace kv528::win32 {

class PathEdit {
public:
    PathEdit() = default;
    PathEdit(const PathEdit&) = delete;
    PathEdit& operator=(const PathEdit&) = delete;

    // Tahoma, `fontHeight` pixels high (the character height).
    void create(HWND parent, int left, int top, int width, int height, int fontHeight);
    // A new place, size and font height for the box, its text kept.
    void place(int left, int top, int width, int height, int fontHeight);
    // The edit box goes with its parent window; this lets go of the font.
    void destroyed() noexcept;

    HWND handle() const noexcept { return edit_; }
    void setText(const std::string& ansi);

    // WM_CTLCOLORSTATIC / WM_CTLCOLOREDIT from the edit box: green text on
    // the 3-D highlight colour.
    HBRUSH colour(HDC dc) const noexcept;

private:
    void setFont(int fontHeight);

    HWND edit_ = nullptr;
    UniqueFont font_;
};

}  // namespace kv528::win32
