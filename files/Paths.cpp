#include "files/Paths.h"

#include "platform/Platform.h"

namespace kv528 {

namespace {
// Index of the last separator byte that starts a character, or npos.
std::size_t lastSeparator(Platform& platform, const std::string& path) {
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (platform.isLeadByte(byte) && i + 1 < path.size()) {
            ++i;  // skip the trail byte, whatever its value
        } else if (byte == '\\') {
            last = i;
        }
    }
    return last;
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
