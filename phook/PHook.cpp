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
// when the destination is missing.
extern "C" void __stdcall FileCopy(const char* source, const char* destination) noexcept {
    if (source == nullptr || destination == nullptr) {
        return;
    }
    CopyFileA(source, destination, TRUE);
}
