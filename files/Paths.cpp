#include "files/Paths.h"

#include "base/AnsiPath.h"
#include "platform/Platform.h"

namespace kv528 {

namespace {
std::size_t lastSeparator(Platform& platform, const std::string& path) {
    return kv528::lastSeparator(path, [&](unsigned char byte) { return platform.isLeadByte(byte); });
}
}  // namespace

bool endsWithSeparator(Platform& platform, const std::string& path) {
    return !path.empty() && lastSeparator(platform, path) == path.size() - 1;
}

std::string folderOf(Platform& platform, const std::string& path) {
    const std::size_t last = lastSeparator(platform, path);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string joinPath(Platform& platform, const std::string& folder, const std::string& name) {
    return endsWithSeparator(platform, folder) ? folder + name : folder + "\\" + name;
}

}  // namespace kv528
