#include "platform/win32/Files.h"

#include "platform/win32/WinApi.h"

#include <algorithm>

#include "base/Failure.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Handles.h"
#include "platform/win32/SystemError.h"

namespace kv528::win32 {
namespace {

// The largest piece handed to one ReadFile/WriteFile call.
constexpr std::size_t kMaxTransfer = 1u << 30;

// Cannot create file "C:\x\y.jpg". The system cannot find the path specified
[[noreturn]] void fail(const char* what, const std::string& ansiPath) {
    const DWORD error = ::GetLastError();
    std::string message(what);
    message.append(" \"").append(ansiToUtf8(ansiPath)).append("\". ").append(systemErrorText(error));
    throw Failure(message);
}

void writeAll(HANDLE file, std::span<const std::uint8_t> bytes, const std::string& path) {
    while (!bytes.empty()) {
        const auto piece = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), piece, &written, nullptr)) {
            fail("Cannot write to file", path);
        }
        if (written == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            fail("Cannot write to file", path);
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
            fail("Cannot read file", path);
        }
        if (read == 0) {  // the file shrank under us
            ::SetLastError(ERROR_HANDLE_EOF);
            fail("Cannot read file", path);
        }
        done += read;
    }
}

// The file's size, as the vector it is read into can hold it.
std::size_t readableSize(HANDLE file, const std::vector<std::uint8_t>& into, const std::string& path) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) {
        fail("Cannot read file", path);
    }
    if (static_cast<unsigned long long>(size.QuadPart) > into.max_size()) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        fail("Cannot read file", path);
    }
    return static_cast<std::size_t>(size.QuadPart);
}

void moveTo(HANDLE file, long long offset, const std::string& path, const char* what) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    if (!::SetFilePointerEx(file, to, nullptr, FILE_BEGIN)) {
        fail(what, path);
    }
}

class Win32OutputFile final : public OutputFile {
public:
    Win32OutputFile(UniqueFile file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}

    void write(std::span<const std::uint8_t> bytes) override { writeAll(file_.get(), bytes, path_); }

private:
    UniqueFile file_;
    std::string path_;
};

class Win32ReadWriteFile final : public ReadWriteFile {
public:
    Win32ReadWriteFile(UniqueFile file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}

    void write(std::span<const std::uint8_t> bytes) override { writeAll(file_.get(), bytes, path_); }

    void readAll(std::vector<std::uint8_t>& into) override {
        // resize keeps the vector's storage, so a buffer read into every
        // second is not allocated afresh.
        into.resize(readableSize(file_.get(), into, path_));
        moveTo(file_.get(), 0, path_, "Cannot read file");
        readInto(file_.get(), into, path_);
    }

    void startOver() override {
        moveTo(file_.get(), 0, path_, "Cannot write to file");
        if (!::SetEndOfFile(file_.get())) {
            fail("Cannot write to file", path_);
        }
    }

private:
    UniqueFile file_;
    std::string path_;
};

}  // namespace

std::unique_ptr<OutputFile> createOutputFile(const std::string& path) {
    UniqueFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        fail("Cannot create file", path);
    }
    return std::make_unique<Win32OutputFile>(std::move(file), path);
}

std::unique_ptr<ReadWriteFile> createReadWriteFile(const std::string& path) {
    UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        fail("Cannot create file", path);
    }
    return std::make_unique<Win32ReadWriteFile>(std::move(file), path);
}

void readWholeFile(const std::string& path, std::vector<std::uint8_t>& into) {
    const UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        fail("Cannot open file", path);
    }
    // resize keeps the vector's storage, so a buffer read into every
    // second is not allocated afresh.
    into.resize(readableSize(file.get(), into, path));
    readInto(file.get(), into, path);
}

bool directoryExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool fileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace kv528::win32
