#include "platform/win32/Dialogs.h"

#include <algorithm>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/ForegroundReturn.h"

namespace kv528::win32 {
namespace {

// Room for long names typed into the dialog, well past MAX_PATH.
constexpr std::size_t kFileNameBufferSize = 4096;

}  // namespace

HWND boxOwner(BoxOwner owner, HWND mainWindow) {
    if (owner == BoxOwner::MainWindow) {
        return mainWindow;
    }
    if (const HWND active = ::GetActiveWindow(); active != nullptr) {
        return active;
    }
    return mainWindow != nullptr ? ::GetLastActivePopup(mainWindow) : nullptr;
}

BoxResult showMessageBox(HWND owner, const std::string& textUtf8, const std::string& captionUtf8,
                         BoxButtons buttons, BoxIcon icon) {
    const std::wstring text = utf8ToWide(textUtf8);
    const std::wstring caption = utf8ToWide(captionUtf8);
    UINT flags = buttons == BoxButtons::YesNo ? MB_YESNO : MB_OK;
    flags |= icon == BoxIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    const ForegroundReturn giveBackAfterTheAnswer;
    switch (::MessageBoxW(owner, text.c_str(), caption.c_str(), flags)) {
        case IDOK: return BoxResult::Ok;
        case IDYES: return BoxResult::Yes;
        case IDNO: return BoxResult::No;
        case IDCANCEL: return BoxResult::Cancel;
        default: return BoxResult::Failed;
    }
}

// The wide dialog, so that the confirmed name is converted here, exactly:
// a name the code page cannot hold throws instead of naming another folder.
std::optional<std::string> showOpenFileDialog(HWND owner, const std::string& initialFileName) {
    std::vector<wchar_t> fileName(kFileNameBufferSize, L'\0');
    const std::wstring initial = ansiToWide(initialFileName);
    std::copy_n(initial.begin(), std::min(initial.size(), fileName.size() - 1), fileName.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = fileName.data();
    dialog.nMaxFile = static_cast<DWORD>(fileName.size());
    // Neither the file nor its folder need exist: the whole confirmed name
    // is taken as the folder to save into.
    dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&dialog)) {
        return std::nullopt;
    }
    return wideToAnsi(std::wstring(fileName.data()));
}

}  // namespace kv528::win32
