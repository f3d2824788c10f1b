#pragma once
// Files and folders by ANSI path: the capture files, the watermark file and
// the folder tests.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace kv528::win32 {

std::unique_ptr<ReadWriteFile> createReadWriteFile(const std::string& path);
void readWholeFile(const std::string& path, std::vector<std::uint8_t>& into);
bool directoryExists(const std::string& path);
bool fileExists(const std::string& path);

}  // namespace kv528::win32
