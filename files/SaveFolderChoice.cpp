#include "files/SaveFolderChoice.h"

#include "files/Paths.h"
#include "files/SaveFolder.h"
#include "files/SettingsFile.h"
#include "platform/Boxes.h"
#include "platform/FileSystem.h"

namespace kv528 {

std::optional<std::string> chooseSaveFolder(Boxes& boxes, FileSystem& files, CodePage& codePage) {
    const std::string desktop = files.desktopFolder();
    const std::optional<std::string> chosen = boxes.openFileDialog(joinPath(codePage, desktop, "kv528"));
    if (!chosen) {
        return std::nullopt;
    }
    return *chosen + "\\";
}

void saveSettings(ProfileStore& profiles, FileSystem& files, CodePage& codePage, const std::string& folder,
                  SaveFolder& saveDir) {
    const std::string settingsPath = folderOf(codePage, files.programPath()) + "Config.ini";
    SettingsFile settings(profiles, settingsPath);
    settings.writeString("setting", "FileSavePath", folder);
    saveDir.set(folder);
    saveDir.makeIfMissing();
}

}  // namespace kv528
