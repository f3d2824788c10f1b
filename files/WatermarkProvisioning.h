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

// The PNG picture; none when there is no source to copy (after the notice).
// A failed read throws.
std::shared_ptr<const Picture> provideWatermark(WatermarkServices services, const std::string& systemFolder,
                                                const std::string& watermarkSourcePath);

}  // namespace kv528
