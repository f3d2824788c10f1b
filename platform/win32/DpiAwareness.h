#pragma once

namespace kv528::win32 {

// Asks for per-monitor DPI awareness, as the manifest does, so the screen
// size and the capture are in physical pixels. The panel keeps its pixel
// layout at every density: its pictures are bitmaps and are not scaled.
void declareDpiAwareness() noexcept;

}  // namespace kv528::win32
