#pragma once

namespace kv528::win32 {

// Asks for per-monitor DPI awareness, as the manifest does, so the screen
// size and the capture are in physical pixels. The window lays itself out
// for the screen's density and is told when it changes (WM_DPICHANGED).
void declareDpiAwareness() noexcept;

}  // namespace kv528::win32
