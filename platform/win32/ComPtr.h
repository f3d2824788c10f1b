#pragma once
// A move-only owner of one reference to a COM object: released once, when
// the owner goes or takes another, on every path.

#include "platform/win32/WinApi.h"

#include <utility>

namespace kv528::win32 {

template <typename Interface>
class ComPtr {
public:
    ComPtr() noexcept = default;
    // Takes over a reference the caller holds.
    explicit ComPtr(Interface* owned) noexcept : object_(owned) {}
    ~ComPtr() { reset(); }

    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.object_, nullptr));
        }
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* get() const noexcept { return object_; }
    Interface* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    void reset(Interface* owned = nullptr) noexcept {
        if (Interface* old = std::exchange(object_, owned)) {
            old->Release();
        }
    }

    // For a call that hands out a new reference through an out-parameter:
    // what was held goes first.
    Interface** put() noexcept {
        reset();
        return &object_;
    }
    void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }

    // The same object through another of its interfaces; empty when it has
    // none such.
    template <typename Other>
    ComPtr<Other> as() const noexcept {
        ComPtr<Other> other;
        if (object_ != nullptr) {
            object_->QueryInterface(__uuidof(Other), other.putVoid());
        }
        return other;
    }

    // A reference of its own for one more owner.
    ComPtr share() const noexcept {
        if (object_ != nullptr) {
            object_->AddRef();
        }
        return ComPtr(object_);
    }

private:
    Interface* object_ = nullptr;
};

}  // namespace kv528::win32
