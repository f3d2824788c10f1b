#include "files/SaveFolder.h"

#include "platform/CodePage.h"
#include "platform/FileLibrary.h"
#include "platform/FileSystem.h"

namespace kv528 {

void SaveFolder::set(const std::string& ansi) { variable_ = codePage_.ansiToWide(ansi); }

std::string SaveFolder::ansi() const { return codePage_.wideToAnsi(variable_); }

void SaveFolder::makeIfMissing() {
    if (!files_.directoryExists(ansi())) {
        library_.CrFloder2006(variable_);
    }
}

}  // namespace kv528
