#pragma once
// Move-only owners for the system's handles: each handle is released once,
// by the call that pairs with the way it was obtained, on every path.

#include "platform/win32/WinApi.h"

#include <utility>

namespace kv528::win32 {

// One owner template for every handle kind; Traits names the "no handle"
// value and the release call.
template <typename Traits>
class UniqueAny {
public:
    using pointer = typename Traits::pointer;

    UniqueAny() noexcept = default;
    explicit UniqueAny(pointer value) noexcept : value_(value) {}
    ~UniqueAny() { reset(); }

    UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;

    pointer get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != Traits::invalid(); }

    pointer release() noexcept { return std::exchange(value_, Traits::invalid()); }
    void reset(pointer value = Traits::invalid()) noexcept {
        const pointer old = std::exchange(value_, value);
        if (old != Traits::invalid()) {
            Traits::close(old);
        }
    }

    // The address of the held value itself, for calls that read the
    // variable and may replace its contents in place.
    pointer* addressOf() noexcept { return &value_; }

private:
    pointer value_ = Traits::invalid();
};

template <typename T, auto Close>
struct NullIsInvalid {
    using pointer = T;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer value) noexcept { Close(value); }
};

struct FileHandleTraits {
    using pointer = HANDLE;
    static pointer invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(pointer value) noexcept { ::CloseHandle(value); }
};

using UniqueFile = UniqueAny<FileHandleTraits>;
using UniqueBitmap = UniqueAny<NullIsInvalid<HBITMAP, ::DeleteObject>>;
using UniqueFont = UniqueAny<NullIsInvalid<HFONT, ::DeleteObject>>;
using UniqueMemoryDC = UniqueAny<NullIsInvalid<HDC, ::DeleteDC>>;  // from CreateCompatibleDC
using UniqueBstr = UniqueAny<NullIsInvalid<BSTR, ::SysFreeString>>;
using UniqueItemList = UniqueAny<NullIsInvalid<LPITEMIDLIST, ::CoTaskMemFree>>;
using UniqueModule = UniqueAny<NullIsInvalid<HMODULE, ::FreeLibrary>>;  // from LoadLibrary
using UniqueIcon = UniqueAny<NullIsInvalid<HICON, ::DestroyIcon>>;      // from LoadImage, not shared
// Kernel objects share one handle type and one release call; a kind of its
// own for each keeps a mutex from being handed where a mapping is wanted.
struct HandleTraits : NullIsInvalid<HANDLE, ::CloseHandle> {};
struct MappingTraits : NullIsInvalid<HANDLE, ::CloseHandle> {};
using UniqueHandle = UniqueAny<HandleTraits>;                           // mutexes, events, processes
using UniqueMapping = UniqueAny<MappingTraits>;                         // from CreateFileMapping
using UniqueView = UniqueAny<NullIsInvalid<void*, ::UnmapViewOfFile>>;  // from MapViewOfFile

// A device context from GetDC, released with ReleaseDC and the same window.
class WindowDC {
public:
    WindowDC() noexcept = default;
    explicit WindowDC(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
    ~WindowDC() { reset(); }

    WindowDC(WindowDC&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDC& operator=(WindowDC&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = std::exchange(other.window_, nullptr);
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

    void reset() noexcept {
        if (dc_ != nullptr) {
            ::ReleaseDC(window_, dc_);
        }
        window_ = nullptr;
        dc_ = nullptr;
    }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// Selects an object into a device context and puts the previous one back,
// so the DC can be deleted and the object freed in either order.
// Move-only, like the handles, so an owner can hold one from its start and
// select into it later.
class SelectionGuard {
public:
    SelectionGuard() noexcept = default;
    SelectionGuard(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~SelectionGuard() { reset(); }

    SelectionGuard(SelectionGuard&& other) noexcept
        : dc_(std::exchange(other.dc_, nullptr)), previous_(std::exchange(other.previous_, nullptr)) {}
    SelectionGuard& operator=(SelectionGuard&& other) noexcept {
        if (this != &other) {
            reset();
            dc_ = std::exchange(other.dc_, nullptr);
            previous_ = std::exchange(other.previous_, nullptr);
        }
        return *this;
    }
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;

    bool selected() const noexcept { return previous_ != nullptr && previous_ != HGDI_ERROR; }

    // Puts the previous object back; nothing is selected by this guard after.
    void reset() noexcept {
        if (selected()) {
            ::SelectObject(dc_, previous_);
        }
        dc_ = nullptr;
        previous_ = nullptr;
    }

private:
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace kv528::win32
