#pragma once
// Provides the watermark picture at start-up from the cached PNG in the
// system folder, copying it from its source when it is missing.

#include <memory>
#include <string>

#include "imaging/Picture.h"
#include "platform/Platform.h"

namespace kv528 {

// On success the holder gets the PNG picture; a failed read throws and leaves
// the holder as it was.
void provideWatermark(Platform& platform, const std::string& systemFolder,
                      const std::string& watermarkSourcePath,
                      std::shared_ptr<const Picture>& holder);

}  // namespace kv528
