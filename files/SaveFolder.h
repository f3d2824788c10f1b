#pragma once
// The save folder: one wide string, the very variable that PHook.dll's
// CrFloder2006 is handed (the library may leave another value in it). ANSI
// paths are made from it where a file call needs one.

#include <string>

namespace kv528 {

class CodePage;
class FileLibrary;
class FileSystem;

class SaveFolder {
public:
    SaveFolder(CodePage& codePage, FileSystem& files, FileLibrary& library)
        : codePage_(codePage), files_(files), library_(library) {}

    void set(const std::string& ansi);
    // The folder in the ANSI code page. Throws Failure when none is set, or
    // when the variable holds a name the code page cannot hold (the library
    // may have left one): each use of the folder fails then, rather than
    // use another folder.
    std::string ansi() const;
    const std::u16string& wide() const { return variable_; }

    // Makes the folder through the library when no folder is there. Whether
    // that worked shows when a file is next written into it. Without a
    // folder it does nothing.
    void makeIfMissing();

private:
    CodePage& codePage_;
    FileSystem& files_;
    FileLibrary& library_;
    std::u16string variable_;
};

}  // namespace kv528
