// wintool: a console helper run under the same Win32 system as the program
// under test. It reads what X cannot see (child controls, box texts, window
// flags) and acts on windows the way the system does. Output is one JSON
// object per line, UTF-8.
#include "Actions.h"
#include "GdiCount.h"
#include "Json.h"
#include "Record.h"
#include "Version.h"
#include "WindowReading.h"

#include <windows.h>

#include <sddl.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace {

HWND windowArgument(const wchar_t* text) {
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(std::wcstoll(text, nullptr, 0)));
}

int numberArgument(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 0)); }

int usage() {
    wintool::emit(
        "usage: wintool windows [--exe NAME] [--class NAME] [--visible] | children HWND | box HWND |"
        " click HWND ID | settext HWND TEXT | close HWND | show HWND SW | move HWND X Y | "
        "post HWND MSG WPARAM LPARAM COUNT | key HWND VK | "
        "dpichange HWND DPI | display W H |"
        " version FILE | endsession HWND 0|1 | syscolor INDEX [RRGGBB [PID]] | gdicount PID | foreground | "
        "screen |"
        " folder CSIDL | record LOG ARG... | holdname mutex|event|semaphore NAME SECONDS |"
        " lookalike CLASS TITLE SECONDS | squat NAME SECONDS | desktop");
    return 2;
}

// What the system tells a program about the screen: size and pixel density.
int describeScreen() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    wintool::emit(wintool::Json{}
                      .field("width", GetSystemMetrics(SM_CXSCREEN))
                      .field("height", GetSystemMetrics(SM_CYSCREEN))
                      .field("dpi", dpi)
                      .field("bits", bits)
                      .text());
    return 0;
}

// The user this process runs as, as text (S-1-5-21-...).
std::wstring userSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    std::wstring text;
    LPWSTR sid = nullptr;
    if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        text = sid;
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

// Another program holding a name, as an object of the kind given, for a
// while: "{SID}" in the name stands for the user's SID. Prints the name
// once it is held.
int holdName(std::wstring_view kind, std::wstring name, int seconds) {
    if (const auto at = name.find(L"{SID}"); at != std::wstring::npos) {
        name.replace(at, 5, userSid());
    }
    HANDLE held = nullptr;
    if (kind == L"mutex") {
        held = CreateMutexW(nullptr, TRUE, name.c_str());
    } else if (kind == L"event") {
        held = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    } else if (kind == L"semaphore") {
        held = CreateSemaphoreW(nullptr, 1, 1, name.c_str());
    }
    if (held == nullptr) {
        return 4;
    }
    wintool::emit(wintool::Json{}.field("held", std::wstring_view{name}).text());
    Sleep(static_cast<DWORD>(seconds) * 1000);
    CloseHandle(held);
    return 0;
}

// Every registered message that reaches the lookalike, by its name.
LRESULT CALLBACK lookalikeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= 0xC000 && message <= 0xFFFF) {
        wchar_t name[256] = {};
        if (GetClipboardFormatNameW(message, name, 256) <= 0) {
            std::swprintf(name, 256, L"0x%04X", message);
        }
        wintool::emit(wintool::Json{}.field("registered", std::wstring_view{name}).text());
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Another program's window that looks like the program's own: the class and
// the title given, topmost and made last, so that it stands first in the
// order a search by class and title walks; never shown. Prints its handle,
// then one line for each registered message it receives, for a while.
int lookalike(const wchar_t* className, const wchar_t* title, int seconds) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = lookalikeProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    if (RegisterClassW(&windowClass) == 0) {
        return 4;
    }
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, className, title, WS_POPUP, 0, 0, 10, 10,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        return 4;
    }
    wintool::emit(
        wintool::Json{}.field("hwnd", static_cast<long long>(reinterpret_cast<INT_PTR>(window))).text());
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    DestroyWindow(window);
    return 0;
}

// Another program that takes the session's name before kv528: the name
// held as a mutex, its own process id published beside it under the name
// kv528 publishes its own (NAME.Process), both owned by the user as kv528
// owns its own (Wine gives objects no owner unless told), and a lookalike
// window of kv528's class and title that records what it receives.
int squat(std::wstring name, int seconds) {
    const std::wstring sid = userSid();
    if (const auto at = name.find(L"{SID}"); at != std::wstring::npos) {
        name.replace(at, 5, sid);
    }
    const std::wstring description = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(description.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return 4;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    HANDLE mutex = CreateMutexW(&attributes, TRUE, name.c_str());
    HANDLE published = CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0, sizeof(DWORD),
                                          (name + L".Process").c_str());
    LocalFree(descriptor);
    if (mutex == nullptr || published == nullptr) {
        return 4;
    }
    void* view = MapViewOfFile(published, FILE_MAP_WRITE, 0, 0, sizeof(DWORD));
    if (view == nullptr) {
        return 4;
    }
    const DWORD processId = GetCurrentProcessId();
    std::memcpy(view, &processId, sizeof processId);
    const int result = lookalike(L"TfrmMain", L"kv528", seconds);
    UnmapViewOfFile(view);
    CloseHandle(published);
    CloseHandle(mutex);
    return result;
}

int shellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return 4;
    }
    wintool::emit(wintool::Json{}.field("path", std::wstring_view{path}).text());
    return 0;
}

// Whether this process can make a top-level window. The first window of a Wine
// session starts the desktop process and waits only ten seconds for it; a process
// that gave up waiting has no display driver for the rest of its life, while the
// next one waits for the desktop as long as it takes. So a caller asks again until
// the answer is yes.
int desktopReady() {
    HWND window = CreateWindowExW(0, L"STATIC", L"wintool", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        return 2;
    }
    DestroyWindow(window);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::wstring_view command = argv[1];
    const int rest = argc - 2;
    wchar_t** args = argv + 2;
    if (command == L"windows") {
        return wintool::listWindows(rest, args);
    }
    if (command == L"children" && rest == 1) {
        return wintool::listChildren(windowArgument(args[0]));
    }
    if (command == L"box" && rest == 1) {
        return wintool::describeBox(windowArgument(args[0]));
    }
    if (command == L"click" && rest == 2) {
        return wintool::clickButton(windowArgument(args[0]), numberArgument(args[1]));
    }
    if (command == L"settext" && rest == 2) {
        return wintool::setText(windowArgument(args[0]), args[1]);
    }
    if (command == L"close" && rest == 1) {
        return wintool::postClose(windowArgument(args[0]));
    }
    if (command == L"show" && rest == 2) {
        return wintool::showWindow(windowArgument(args[0]), numberArgument(args[1]));
    }
    if (command == L"move" && rest == 3) {
        return wintool::moveWindow(windowArgument(args[0]), numberArgument(args[1]), numberArgument(args[2]));
    }
    if (command == L"post" && rest == 5) {
        return wintool::postMessages(windowArgument(args[0]), static_cast<UINT>(numberArgument(args[1])),
                                     static_cast<WPARAM>(std::wcstoull(args[2], nullptr, 0)),
                                     static_cast<LPARAM>(std::wcstoll(args[3], nullptr, 0)),
                                     numberArgument(args[4]));
    }
    if (command == L"key" && rest == 2) {
        return wintool::postKey(windowArgument(args[0]), numberArgument(args[1]));
    }
    if (command == L"dpichange" && rest == 2) {
        return wintool::sendDpiChange(windowArgument(args[0]), numberArgument(args[1]));
    }
    if (command == L"display" && rest == 2) {
        return wintool::changeDisplayMode(numberArgument(args[0]), numberArgument(args[1]));
    }
    if (command == L"endsession" && rest == 2) {
        return wintool::endSession(windowArgument(args[0]), numberArgument(args[1]) != 0);
    }
    if (command == L"syscolor" && rest >= 1 && rest <= 3) {
        return wintool::systemColour(numberArgument(args[0]), rest >= 2 ? args[1] : nullptr,
                                     rest == 3 ? static_cast<DWORD>(numberArgument(args[2])) : 0);
    }
    if (command == L"version" && rest == 1) {
        return wintool::describeVersion(args[0]);
    }
    if (command == L"gdicount" && rest == 1) {
        return wintool::countGdiObjects(static_cast<DWORD>(numberArgument(args[0])));
    }
    if (command == L"foreground" && rest == 0) {
        return wintool::describeForeground();
    }
    if (command == L"screen" && rest == 0) {
        return describeScreen();
    }
    if (command == L"folder" && rest == 1) {
        return shellFolder(numberArgument(args[0]));
    }
    if (command == L"holdname" && rest == 3) {
        return holdName(args[0], args[1], numberArgument(args[2]));
    }
    if (command == L"squat" && rest == 2) {
        return squat(args[0], numberArgument(args[1]));
    }
    if (command == L"lookalike" && rest == 3) {
        return lookalike(args[0], args[1], numberArgument(args[2]));
    }
    if (command == L"desktop" && rest == 0) {
        return desktopReady();
    }
    if (command == L"record" && rest >= 1) {
        return wintool::recordCall(args[0], rest - 1, args + 1);
    }
    return usage();
}
