#pragma once
// Windows private profile (INI) files.

#include <string>

namespace kv528 {

class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    // Throws Failure "Unable to write to <path>".
    virtual void writeProfileString(const std::string& file, const std::string& section,
                                    const std::string& key, const std::string& value) = 0;
    // Writes the system's cached profile data for the file to disk.
    virtual void flushProfile(const std::string& file) = 0;
};

}  // namespace kv528
