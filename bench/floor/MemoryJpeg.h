#pragma once
// libjpeg alone, with the capture's own settings (imaging/CaptureJpegSettings.h:
// quality 90 with baseline tables, 4:2:0, floating-point DCT, 32-bit BGRX
// rows handed over as they lie). The output goes to memory allocated once;
// its pages are touched only as far as the JPEG reaches.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace floorbench {

class MemoryJpeg {
public:
    MemoryJpeg(int width, int height);
    ~MemoryJpeg();
    MemoryJpeg(const MemoryJpeg&) = delete;
    MemoryJpeg& operator=(const MemoryJpeg&) = delete;

    // Encodes height rows of width BGRX pixels, stride bytes apart; returns
    // the JPEG's size. A libjpeg error ends the process (its own handler).
    std::size_t encode(const std::uint8_t* top, std::ptrdiff_t stride);
    const std::uint8_t* data() const noexcept { return output_.get(); }

private:
    struct Codec;
    int width_;
    int height_;
    std::size_t capacity_;
    std::unique_ptr<std::uint8_t[]> output_;
    std::unique_ptr<Codec> codec_;
};

}  // namespace floorbench
