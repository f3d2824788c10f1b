// PHook.dll: the two file operations the program binds at load time.
// Neither reports failure: the program notices a missing folder or copy
// when it next uses it. Nothing here can throw, so nothing crosses the
// library boundary but the documented calls.

#include <windows.h>

#include <oleauto.h>

namespace {

// A private copy of the folder string, freed with the OLE allocator on
// every path; the copy lets the walk below cut it at each separator
// without touching the caller's variable.
class OwnedBstr {
public:
    explicit OwnedBstr(const wchar_t* text) noexcept : value_(SysAllocString(text)) {}
    ~OwnedBstr() { SysFreeString(value_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;

    wchar_t* get() const noexcept { return value_; }

private:
    BSTR value_;
};

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) noexcept : value_(handle) {}
    ~OwnedHandle() {
        if (value_ != INVALID_HANDLE_VALUE) {
            CloseHandle(value_);
        }
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE value_;
};

// The largest file copied: the program copies only its watermark, and
// refuses one larger than this (kMaxWatermarkFileBytes, files/
// WatermarkProvisioning.h).
constexpr unsigned long long kMaxCopyBytes = 64ULL << 20;

bool isSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

// Makes every folder along the path, outermost first. Steps that are no
// folder of their own ("C:", "\\server", "\\?") or exist already just
// fail, which is harmless.
void createFolderChain(wchar_t* path) noexcept {
    for (wchar_t* p = path; *p != L'\0'; ++p) {
        if (isSeparator(*p) && p != path && !isSeparator(p[-1])) {
            const wchar_t separator = *p;
            *p = L'\0';
            CreateDirectoryW(path, nullptr);
            *p = separator;
        }
    }
    CreateDirectoryW(path, nullptr);  // fails harmlessly when the path ended with a separator
}

}  // namespace

// The caller hands over the address of its folder variable; it keeps
// holding the same valid string on return.
extern "C" void __stdcall CrFloder2006(BSTR* folder) noexcept {
    if (folder == nullptr || *folder == nullptr || **folder == L'\0') {
        return;
    }
    const OwnedBstr copy(*folder);
    if (copy.get() != nullptr) {
        createFolderChain(copy.get());
    }
}

// Never replaces an existing destination: the program only asks for a copy
// when the destination is missing. Copied through the two handles, the size
// asked of the source opened and the copy stopped one byte past the limit:
// a link whose own entry says 0, or a file that grows meanwhile, is not
// copied past it. A copy that does not end whole is removed again, so no
// file cut short stands where the program reads its watermark at every
// start.
extern "C" void __stdcall FileCopy(const char* source, const char* destination) noexcept {
    if (source == nullptr || destination == nullptr) {
        return;
    }
    // The one caller runs at start-up on one thread. What the calls write
    // through a pointer lives here rather than on the stack: a frame with
    // such locals would carry the stack protector, which brings libssp,
    // whose guard is seeded through the CryptoAPI and would bind advapi32
    // (and the crypto libraries it loads) to this library at load time.
    static LARGE_INTEGER size;
    static unsigned char buffer[64 * 1024];
    static DWORD read;
    static DWORD written;
    static FILE_DISPOSITION_INFO disposition;
    const OwnedHandle from(CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!from || !GetFileSizeEx(from.get(), &size) ||
        static_cast<unsigned long long>(size.QuadPart) > kMaxCopyBytes) {
        return;
    }
    const OwnedHandle to(CreateFileA(destination, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!to) {
        return;
    }
    unsigned long long copied = 0;
    bool whole = false;
    for (;;) {
        if (!ReadFile(from.get(), buffer, sizeof buffer, &read, nullptr)) {
            break;
        }
        if (read == 0) {
            whole = true;
            break;
        }
        copied += read;
        if (copied > kMaxCopyBytes || !WriteFile(to.get(), buffer, read, &written, nullptr) ||
            written != read) {
            break;
        }
    }
    if (!whole) {
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle(to.get(), FileDispositionInfo, &disposition, sizeof disposition);
    }
}
