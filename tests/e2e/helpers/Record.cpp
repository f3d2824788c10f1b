#include "Record.h"

#include "Json.h"
#include "WindowReading.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace wintool {
namespace {

struct Found {
    std::string windows = "[";
};

BOOL CALLBACK collectMainWindow(HWND window, LPARAM context) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (className(window) == L"TfrmMain" && _wcsicmp(processExeName(processId).c_str(), L"kv528.exe") == 0) {
        auto& found = *reinterpret_cast<Found*>(context);
        if (found.windows.size() > 1) {
            found.windows += ",";
        }
        found.windows += describeWindow(window);
    }
    return TRUE;
}

}  // namespace

int recordCall(const wchar_t* logPath, int argc, wchar_t** argv) {
    std::string args = "[";
    for (int i = 0; i < argc; ++i) {
        args += (i ? "," : "") + quoted(utf8(argv[i]));
    }
    Found found;
    EnumWindows(collectMainWindow, reinterpret_cast<LPARAM>(&found));
    const std::string line = Json{}.raw("args", args + "]").raw("kv528", found.windows + "]").text() + "\n";
    // One write in append mode, so a reader never sees half a line.
    FILE* log = _wfopen(logPath, L"ab");
    if (log == nullptr) {
        return 3;
    }
    const bool written = std::fwrite(line.data(), 1, line.size(), log) == line.size();
    return std::fclose(log) == 0 && written ? 0 : 4;
}

}  // namespace wintool
