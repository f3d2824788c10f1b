#include "files/SaveFolder.h"

#include "base/Failure.h"
#include "platform/CodePage.h"
#include "platform/FileLibrary.h"
#include "platform/FileSystem.h"

namespace kv528 {

void SaveFolder::set(const std::string& ansi) { variable_ = codePage_.ansiToWide(ansi); }

// Never a path on an empty folder: that would be the root of the current
// drive.
std::string SaveFolder::ansi() const {
    if (variable_.empty()) {
        throw Failure(Text(TextId::NoSaveFolder));
    }
    return codePage_.wideToAnsi(variable_);
}

void SaveFolder::makeIfMissing() {
    if (variable_.empty()) {
        return;  // nothing to make; the next use of the folder fails
    }
    if (!files_.directoryExists(ansi())) {
        library_.CrFloder2006(variable_);
    }
}

}  // namespace kv528
