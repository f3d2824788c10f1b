#include <gtest/gtest.h>

#include "files/Paths.h"
#include "platform/fake/FakePlatform.h"

namespace kv528::test {
namespace {

TEST(Paths, JoiningAddsExactlyOneSeparator) {
    FakePlatform fake;
    EXPECT_EQ(joinPath(fake.codePage, "D:\\shots", "a.jpg"), "D:\\shots\\a.jpg");
    EXPECT_EQ(joinPath(fake.codePage, "D:\\shots\\", "a.jpg"), "D:\\shots\\a.jpg");
    EXPECT_EQ(joinPath(fake.codePage, "D:\\", "kv528"), "D:\\kv528");
}

TEST(Paths, FolderPartEndsWithItsSeparator) {
    FakePlatform fake;
    EXPECT_EQ(folderOf(fake.codePage, "D:\\Tools\\kv528.exe"), "D:\\Tools\\");
    EXPECT_EQ(folderOf(fake.codePage, "D:\\kv528.exe"), "D:\\");
    EXPECT_EQ(folderOf(fake.codePage, "kv528.exe"), "");
}

// In code page 936 the trail byte of a double-byte character may be 0x5C,
// the byte of "\"; it is never a separator.
TEST(Paths, TrailByteOfADoubleByteCharacterIsNoSeparator) {
    FakePlatform fake;
    fake.codePage.useCodePage936();
    const std::string folder = "D:\\\x95\x5C";  // D:\ then a character whose trail byte is 0x5C
    const std::string program = folder + "kv528.exe";
    EXPECT_EQ(folderOf(fake.codePage, program), "D:\\");
    EXPECT_FALSE(endsWithSeparator(fake.codePage, folder));
    EXPECT_EQ(joinPath(fake.codePage, folder, "a.jpg"), folder + "\\a.jpg");

    FakePlatform singleByte;  // the same bytes in a single-byte code page
    EXPECT_EQ(folderOf(singleByte.codePage, program), folder);
}

}  // namespace
}  // namespace kv528::test
