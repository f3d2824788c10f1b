#pragma once
// The pictures built into the program, as the encoded files in
// assets/pictures, looked up by file name. The table is generated from that
// folder (assets/embed.cmake): a picture added there is built in.

#include <cstdint>
#include <span>
#include <string_view>

namespace kv528::assets {

using Bytes = std::span<const std::uint8_t>;

// A picture by its file name in assets/pictures; empty when there is none.
Bytes picture(std::string_view fileName);

// The control pictures are drawn again, text and all, for higher screen
// densities: one set per scale, in percent of 96 pixels per inch, ascending,
// 100 first (each in assets/pictures/<percent>/). The watermark is in the 100
// set only.
std::span<const int> pictureScales();
// A picture of the set for `percent`; empty when there is none.
Bytes picture(std::string_view fileName, int percent);

}  // namespace kv528::assets
