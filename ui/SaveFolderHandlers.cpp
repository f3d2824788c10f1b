#include "files/SaveFolderChoice.h"
#include "ui/Umain.h"

namespace kv528 {

// The settings are written whether or not a folder was chosen.
void TfrmMain::imgSavePathClick() {
    if (const std::optional<std::string> chosen =
            chooseSaveFolder(platform_.boxes, platform_.files, platform_.codePage)) {
        editSavePath.setText(*chosen);
    }
    SaveSettings();
}

void TfrmMain::SaveSettings() {
    saveSettings(platform_.profiles, platform_.files, platform_.codePage, editSavePath.text(),
                 state_.SaveDir);
}

}  // namespace kv528
