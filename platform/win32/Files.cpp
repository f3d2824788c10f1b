#include "platform/win32/Files.h"

#include "platform/win32/WinApi.h"

#include <algorithm>
#include <cstdint>

#include "base/Failure.h"
#include "platform/CaptureFileFacts.h"
#include "platform/DiskKind.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Handles.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/LocalDisk.h"
#include "platform/win32/PHookImports.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/Window.h"

namespace kv528::win32 {
namespace {

// The largest piece handed to one ReadFile/WriteFile call.
constexpr std::size_t kMaxTransfer = 1u << 30;

void writeAll(HANDLE file, std::span<const std::uint8_t> bytes, const std::string& path) {
    while (!bytes.empty()) {
        const auto piece = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), piece, &written, nullptr)) {
            throwLastError(TextId::CannotWriteFile, path);
        }
        if (written == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            throwLastError(TextId::CannotWriteFile, path);
        }
        bytes = bytes.subspan(written);
    }
}

// Reads from the current position until `into` is full.
void readInto(HANDLE file, std::span<std::uint8_t> into, const std::string& path) {
    std::size_t done = 0;
    while (done < into.size()) {
        const auto piece = static_cast<DWORD>(std::min(into.size() - done, kMaxTransfer));
        DWORD read = 0;
        if (!::ReadFile(file, into.data() + done, piece, &read, nullptr)) {
            throwLastError(TextId::CannotReadFile, path);
        }
        if (read == 0) {  // the file shrank under us
            ::SetLastError(ERROR_HANDLE_EOF);
            throwLastError(TextId::CannotReadFile, path);
        }
        done += read;
    }
}

// The file's size, when the memory it is read or mapped into can hold
// `limit` bytes at most.
std::size_t readableSize(HANDLE file, std::size_t limit, const std::string& path) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) {
        throwLastError(TextId::CannotReadFile, path);
    }
    if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        throwLastError(TextId::CannotReadFile, path);
    }
    return static_cast<std::size_t>(size.QuadPart);
}

// The path the system resolves an open handle to, with its drive letter;
// empty when the file system cannot say (some network file systems).
std::wstring finalPathOf(HANDLE handle) {
    std::wstring finalPath(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(handle, finalPath.data(), static_cast<DWORD>(finalPath.size()), 0);
        if (length == 0) {
            return {};
        }
        if (length < finalPath.size()) {
            finalPath.resize(length);
            return finalPath;
        }
        finalPath.resize(length);  // the length with the terminating zero
    }
}

std::u16string utf16Of(const std::wstring& text) { return {text.begin(), text.end()}; }

bool samePath(std::u16string_view a, std::u16string_view b) {
    return ::CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()), static_cast<int>(a.size()),
                                  reinterpret_cast<const wchar_t*>(b.data()), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

