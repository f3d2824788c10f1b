#include "imaging/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kv528 {
namespace {

// The source pixels that make one target pixel, with their weights.
struct Taps {
    int first = 0;
    std::vector<double> weights;
};

std::vector<Taps> tapsFor(int from, int to) {
    const double step = static_cast<double>(from) / to;  // source pixels per target pixel
    const double reach = std::max(1.0, step);
    std::vector<Taps> all(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * step;
        const int first = std::max(0, static_cast<int>(std::floor(centre - reach)));
        const int last = std::min(from - 1, static_cast<int>(std::ceil(centre + reach)));
        Taps& taps = all[static_cast<std::size_t>(i)];
        taps.first = first;
        double sum = 0;
        for (int x = first; x <= last; ++x) {
            const double weight = std::max(0.0, 1.0 - std::abs((x + 0.5 - centre) / reach));
            taps.weights.push_back(weight);
            sum += weight;
        }
        for (double& weight : taps.weights) {
            weight /= sum;
        }
    }
    return all;
}

std::uint8_t channel(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

Pixel blend(const Taps& taps, auto&& sourceAt) {
    double blue = 0;
    double green = 0;
    double red = 0;
    for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const Pixel& p = sourceAt(taps.first + static_cast<int>(k));
        blue += taps.weights[k] * p.blue;
        green += taps.weights[k] * p.green;
        red += taps.weights[k] * p.red;
    }
    return Pixel{channel(blue), channel(green), channel(red), 0};
}

}  // namespace

Bitmap resampled(const Bitmap& source, int width, int height) {
    if (source.empty() || width <= 0 || height <= 0) {
        return Bitmap(std::max(width, 0), std::max(height, 0));
    }
    if (width == source.width() && height == source.height()) {
        return source;
    }
    // Rows first, then columns.
    const std::vector<Taps> across = tapsFor(source.width(), width);
    Bitmap wide(width, source.height());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            wide.at(x, y) = blend(across[static_cast<std::size_t>(x)],
                                  [&](int sx) -> const Pixel& { return source.at(sx, y); });
        }
    }
    const std::vector<Taps> down = tapsFor(source.height(), height);
    Bitmap result(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            result.at(x, y) = blend(down[static_cast<std::size_t>(y)],
                                    [&](int sy) -> const Pixel& { return wide.at(x, sy); });
        }
    }
    return result;
}

}  // namespace kv528
