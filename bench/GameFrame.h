#pragma once
// A made-up game frame for the benchmarks: a sky gradient, textured ground
// under a ridge line, hard-edged buildings and shaded sprites, a HUD with
// text-like glyphs and a noisy minimap. Flat colours would flatter the
// encoder; this keeps every part of it busy, as a real game screen does.

#include "base/Bitmap.h"

namespace kv528::bench {

// The same frame for the same size, every run.
Bitmap makeGameFrame(int width, int height);

}  // namespace kv528::bench
