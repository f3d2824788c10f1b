#include "platform/win32/PathEdit.h"

#include "platform/win32/SystemError.h"

namespace kv528::win32 {
namespace {

constexpr int kPathBoxControlId = 100;
constexpr COLORREF kTextColour = RGB(0, 128, 0);

}  // namespace

void PathEdit::create(HWND parent, int left, int top, int width, int height, int fontHeight) {
    if (edit_ != nullptr) {
        ::DestroyWindow(edit_);
        edit_ = nullptr;
    }
    edit_ = ::CreateWindowExW(
        WS_EX_STATICEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL,
        left, top, width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPathBoxControlId)),
        ::GetModuleHandleW(nullptr), nullptr);
    if (edit_ == nullptr) {
        throwLastError(TextId::CannotCreatePathBox);
    }
    setFont(fontHeight);
}

void PathEdit::place(int left, int top, int width, int height, int fontHeight) {
    if (edit_ == nullptr) {
        return;
    }
    ::SetWindowPos(edit_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    setFont(fontHeight);
}

// The box takes the new font before the old one is deleted.
void PathEdit::setFont(int fontHeight) {
    // A negative height asks for the character height rather than the cell's.
    UniqueFont font(::CreateFontW(-fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
    if (font) {
        ::SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        font_ = std::move(font);
    }
}

void PathEdit::destroyed() noexcept {
    edit_ = nullptr;
    font_.reset();
}

void PathEdit::setText(const std::string& ansi) {
    if (edit_ != nullptr) {
        ::SetWindowTextA(edit_, ansi.c_str());
    }
}

HBRUSH PathEdit::colour(HDC dc) const noexcept {
    ::SetTextColor(dc, kTextColour);
    ::SetBkColor(dc, ::GetSysColor(COLOR_3DHILIGHT));
    return ::GetSysColorBrush(COLOR_3DHILIGHT);  // a system brush: never freed
}

}  // namespace kv528::win32
