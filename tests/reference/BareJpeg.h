#pragma once
// libjpeg on its own, the textbook way: the reference that capture files are
// compared with, and the yardstick of the benchmarks. The frame is handed
// over as 24-bit RGB rows prepared beforehand, with the capture's settings
// (jpeg_set_defaults, quality 90 with baseline tables, floating-point DCT),
// into memory that is allocated once. Nothing of the program is involved.

#include <cstdint>
#include <vector>

#include "base/Bitmap.h"

namespace kv528::reference {

class BareEncoder {
public:
    explicit BareEncoder(const Bitmap& frame);
    // Encodes the frame; returns the number of bytes written.
    std::size_t encode();
    std::vector<std::uint8_t> bytes() const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgb_;
    std::vector<std::uint8_t> out_;
    std::size_t size_ = 0;
};

// One encode of the frame.
std::vector<std::uint8_t> bareJpeg(const Bitmap& frame);

}  // namespace kv528::reference
