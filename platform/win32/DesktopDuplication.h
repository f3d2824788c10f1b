#pragma once
// Desktop Duplication of the primary screen ("Desktop Duplication API",
// "IDXGIOutput1::DuplicateOutput", "IDXGIOutputDuplication interface"):
// the desktop as the system composes it, exclusive fullscreen games
// included, handed out as a texture. One capture a second takes the newest
// frame if there is one, copies it into a staging texture kept from capture
// to capture, lets the frame go at once, and maps the staging texture to
// write its rows into the bitmap. Only the asking of the system is here;
// which read serves a capture is ScreenReadChoice's.

#include "platform/win32/WinApi.h"

#include <d3d11.h>
#include <dxgi1_2.h>

#include <cstdint>
#include <memory>

#include "base/BitmapFileLayout.h"
#include "base/Geometry.h"
#include "platform/DesktopRows.h"
#include "platform/ScreenReadChoice.h"
#include "platform/win32/ComPtr.h"
#include "platform/win32/Handles.h"

namespace kv528::win32 {

// dxgi.dll and d3d11.dll, loaded from the system folder only and only when
// capture asks for duplication, with the two functions it needs.
class DirectXLibraries {
public:
    using CreateFactoryFunction = HRESULT(WINAPI*)(REFIID, void**);

    DirectXLibraries();
    DirectXLibraries(const DirectXLibraries&) = delete;
    DirectXLibraries& operator=(const DirectXLibraries&) = delete;

    // Whether both libraries and both functions are there.
    bool loaded() const noexcept { return createFactory != nullptr && createDevice != nullptr; }

    CreateFactoryFunction createFactory = nullptr;
    PFN_D3D11_CREATE_DEVICE createDevice = nullptr;

private:
    UniqueModule dxgi_;
    UniqueModule d3d11_;
};

// What a duplication reads from: a device, its context and a duplication
// made with that device, and the size of the screen it shows.
struct DuplicationParts {
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
    ComPtr<IDXGIOutputDuplication> duplication;
    ScreenSize screen;
};

// One duplication and the staging texture its frames are copied into.
class DuplicationReader {
public:
    explicit DuplicationReader(DuplicationParts parts);
    ~DuplicationReader() = default;
    DuplicationReader(const DuplicationReader&) = delete;
    DuplicationReader& operator=(const DuplicationReader&) = delete;

    // Writes the screen into a 32-bit bitmap file's pixels (rows from the
    // bottom up; the bitmap as large as the screen or larger, its margin
    // left as it is). `screenNow` is the primary screen's size at this
    // capture: a duplication of another size no longer shows it.
    DuplicationResult read(std::uint8_t* pixels, const BitmapFileLayout& layout, ScreenSize screenNow);

private:
    DuplicationResult copyFrame(const ComPtr<IDXGIResource>& resource);

    DuplicationParts parts_;
    SurfaceRotation rotation_ = SurfaceRotation::Identity;
    ComPtr<ID3D11Texture2D> staging_;
    // The staging texture holds the last frame: while the screen does not
    // change, it is the screen.
    bool staged_ = false;
};

struct MadeDuplication {
    std::unique_ptr<DuplicationReader> reader;  // null when it could not be made
    DuplicationResult failure = DuplicationResult::Unavailable;
};

// The duplication of the output that holds the primary screen (its desktop
// coordinates start at (0, 0)), with a device made on that output's own
// adapter: a device on another adapter (the other GPU of a laptop with two)
// cannot duplicate it.
MadeDuplication duplicatePrimaryScreen(const DirectXLibraries& libraries, ScreenSize screen);

// The duplication's failure codes as the choice of the read takes them.
DuplicationResult duplicationResultOf(HRESULT failure) noexcept;

}  // namespace kv528::win32
