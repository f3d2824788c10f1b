#pragma once
// The file steps a capture must take, done the least costly way with the
// system's own calls: one handle for the capture path, the bitmap file
// written from the screen's DIB section in two writes (headers, pixels),
// read back into memory kept between captures, a watermark-sized blend on
// the read-back pixels, and the JPEG, encoded to memory, written over the
// file from its start, the file ended there.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MemoryJpeg.h"

namespace floorbench {

class FileSteps {
public:
    FileSteps(int width, int height);

    // Takes `pixels` (BGRX rows, top row first) through the steps to a JPEG
    // at `path`; returns the JPEG's size. Throws std::runtime_error naming
    // the call that failed.
    std::size_t capture(const std::string& path, const std::uint8_t* pixels, MemoryJpeg& jpeg);

private:
    int width_;
    int height_;
    std::uint8_t headers_[54] = {};
    std::vector<std::uint8_t> readBack_;  // the whole bitmap file
    std::vector<std::uint8_t> alpha_;     // the blend's coverage, one byte a pixel
};

}  // namespace floorbench
