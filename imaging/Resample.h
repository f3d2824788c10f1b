#pragma once
// Resizing a picture with a triangle filter whose reach grows with the
// reduction, so a picture made smaller averages every source pixel under a
// target pixel instead of skipping some. The weights are never negative:
// each result lies between the colours it came from, so no colour appears
// that the source did not bound (a picture without pure white stays so).

#include "base/Bitmap.h"

namespace kv528 {

Bitmap resampled(const Bitmap& source, int width, int height);

}  // namespace kv528