// What the system says of the opened capture name and its folder, for
// judgeCaptureFile (platform/CaptureFileFacts.h) to tell what it is.
CaptureFileFacts factsOf(HANDLE file, const std::string& path, const std::wstring& widePath,
                         const std::wstring& fileFinalPath) {
    FILE_ATTRIBUTE_TAG_INFO attributes{};
    FILE_STANDARD_INFO standard{};
    if (!::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &attributes, sizeof attributes) ||
        !::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard)) {
        throwLastError(TextId::CannotCreateFile, path);
    }
    CaptureFileFacts facts;
    facts.attributes = attributes.FileAttributes;
    facts.directory = standard.Directory != FALSE;
    facts.numberOfLinks = standard.NumberOfLinks;
    facts.path = utf16Of(widePath);
    facts.fileFinalPath = utf16Of(fileFinalPath);
    if (const std::optional<std::u16string> folderPath = folderOfPath(facts.path)) {
        const UniqueFile folder(::CreateFileW(reinterpret_cast<const wchar_t*>(folderPath->c_str()),
                                              FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (folder) {
            facts.folderFinalPath = utf16Of(finalPathOf(folder.get()));
        }
    }
    return facts;
}

[[noreturn]] void throwNotItsOwn(const std::string& path, const char* why) {
    throw Failure("Cannot create file \"" + ansiToUtf8(path) + "\": " + why);
}

void requirePlainFileOfItsOwn(const CaptureFileFacts& facts, const std::string& path) {
    static_assert(kFileAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY &&
                  kFileAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);
    switch (judgeCaptureFile(facts, samePath)) {
        case CaptureFileIs::PlainFileOfItsOwn:
        case CaptureFileIs::PlainFileUnnamed: return;
        case CaptureFileIs::Link: throwNotItsOwn(path, "the name is a link");
        case CaptureFileIs::Folder: throwNotItsOwn(path, "the name is a folder");
        case CaptureFileIs::FileOfOtherNames: throwNotItsOwn(path, "the file has other names");
        case CaptureFileIs::FileElsewhere: throwNotItsOwn(path, "the name leads to another file");
        case CaptureFileIs::PathOfNoFolder: throwNotItsOwn(path, "the path names no folder");
    }
    throwNotItsOwn(path, "the name is not a file of its own");
}

// Marks an open file to be removed when its last handle closes: the file
// the handle holds, whatever its names, and nothing a name may lead to
// ("FILE_DISPOSITION_INFO structure"). Needs the handle opened with DELETE.
bool removeWhenClosed(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

class Win32FileView final : public FileView {
public:
    Win32FileView(UniqueMapping mapping, UniqueView view, std::size_t size)
        : mapping_(std::move(mapping)), view_(std::move(view)), size_(size) {}
    std::span<std::uint8_t> bytes() override { return {static_cast<std::uint8_t*>(view_.get()), size_}; }

private:
    // The view goes before the mapping, and both before the file is emptied.
    UniqueMapping mapping_;
    UniqueView view_;
    std::size_t size_;
};

class Win32ReadWriteFile final : public ReadWriteFile {
public:
    Win32ReadWriteFile(UniqueFile file, std::string path, bool mayRemove, bool onLocalFixedDisk)
        : file_(std::move(file)),
          path_(std::move(path)),
          mayRemove_(mayRemove),
          onLocalFixedDisk_(onLocalFixedDisk) {}

    void write(std::span<const std::uint8_t> bytes) override { writeAll(file_.get(), bytes, path_); }

    std::unique_ptr<FileView> readBack(std::vector<std::uint8_t>& readBuffer) override {
        const std::size_t size = readableSize(file_.get(), readBuffer.max_size(), path_);
        if (!onLocalFixedDisk_) {
            return readIntoMemory(size, readBuffer);
        }
        // Read-only as a mapping, copy-on-write as a view: the pages come
        // from the file and only the ones drawn on are copied.
        UniqueMapping mapping(::CreateFileMappingW(file_.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!mapping) {
            throwLastError(TextId::CannotReadFile, path_);
        }
        UniqueView view(::MapViewOfFile(mapping.get(), FILE_MAP_COPY, 0, 0, 0));
        if (!view) {
            throwLastError(TextId::CannotReadFile, path_);
        }
        return std::make_unique<Win32FileView>(std::move(mapping), std::move(view), size);
    }

    void startOver() override {
        if (!::SetFilePointerEx(file_.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN) ||
            !::SetEndOfFile(file_.get())) {
            throwLastError(TextId::CannotWriteFile, path_);
        }
    }

    void discard() override {
        if (!mayRemove_ || !removeWhenClosed(file_.get())) {
            startOver();
        }
    }

private:
    std::unique_ptr<FileView> readIntoMemory(std::size_t size, std::vector<std::uint8_t>& readBuffer) {
        if (size == 0) {
            ::SetLastError(ERROR_FILE_INVALID);  // as mapping an empty file fails
            throwLastError(TextId::CannotReadFile, path_);
        }
        if (!::SetFilePointerEx(file_.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN)) {
            throwLastError(TextId::CannotReadFile, path_);
        }
        // resize keeps the buffer's storage from one capture to the next.
        readBuffer.resize(size);
        readInto(file_.get(), readBuffer, path_);
        return std::make_unique<FileReadIntoMemory>(readBuffer);
    }

    UniqueFile file_;
    std::string path_;
    bool mayRemove_;  // opened with DELETE
    bool onLocalFixedDisk_;
};

}  // namespace

std::string Win32Files::desktopFolder() { return win32::desktopFolder(window_.handle()); }
std::string Win32Files::systemFolder() { return win32::systemFolder(); }
std::string Win32Files::programPath() { return win32::programPath(); }
std::string Win32Files::localAppDataFolder() { return win32::localAppDataFolder(); }

// Whether it worked shows when a file is next written into it.
void Win32Files::makeFolder(const std::string& path) { ::CreateDirectoryA(path.c_str(), nullptr); }

std::unique_ptr<ReadWriteFile> Win32Files::createReadWriteFile(const std::string& path) {
    // Opened, not created afresh: emptying comes only after the checks, so a
    // name planted as a link empties nothing. FILE_FLAG_OPEN_REPARSE_POINT
    // opens a symbolic link itself, never what it leads to. DELETE lets a
    // failed capture be removed through this handle; where the folder does
    // not grant it (one that lets its users add files but not remove them)
    // the file is opened without it, and a failed capture is emptied.
    const auto open = [&](DWORD access) {
        return UniqueFile(::CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    };
    bool mayRemove = true;
    UniqueFile file = open(GENERIC_READ | GENERIC_WRITE | DELETE);
    if (!file && ::GetLastError() == ERROR_ACCESS_DENIED) {
        mayRemove = false;
        file = open(GENERIC_READ | GENERIC_WRITE);
    }
    if (!file) {
        throwLastError(TextId::CannotCreateFile, path);
    }
    const bool madeHere = ::GetLastError() != ERROR_ALREADY_EXISTS;
    try {
        const std::wstring widePath = ansiToWide(path);
        // Asked once of the handle: where the file really is, for the check
        // of the name and for the disk beneath it.
        const std::wstring finalPath = finalPathOf(file.get());
        requirePlainFileOfItsOwn(factsOf(file.get(), path, widePath, finalPath), path);
        if (!::SetEndOfFile(file.get())) {  // the position is at the start after opening
            throwLastError(TextId::CannotCreateFile, path);
        }
        // Asked afresh for every capture, of the file that will be read: a
        // letter remapped or a link retargeted since the last one changes
        // nothing here.
        const bool throughView = readBackFor(askVolumeOf(finalPath)) == ReadBack::ThroughView;
        return std::make_unique<Win32ReadWriteFile>(std::move(file), path, mayRemove, throughView);
    } catch (...) {
        // A file found at the name stays as it was; one made here goes.
        if (file && madeHere && mayRemove) {
            removeWhenClosed(file.get());
        }
        throw;
    }
}

void Win32Files::readFile(const std::string& path, std::vector<std::uint8_t>& into, std::size_t atMost) {
    const UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        throwLastError(TextId::CannotOpenFile, path);
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        throwLastError(TextId::CannotReadFile, path);
    }
    // What the handle says now bounds the read: a file that grows meanwhile
    // is read as it was, and one larger than `atMost` only that far.
    const std::size_t taken = static_cast<std::size_t>(
        std::min<unsigned long long>(static_cast<unsigned long long>(size.QuadPart), atMost));
    if (taken > into.max_size()) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        throwLastError(TextId::CannotReadFile, path);
    }
    // resize keeps the vector's storage, so a buffer read into every
    // second is not allocated afresh.
    into.resize(taken);
    readInto(file.get(), into, path);
}

bool Win32Files::directoryExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32Files::fileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::uint64_t> Win32Files::fileSize(const std::string& path) {
    // Asked of the file opened, not of its directory entry: a symbolic link's
    // entry gives the link's own size, while opening and copying follow it
    // ("GetFileAttributesExA function", "Symbolic Link Effects on File
    // Systems Functions"). A folder does not open without backup semantics.
    const UniqueFile file(::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

void Win32Files::writeProfileString(const std::string& file, const std::string& section,
                                    const std::string& key, const std::string& value) {
    if (!::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str())) {
        throw Failure(Text(TextId::SettingsNotWritten, {Text::verbatim(ansiToUtf8(file))}));
    }
}

void Win32Files::flushProfile(const std::string& file) {
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
}

void Win32Files::CrFloder2006(std::u16string& saveDir) {
    UniqueBstr folder(::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(saveDir.data()),
                                          static_cast<UINT>(saveDir.size())));
    if (!folder) {
        throw Failure(Text(TextId::NoMemoryForSaveFolder));
    }
    ::CrFloder2006(folder.addressOf());
    if (folder) {
        saveDir.assign(reinterpret_cast<const char16_t*>(folder.get()), ::SysStringLen(folder.get()));
    } else {
        saveDir.clear();
    }
}

void Win32Files::FileCopy(const std::string& source, const std::string& destination) {
    ::FileCopy(source.c_str(), destination.c_str());
}

}  // namespace kv528::win32
