#pragma once
// How PNG samples become the 8-bit values a watermark is drawn with: the
// reduction of every bit depth to 8 bits and the display gamma table of a
// gAMA chunk. The reader and the colour key of the drawing both use these,
// so a key colour is computed exactly as the pixels it is compared with.

#include <array>
#include <cstdint>

namespace kv528 {

using GammaTable = std::array<std::uint8_t, 256>;

// 16-bit samples keep their high byte; 1, 2 and 4-bit levels are spread
// over 0..255 as level × 255 / (2^depth − 1); 8-bit samples stay as they are.
std::uint8_t reduceSample(std::uint32_t sample, int bitDepth);

// table(s) = 255 × (s / 255) ^ (1 / (2.2 × gamma / 100000)), rounded;
// the identity for a gamma of 0 (no gAMA chunk).
GammaTable makeGammaTable(std::uint32_t gamma);

}  // namespace kv528
