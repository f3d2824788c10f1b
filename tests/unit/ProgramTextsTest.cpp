// The program's own texts: one table, both languages, and the boxes showing
// them in the user's display language. The texts the program was given in
// Chinese stay as they are in both.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "base/PathFailures.h"
#include "base/ProgramTexts.h"
#include "tests/unit/MainWindowFixture.h"
#include "tests/unit/PngFixtures.h"

namespace kv528::test {
namespace {

std::set<char> placeholders(std::string_view text) {
    std::set<char> found;
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] == '{' && text[i + 2] == '}') {
            found.insert(text[i + 1]);
        }
    }
    return found;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool hasChineseCharacter(std::string_view text) {
    // U+4E00 to U+9FFF: lead byte 0xE4 to 0xE9 in UTF-8.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xE4 && byte <= 0xE9) {
            return true;
        }
    }
    return false;
}

// Each row says the same in both languages: the same things named, a
// Chinese text in Chinese, and no full stop of its own (the failure box adds
// one, in either language).
TEST(ProgramTexts, EveryTextIsInBothLanguagesNamingTheSameThings) {
    for (const ProgramText& row : kProgramTexts) {
        SCOPED_TRACE(std::string(row.english));
        EXPECT_FALSE(row.english.empty());
        EXPECT_EQ(placeholders(row.english), placeholders(row.chinese));
        if (row.id != TextId::WithSystemReason) {
            EXPECT_TRUE(hasChineseCharacter(row.chinese)) << row.chinese;
        }
        for (const std::string_view text : {row.english, row.chinese}) {
            EXPECT_FALSE(endsWith(text, ".") || endsWith(text, "。")) << text;
        }
    }
}

// Where each thing named stands, in both languages: every text that names
// two things or more, put into words with values that cannot be mistaken
// for one another, reads as a reader of that language expects.
struct PlacedCase {
    TextId id;
    std::vector<Text> named;
    const char* english;
    const char* chinese;
};

const PlacedCase kPlacedCases[] = {
    {TextId::WithSystemReason,
     {Text(TextId::CannotOpenFile, {Text::verbatim("C:\\a.png")}), Text::verbatim("Access denied")},
     "Cannot open file \"C:\\a.png\". Access denied",
     "无法打开文件“C:\\a.png”。Access denied"},
    {TextId::NoMemoryForPngPicture,
     {Text::number(640), Text::number(480)},
     "Not enough memory for the 640 x 480 PNG picture",
     "内存不足，无法容纳 640 x 480 的 PNG 图片"},
    {TextId::PngTooWide,
     {Text::number(9000), Text::number(8192)},
     "the picture is 9000 pixels wide, more than 8192",
     "图片宽 9000 像素，超过了 8192"},
    {TextId::PngTooHigh,
     {Text::number(9000), Text::number(8192)},
     "the picture is 9000 pixels high, more than 8192",
     "图片高 9000 像素，超过了 8192"},
    {TextId::PngTooLarge,
     {Text::number(9000), Text::number(8000), Text::number(67108864)},
     "PNG picture too large: 9000 x 8000 pixels, more than 67108864 in all",
     "PNG 图片太大：9000 x 8000 像素，总数超过了 67108864"},
    {TextId::PngPaletteTooLong,
     {Text::number(20), Text::number(4)},
     "the palette has 20 entries, more than a 4-bit picture can use",
     "调色板有 20 种颜色，超过了 4 位图片能用的数量"},
    {TextId::PngImageDataShort,
     {Text::number(100), Text::number(1200), Text::number(20), Text::number(15)},
     "the image data end before the image is complete: 100 bytes cannot hold the 1200 a 20 x 15 picture "
     "needs",
     "图像数据不完整：20 x 15 的图片需要 1200 字节，100 字节装不下"},
    {TextId::PngIndexPastPalette,
     {Text::number(9), Text::number(3), Text::number(5), Text::number(4)},
     "palette index 9 at (3, 5) is past the end of the 4-entry palette",
     "(3, 5) 处的调色板索引 9 超出了只有 4 种颜色的调色板"},
    {TextId::JpegTooLarge,
     {Text::number(70000), Text::number(600)},
     "JPEG picture too large: 70000 x 600 pixels",
     "JPEG 图片太大：70000 x 600 像素"},
    {TextId::WatermarkTooLarge,
     {Text::verbatim("C:\\w.png"), Text::number(90000000), Text::number(67108864)},
     "Watermark file too large: \"C:\\w.png\" is 90000000 bytes, more than 67108864",
     "水印文件太大：“C:\\w.png”有 90000000 字节，超过了 67108864 字节"},
    {TextId::CannotMakeScreenBitmapOfSize,
     {Text::number(1920), Text::number(1080), Text::number(32)},
     "Unable to create a bitmap of 1920 x 1080 pixels at 32 bits",
     "无法创建 1920 x 1080 像素、32 位色的位图"},
};

