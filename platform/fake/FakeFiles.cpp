#include "platform/fake/FakeFiles.h"

#include <algorithm>

#include "base/AnsiPath.h"
#include "base/Failure.h"
#include "base/PathFailures.h"

namespace kv528 {

// A copy of the file's bytes: what is drawn on it never reaches the file.
class FakeFileView final : public FileView {
public:
    FakeFileView(FakeFiles& files, const std::string& path)
        : files_(files), path_(path), bytes_(files.files.at(path)) {
        ++files_.liveFileViews;
    }
    ~FakeFileView() override {
        --files_.liveFileViews;
        files_.log_.push_back("UnmapViewOfFile " + path_);
    }
    FakeFileView(const FakeFileView&) = delete;
    FakeFileView& operator=(const FakeFileView&) = delete;
    std::span<std::uint8_t> bytes() override { return bytes_; }

private:
    FakeFiles& files_;
    std::string path_;
    std::vector<std::uint8_t> bytes_;
};

class FakeReadWriteFile final : public ReadWriteFile {
public:
    FakeReadWriteFile(FakeFiles& files, std::string path) : files_(files), path_(std::move(path)) {}
    void write(std::span<const std::uint8_t> bytes) override {
        position_ += files_.writeAt(path_, position_, bytes);
    }
    std::unique_ptr<FileView> readBack(std::vector<std::uint8_t>& readBuffer) override {
        if (files_.offLocalDisks(path_)) {
            files_.log_.push_back("ReadFile " + path_);
            if (files_.sharesGone) {
                throw Failure(Text(TextId::CannotReadFile, {files_.pathText(path_)}));
            }
            if (files_.files[path_].empty()) {
                throw Failure("Cannot read an empty file \"" + path_ + "\".");
            }
            readBuffer = files_.files[path_];
            return std::make_unique<FileReadIntoMemory>(readBuffer);
        }
        files_.log_.push_back("MapViewOfFile " + path_);
        if (files_.files[path_].empty()) {
            throw Failure("Cannot map an empty file \"" + path_ + "\".");
        }
        return std::make_unique<FakeFileView>(files_, path_);
    }
    void startOver() override {
        files_.log_.push_back("SetEndOfFile " + path_ + " 0");
        if (files_.liveFileViews != 0) {
            throw Failure(
                "The requested operation cannot be performed on a file with a user-mapped section open.");
        }
        files_.files[path_].clear();
        position_ = 0;
        if (files_.afterFileChange) {
            files_.afterFileChange(path_);
        }
    }
    void discard() override {
        files_.log_.push_back("SetFileInformationByHandle " + path_ + " delete");
        // As on Windows, a file with a mapped view can be neither removed
        // nor emptied.
        if (files_.liveFileViews != 0) {
            throw Failure("Access is denied.");
        }
        files_.files.erase(path_);
    }

private:
    FakeFiles& files_;
    std::string path_;
    std::size_t position_ = 0;
};

FakeFiles::FakeFiles(CallLog& log, FakeCodePage& codePage) : log_(log), codePage_(codePage) {
    makeFolders(desktop);
    makeFolders(system);
    makeFolders(parentOf(program));
    makeFolders(localAppData);
}

// A path as the user reads it in a message.
Text FakeFiles::pathText(const std::string& ansiPath) const {
    return Text::verbatim(utf8Of(codePage_.ansiToWide(ansiPath)));
}

// --- folders and files ---

std::string FakeFiles::desktopFolder() {
    log_.push_back("SHGetSpecialFolderLocation");
    if (desktopWide) {
        return codePage_.wideToAnsi(*desktopWide);
    }
    if (desktop.empty()) {
        throw folderNotKnown(TextId::DesktopFolder);
    }
    return desktop;
}

std::string FakeFiles::systemFolder() {
    if (system.empty()) {
        throw folderNotKnown(TextId::SystemFolder);
    }
    return system;
}

std::string FakeFiles::programPath() {
    if (programWide) {
        return codePage_.wideToAnsi(*programWide);
    }
    if (program.empty()) {
        throw folderNotKnown(TextId::ProgramFolder);
    }
    return program;
}

std::size_t FakeFiles::lastSeparatorOf(const std::string& path) const {
    return lastSeparator(path, [this](unsigned char byte) { return codePage_.isLeadByte(byte); });
}

std::string FakeFiles::withoutTrailingSeparator(std::string path) const {
    while (path.size() > 1 && lastSeparatorOf(path) == path.size() - 1) {
        path.pop_back();
    }
    return path;
}

bool FakeFiles::offLocalDisks(const std::string& path) const {
    for (std::string folder = parentOf(path); !folder.empty(); folder = parentOf(folder)) {
        if (foldersOffLocalDisks.count(folder) != 0) {
            return true;
        }
    }
    return false;
}

std::string FakeFiles::parentOf(const std::string& path) const {
    const std::string trimmed = withoutTrailingSeparator(path);
    const std::size_t last = lastSeparatorOf(trimmed);
    return last == std::string::npos ? std::string() : trimmed.substr(0, last);
}

void FakeFiles::makeFolders(const std::string& path) {
    const std::string folder = withoutTrailingSeparator(path);
    if (folder.empty() || folders.count(folder) != 0) {
        return;
    }
    if (files.count(folder) != 0 || failingCreations.count(folder) != 0) {
        return;  // a file of that name is in the way
    }
    const std::string parent = parentOf(folder);
    if (!parent.empty()) {
        makeFolders(parent);
        if (folders.count(parent) == 0) {
            return;
        }
    }
    folders.insert(folder);
}

void FakeFiles::makeFolder(const std::string& path) {
    log_.push_back("CreateDirectory " + path);
    const std::string folder = withoutTrailingSeparator(path);
    if (folders.count(parentOf(folder)) != 0 && unwritableFolders.count(parentOf(folder)) == 0 &&
        files.count(folder) == 0 && failingCreations.count(folder) == 0) {
        folders.insert(folder);
    }
}

bool FakeFiles::directoryExists(const std::string& path) {
    log_.push_back("DirectoryExists " + path);
    return folders.count(withoutTrailingSeparator(path)) != 0;
}

std::optional<std::uint64_t> FakeFiles::fileSize(const std::string& path) {
    const auto file = files.find(path);
    if (file == files.end()) {
        return std::nullopt;
    }
    const auto reported = reportedFileSizes.find(path);
    return reported != reportedFileSizes.end() ? reported->second : file->second.size();
}

std::unique_ptr<ReadWriteFile> FakeFiles::createReadWriteFile(const std::string& path) {
    log_.push_back("CreateFile " + path);
    const std::string folder = parentOf(path);
    if (folders.count(folder) == 0 || unwritableFolders.count(folder) != 0 || folders.count(path) != 0) {
        throw Failure(Text(TextId::CannotCreateFile, {pathText(path)}));
    }
    if (links.count(path) != 0) {
        throw Failure("Cannot create file \"" + path + "\": the name leads to another file");
    }
    files[path].clear();
    return std::make_unique<FakeReadWriteFile>(*this, path);
}

std::size_t FakeFiles::writeAt(const std::string& path, std::size_t offset,
                               std::span<const std::uint8_t> bytes) {
    log_.push_back("WriteFile " + path);
    // A disk that runs full takes the first half before it refuses the rest.
    const bool fails = failWriteAfter > 0 && --failWriteAfter == 0;
    const std::span<const std::uint8_t> taken = fails ? bytes.first(bytes.size() / 2) : bytes;
    std::vector<std::uint8_t>& file = files[path];
    if (file.size() < offset + taken.size()) {
        file.resize(offset + taken.size());
    }
    std::copy(taken.begin(), taken.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    if (afterFileChange) {
        afterFileChange(path);
    }
    if (fails) {
        throw Failure(
            Text(TextId::WithSystemReason, {Text(TextId::CannotWriteFile, {pathText(path)}),
                                            Text::verbatim("There is not enough space on the disk")}));
    }
    return taken.size();
}

void FakeFiles::readFile(const std::string& path, std::vector<std::uint8_t>& into, std::size_t atMost) {
    log_.push_back("ReadFile " + path);
    const auto it = files.find(path);
    if (it == files.end()) {
        throw Failure(Text(TextId::CannotOpenFile, {pathText(path)}));
    }
    const std::size_t taken = std::min(it->second.size(), atMost);
    into.assign(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(taken));
    largestRead = std::max(largestRead, taken);
}

void FakeFiles::writeProfileString(const std::string& file, const std::string& section,
                                   const std::string& key, const std::string& value) {
    log_.push_back("WritePrivateProfileString " + file);
    if (unwritableProfiles.count(file) != 0 || folders.count(parentOf(file)) == 0) {
        throw Failure(Text(TextId::SettingsNotWritten, {pathText(file)}));
    }
    profiles[file][section][key] = value;
}

void FakeFiles::flushProfile(const std::string& file) { log_.push_back("FlushProfile " + file); }

// --- PHook.dll ---

void FakeFiles::CrFloder2006(std::u16string& saveDir) {
    const std::string path = codePage_.wideToAnsi(saveDir);
    log_.push_back("CrFloder2006 " + path);
    makeFolders(path);
    if (libraryLeavesSaveDir) {
        saveDir = *libraryLeavesSaveDir;
    }
}

void FakeFiles::FileCopy(const std::string& source, const std::string& destination) {
    log_.push_back("FileCopy " + source + " -> " + destination);
    if (copyFails || files.count(source) == 0 || files.count(destination) != 0 ||
        unwritableFolders.count(parentOf(destination)) != 0 || folders.count(parentOf(destination)) == 0) {
        return;
    }
    files[destination] = files[source];
}

}  // namespace kv528
