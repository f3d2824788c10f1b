#include "platform/win32/Profile.h"

#include "platform/win32/WinApi.h"

#include "base/Failure.h"
#include "platform/win32/CodePage.h"

namespace kv528::win32 {

void writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    if (!::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str())) {
        throw Failure("Unable to write to " + ansiToUtf8(file));
    }
}

void flushProfile(const std::string& file) {
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
}

}  // namespace kv528::win32