TEST(ProgramTexts, EachThingNamedStandsInItsPlaceInBothLanguages) {
    std::set<TextId> covered;
    for (const PlacedCase& c : kPlacedCases) {
        SCOPED_TRACE(c.english);
        covered.insert(c.id);
        const Failure failure(Text(c.id, c.named));
        EXPECT_EQ(failure.textIn(Language::English), c.english);
        EXPECT_EQ(failure.textIn(Language::SimplifiedChinese), c.chinese);
    }
    // A new text that names two things gets its row here.
    for (const ProgramText& row : kProgramTexts) {
        if (placeholders(row.english).size() >= 2) {
            EXPECT_TRUE(covered.contains(row.id)) << row.english;
        }
    }
}

TEST(ProgramTexts, ATextIsPutIntoWordsWithWhatItNamesInTheSameLanguage) {
    const Failure failure(
        Text(TextId::WithSystemReason,
             {Text(TextId::FolderNotNamed, {Text(TextId::DesktopFolder)}), Text::verbatim("Access denied")}));
    EXPECT_STREQ(failure.what(), "The system did not name the Desktop folder. Access denied");
    EXPECT_EQ(failure.textIn(Language::English), failure.what());
    EXPECT_EQ(failure.textIn(Language::SimplifiedChinese), "系统没有提供桌面文件夹的路径。Access denied");

    const Failure numbers(Text(TextId::NoMemoryForPngPicture, {Text::number(512), Text::number(-1)}));
    EXPECT_EQ(numbers.textIn(Language::SimplifiedChinese), "内存不足，无法容纳 512 x -1 的 PNG 图片");

    const Failure library("CRC error");  // a library's own words, the same in both
    EXPECT_EQ(library.textIn(Language::SimplifiedChinese), "CRC error");
}

struct LanguageCase {
    const char* name;
    void (*arrange)(FakePlatform&);
    void (*act)(ProgramSession&);
    const char* english;
    const char* chinese;
};

// A PNG whose signature is broken: the cached watermark is refused at start.
std::vector<std::uint8_t> notAPng() {
    PngFixture fixture;
    fixture.picture = patternPicture(4, 2, 6, 8);
    std::vector<std::uint8_t> file = fixture.file();
    file[1] = 'X';
    return file;
}

