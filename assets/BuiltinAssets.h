#pragma once
// The pictures built into the program, as the encoded files in assets/.

#include <cstdint>
#include <span>
#include <string_view>

namespace kv528::assets {

using Bytes = std::span<const std::uint8_t>;

Bytes panelBackground();  // Image1: JPEG 400 × 140
Bytes closeIcon();        // ImgClose: JPEG 15 × 13
Bytes helpIcon();         // ImgHelp: JPEG 15 × 13
Bytes minimiseIcon();     // ImgMin: JPEG 15 × 13
Bytes startButton();      // btnScreen: JPEG 83 × 21, 开始截图
Bytes chooseButton();     // imgSavePath: JPEG 59 × 18, 选择
Bytes banner();           // ImgWeb: JPEG 258 × 66
Bytes exitButton();       // btnClose: JPEG 44 × 19, 退出
Bytes pauseButton();      // btnPause: 24-bit BMP 44 × 19, 暂停
Bytes watermark();        // ImgPngOne: progressive JPEG 635 × 160
Bytes listPause();        // ImgList 0: BMP 44 × 19, 暂停; pure white is transparent
Bytes listStart();        // ImgList 1: BMP 44 × 19, 开始; pure white is transparent

// A picture by its file name in assets/pictures; empty when there is none.
Bytes picture(std::string_view fileName);

// The control pictures are drawn again, text and all, for higher screen
// densities: one set per scale, in percent of 96 pixels per inch, ascending,
// 100 first. The watermark is in the 100 set only.
std::span<const int> pictureScales();
// A picture of the set for `percent`; empty when there is none.
Bytes picture(std::string_view fileName, int percent);

}  // namespace kv528::assets
