#pragma once
// What an opened capture name is, from what the system says of the handle.
// A capture's name is one anyone can predict, in a folder others may be
// able to write (a shared drive, a public folder): whatever stands at that
// name must be a plain file of its own, in that folder, or writing it would
// overwrite another file. A symbolic link or a junction is a reparse point;
// a hard link is one file under two names; a link the system follows
// without saying so (as Wine does with the links of the file system
// beneath it) resolves to a path outside the folder or under another name.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kv528 {

// The attribute bits that matter here ("File Attribute Constants").
inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;
inline constexpr std::uint32_t kFileAttributeReparsePoint = 0x400;

struct CaptureFileFacts {
    std::uint32_t attributes = 0;  // FileAttributeTagInfo
    bool directory = false;        // FileStandardInfo
    std::uint32_t numberOfLinks = 0;
    // The capture's path as opened, and the final paths the system resolves
    // the handles of its folder and of the file to; a final path is empty
    // where the folder was closed to the question or the file system cannot
    // name its files.
    std::u16string path;
    std::u16string folderFinalPath;
    std::u16string fileFinalPath;
};

enum class CaptureFileIs {
    PlainFileOfItsOwn,
    // The same as far as the system can tell: the two checks it answers for
    // every link it makes hold, and the folder or the file has no final path.
    PlainFileUnnamed,
    Link,  // a reparse point
    Folder,
    FileOfOtherNames,  // a hard link
    FileElsewhere,     // the name leads out of the folder or to another name
    PathOfNoFolder,
};

inline bool mayBeWritten(CaptureFileIs is) {
    return is == CaptureFileIs::PlainFileOfItsOwn || is == CaptureFileIs::PlainFileUnnamed;
}

// The folder part of a path, up to and with its last separator; none when
// it has no separator.
inline std::optional<std::u16string> folderOfPath(std::u16string_view path) {
    const std::size_t separator = path.find_last_of(u"\\/");
    if (separator == std::u16string_view::npos) {
        return std::nullopt;
    }
    return std::u16string(path.substr(0, separator + 1));
}

// `samePath` compares two paths as the system's file names compare (without
// regard to case, by the system's own table).
inline CaptureFileIs judgeCaptureFile(
    const CaptureFileFacts& facts,
    const std::function<bool(std::u16string_view, std::u16string_view)>& samePath) {
    if ((facts.attributes & kFileAttributeReparsePoint) != 0) {
        return CaptureFileIs::Link;
    }
    if ((facts.attributes & kFileAttributeDirectory) != 0 || facts.directory) {
        return CaptureFileIs::Folder;
    }
    if (facts.numberOfLinks != 1) {
        return CaptureFileIs::FileOfOtherNames;
    }
    const std::optional<std::u16string> folder = folderOfPath(facts.path);
    if (!folder) {
        return CaptureFileIs::PathOfNoFolder;
    }
    if (facts.folderFinalPath.empty() || facts.fileFinalPath.empty()) {
        return CaptureFileIs::PlainFileUnnamed;
    }
    std::u16string expected = facts.folderFinalPath;
    if (expected.back() != u'\\' && expected.back() != u'/') {
        expected += u'\\';
    }
    expected += std::u16string_view(facts.path).substr(folder->size());
    return samePath(facts.fileFinalPath, expected) ? CaptureFileIs::PlainFileOfItsOwn
                                                   : CaptureFileIs::FileElsewhere;
}

}  // namespace kv528
