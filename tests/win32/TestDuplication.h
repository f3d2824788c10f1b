#pragma once
// A desktop duplication of the checks' own: a texture on a real Direct3D 11
// device, filled by the check with a known picture, handed out as the
// desktop's frame as a script says, to run the program's duplication reader
// where the system does not duplicate its screen (Wine). It counts what the
// reader asks and keeps a frame held until the reader lets it go, as the
// system does.

#include "platform/win32/WinApi.h"

#include <d3d11.h>
#include <dxgi1_2.h>

#include <deque>

namespace kv528::test {

class TestDuplication final : public IDXGIOutputDuplication {
public:
    enum class Answer { Frame, Timeout, AccessLost, AccessDenied };

    TestDuplication(ID3D11Texture2D* frame, DXGI_MODE_ROTATION rotation)
        : frame_(frame), rotation_(rotation) {}
    TestDuplication(const TestDuplication&) = delete;
    TestDuplication& operator=(const TestDuplication&) = delete;

    // The answers of the next frames; with none left, no new frame.
    std::deque<Answer> script;
    int framesGiven = 0;
    int framesReleased = 0;
    int acquiredWhileHeld = 0;
    // References the reader holds: none once it has let the duplication go.
    ULONG references() const { return references_; }

    // IUnknown. The object lives on the check's stack: the last release
    // does not free it, the count tells whether every owner let it go.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == __uuidof(IUnknown) || id == __uuidof(IDXGIObject) ||
            id == __uuidof(IDXGIOutputDuplication)) {
            *object = static_cast<IDXGIOutputDuplication*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    // IDXGIObject
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, UINT, const void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPrivateDataInterface(REFGUID, const IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, UINT*, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetParent(REFIID, void** parent) override {
        *parent = nullptr;
        return E_NOINTERFACE;
    }

    // IDXGIOutputDuplication
    void STDMETHODCALLTYPE GetDesc(DXGI_OUTDUPL_DESC* description) override {
        D3D11_TEXTURE2D_DESC texture{};
        frame_->GetDesc(&texture);
        *description = DXGI_OUTDUPL_DESC{};
        description->ModeDesc.Width = texture.Width;
        description->ModeDesc.Height = texture.Height;
        description->ModeDesc.Format = texture.Format;
        description->Rotation = rotation_;
        description->DesktopImageInSystemMemory = FALSE;
    }
    HRESULT STDMETHODCALLTYPE AcquireNextFrame(UINT, DXGI_OUTDUPL_FRAME_INFO* info,
                                               IDXGIResource** resource) override {
        *info = DXGI_OUTDUPL_FRAME_INFO{};
        *resource = nullptr;
        if (held_) {
            ++acquiredWhileHeld;
            return DXGI_ERROR_INVALID_CALL;
        }
        const Answer answer = script.empty() ? Answer::Timeout : script.front();
        if (!script.empty()) {
            script.pop_front();
        }
        switch (answer) {
            case Answer::Timeout: return DXGI_ERROR_WAIT_TIMEOUT;
            case Answer::AccessLost: return DXGI_ERROR_ACCESS_LOST;
            case Answer::AccessDenied: return E_ACCESSDENIED;
            case Answer::Frame: break;
        }
        const HRESULT given =
            frame_->QueryInterface(__uuidof(IDXGIResource), reinterpret_cast<void**>(resource));
        if (FAILED(given)) {
            return given;
        }
        held_ = true;
        ++framesGiven;
        info->AccumulatedFrames = 1;
        info->LastPresentTime.QuadPart = framesGiven;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFrameDirtyRects(UINT, RECT*, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFrameMoveRects(UINT, DXGI_OUTDUPL_MOVE_RECT*, UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetFramePointerShape(UINT, void*, UINT*,
                                                   DXGI_OUTDUPL_POINTER_SHAPE_INFO*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE MapDesktopSurface(DXGI_MAPPED_RECT*) override { return DXGI_ERROR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE UnMapDesktopSurface() override { return DXGI_ERROR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE ReleaseFrame() override {
        if (!held_) {
            return DXGI_ERROR_INVALID_CALL;
        }
        held_ = false;
        ++framesReleased;
        return S_OK;
    }

private:
    ID3D11Texture2D* frame_;
    DXGI_MODE_ROTATION rotation_;
    ULONG references_ = 0;
    bool held_ = false;
};

}  // namespace kv528::test
