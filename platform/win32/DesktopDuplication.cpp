#include "platform/win32/DesktopDuplication.h"

#include <utility>

#include "platform/win32/SystemFunction.h"

namespace kv528::win32 {

DirectXLibraries::DirectXLibraries()
    : dxgi_(::LoadLibraryExW(L"dxgi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)),
      d3d11_(::LoadLibraryExW(L"d3d11.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    createFactory = systemFunction<CreateFactoryFunction>(dxgi_.get(), "CreateDXGIFactory1");
    createDevice = systemFunction<PFN_D3D11_CREATE_DEVICE>(d3d11_.get(), "D3D11CreateDevice");
}

// "IDXGIOutput1::DuplicateOutput", "IDXGIOutputDuplication::AcquireNextFrame"
// and "DXGI_ERROR": which answers pass and which will not change in this run.
DuplicationResult duplicationResultOf(HRESULT failure) noexcept {
    switch (failure) {
        case DXGI_ERROR_WAIT_TIMEOUT: return DuplicationResult::NoNewFrame;
        case E_ACCESSDENIED: return DuplicationResult::AccessDenied;
        case DXGI_ERROR_ACCESS_LOST:              // desktop switch, mode change, fullscreen switch
        case DXGI_ERROR_NOT_CURRENTLY_AVAILABLE:  // the system's few duplications are taken
        case DXGI_ERROR_SESSION_DISCONNECTED:     // a remote session away
        case DXGI_ERROR_DEVICE_REMOVED:           // a driver update or reset
        case DXGI_ERROR_DEVICE_RESET:
        case DXGI_ERROR_INVALID_CALL: return DuplicationResult::AccessLost;
        default: return DuplicationResult::Unavailable;  // E_NOTIMPL, DXGI_ERROR_UNSUPPORTED and the rest
    }
}

namespace {

SurfaceRotation surfaceRotationOf(DXGI_MODE_ROTATION rotation) noexcept {
    switch (rotation) {
        case DXGI_MODE_ROTATION_ROTATE90: return SurfaceRotation::Rotate90;
        case DXGI_MODE_ROTATION_ROTATE180: return SurfaceRotation::Rotate180;
        case DXGI_MODE_ROTATION_ROTATE270: return SurfaceRotation::Rotate270;
        default: return SurfaceRotation::Identity;
    }
}

// Lets the frame go when the copy is made, on every path: while a frame is
// held the system cannot update the desktop image.
class HeldFrame {
public:
    explicit HeldFrame(IDXGIOutputDuplication& duplication) noexcept : duplication_(duplication) {}
    ~HeldFrame() { duplication_.ReleaseFrame(); }
    HeldFrame(const HeldFrame&) = delete;
    HeldFrame& operator=(const HeldFrame&) = delete;

private:
    IDXGIOutputDuplication& duplication_;
};

}  // namespace

DuplicationReader::DuplicationReader(DuplicationParts parts) : parts_(std::move(parts)) {
    DXGI_OUTDUPL_DESC description{};
    parts_.duplication->GetDesc(&description);
    rotation_ = surfaceRotationOf(description.Rotation);
}

DuplicationResult DuplicationReader::read(std::uint8_t* pixels, const BitmapFileLayout& layout,
                                          ScreenSize screenNow) {
    if (screenNow != parts_.screen) {
        return DuplicationResult::AccessLost;  // the mode changed before the duplication said so
    }
    if (layout.bitsPerPixel != 32) {
        return DuplicationResult::Unavailable;
    }
    DuplicationResult result = DuplicationResult::NoNewFrame;
    DXGI_OUTDUPL_FRAME_INFO frame{};
    ComPtr<IDXGIResource> resource;
    // No wait: a screen that has not changed since the last frame is the
    // staging texture's.
    const HRESULT acquired = parts_.duplication->AcquireNextFrame(0, &frame, resource.put());
    if (acquired == DXGI_ERROR_WAIT_TIMEOUT) {
        if (!staged_) {
            return DuplicationResult::NoFrameYet;
        }
    } else if (FAILED(acquired)) {
        return duplicationResultOf(acquired);
    } else {
        const HeldFrame held(*parts_.duplication.get());
        // A frame that only moved the pointer (no present time) leaves the
        // desktop image as it was.
        if (frame.LastPresentTime.QuadPart != 0 || !staged_) {
            result = copyFrame(resource);
            if (result != DuplicationResult::Frame) {
                return result;
            }
        }
    }

    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Waits for the copy to reach memory: the read-back, a few milliseconds.
    const HRESULT mappedResult = parts_.context->Map(staging_.get(), 0, D3D11_MAP_READ, 0, &mapped);
    if (FAILED(mappedResult)) {
        return duplicationResultOf(mappedResult);
    }
    D3D11_TEXTURE2D_DESC description{};
    staging_->GetDesc(&description);
    const SurfaceRows rows{static_cast<const std::uint8_t*>(mapped.pData), mapped.RowPitch,
                           static_cast<int>(description.Width), static_cast<int>(description.Height)};
    writeDesktopRows(rows, rotation_, pixels + layout.pixelOffset(), layout);
    parts_.context->Unmap(staging_.get(), 0);
    return result;
}

DuplicationResult DuplicationReader::copyFrame(const ComPtr<IDXGIResource>& resource) {
    const ComPtr<ID3D11Texture2D> texture = resource.as<ID3D11Texture2D>();
    if (!texture) {
        return DuplicationResult::Unavailable;
    }
    D3D11_TEXTURE2D_DESC description{};
    texture->GetDesc(&description);
    const SurfaceRows surface{nullptr, 0, static_cast<int>(description.Width),
                              static_cast<int>(description.Height)};
    const ScreenExtent shown = screenOfSurface(surface, rotation_);
    // Only the primary screen's own 32-bit pixels, at its size, are a
    // picture of it.
    if (description.Format != DXGI_FORMAT_B8G8R8A8_UNORM || shown.width != parts_.screen.width ||
        shown.height != parts_.screen.height || description.SampleDesc.Count != 1) {
        return DuplicationResult::Unavailable;
    }
    if (!staging_) {
        D3D11_TEXTURE2D_DESC staging{};
        staging.Width = description.Width;
        staging.Height = description.Height;
        staging.MipLevels = 1;
        staging.ArraySize = 1;
        staging.Format = description.Format;
        staging.SampleDesc.Count = 1;
        staging.Usage = D3D11_USAGE_STAGING;
        staging.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        const HRESULT made = parts_.device->CreateTexture2D(&staging, nullptr, staging_.put());
        if (FAILED(made)) {
            return made == E_OUTOFMEMORY ? DuplicationResult::AccessLost : duplicationResultOf(made);
        }
    }
    parts_.context->CopyResource(staging_.get(), texture.get());
    staged_ = true;
    return DuplicationResult::Frame;
}

MadeDuplication duplicatePrimaryScreen(const DirectXLibraries& libraries, ScreenSize screen) {
    MadeDuplication made;
    if (!libraries.loaded()) {
        return made;  // no DXGI on this system
    }
    ComPtr<IDXGIFactory1> factory;
    if (FAILED(libraries.createFactory(__uuidof(IDXGIFactory1), factory.putVoid()))) {
        return made;
    }
    ComPtr<IDXGIAdapter1> adapter;
    ComPtr<IDXGIOutput1> output;
    for (UINT a = 0; !output && factory->EnumAdapters1(a, adapter.put()) == S_OK; ++a) {
        ComPtr<IDXGIOutput> candidate;
        for (UINT o = 0; adapter->EnumOutputs(o, candidate.put()) == S_OK; ++o) {
            DXGI_OUTPUT_DESC description{};
            if (SUCCEEDED(candidate->GetDesc(&description)) && description.AttachedToDesktop &&
                description.DesktopCoordinates.left == 0 && description.DesktopCoordinates.top == 0) {
                const RECT& area = description.DesktopCoordinates;
                if (area.right - area.left != screen.width || area.bottom - area.top != screen.height) {
                    return made;  // not the primary screen as the program sees it
                }
                output = candidate.as<IDXGIOutput1>();  // Windows 8 and later
                break;
            }
        }
    }
    if (!output) {
        return made;
    }
    DuplicationParts parts;
    parts.screen = screen;
    if (FAILED(libraries.createDevice(adapter.get(), D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, nullptr, 0,
                                      D3D11_SDK_VERSION, parts.device.put(), nullptr, parts.context.put()))) {
        return made;
    }
    const HRESULT duplicated = output->DuplicateOutput(parts.device.get(), parts.duplication.put());
    if (FAILED(duplicated) || !parts.duplication) {
        made.failure = duplicationResultOf(duplicated);
        if (made.failure == DuplicationResult::NoNewFrame) {
            made.failure = DuplicationResult::Unavailable;
        }
        return made;
    }
    made.reader = std::make_unique<DuplicationReader>(std::move(parts));
    return made;
}

}  // namespace kv528::win32
