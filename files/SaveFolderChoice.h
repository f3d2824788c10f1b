#pragma once
// Choosing the save folder: the open-file dialog serves as a folder picker,
// and the choice is written to "Config.ini" beside the program.

#include <optional>
#include <string>

namespace kv528 {

class Boxes;
class CodePage;
class FileSystem;
class ProfileStore;
class SaveFolder;

// The dialog, started at the Desktop's kv528 (at kv528 alone when the system
// gives no Desktop the code page can hold): the confirmed name taken as the
// folder (with a separator added), or nothing on cancel. A confirmed name
// the code page cannot hold throws.
std::optional<std::string> chooseSaveFolder(Boxes& boxes, FileSystem& files, CodePage& codePage);

// Writes the folder to the settings file, then makes it the save folder and
// makes it when missing. A failed write throws and leaves the save folder as
// it was.
void saveSettings(ProfileStore& profiles, FileSystem& files, CodePage& codePage, const std::string& folder,
                  SaveFolder& saveDir);

}  // namespace kv528
