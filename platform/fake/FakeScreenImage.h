#pragma once
// The fake's screen capture: the test's 32-bit screen picture stored at the
// screen depth the test sets, laid out as the intermediate bitmap file, with
// the calls of a capture logged and counted as the Windows platform makes
// them.

#include <memory>
#include <vector>

#include "base/Bitmap.h"
#include "platform/Screen.h"

namespace kv528 {

class FakePlatform;

std::unique_ptr<ScreenImage> makeFakeScreenImage(FakePlatform& platform, ScreenSize size);

}  // namespace kv528
