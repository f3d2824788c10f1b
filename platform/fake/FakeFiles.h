#pragma once
// The fake's files: an in-memory file system (paths compared as they are),
// the settings files, and PHook.dll's calls on them, one object because all
// three work on the same files and folders.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/Text.h"
#include "platform/FileLibrary.h"
#include "platform/FileSystem.h"
#include "platform/ProfileStore.h"
#include "platform/fake/CallLog.h"
#include "platform/fake/FakeCodePage.h"

namespace kv528 {

class FakeFiles : public FileSystem, public ProfileStore, public FileLibrary {
public:
    // Makes the folders the system names.
    FakeFiles(CallLog& log, FakeCodePage& codePage);

    std::map<std::string, std::vector<std::uint8_t>> files;
    // The size the system reports for a file, where it is not the size of its
    // bytes above: a file too large to hold in a test.
    std::map<std::string, std::uint64_t> reportedFileSizes;
    std::size_t largestRead = 0;  // the most bytes one readFile took
    std::set<std::string> folders;
    std::set<std::string> unwritableFolders;  // files cannot be created in them
    std::set<std::string> failingCreations;   // CrFloder2006 leaves these missing
    // Names planted as links (symbolic or hard) to another file, and the
    // file each leads to: a file is never created or emptied through one.
    std::map<std::string, std::string> links;
    // Folders on a share or a removable drive, where a file is read back by
    // reading it, not through a view; while `sharesGone`, reads there fail
    // as when the share or the drive went away.
    std::set<std::string> foldersOffLocalDisks;
    bool sharesGone = false;
    bool copyFails = false;
    int liveFileViews = 0;  // a file with one cannot be emptied, as on Windows
    // Runs after each change of a file's bytes, a failed write's included.
    std::function<void(const std::string& path)> afterFileChange;
    // Fails the Nth write from now (1 = the next one), after half of its
    // bytes went in; 0 never.
    int failWriteAfter = 0;
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> profiles;
    std::set<std::string> unwritableProfiles;
    std::string desktop = "C:\\Users\\player\\Desktop";
    std::string system = "C:\\windows\\system32";
    std::string program = "C:\\Tools\\kv528.exe";
    std::string localAppData = "C:\\Users\\player\\AppData\\Local";
    // The Desktop and the program file as the system holds them (UTF-16),
    // instead of the ANSI fields above: a name the code page may not hold.
    // An empty ANSI field is a folder the system does not name.
    std::optional<std::u16string> desktopWide;
    std::optional<std::u16string> programWide;
    // What CrFloder2006 leaves in the variable it is handed, when set.
    std::optional<std::u16string> libraryLeavesSaveDir;

    // Creates a folder and its parents, as the library does.
    void makeFolders(const std::string& path);

    // --- FileSystem ---
    std::string desktopFolder() override;
    std::string systemFolder() override;
    std::string programPath() override;
    std::string localAppDataFolder() override { return localAppData; }
    void makeFolder(const std::string& path) override;
    bool directoryExists(const std::string& path) override;
    bool fileExists(const std::string& path) override { return files.count(path) != 0; }
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    std::unique_ptr<ReadWriteFile> createReadWriteFile(const std::string& path) override;
    void readFile(const std::string& path, std::vector<std::uint8_t>& into, std::size_t atMost) override;

    // --- ProfileStore ---
    void writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                            const std::string& value) override;
    void flushProfile(const std::string& file) override;

    // --- FileLibrary ---
    void CrFloder2006(std::u16string& saveDir) override;
    void FileCopy(const std::string& source, const std::string& destination) override;

private:
    friend class FakeReadWriteFile;
    friend class FakeFileView;
    // Writes at `offset`, filling any gap with zeros; returns the bytes written.
    std::size_t writeAt(const std::string& path, std::size_t offset, std::span<const std::uint8_t> bytes);
    Text pathText(const std::string& ansiPath) const;
    std::size_t lastSeparatorOf(const std::string& path) const;
    std::string parentOf(const std::string& path) const;
    std::string withoutTrailingSeparator(std::string path) const;
    bool offLocalDisks(const std::string& path) const;

    CallLog& log_;
    FakeCodePage& codePage_;
};

}  // namespace kv528
