#include "files/Paths.h"
#include "files/SettingsFile.h"
#include "ui/Umain.h"

namespace kv528 {

// The open-file dialog serves as a folder picker: the confirmed name is taken
// as the folder. The settings are written whether or not a name was confirmed.
void TfrmMain::imgSavePathClick() {
    const std::string desktop = platform_.desktopFolder();
    const std::optional<std::string> chosen =
        platform_.openFileDialog(joinPath(platform_, desktop, "kv528"));
    if (chosen) {
        editSavePath.setText(*chosen + "\\");
    }
    SaveSettings();
}

void TfrmMain::SaveSettings() {
    const std::string settingsPath = folderOf(platform_, platform_.programPath()) + "Config.ini";
    SettingsFile settings(platform_, settingsPath);
    settings.writeString("setting", "FileSavePath", editSavePath.text());
    state_.SaveDir = platform_.ansiToWide(editSavePath.text());
    if (!platform_.directoryExists(platform_.wideToAnsi(state_.SaveDir))) {
        platform_.CrFloder2006(state_.SaveDir);
    }
}

}  // namespace kv528
