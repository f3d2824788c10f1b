#pragma once
// A private profile file; releasing it writes the system's cached data for
// the file to disk, on every path.

#include <string>

#include "platform/ProfileStore.h"

namespace kv528 {

class SettingsFile {
public:
    SettingsFile(ProfileStore& profiles, std::string path) : profiles_(profiles), path_(std::move(path)) {}
    ~SettingsFile() { profiles_.flushProfile(path_); }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    void writeString(const std::string& section, const std::string& key, const std::string& value) {
        profiles_.writeProfileString(path_, section, key, value);
    }

private:
    ProfileStore& profiles_;
    std::string path_;
};

}  // namespace kv528
