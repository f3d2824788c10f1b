#include "WindowReading.h"

#include "Handles.h"
#include "IconMatch.h"
#include "Json.h"
#include "RemoteProbe.h"

#include <cwchar>
#include <string_view>
#include <vector>

namespace wintool {
namespace {

constexpr UINT kReplyTimeoutMs = 3000;

std::string rectJson(const RECT& rect) {
    return "[" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom) + "]";
}

// The font lives in the window's process, so the probe reads its description there.
std::string fontJson(HWND window, const RemoteProbe& probe) {
    struct FontQuery {
        HWND window;
        LOGFONTW description;
    };
    FontQuery query{window, {}};
    const RemoteMemory remote{probe.process(), sizeof query};
    if (remote.get() == nullptr ||
        !WriteProcessMemory(probe.process(), remote.get(), &query, sizeof query, nullptr) ||
        probe.call("DescribeFont", remote.get()).value_or(0) != 2 ||
        !ReadProcessMemory(probe.process(), remote.get(), &query, sizeof query, nullptr)) {
        return "null";
    }
    const LOGFONTW& font = query.description;
    Json json;
    json.field("face", std::wstring_view{font.lfFaceName})
        .field("height", static_cast<long long>(font.lfHeight))
        .field("weight", static_cast<long long>(font.lfWeight))
        .field("italic", font.lfItalic != 0)
        .field("charset", static_cast<int>(font.lfCharSet));
    return json.text();
}

std::wstring_view baseName(std::wstring_view path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

bool sameText(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && _wcsnicmp(a.data(), b.data(), a.size()) == 0;
}

struct Filter {
    std::wstring exe;
    std::wstring windowClass;
    bool visibleOnly = false;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM context) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

}  // namespace

std::wstring windowText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kReplyTimeoutMs, &length)) {
        // A hung owner still has its caption stored with the window.
        wchar_t stored[512] = {};
        GetWindowTextW(window, stored, 512);
        return stored;
    }
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, kReplyTimeoutMs, &copied);
    text.resize(static_cast<size_t>(copied));
    return text;
}

std::wstring className(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring processExeName(DWORD processId) {
    const OwnedHandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)};
    if (!process) {
        return {};
    }
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &size)) {
        return {};
    }
    return std::wstring{baseName(path)};
}

std::string describeWindow(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    RECT rect{};
    GetWindowRect(window, &rect);
    RECT client{};
    GetClientRect(window, &client);
    const auto style = static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE));
    const auto exStyle = static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE));
    Json json;
    json.field("hwnd", static_cast<long long>(reinterpret_cast<INT_PTR>(window)))
        .field("pid", static_cast<long long>(processId))
        .field("exe", processExeName(processId))
        .field("class", className(window))
        .field("title", windowText(window))
        .raw("rect", rectJson(rect))
        .raw("client", "[" + std::to_string(client.right) + "," + std::to_string(client.bottom) + "]")
        .field("visible", IsWindowVisible(window) != FALSE)
        .field("iconic", IsIconic(window) != FALSE)
        .field("foreground", GetForegroundWindow() == window)
        .field("topmost", (exStyle & WS_EX_TOPMOST) != 0)
        .field("style", style)
        .field("exstyle", exStyle)
        .field("owner", static_cast<long long>(reinterpret_cast<INT_PTR>(GetWindow(window, GW_OWNER))));
    return json.text();
}

int describeForeground() {
    if (const HWND window = GetForegroundWindow(); window != nullptr) {
        emit(describeWindow(window));
    }
    return 0;
}

