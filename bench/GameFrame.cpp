#include "bench/GameFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kv528::bench {
namespace {

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

// Smooth value noise in [0, 1) over cells of `cell` pixels.
double valueNoise(int x, int y, int cell, std::uint32_t seed) {
    const int cx = x / cell;
    const int cy = y / cell;
    const double fx = static_cast<double>(x % cell) / cell;
    const double fy = static_cast<double>(y % cell) / cell;
    const auto corner = [&](int dx, int dy) {
        return (hash(static_cast<std::uint32_t>(cx + dx), static_cast<std::uint32_t>(cy + dy), seed) &
                0xFFFF) /
               65536.0;
    };
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx;
    const double bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

std::uint8_t clampByte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

Pixel rgb(double r, double g, double b) { return Pixel{clampByte(b), clampByte(g), clampByte(r), 0}; }

void fillRect(Bitmap& frame, int x0, int y0, int x1, int y1, Pixel colour) {
    for (int y = std::max(y0, 0); y < std::min(y1, frame.height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, frame.width()); ++x) {
            frame.at(x, y) = colour;
        }
    }
}

void background(Bitmap& frame) {
    const int w = frame.width();
    const int h = frame.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double ridge =
                h * (0.45 + 0.06 * std::sin(x * 6.0 / w) + 0.03 * std::sin(x * 23.0 / w + 1.0));
            const double grain =
                static_cast<double>(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 7) %
                                    9) -
                4;
            if (y < ridge) {
                const double t = y / ridge;
                const double cloud = std::max(0.0, valueNoise(x, y, std::max(w / 12, 8), 3) - 0.55) * 300;
                frame.at(x, y) = rgb(40 + 120 * t + cloud + grain, 70 + 120 * t + cloud + grain,
                                     150 + 90 * t + cloud + grain);
            } else {
                const double coarse = valueNoise(x, y, 48, 11);
                const double fine = valueNoise(x, y, 6, 12);
                const double depth = (y - ridge) / (h - ridge);
                frame.at(x, y) = rgb(60 + 70 * coarse + 40 * fine + 30 * depth + 2 * grain,
                                     80 + 80 * coarse + 30 * fine - 20 * depth + 2 * grain,
                                     30 + 30 * coarse + 20 * fine + 2 * grain);
            }
        }
    }
}

// Buildings with lit windows: long hard edges and a fine regular grid.
void buildings(Bitmap& frame) {
    const int w = frame.width();
    const int h = frame.height();
    int x = w / 20;
    for (std::uint32_t i = 0; x < w * 9 / 10; ++i) {
        const int bw = w / 24 + static_cast<int>(hash(i, 1, 21) % static_cast<std::uint32_t>(w / 16));
        const int bh = h / 8 + static_cast<int>(hash(i, 2, 21) % static_cast<std::uint32_t>(h / 4));
        const int base = h * 6 / 10;
        const std::uint32_t tone = hash(i, 3, 21);
        fillRect(frame, x, base - bh, x + bw, base,
                 rgb(70 + tone % 60, 70 + (tone >> 8) % 50, 80 + (tone >> 16) % 60));
        for (int wy = base - bh + 6; wy + 6 < base; wy += 12) {
            for (int wx = x + 5; wx + 6 < x + bw; wx += 10) {
                if (hash(static_cast<std::uint32_t>(wx), static_cast<std::uint32_t>(wy), 5) % 3 != 0) {
                    fillRect(frame, wx, wy, wx + 5, wy + 6, rgb(250, 220, 120));
                }
            }
        }
        x += bw + w / 60;
    }
}

// Round, shaded sprites with a dark outline.
void sprites(Bitmap& frame) {
    const int w = frame.width();
    const int h = frame.height();
    for (std::uint32_t i = 0; i < 14; ++i) {
        const int cx = static_cast<int>(hash(i, 1, 31) % static_cast<std::uint32_t>(w));
        const int cy = h / 2 + static_cast<int>(hash(i, 2, 31) % static_cast<std::uint32_t>(h / 2));
        const int r = h / 40 + static_cast<int>(hash(i, 3, 31) % static_cast<std::uint32_t>(h / 20));
        const std::uint32_t tone = hash(i, 4, 31);
        for (int y = cy - r - 2; y <= cy + r + 2; ++y) {
            for (int x = cx - r - 2; x <= cx + r + 2; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) {
                    continue;
                }
                const double d = std::hypot(x - cx, y - cy);
                if (d <= r) {
                    const double light = 1.2 - 0.7 * std::hypot(x - cx + r / 3.0, y - cy + r / 3.0) / r;
                    frame.at(x, y) = rgb((90 + tone % 160) * light, (60 + (tone >> 8) % 160) * light,
                                         (60 + (tone >> 16) % 160) * light);
                } else if (d <= r + 2) {
                    frame.at(x, y) = rgb(15, 15, 20);
                }
            }
        }
    }
}

// Lines of 5 × 7 glyphs made of hashed bits, in white on a dark box.
void textBlock(Bitmap& frame, int left, int top, int columns, int lines, std::uint32_t seed) {
    fillRect(frame, left - 6, top - 6, left + columns * 7 + 6, top + lines * 11 + 6, rgb(20, 24, 32));
    for (int line = 0; line < lines; ++line) {
        for (int c = 0; c < columns; ++c) {
            const std::uint32_t glyph =
                hash(static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(line), seed);
            if (glyph % 7 == 0) {
                continue;  // a space
            }
            for (int gy = 0; gy < 7; ++gy) {
                for (int gx = 0; gx < 5; ++gx) {
                    if ((hash(glyph, static_cast<std::uint32_t>(gy * 5 + gx), 1) & 3) == 0) {
                        continue;
                    }
                    const int x = left + c * 7 + gx;
                    const int y = top + line * 11 + gy;
                    if (x < frame.width() && y < frame.height()) {
                        frame.at(x, y) = rgb(235, 235, 225);
                    }
                }
            }
        }
    }
}

void hud(Bitmap& frame) {
    const int w = frame.width();
    const int h = frame.height();
    textBlock(frame, 16, 16, std::min(48, w / 10), 6, 41);
    textBlock(frame, w - w / 4, 16, std::min(30, w / 40), 3, 42);
    // Health and energy bars.
    fillRect(frame, 20, h - 60, 20 + w / 4, h - 44, rgb(60, 10, 10));
    fillRect(frame, 22, h - 58, 22 + w / 6, h - 46, rgb(220, 40, 40));
    fillRect(frame, 20, h - 36, 20 + w / 4, h - 20, rgb(10, 30, 60));
    fillRect(frame, 22, h - 34, 22 + w / 5, h - 22, rgb(60, 140, 240));
    // Minimap: noise dots in a framed square.
    const int side = h / 5;
    const int mx = w - side - 20;
    const int my = h - side - 20;
    fillRect(frame, mx - 2, my - 2, mx + side + 2, my + side + 2, rgb(200, 200, 200));
    for (int y = my; y < my + side; ++y) {
        for (int x = mx; x < mx + side; ++x) {
            const std::uint32_t n = hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 51);
            frame.at(x, y) = n % 37 == 0 ? rgb(255, 60, 60) : rgb(20 + n % 30, 50 + n % 40, 20 + n % 20);
        }
    }
}

}  // namespace

Bitmap makeGameFrame(int width, int height) {
    Bitmap frame(width, height);
    background(frame);
    buildings(frame);
    sprites(frame);
    hud(frame);
    return frame;
}

}  // namespace kv528::bench
