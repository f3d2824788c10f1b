#pragma once
// Folders and files, by ANSI path in the system code page.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kv528 {

// A file opened for writing; creating it empties what was there.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    // Writes all bytes or throws Failure.
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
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
    // Makes one folder whose parent exists; whether it worked shows when a
    // file is next written into it.
    virtual void makeFolder(const std::string& path) = 0;
    // Creates or truncates; throws Failure when the file cannot be created.
    virtual std::unique_ptr<OutputFile> createFile(const std::string& path) = 0;
    // Reads the whole file, opened shared for reading only; throws Failure.
    virtual void readFile(const std::string& path, std::vector<std::uint8_t>& into) = 0;
};

}  // namespace kv528
