#pragma once
// Provides the watermark picture at start-up from the cached PNG in the
// system folder, copying it from its source when it is missing. Where the
// system folder cannot be written (an ordinary user on current Windows), a
// copy in the user's local application data folder (kv528\games_kv.dll)
// serves instead.

#include <memory>
#include <string>

#include "imaging/Picture.h"

namespace kv528 {

class Boxes;
class CodePage;
class FileLibrary;
class FileSystem;

struct WatermarkServices {
    FileSystem& files;
    FileLibrary& library;
    Boxes& boxes;
    CodePage& codePage;
};

// On success the holder gets the PNG picture; a failed read throws and leaves
// the holder as it was.
void provideWatermark(WatermarkServices services, const std::string& systemFolder,
                      const std::string& watermarkSourcePath, std::shared_ptr<const Picture>& holder);

}  // namespace kv528
