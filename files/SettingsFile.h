#pragma once
// A private profile file; releasing it writes the system's cached data for
// the file to disk, on every path.

#include <string>

#include "platform/Platform.h"

namespace kv528 {

class SettingsFile {
public:
    SettingsFile(Platform& platform, std::string path) : platform_(platform), path_(std::move(path)) {}
    ~SettingsFile() { platform_.flushProfile(path_); }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    void writeString(const std::string& section, const std::string& key, const std::string& value) {
        platform_.writeProfileString(path_, section, key, value);
    }

private:
    Platform& platform_;
    std::string path_;
};

}  // namespace kv528
