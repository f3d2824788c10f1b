#include "platform/win32/SessionInstance.h"

#include <aclapi.h>
#include <sddl.h>

#include <cstring>
#include <vector>

#include "platform/SessionHolder.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/WindowIdentity.h"

namespace kv528::win32 {
namespace {

// Two starts in quick succession: the first holds the name a moment before
// its window exists.
constexpr ULONGLONG kWindowWait_ms = 3000;
constexpr DWORD kWindowPoll_ms = 50;

// What LocalAlloc gave, released with LocalFree.
using UniqueLocal = UniqueAny<NullIsInvalid<void*, ::LocalFree>>;

// A SID as text (S-1-5-21-…); empty when it cannot be put so.
std::wstring sidText(PSID sid) {
    LPWSTR text = nullptr;
    if (sid == nullptr || !::ConvertSidToStringSidW(sid, &text)) {
        return {};
    }
    const UniqueLocal ownedText(text);
    return text;
}

// The user `process` runs as, as text; empty when the system cannot say.
std::wstring processUserSid(HANDLE process) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) {
        return {};
    }
    const UniqueHandle ownedToken(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<std::uint8_t> buffer(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        return {};
    }
    TOKEN_USER user{};
    std::memcpy(&user, buffer.data(), sizeof user);
    return sidText(user.User.Sid);
}

// The user this process runs as.
std::wstring userSid() { return processUserSid(::GetCurrentProcess()); }

// Whether the kernel object is owned by the user `sid`; false when the
// system cannot say.
bool ownedBy(HANDLE object, const std::wstring& sid) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (object == nullptr || ::GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                               nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const UniqueLocal ownedDescriptor(descriptor);
    return sidText(owner) == sid;
}

// The file `process` runs from, as the system names it; empty when it
// cannot say.
std::wstring imagePath(HANDLE process) {
    std::wstring path(32768, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    if (!::QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
        return {};
    }
    path.resize(length);
    return path;
}

// "CompareStringOrdinal function": file names compare ordinally, case
// ignored through the system's own uppercase table, as the file system
// compares them.
bool samePath(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Open to the user alone: no other user's program can open, and so hold or
// change, what is made with it. Owned by the user by name, whatever owner
// the token gives new objects (an elevated token gives the Administrators
// group), so that a second start can tell the names are the user's.
class UserOnly {
public:
    explicit UserOnly(const std::wstring& sid) {
        const std::wstring description = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")";
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(description.c_str(), SDDL_REVISION_1,
                                                                   &descriptor, nullptr)) {
            descriptor_.reset(descriptor);
            attributes_.lpSecurityDescriptor = descriptor;
        }
    }
    // Null when the description could not be made: the system's default,
    // which is the user's own as well.
    SECURITY_ATTRIBUTES* attributes() { return descriptor_ ? &attributes_ : nullptr; }

private:
    UniqueLocal descriptor_;
    SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

std::wstring mutexName(const std::wstring& sid) { return std::wstring(kSessionInstanceMutex) + L"." + sid; }
std::wstring holderName(const std::wstring& sid) { return mutexName(sid) + L".Process"; }

// The process id that the holder of the name published, 0 when none, and
// whether the name and that id are this user's own.
struct Published {
    DWORD processId = 0;
    bool ownedByUser = false;
};

Published publishedHolder(const std::wstring& sid) {
    const UniqueMapping mapping(
        ::OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, holderName(sid).c_str()));
    if (!mapping) {
        return {};
    }
    const UniqueView view(::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(DWORD)));
    if (!view) {
        return {};
    }
    Published published;
    std::memcpy(&published.processId, view.get(), sizeof published.processId);
    const UniqueHandle mutex(::OpenMutexW(READ_CONTROL, FALSE, mutexName(sid).c_str()));
    published.ownedByUser = ownedBy(mapping.get(), sid) && ownedBy(mutex.get(), sid);
    return published;
}

// The top-level window of this class and title that belongs to the process.
HWND windowOfProcess(DWORD processId, const std::wstring& title) {
    HWND window = nullptr;
    while ((window = ::FindWindowExW(nullptr, window, kMainWindowClassName, title.c_str())) != nullptr) {
        if (windowProcess(window) == processId) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace

std::wstring sessionInstanceMutexName() {
    const std::wstring sid = userSid();
    return sid.empty() ? std::wstring() : mutexName(sid);
}

bool Win32SessionInstance::claimSessionInstance() {
    if (mutex_) {
        return true;
    }
    const std::wstring sid = userSid();
    if (sid.empty()) {
        return true;  // the system cannot tell: the program runs
    }
    UserOnly security(sid);
    UniqueHandle mutex(::CreateMutexW(security.attributes(), FALSE, mutexName(sid).c_str()));
    const DWORD error = ::GetLastError();
    if (!mutex) {
        // The name exists but is closed to us, or names an object of another
        // kind (an event, a semaphore, a mapping): another program holds it.
        // Any other failure leaves the question open, and the program runs.
        return error != ERROR_ACCESS_DENIED && error != ERROR_INVALID_HANDLE;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        return false;  // the handle to the other program's mutex goes here
    }
    mutex_ = std::move(mutex);
    // Published only by the holder of the name: a second start trusts a
    // window of this process alone.
    UniqueMapping holder(::CreateFileMappingW(INVALID_HANDLE_VALUE, security.attributes(), PAGE_READWRITE, 0,
                                              sizeof(DWORD), holderName(sid).c_str()));
    if (holder) {
        if (const UniqueView view(::MapViewOfFile(holder.get(), FILE_MAP_WRITE, 0, 0, sizeof(DWORD))); view) {
            const DWORD processId = ::GetCurrentProcessId();
            std::memcpy(view.get(), &processId, sizeof processId);
        }
        holder_ = std::move(holder);
    }
    return true;
}

bool Win32SessionInstance::askRunningInstanceForward(const std::string& titleUtf8) {
    const std::wstring title = utf8ToWide(titleUtf8);
    const std::wstring sid = userSid();
    const std::wstring ownImage = imagePath(::GetCurrentProcess());
    const UINT message = comeForwardMessage();
    if (message == 0 || sid.empty()) {
        return false;
    }
    const ULONGLONG deadline = ::GetTickCount64() + kWindowWait_ms;
    while (true) {
        SessionHolderFacts facts;
        HWND window = nullptr;
        const Published published = publishedHolder(sid);
        facts.published = published.processId != 0;
        facts.namesOwnedByUser = published.ownedByUser;
        if (facts.published) {
            const UniqueHandle holder(
                ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, published.processId));
            if (holder) {
                facts.runsAsUser = processUserSid(holder.get()) == sid;
                facts.runsThisFile = samePath(imagePath(holder.get()), ownImage);
            }
            window = windowOfProcess(published.processId, title);
            facts.hasWindow = window != nullptr;
        }
        switch (nextSessionHolderStep(facts, ::GetTickCount64() < deadline)) {
            case SessionHolderStep::AskForward:
                // This start is the user's latest action, so the foreground
                // is ours to hand on to the program that comes forward.
                ::AllowSetForegroundWindow(published.processId);
                return ::PostMessageW(window, message, 0, 0) != FALSE;
            case SessionHolderStep::GiveUp: return false;
            case SessionHolderStep::Wait: break;
        }
        ::Sleep(kWindowPoll_ms);
    }
}

}  // namespace kv528::win32
