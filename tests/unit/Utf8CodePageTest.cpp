// UTF-8 as the program's code page (65001): every name the system can hold is
// an ANSI path, so Desktops and chosen folders of any language work, and the
// settings file holds the folder in UTF-8. The separator rule and the path
// lengths hold for characters of up to four bytes. Code pages 1252 and 936
// keep their refusals and their rule (SystemPathsTest, PathsTest).

#include <gtest/gtest.h>

#include <string>

#include "files/Paths.h"
#include "tests/unit/MainWindowFixture.h"

namespace kv528::test {
namespace {

std::u16string repeated(std::u16string_view part, int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

struct Utf8Session : ProgramSession {
    Utf8Session() { fake.codePage.useUtf8(); }
};

TEST(Utf8CodePage, DesktopsOfAnyNameCaptureIntoTheirOwnKv528Folder) {
    const struct {
        const char* name;
        std::u16string desktop;
        std::string utf8;
    } cases[] = {
        {"Polish", u"C:\\users\\\u0141\u00F3d\u017A\\Desktop", "C:\\users\\Łódź\\Desktop"},
        {"Chinese", u"C:\\users\\\u5F20\u4E09\\Desktop", "C:\\users\\张三\\Desktop"},
        {"beyond the basic plane", u"C:\\users\\\U0001F3AE\\Desktop", "C:\\users\\🎮\\Desktop"},
        // 130 Chinese characters: 390 bytes in UTF-8, far past 260, yet 150
        // characters as the system counts them; nothing of it is cut.
        {"long Chinese",
         u"C:\\users\\" + repeated(u"\u5F20\u4E09", 40) + u"\\" + repeated(u"\u684C\u9762", 25),
         "C:\\users\\" +
             [] {
                 std::string s;
                 for (int i = 0; i < 40; ++i)
                     s += "张三";
                 s += "\\";
                 for (int i = 0; i < 25; ++i)
                     s += "桌面";
                 return s;
             }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Utf8Session s;
        s.fake.files.desktopWide = c.desktop;
        s.startProgram();
        const std::string folder = c.utf8 + "\\kv528";
        EXPECT_EQ(s.saveDir(), folder);
        EXPECT_EQ(s.fake.window.pathBox, folder);
        EXPECT_TRUE(s.fake.files.directoryExists(folder));
        ASSERT_EQ(s.fake.window.boxes.size(), 1u);  // only the notice of the missing watermark source
        s.fake.window.boxes.clear();

        s.pressStart();
        s.fake.advance(1000);
        EXPECT_TRUE(s.fake.window.boxes.empty());
        EXPECT_TRUE(s.fake.files.files.count(folder + "\\kv528_20240131120001.jpg"));
    }
}

TEST(Utf8CodePage, AChosenFolderOfAnyNameIsWrittenInUtf8AndUsed) {
    Utf8Session s;
    s.fake.files.makeFolders("D:\\");
    s.startProgram();
    s.fake.window.boxes.clear();
    const std::string chosen = "D:\\Łódź 张三 🎮";
    s.fake.window.answerDialog = [&](const std::string& start) -> std::optional<std::string> {
        EXPECT_EQ(start, "C:\\Users\\player\\Desktop\\kv528");
        return chosen;
    };
    clickOn(s.fake, "imgSavePath");
    EXPECT_TRUE(s.fake.window.boxes.empty());
    EXPECT_EQ(s.fake.window.pathBox, chosen + "\\");
    EXPECT_EQ(s.fake.files.profiles["C:\\Tools\\Config.ini"]["setting"]["FileSavePath"], chosen + "\\");
    EXPECT_EQ(s.state.SaveDir.wide(), u"D:\\\u0141\u00F3d\u017A \u5F20\u4E09 \U0001F3AE\\");

    s.pressStart();
    s.fake.advance(1000);
    EXPECT_TRUE(s.fake.files.files.count(chosen + "\\kv528_20240131120001.jpg"));
}

// In UTF-8 no byte is a lead byte: "张" is three bytes, and the 936 rule
// would pair its last one with the "\" after it.
TEST(Utf8CodePage, ASeparatorAfterAThreeByteCharacterCounts) {
    FakePlatform fake;
    fake.codePage.useUtf8();
    const std::string program = "C:\\张\\kv528.exe";
    EXPECT_EQ(folderOf(fake.codePage, program), "C:\\张\\");
    EXPECT_TRUE(endsWithSeparator(fake.codePage, "C:\\张\\"));
    EXPECT_EQ(joinPath(fake.codePage, "C:\\张", "a.jpg"), "C:\\张\\a.jpg");

    fake.codePage.useCodePage936();  // the same bytes read by the double-byte rule
    EXPECT_EQ(folderOf(fake.codePage, program), "C:\\");
}

TEST(Utf8CodePage, AProgramInAChineseFolderFindsItsSettingsFileAndWatermarkBesideIt) {
    Utf8Session s;
    s.fake.files.programWide = u"D:\\\u5F20\\kv528.exe";
    s.fake.files.makeFolders("D:\\张");
    s.startProgram();
    EXPECT_EQ(s.state.WatermarkSourcePath, "D:\\张\\kv528.dll");
    s.window->imgSavePathClick();
    EXPECT_TRUE(s.fake.files.profiles.count("D:\\张\\Config.ini"));
}

// A name with half of a surrogate pair has no UTF-8 form: the system would
// put U+FFFD in its place, another path, so it is refused as before.
TEST(Utf8CodePage, ANameWithoutAUtf8FormIsStillRefused) {
    Utf8Session s;
    s.fake.files.desktopWide = u"C:\\t\\a\xD800";
    s.startProgram();
    ASSERT_FALSE(s.fake.window.boxes.empty());
    EXPECT_EQ(s.fake.window.boxes[0].text,
              "The path \"C:\\t\\a\uFFFD\" has characters that the system's code page cannot hold.");
    EXPECT_EQ(s.fake.window.pathBox, "");
}

}  // namespace
}  // namespace kv528::test
