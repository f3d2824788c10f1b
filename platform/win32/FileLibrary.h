#pragma once
// The program's calls into PHook.dll.

#include <string>

namespace kv528::win32 {

// Hands the library an OLE string variable holding the folder and takes
// back whatever the variable holds afterwards.
void createFolder(std::u16string& saveDir);
void copyFile(const std::string& source, const std::string& destination);

}  // namespace kv528::win32
