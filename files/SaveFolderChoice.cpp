#include "files/SaveFolderChoice.h"

#include "base/Failure.h"
#include "files/Paths.h"
#include "files/SaveFolder.h"
#include "files/SettingsFile.h"
#include "platform/Boxes.h"
#include "platform/FileSystem.h"

namespace kv528 {

// A Desktop the system does not name, or one the code page cannot hold, is
// no reason to refuse the choice of another folder: the dialog then starts
// at "kv528" in whatever folder the system picks.
std::optional<std::string> chooseSaveFolder(Boxes& boxes, FileSystem& files, CodePage& codePage) {
    std::string startName = "kv528";
    try {
        startName = joinPath(codePage, files.desktopFolder(), startName);
    } catch (const Failure&) {
    }
    const std::optional<std::string> chosen = boxes.openFileDialog(startName);
    if (!chosen) {
        return std::nullopt;
    }
    return *chosen + "\\";
}

void saveSettings(ProfileStore& profiles, FileSystem& files, CodePage& codePage, const std::string& folder,
                  SaveFolder& saveDir) {
    const std::string settingsPath = programFolder(files, codePage) + "Config.ini";
    SettingsFile settings(profiles, settingsPath);
    settings.writeString("setting", "FileSavePath", folder);
    saveDir.set(folder);
    saveDir.makeIfMissing();
}

}  // namespace kv528
