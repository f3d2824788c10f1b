#pragma once
// Folders and files, by ANSI path in the system code page.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv528 {

// A file's bytes in memory that may be drawn on: what is written there
// changes the memory alone, never the file.
class FileView {
public:
    virtual ~FileView() = default;
    virtual std::span<std::uint8_t> bytes() = 0;
};

// A file's bytes read into memory its reader keeps.
class FileReadIntoMemory final : public FileView {
public:
    explicit FileReadIntoMemory(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    std::span<std::uint8_t> bytes() override { return bytes_; }

private:
    std::vector<std::uint8_t>& bytes_;
};

// A file held open for reading and writing from its creation until it is
// let go, shared with others for reading only: what is written, read back
// and written over goes through the one handle, so no one else can put
// another file at the path in between.
class ReadWriteFile {
public:
    virtual ~ReadWriteFile() = default;
    // Writes all bytes at the current position or throws Failure.
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    // The whole file as it is now; throws Failure (an empty file included).
    // On a local fixed disk a copy-on-write view of the file: its pages come
    // from the file, only those drawn on are copied, and the file cannot be
    // emptied while the view lives. Elsewhere (a share, a removable drive) the
    // file is read into `readBuffer` instead: a view's page that can no
    // longer be read there is a fault no call returns, where a read that
    // fails is a failure like any other.
    virtual std::unique_ptr<FileView> readBack(std::vector<std::uint8_t>& readBuffer) = 0;
    // Empties the file, the position back at its start; throws Failure.
    virtual void startOver() = 0;
    // Gives the file up after a failure: it is removed through this handle
    // (never by name, so no link and no other file at the path is touched)
    // and its name is gone once the handle is let go. Where the system
    // refuses to remove it, it is emptied instead. Throws Failure when
    // neither works.
    virtual void discard() = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The folders the system names, converted exactly to the code page. Each
    // throws Failure (base/PathFailures.h) when the system names none or the
    // code page cannot hold it: never an empty or a substituted path.
    virtual std::string desktopFolder() = 0;
    virtual std::string systemFolder() = 0;
    virtual std::string programPath() = 0;
    // The user's own local application data folder (which an ordinary user
    // can write); empty when the shell cannot say or the code page cannot
    // hold it.
    virtual std::string localAppDataFolder() = 0;
    // True only for a folder.
    virtual bool directoryExists(const std::string& path) = 0;
    // True only for a file.
    virtual bool fileExists(const std::string& path) = 0;
    // The size in bytes of the file a path leads to, asked of the file
    // opened (a link answers for the file it leads to, not for itself); none
    // when there is no file there or the system cannot tell.
    virtual std::optional<std::uint64_t> fileSize(const std::string& path) = 0;
    // Makes one folder whose parent exists; whether it worked shows when a
    // file is next written into it.
    virtual void makeFolder(const std::string& path) = 0;
    // Creates or empties the file; throws Failure when it cannot be created
    // (a file it made itself is then removed again).
    virtual std::unique_ptr<ReadWriteFile> createReadWriteFile(const std::string& path) = 0;
    // Reads the file, opened shared for reading only, from its start: all
    // of it, or only its first `atMost` bytes when it is longer, whatever it
    // does meanwhile (no more memory is taken); throws Failure.
    virtual void readFile(const std::string& path, std::vector<std::uint8_t>& into, std::size_t atMost) = 0;
};

}  // namespace kv528
