#include "imaging/PngSamples.h"

#include <cmath>

namespace kv528 {

std::uint8_t reduceSample(std::uint32_t sample, int bitDepth) {
    if (bitDepth == 16) {
        return static_cast<std::uint8_t>((sample >> 8) & 0xFF);
    }
    if (bitDepth >= 8) {
        return static_cast<std::uint8_t>(sample & 0xFF);
    }
    const std::uint32_t maxLevel = (1u << bitDepth) - 1;
    return static_cast<std::uint8_t>((sample & maxLevel) * 255 / maxLevel);
}

GammaTable makeGammaTable(std::uint32_t gamma) {
    GammaTable table{};
    if (gamma == 0) {
        for (int s = 0; s < 256; ++s) {
            table[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(s);
        }
        return table;
    }
    const double exponent = 1.0 / (2.2 * static_cast<double>(gamma) / 100000.0);
    for (int s = 0; s < 256; ++s) {
        const double value = 255.0 * std::pow(s / 255.0, exponent);
        const long rounded = std::lround(value);
        table[static_cast<std::size_t>(s)] =
            static_cast<std::uint8_t>(rounded < 0 ? 0 : (rounded > 255 ? 255 : rounded));
    }
    return table;
}

}  // namespace kv528
