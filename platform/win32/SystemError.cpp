#include "platform/win32/SystemError.h"

#include "platform/win32/WinApi.h"

#include "base/Failure.h"
#include "platform/win32/CodePage.h"

namespace kv528::win32 {
namespace {

// In the system's own language, whatever language the rest of the message
// is in.
Text systemReason(DWORD errorCode) {
    wchar_t buffer[512] = {};
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                          errorCode, 0, buffer, 512, nullptr);
    std::wstring text(buffer, length);
    // The system's texts end with a full stop (an ideographic one in
    // Chinese) and a line break; the message they go into adds its own
    // ending.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.' || text.back() == L'\u3002')) {
        text.pop_back();
    }
    if (text.empty()) {
        return Text(TextId::SystemErrorNumber, {Text::number(errorCode)});
    }
    return Text::verbatim(wideToUtf8(text));
}

[[noreturn]] void throwWithReason(Text what, DWORD errorCode) {
    if (errorCode != 0) {
        throw Failure(Text(TextId::WithSystemReason, {std::move(what), systemReason(errorCode)}));
    }
    throw Failure(std::move(what));
}

}  // namespace

void throwLastError(TextId what) {
    const DWORD error = ::GetLastError();
    throwWithReason(Text(what), error);
}

void throwLastError(TextId what, const std::string& ansiPath) {
    const DWORD error = ::GetLastError();
    throwWithReason(Text(what, {Text::verbatim(ansiToUtf8(ansiPath))}), error);
}

}  // namespace kv528::win32