const LanguageCase kLanguageCases[] = {
    {"a refused picture",
     [](FakePlatform& p) { p.files.files["C:\\windows\\system32\\games_kv.dll"] = notAPng(); },
     [](ProgramSession&) {}, "Invalid PNG file: wrong signature, not a PNG file.",
     "无效的 PNG 文件：文件标识不对，不是 PNG 文件."},
    {"a picture too large",
     [](FakePlatform& p) {
         PngFixture fixture;
         fixture.picture = patternPicture(1, 1, 6, 8);
         std::vector<PngChunk> chunks = fixture.chunks();
         findChunk(chunks, "IHDR").data = ihdrData(9000, 9000, 8, 6);
         p.files.files["C:\\windows\\system32\\games_kv.dll"] = pngFile(chunks);
     },
     [](ProgramSession&) {}, "PNG picture too large: 9000 x 9000 pixels, more than 67108864 in all.",
     "PNG 图片太大：9000 x 9000 像素，总数超过了 67108864."},
    {"a picture whose first chunk is not the header",
     [](FakePlatform& p) {
         PngFixture fixture;
         fixture.picture = patternPicture(1, 1, 6, 8);
         std::vector<PngChunk> chunks = fixture.chunks();
         chunks.erase(chunks.begin());
         p.files.files["C:\\windows\\system32\\games_kv.dll"] = pngFile(chunks);
     },
     [](ProgramSession&) {}, "Invalid PNG file: the first chunk is IDAT, not IHDR.",
     "无效的 PNG 文件：第一个数据块是 IDAT，而不是 IHDR."},
    {"a Desktop outside the code page",
     [](FakePlatform& p) { p.files.desktopWide = u"C:\\t\\\u0141\u00F3d\u017A"; }, [](ProgramSession&) {},
     "The path \"C:\\t\\Łódź\" has characters that the system's code page cannot hold.",
     "路径“C:\\t\\Łódź”中有系统代码页无法表示的字符."},
    {"a Desktop the system does not name", [](FakePlatform& p) { p.files.desktop.clear(); },
     [](ProgramSession&) {}, "The system did not name the Desktop folder.", "系统没有提供桌面文件夹的路径."},
    {"a settings file that cannot be written",
     [](FakePlatform& p) {
         p.files.unwritableProfiles.insert("C:\\Tools\\Config.ini");
         p.files.files["C:\\windows\\system32\\kv528.dll"] = notAPng();
     },
     [](ProgramSession& s) {
         s.fake.window.boxes.clear();
         s.fake.window.answerDialog = [](const std::string&) { return std::optional<std::string>("D:\\x"); };
         clickOn(s.fake, "imgSavePath");
     },
     "Unable to write to C:\\Tools\\Config.ini.", "无法写入设置文件 C:\\Tools\\Config.ini."},
    {"no timer left", [](FakePlatform& p) { p.files.files["C:\\windows\\system32\\kv528.dll"] = notAPng(); },
     [](ProgramSession& s) {
         s.fake.window.boxes.clear();
         s.fake.window.timersLeft = 0;
         s.pressStart();
     },
     "Not enough timers available.", "可用的计时器不足."},
};

TEST(ProgramTexts, FailureBoxesSpeakTheDisplayLanguage) {
    for (const LanguageCase& c : kLanguageCases) {
        for (const Language language : {Language::English, Language::SimplifiedChinese}) {
            SCOPED_TRACE(std::string(c.name) +
                         (language == Language::English ? " in English" : " in Chinese"));
            ProgramSession s;
            s.fake.window.language = language;
            c.arrange(s.fake);
            s.startProgram();
            c.act(s);
            ASSERT_FALSE(s.fake.window.boxes.empty());
            EXPECT_EQ(s.fake.window.boxes.back().text, language == Language::English ? c.english : c.chinese);
            EXPECT_EQ(s.fake.window.boxes.back().caption, "kv528");
        }
    }
}

TEST(ProgramTexts, TheWindowNotMadeIsSaidInTheDisplayLanguage) {
    FakePlatform fake;
    fake.window.language = Language::SimplifiedChinese;
    fake.window.windowCreationFails = true;
    EXPECT_EQ(runApplication(fake.platform), kNoWindowExitCode);
    ASSERT_EQ(fake.window.boxes.size(), 1u);
    EXPECT_EQ(fake.window.boxes[0].text, "无法创建主窗口.");
}

// The texts the program was given stay as they are for an English reader.
TEST(ProgramTexts, TheGivenChineseTextsAreTheSameInEveryLanguage) {
    ProgramSession s;
    s.fake.window.language = Language::English;
    s.startProgram();
    ASSERT_EQ(s.fake.window.boxes.size(), 1u);
    EXPECT_EQ(s.fake.window.boxes[0].text, "kv528.dll文件不存在!");
    EXPECT_EQ(s.fake.window.boxes[0].caption, "提示");
    s.fake.window.answerBox = [](const BoxCall&) { return BoxResult::No; };
    clickOn(s.fake, "ImgClose");
    EXPECT_EQ(s.fake.window.boxes.back().text, kExitQuestion);
    EXPECT_EQ(s.fake.window.boxes.back().caption, "提示");
}

}  // namespace
}  // namespace kv528::test
