#pragma once
// ANSI path rules of the system code page: a byte that is the second byte of
// a double-byte character never counts as a separator.

#include <string>

namespace kv528 {

class CodePage;
class FileSystem;

// True when the last character of the path is a "\" (not a trail byte).
bool endsWithSeparator(CodePage& codePage, const std::string& path);

// The folder part: up to and including the last separator; empty when none.
std::string folderOf(CodePage& codePage, const std::string& path);

// The running program's folder, with its separator. Throws Failure when the
// system names no such folder: a name joined to an empty folder would be
// relative to the current folder.
std::string programFolder(FileSystem& files, CodePage& codePage);

// Joins a name to a folder with exactly one separator.
std::string joinPath(CodePage& codePage, const std::string& folder, const std::string& name);

}  // namespace kv528
