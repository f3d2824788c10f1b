#include "platform/fake/FakeScreen.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/Failure.h"
#include "base/ScreenColours.h"

namespace kv528 {
namespace {

int squaredDistance(const Pixel& a, const Pixel& b) {
    const auto d = [](int x, int y) { return (x - y) * (x - y); };
    return d(a.red, b.red) + d(a.green, b.green) + d(a.blue, b.blue);
}

// Stores the pixels of one screen row at a depth, as a display of that
// depth would show them.
class RowPacker {
public:
    explicit RowPacker(int bitsPerPixel) : depth_(bitsPerPixel), colours_(screenColourTable(bitsPerPixel)) {}

    const std::vector<Pixel>& colours() const { return colours_; }

    void pack(const Pixel* from, int count, std::uint8_t* to) const {
        switch (depth_) {
            case 32: std::memcpy(to, from, static_cast<std::size_t>(count) * 4); return;
            case 24:
                for (int x = 0; x < count; ++x, to += 3) {
                    to[0] = from[x].blue;
                    to[1] = from[x].green;
                    to[2] = from[x].red;
                }
                return;
            case 16:
                for (int x = 0; x < count; ++x, to += 2) {
                    const unsigned value = static_cast<unsigned>(
                        (from[x].red >> 3) << 10 | (from[x].green >> 3) << 5 | from[x].blue >> 3);
                    to[0] = static_cast<std::uint8_t>(value);
                    to[1] = static_cast<std::uint8_t>(value >> 8);
                }
                return;
            default: {
                const auto depth = static_cast<unsigned>(depth_);
                const unsigned perByte = 8 / depth;
                for (int x = 0; x < count; ++x) {
                    const auto at = static_cast<unsigned>(x);
                    const unsigned shift = 8 - depth * (at % perByte + 1);
                    std::uint8_t& byte = to[at / perByte];
                    const auto mask = static_cast<std::uint8_t>(((1u << depth) - 1) << shift);
                    byte = static_cast<std::uint8_t>((byte & ~mask) | (index(from[x]) << shift));
                }
                return;
            }
        }
    }

    unsigned index(const Pixel& colour) const {
        if (depth_ == 8) {
            return static_cast<unsigned>((colour.red >> 5) << 5 | (colour.green >> 5) << 2 |
                                         colour.blue >> 6);
        }
        unsigned best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            const int distance = squaredDistance(colour, colours_[i]);
            if (distance < bestDistance) {
                best = static_cast<unsigned>(i);
                bestDistance = distance;
            }
        }
        return best;
    }

private:
    int depth_;
    std::vector<Pixel> colours_;
};

}  // namespace

// One capture: the screen's device context and the bitmap, the screen
// copied in; both released in the program's order, bitmap first. The
// bitmap's memory is kept for the next capture, as the Windows platform
// keeps its DIB section: it is not made white again where the copy covers
// it.
class FakeScreenImage final : public ScreenImage {
public:
    FakeScreenImage(FakeScreen& screen, ScreenSize size)
        : screen_(screen), layout_{size.width, size.height, screen.bitsPerPixel} {
        if (!isBitmapFileDepth(layout_.bitsPerPixel) || size.width <= 0 || size.height <= 0) {
            throw Failure(Text(TextId::CannotCreateScreenBitmap));
        }
        ++screen_.liveDCs;
        screen_.log_.push_back("GetDC");
        memory_.swap(screen_.spareMemory);
        try {
            memory_.resize(static_cast<std::size_t>(layout_.fileBytes()));
        } catch (...) {
            // No bitmap: the context goes back at once, as the Windows
            // platform's handles do when CreateDIBSection fails.
            screen_.spareMemory.swap(memory_);
            --screen_.liveDCs;
            screen_.log_.push_back("ReleaseDC");
            throw;
        }
        ++screen_.liveBitmaps;
        screen_.log_.push_back("CreateBitmap");
        if (screen_.beforeCopy) {
            screen_.beforeCopy();
        }
        if (!screen_.readable) {
            screen_.log_.push_back("BitBlt fails");
            return;
        }
        screen_.log_.push_back("BitBlt");
        copyScreen();
    }
    ~FakeScreenImage() override {
        screen_.spareMemory.swap(memory_);
        --screen_.liveBitmaps;
        screen_.log_.push_back("DeleteBitmap");
        --screen_.liveDCs;
        screen_.log_.push_back("ReleaseDC");
    }
    FakeScreenImage(const FakeScreenImage&) = delete;
    FakeScreenImage& operator=(const FakeScreenImage&) = delete;

    BitmapFileLayout layout() const override { return layout_; }
    std::span<std::uint8_t> fileImage() override { return memory_; }

private:
    void copyScreen() {
        const RowPacker packer(layout_.bitsPerPixel);
        std::uint8_t* table = memory_.data() + kBitmapHeadersSize;
        for (const Pixel& colour : packer.colours()) {
            *table++ = colour.blue;
            *table++ = colour.green;
            *table++ = colour.red;
            *table++ = 0;
        }
        const Bitmap& screen = screen_.picture;
        const int w = std::min(layout_.width, screen.width());
        const int h = std::min(layout_.height, screen.height());
        const auto stride = static_cast<std::size_t>(layout_.rowBytes());
        std::uint8_t* pixels = memory_.data() + layout_.pixelOffset();
        if (w < layout_.width || h < layout_.height) {
            // What the copy does not reach shows white.
            const std::vector<Pixel> white(static_cast<std::size_t>(layout_.width), kWhite);
            for (int y = 0; y < layout_.height; ++y) {
                packer.pack(white.data(), layout_.width, pixels + stride * static_cast<std::size_t>(y));
            }
        }
        const BitmapView from = screen.view();
        for (int y = 0; y < h; ++y) {
            packer.pack(from.row(y), w, pixels + stride * static_cast<std::size_t>(layout_.height - 1 - y));
        }
    }

    FakeScreen& screen_;
    BitmapFileLayout layout_;
    std::vector<std::uint8_t> memory_;
};

void FakeScreen::changeDensity(int newDpi) {
    dpi = newDpi;
    log_.push_back("DpiChanged " + std::to_string(newDpi));
    if (window_.events != nullptr) {
        window_.events->densityChanged(newDpi);
    }
}

void FakeScreen::changeDisplay(Bitmap newPicture) {
    picture = std::move(newPicture);
    log_.push_back("DisplayChange " + std::to_string(picture.width()) + "x" +
                   std::to_string(picture.height()));
    if (window_.hearsEvents()) {
        window_.events->displayChanged();
    }
}

std::unique_ptr<ScreenImage> FakeScreen::captureScreen(ScreenSize size) {
    auto image = std::make_unique<FakeScreenImage>(*this, size);
    if (!readable) {
        return nullptr;  // the bitmap and the context go back at once
    }
    return image;
}

}  // namespace kv528
