#pragma once
// Files and folders by ANSI path: the capture files, the watermark file,
// the folder tests, the settings file and the calls into PHook.dll.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace kv528::win32 {

std::unique_ptr<ReadWriteFile> createReadWriteFile(const std::string& path);
void readWholeFile(const std::string& path, std::vector<std::uint8_t>& into);
bool directoryExists(const std::string& path);
bool fileExists(const std::string& path);
std::optional<std::uint64_t> fileSize(const std::string& path);

// The settings file: a Windows private profile written through the system,
// which caches it until flushed.
// Throws Failure "Unable to write to <file>".
void writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);
void flushProfile(const std::string& file);

// The program's calls into PHook.dll.
// Hands the library an OLE string variable holding the folder and takes
// back whatever the variable holds afterwards.
void createFolder(std::u16string& saveDir);
void copyFile(const std::string& source, const std::string& destination);

}  // namespace kv528::win32
