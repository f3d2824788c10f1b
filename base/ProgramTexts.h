#pragma once
// Every text the program adds of its own, in English and in Simplified
// Chinese, in one table. The boxes show them in the user's display language
// (Chinese for a Chinese one, English otherwise). "{1}", "{2}" … stand for
// what a text names: a path, a number, another text of this table, or the
// system's own reason, which comes in the system's language as it is.
//
// Not here: the texts the program was given in Chinese (the caption "提示",
// the two questions, the capture failure message, the missing watermark
// source), which every user sees as they are; and the failures that only
// the capture cycle meets inside a capture (the bitmap read back, the JPEG
// encoding), which always end in its one fixed message.

#include <array>
#include <cstddef>
#include <string_view>

namespace kv528 {

enum class Language { English, SimplifiedChinese };

enum class TextId {
    // Paths and folders
    PathOutsideCodePage,
    FolderNotNamed,
    DesktopFolder,
    ProgramFolder,
    SystemFolder,
    NoSaveFolder,
    // Files
    CannotCreateFile,
    CannotOpenFile,
    CannotReadFile,
    CannotWriteFile,
    SettingsNotWritten,
    WithSystemReason,
    SystemErrorNumber,
    TextTooLong,
    // Memory
    NoMemoryForSaveFolder,
    NoMemoryToReadPng,
    NoMemoryForPngPicture,
    // Pictures
    InvalidPng,
    PngWrongSignature,
    PngNoChunks,
    PngNoEnd,
    PngEndsInChunk,
    PngImpossibleChunkLength,
    PngEndsInsideChunk,
    PngFirstChunkNotHeader,
    PngHeaderWrongLength,
    PngTooWide,
    PngTooHigh,
    PngTooLarge,
    PngPaletteTooLong,
    PngNoImageData,
    PngImageDataShort,
    PngIndexPastPalette,
    JpegTooLarge,
    NoBuiltinPicture,
    WatermarkTooLarge,
    // The window
    CannotRegisterWindowClass,
    CannotCreateMainWindow,
    CannotCreatePathBox,
    NotEnoughTimers,
    UnexpectedFailure,
    SessionNameHeld,
    // The screen
    CannotMakeScreenBitmapOfSize,
    CannotMakeScreenBitmapMemory,
    CannotMapScreenBitmapMemory,
    CannotCreateScreenBitmap,
    CannotCreateScreenContext,
    CannotSelectScreenBitmap,
    Count
};

struct ProgramText {
    TextId id;
    std::string_view english;
    std::string_view chinese;
};

// A text that ends in a letter, a digit or a Chinese character gets a full
// stop from the failure box; none ends in one of its own.
inline constexpr std::array<ProgramText, static_cast<std::size_t>(TextId::Count)> kProgramTexts{{
    {TextId::PathOutsideCodePage, "The path \"{1}\" has characters that the system's code page cannot hold",
     "路径“{1}”中有系统代码页无法表示的字符"},
    {TextId::FolderNotNamed, "The system did not name {1}", "系统没有提供{1}的路径"},
    {TextId::DesktopFolder, "the Desktop folder", "桌面文件夹"},
    {TextId::ProgramFolder, "the program's own folder", "程序所在文件夹"},
    {TextId::SystemFolder, "the Windows system folder", "Windows 系统文件夹"},
    {TextId::NoSaveFolder, "No save folder is set", "尚未设置保存文件夹"},

    {TextId::CannotCreateFile, "Cannot create file \"{1}\"", "无法创建文件“{1}”"},
    {TextId::CannotOpenFile, "Cannot open file \"{1}\"", "无法打开文件“{1}”"},
    {TextId::CannotReadFile, "Cannot read file \"{1}\"", "无法读取文件“{1}”"},
    {TextId::CannotWriteFile, "Cannot write to file \"{1}\"", "无法写入文件“{1}”"},
    {TextId::SettingsNotWritten, "Unable to write to {1}", "无法写入设置文件 {1}"},
    {TextId::WithSystemReason, "{1}. {2}", "{1}。{2}"},
    {TextId::SystemErrorNumber, "system error {1}", "系统错误 {1}"},
    {TextId::TextTooLong, "Text too long to convert", "文本太长，无法转换"},

    {TextId::NoMemoryForSaveFolder, "Not enough memory for the save folder",
     "内存不足，无法存放保存文件夹的路径"},
    {TextId::NoMemoryToReadPng, "Not enough memory to read the PNG file", "内存不足，无法读取 PNG 文件"},
    {TextId::NoMemoryForPngPicture, "Not enough memory for the {1} x {2} PNG picture",
     "内存不足，无法容纳 {1} x {2} 的 PNG 图片"},

    {TextId::InvalidPng, "Invalid PNG file: {1}", "无效的 PNG 文件：{1}"},
    {TextId::PngWrongSignature, "wrong signature, not a PNG file", "文件标识不对，不是 PNG 文件"},
    {TextId::PngNoChunks, "no chunks after the signature", "文件标识之后没有任何数据块"},
    {TextId::PngNoEnd, "the file ends without an IEND chunk", "文件结束时没有 IEND 数据块"},
    {TextId::PngEndsInChunk, "the file ends inside a chunk", "文件在某个数据块的中间结束"},
    {TextId::PngImpossibleChunkLength, "the {1} chunk has an impossible length",
     "{1} 数据块的长度不可能成立"},
    {TextId::PngEndsInsideChunk, "the file ends inside the {1} chunk", "文件在 {1} 数据块的中间结束"},
    {TextId::PngFirstChunkNotHeader, "the first chunk is {1}, not IHDR", "第一个数据块是 {1}，而不是 IHDR"},
    {TextId::PngHeaderWrongLength, "the IHDR chunk has a wrong length", "IHDR 数据块的长度不对"},
    {TextId::PngTooWide, "the picture is {1} pixels wide, more than {2}", "图片宽 {1} 像素，超过了 {2}"},
    {TextId::PngTooHigh, "the picture is {1} pixels high, more than {2}", "图片高 {1} 像素，超过了 {2}"},
    {TextId::PngTooLarge, "PNG picture too large: {1} x {2} pixels, more than {3} in all",
     "PNG 图片太大：{1} x {2} 像素，总数超过了 {3}"},
    {TextId::PngPaletteTooLong, "the palette has {1} entries, more than a {2}-bit picture can use",
     "调色板有 {1} 种颜色，超过了 {2} 位图片能用的数量"},
    {TextId::PngNoImageData, "no image data (no IDAT chunk)", "没有图像数据（没有 IDAT 数据块）"},
    {TextId::PngImageDataShort,
     "the image data end before the image is complete: {1} bytes cannot hold the {2} a {3} x {4} picture "
     "needs",
     "图像数据不完整：{3} x {4} 的图片需要 {2} 字节，{1} 字节装不下"},
    {TextId::PngIndexPastPalette, "palette index {1} at ({2}, {3}) is past the end of the {4}-entry palette",
     "({2}, {3}) 处的调色板索引 {1} 超出了只有 {4} 种颜色的调色板"},
    {TextId::JpegTooLarge, "JPEG picture too large: {1} x {2} pixels", "JPEG 图片太大：{1} x {2} 像素"},
    {TextId::NoBuiltinPicture, "No built-in picture {1}", "缺少内置图片 {1}"},
    {TextId::WatermarkTooLarge, "Watermark file too large: \"{1}\" is {2} bytes, more than {3}",
     "水印文件太大：“{1}”有 {2} 字节，超过了 {3} 字节"},

    {TextId::CannotRegisterWindowClass, "Unable to register the main window class", "无法注册主窗口类"},
    {TextId::CannotCreateMainWindow, "Unable to create the main window", "无法创建主窗口"},
    {TextId::CannotCreatePathBox, "Unable to create the path box", "无法创建路径框"},
    {TextId::NotEnoughTimers, "Not enough timers available", "可用的计时器不足"},
    {TextId::UnexpectedFailure, "Unexpected failure", "发生了意外错误"},
    {TextId::SessionNameHeld,
     "Another program holds kv528's name in this session, and no kv528 window came forward, so kv528 does "
     "not "
     "start. Close that program, or sign out and in again, then start kv528 again",
     "本次登录中另一个程序占用了 kv528 的名称，且没有 kv528 窗口响应，因此 kv528 不会启动。"
     "请关闭那个程序，或注销后重新登录，然后再启动 kv528"},

    {TextId::CannotMakeScreenBitmapOfSize, "Unable to create a bitmap of {1} x {2} pixels at {3} bits",
     "无法创建 {1} x {2} 像素、{3} 位色的位图"},
    {TextId::CannotMakeScreenBitmapMemory, "Unable to make the memory of the screen bitmap",
     "无法为屏幕位图分配内存"},
    {TextId::CannotMapScreenBitmapMemory, "Unable to map the memory of the screen bitmap",
     "无法映射屏幕位图的内存"},
    {TextId::CannotCreateScreenBitmap, "Unable to create the screen bitmap", "无法创建屏幕位图"},
    {TextId::CannotCreateScreenContext, "Unable to create a device context for the screen bitmap",
     "无法为屏幕位图创建设备上下文"},
    {TextId::CannotSelectScreenBitmap, "Unable to select the screen bitmap", "无法选用屏幕位图"},
}};

// Each row sits at its own id's place, so a look-up is an index.
inline constexpr bool programTextsInOrder() {
    for (std::size_t i = 0; i < kProgramTexts.size(); ++i) {
        if (static_cast<std::size_t>(kProgramTexts[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(programTextsInOrder(), "kProgramTexts: one row per TextId, in the enum's order");

inline std::string_view programText(TextId id, Language language) {
    const ProgramText& row = kProgramTexts[static_cast<std::size_t>(id)];
    return language == Language::SimplifiedChinese ? row.chinese : row.english;
}

}  // namespace kv528
