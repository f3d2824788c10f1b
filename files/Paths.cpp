#include "files/Paths.h"

#include "base/AnsiPath.h"
#include "base/PathFailures.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"

namespace kv528 {

namespace {
std::size_t lastSeparator(CodePage& codePage, const std::string& path) {
    return kv528::lastSeparator(path, [&](unsigned char byte) { return codePage.isLeadByte(byte); });
}
}  // namespace

bool endsWithSeparator(CodePage& codePage, const std::string& path) {
    return !path.empty() && lastSeparator(codePage, path) == path.size() - 1;
}

std::string folderOf(CodePage& codePage, const std::string& path) {
    const std::size_t last = lastSeparator(codePage, path);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string programFolder(FileSystem& files, CodePage& codePage) {
    std::string folder = folderOf(codePage, files.programPath());
    if (folder.empty()) {
        throw folderNotKnown(TextId::ProgramFolder);
    }
    return folder;
}

std::string joinPath(CodePage& codePage, const std::string& folder, const std::string& name) {
    return endsWithSeparator(codePage, folder) ? folder + name : folder + "\\" + name;
}

}  // namespace kv528