int listWindows(int argc, wchar_t** argv) {
    Filter filter;
    for (int i = 0; i < argc; ++i) {
        const std::wstring_view option = argv[i];
        if (option == L"--exe" && i + 1 < argc) {
            filter.exe = argv[++i];
        } else if (option == L"--class" && i + 1 < argc) {
            filter.windowClass = argv[++i];
        } else if (option == L"--visible") {
            filter.visibleOnly = true;
        } else {
            return 2;
        }
    }
    std::vector<HWND> windows;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
    for (const HWND window : windows) {
        if (filter.visibleOnly && !IsWindowVisible(window)) {
            continue;
        }
        if (!filter.windowClass.empty() && !sameText(className(window), filter.windowClass)) {
            continue;
        }
        if (!filter.exe.empty()) {
            DWORD processId = 0;
            GetWindowThreadProcessId(window, &processId);
            if (!sameText(processExeName(processId), filter.exe)) {
                continue;
            }
        }
        emit(describeWindow(window));
    }
    return 0;
}

int listChildren(HWND parent) {
    if (!IsWindow(parent)) {
        return 3;
    }
    std::vector<HWND> children;
    EnumChildWindows(parent, collectWindow, reinterpret_cast<LPARAM>(&children));
    DWORD processId = 0;
    GetWindowThreadProcessId(parent, &processId);
    const RemoteProbe probe{processId};
    for (const HWND child : children) {
        RECT rect{};
        GetWindowRect(child, &rect);
        // Place within the parent's client area, as the window description gives it.
        POINT origin{rect.left, rect.top};
        ScreenToClient(parent, &origin);
        Json json;
        json.field("hwnd", static_cast<long long>(reinterpret_cast<INT_PTR>(child)))
            .field("id", static_cast<long long>(GetDlgCtrlID(child)))
            .field("class", className(child))
            .field("text", windowText(child))
            .raw("rect", rectJson(rect))
            .raw("place", "[" + std::to_string(origin.x) + "," + std::to_string(origin.y) + "," +
                              std::to_string(rect.right - rect.left) + "," +
                              std::to_string(rect.bottom - rect.top) + "]")
            .field("visible", IsWindowVisible(child) != FALSE)
            .field("style", static_cast<unsigned long>(GetWindowLongW(child, GWL_STYLE)))
            .field("exstyle", static_cast<unsigned long>(GetWindowLongW(child, GWL_EXSTYLE)))
            .raw("font", fontJson(child, probe));
        emit(json.text());
    }
    return 0;
}

int describeBox(HWND box) {
    if (!IsWindow(box)) {
        return 3;
    }
    std::vector<HWND> children;
    EnumChildWindows(box, collectWindow, reinterpret_cast<LPARAM>(&children));
    std::string texts = "[";
    std::string buttons = "[";
    std::string icon = "none";
    for (const HWND child : children) {
        const std::wstring kind = className(child);
        const auto style = static_cast<unsigned long>(GetWindowLongW(child, GWL_STYLE));
        if (sameText(kind, L"Button")) {
            if (buttons.size() > 1) {
                buttons += ",";
            }
            RECT rect{};
            GetWindowRect(child, &rect);
            Json button;
            button.field("id", static_cast<long long>(GetDlgCtrlID(child)))
                .field("text", windowText(child))
                .field("visible", IsWindowVisible(child) != FALSE)
                .raw("rect", rectJson(rect));
            buttons += button.text();
        } else if (sameText(kind, L"Static")) {
            if ((style & SS_TYPEMASK) == SS_ICON) {
                DWORD_PTR handle = 0;
                SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kReplyTimeoutMs, &handle);
                if (handle != 0 && IsWindowVisible(child)) {
                    icon = stockIconShown(child);
                }
                continue;
            }
            const std::wstring text = windowText(child);
            if (!text.empty()) {
                if (texts.size() > 1) {
                    texts += ",";
                }
                texts += quoted(utf8(text));
            }
        }
    }
    RECT boxRect{};
    GetWindowRect(box, &boxRect);
    Json json;
    json.field("hwnd", static_cast<long long>(reinterpret_cast<INT_PTR>(box)))
        .field("title", windowText(box))
        .raw("rect", rectJson(boxRect))
        .field("owner", static_cast<long long>(reinterpret_cast<INT_PTR>(GetWindow(box, GW_OWNER))))
        .raw("texts", texts + "]")
        .raw("buttons", buttons + "]")
        .field("icon", std::string_view{icon});
    emit(json.text());
    return 0;
}

}  // namespace wintool
