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

class Win32OutputFile final : public OutputFile {
public:
    Win32OutputFile(UniqueFile file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}

    void write(std::span<const std::uint8_t> bytes) override {
        while (!bytes.empty()) {
            const auto piece = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
            DWORD written = 0;
            if (!::WriteFile(file_.get(), bytes.data(), piece, &written, nullptr)) {
                fail("Cannot write to file", path_);
            }
            if (written == 0) {
                ::SetLastError(ERROR_WRITE_FAULT);
                fail("Cannot write to file", path_);
            }
            bytes = bytes.subspan(written);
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

void readWholeFile(const std::string& path, std::vector<std::uint8_t>& into) {
    const UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        fail("Cannot open file", path);
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        fail("Cannot read file", path);
    }
    if (static_cast<unsigned long long>(size.QuadPart) > into.max_size()) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        fail("Cannot read file", path);
    }
    // resize keeps the vector's storage, so a buffer read into every
    // second is not allocated afresh.
    into.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < into.size()) {
        const auto piece = static_cast<DWORD>(std::min(into.size() - done, kMaxTransfer));
        DWORD read = 0;
        if (!::ReadFile(file.get(), into.data() + done, piece, &read, nullptr)) {
            fail("Cannot read file", path);
        }
        if (read == 0) {  // the file shrank under us
            ::SetLastError(ERROR_HANDLE_EOF);
            fail("Cannot read file", path);
        }
        done += read;
    }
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
