#pragma once
// Files and folders by ANSI path (the capture files, the watermark file, the
// folder tests), the settings file and the calls into PHook.dll: one object,
// the program's files as the system and the library keep them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileLibrary.h"
#include "platform/FileSystem.h"
#include "platform/ProfileStore.h"

namespace kv528::win32 {

class Win32Window;

class Win32Files final : public FileSystem, public ProfileStore, public FileLibrary {
public:
    // The window owns what the shell shows while it looks for the Desktop.
    explicit Win32Files(const Win32Window& window) : window_(window) {}

    // --- FileSystem ---
    std::string desktopFolder() override;
    std::string systemFolder() override;
    std::string programPath() override;
    std::string localAppDataFolder() override;
    bool directoryExists(const std::string& path) override;
    bool fileExists(const std::string& path) override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    void makeFolder(const std::string& path) override;
    std::unique_ptr<ReadWriteFile> createReadWriteFile(const std::string& path) override;
    void readFile(const std::string& path, std::vector<std::uint8_t>& into, std::size_t atMost) override;

    // --- ProfileStore: a Windows private profile written through the
    // system, which caches it until flushed ---
    void writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                            const std::string& value) override;
    void flushProfile(const std::string& file) override;

    // --- FileLibrary ---
    // Hands the library an OLE string variable holding the folder and takes
    // back whatever the variable holds afterwards.
    void CrFloder2006(std::u16string& saveDirVariable) override;
    void FileCopy(const std::string& source, const std::string& destination) override;

private:
    const Win32Window& window_;
};

}  // namespace kv528::win32
