#pragma once
// The yardstick: libjpeg on its own, the textbook way. The frame is handed
// over as 24-bit RGB rows prepared beforehand, with the capture's settings
// (quality 90, baseline, floating-point DCT), into memory that is allocated
// once. Nothing of the program is involved.

#include <cstdint>
#include <vector>

#include "base/Bitmap.h"

namespace kv528::bench {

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

}  // namespace kv528::bench
