#include <gtest/gtest.h>

#include <cctype>

#include "platform/CaptureFileFacts.h"

namespace kv528::test {
namespace {

// Without regard to case, as the file system compares names (ASCII is all
// these cases need).
bool sameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    const auto lower = [](char16_t c) { return c < 128 ? static_cast<char16_t>(std::tolower(c)) : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

constexpr std::uint32_t kArchive = 0x20;

CaptureFileFacts plainFile() {
    CaptureFileFacts facts;
    facts.attributes = kArchive;
    facts.numberOfLinks = 1;
    facts.path = u"C:\\Users\\me\\Desktop\\kv528\\kv528_20240131120000.jpg";
    facts.folderFinalPath = u"\\\\?\\C:\\Users\\me\\Desktop\\kv528";
    facts.fileFinalPath = u"\\\\?\\C:\\Users\\me\\Desktop\\kv528\\kv528_20240131120000.jpg";
    return facts;
}

TEST(CaptureFileFacts, WhatTheSystemSaysOfTheOpenedNameTellsWhatItIs) {
    const struct Case {
        const char* what;
        void (*change)(CaptureFileFacts&);
        CaptureFileIs expected;
    } cases[] = {
        {"a plain file of its own", [](CaptureFileFacts&) {}, CaptureFileIs::PlainFileOfItsOwn},
        {"the folder's final path with its separator",
         [](CaptureFileFacts& f) { f.folderFinalPath += u"\\"; }, CaptureFileIs::PlainFileOfItsOwn},
        {"the final paths in other case",
         [](CaptureFileFacts& f) {
             f.fileFinalPath = u"\\\\?\\c:\\USERS\\me\\desktop\\KV528\\kv528_20240131120000.JPG";
         },
         CaptureFileIs::PlainFileOfItsOwn},
        {"the save folder reached through a link: both final paths resolved",
         [](CaptureFileFacts& f) {
             f.folderFinalPath = u"\\\\?\\D:\\shots";
             f.fileFinalPath = u"\\\\?\\D:\\shots\\kv528_20240131120000.jpg";
         },
         CaptureFileIs::PlainFileOfItsOwn},
        {"a symbolic link or junction",
         [](CaptureFileFacts& f) { f.attributes |= kFileAttributeReparsePoint; }, CaptureFileIs::Link},
        {"a link to a folder",
         [](CaptureFileFacts& f) {
             f.attributes = kFileAttributeReparsePoint | kFileAttributeDirectory;
             f.directory = true;
         },
         CaptureFileIs::Link},
        {"a folder by its attributes", [](CaptureFileFacts& f) { f.attributes = kFileAttributeDirectory; },
         CaptureFileIs::Folder},
        {"a folder by its standard information", [](CaptureFileFacts& f) { f.directory = true; },
         CaptureFileIs::Folder},
        {"a hard link", [](CaptureFileFacts& f) { f.numberOfLinks = 2; }, CaptureFileIs::FileOfOtherNames},
        {"no name at all", [](CaptureFileFacts& f) { f.numberOfLinks = 0; }, CaptureFileIs::FileOfOtherNames},
        {"a link followed without a word, out of the folder",
         [](CaptureFileFacts& f) { f.fileFinalPath = u"\\\\?\\C:\\Users\\me\\Documents\\thesis.docx"; },
         CaptureFileIs::FileElsewhere},
        {"a link followed without a word, to another name in the folder",
         [](CaptureFileFacts& f) { f.fileFinalPath = u"\\\\?\\C:\\Users\\me\\Desktop\\kv528\\kv528_1.jpg"; },
         CaptureFileIs::FileElsewhere},
        {"the name a prefix of the final one", [](CaptureFileFacts& f) { f.fileFinalPath += u"x"; },
         CaptureFileIs::FileElsewhere},
        {"a file system that cannot name the file", [](CaptureFileFacts& f) { f.fileFinalPath.clear(); },
         CaptureFileIs::PlainFileUnnamed},
        {"a folder closed to the question", [](CaptureFileFacts& f) { f.folderFinalPath.clear(); },
         CaptureFileIs::PlainFileUnnamed},
        {"unnamed, yet a hard link",
         [](CaptureFileFacts& f) {
             f.fileFinalPath.clear();
             f.numberOfLinks = 2;
         },
         CaptureFileIs::FileOfOtherNames},
        {"unnamed, yet a link",
         [](CaptureFileFacts& f) {
             f.folderFinalPath.clear();
             f.attributes |= kFileAttributeReparsePoint;
         },
         CaptureFileIs::Link},
        {"a path of no folder", [](CaptureFileFacts& f) { f.path = u"kv528_20240131120000.jpg"; },
         CaptureFileIs::PathOfNoFolder},
        {"forward slashes in the path",
         [](CaptureFileFacts& f) { f.path = u"C:/Users/me/Desktop/kv528/kv528_20240131120000.jpg"; },
         CaptureFileIs::PlainFileOfItsOwn},
    };
    for (const Case& c : cases) {
        CaptureFileFacts facts = plainFile();
        c.change(facts);
        const CaptureFileIs is = judgeCaptureFile(facts, sameIgnoringCase);
        EXPECT_EQ(is, c.expected) << c.what;
        EXPECT_EQ(mayBeWritten(is), c.expected == CaptureFileIs::PlainFileOfItsOwn ||
                                        c.expected == CaptureFileIs::PlainFileUnnamed)
            << c.what;
    }
}

}  // namespace
}  // namespace kv528::test
