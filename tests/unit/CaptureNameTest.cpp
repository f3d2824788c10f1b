#include <gtest/gtest.h>

#include "capture/CaptureName.h"
#include "files/Paths.h"
#include "platform/fake/FakePlatform.h"
#include "ui/FailureText.h"

namespace kv528 {
namespace {

struct NameCase {
    LocalDate date;
    LocalTime time;
    const char* expected;
};

TEST(CaptureName, StampIsDateThenTimeOnTheTwentyFourHourClockZeroFilled) {
    const NameCase cases[] = {
        {{2024, 1, 31}, {23, 59, 59}, "kv528_20240131235959.jpg"},
        {{2024, 2, 1}, {15, 7, 9}, "kv528_20240201150709.jpg"},
        {{2024, 1, 31}, {0, 0, 0}, "kv528_20240131000000.jpg"},
        {{999, 12, 5}, {3, 4, 5}, "kv528_09991205030405.jpg"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(captureFileName(c.date, c.time), c.expected);
    }
}

TEST(Paths, JoiningAddsExactlyOneSeparator) {
    FakePlatform platform;
    EXPECT_EQ(joinPath(platform, "D:\\shots", "a.jpg"), "D:\\shots\\a.jpg");
    EXPECT_EQ(joinPath(platform, "D:\\shots\\", "a.jpg"), "D:\\shots\\a.jpg");
    EXPECT_EQ(joinPath(platform, "D:\\", "kv528"), "D:\\kv528");
}

TEST(Paths, FolderPartEndsWithItsSeparator) {
    FakePlatform platform;
    EXPECT_EQ(folderOf(platform, "D:\\Tools\\kv528.exe"), "D:\\Tools\\");
    EXPECT_EQ(folderOf(platform, "D:\\kv528.exe"), "D:\\");
    EXPECT_EQ(folderOf(platform, "kv528.exe"), "");
}

// In code page 936 the trail byte of a double-byte character may be 0x5C,
// the byte of "\"; it is never a separator.
TEST(Paths, TrailByteOfADoubleByteCharacterIsNoSeparator) {
    FakePlatform platform;
    platform.useCodePage936();
    const std::string folder = "D:\\\x95\x5C";  // D:\ then a character whose trail byte is 0x5C
    const std::string program = folder + "kv528.exe";
    EXPECT_EQ(folderOf(platform, program), "D:\\");
    EXPECT_FALSE(endsWithSeparator(platform, folder));
    EXPECT_EQ(joinPath(platform, folder, "a.jpg"), folder + "\\a.jpg");

    FakePlatform singleByte;  // the same bytes in a single-byte code page
    EXPECT_EQ(folderOf(singleByte, program), folder);
}

TEST(FailureText, FullStopOnlyAfterCharactersSortingAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"Not enough timers available", "Not enough timers available."},
        {"Unable to write to C:\\x\\Config.ini", "Unable to write to C:\\x\\Config.ini."},
        {"Code 42", "Code 42."},
        {"kv528.dll文件不存在!", "kv528.dll文件不存在!"},
        {"Done.", "Done."},
        {"(bad)", "(bad)"},
        {"中文", "中文."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) {
        EXPECT_EQ(failureText(message), shown) << message;
    }
}

}  // namespace
}  // namespace kv528
