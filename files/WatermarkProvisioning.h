#pragma once
// Provides the watermark picture at start-up from the cached PNG in the
// system folder, copying it from its source when it is missing. Where the
// system folder cannot be written (an ordinary user on current Windows), a
// copy in the user's local application data folder (kv528\games_kv.dll)
// serves instead.

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/Picture.h"

namespace kv528 {

class Boxes;
class CodePage;
class FileLibrary;
class FileSystem;

// The largest watermark file read or copied. A PNG within the pixel budget
// needs far less unless it is stored without compression; a larger file is
// refused before it is copied or read, which would take its whole size in
// memory and in the cache at every start.
inline constexpr std::uint64_t kMaxWatermarkFileBytes = 64ULL << 20;

struct WatermarkServices {
    FileSystem& files;
    FileLibrary& library;
    Boxes& boxes;
    CodePage& codePage;
};

// The PNG picture; none when there is no source to copy (after the notice).
// A failed read throws, and so does a file larger than
// kMaxWatermarkFileBytes, before it is copied or read.
std::shared_ptr<const Picture> provideWatermark(WatermarkServices services, const std::string& systemFolder,
                                                const std::string& watermarkSourcePath);

}  // namespace kv528
