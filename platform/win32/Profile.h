#pragma once
// The settings file: a Windows private profile written through the system,
// which caches it until flushed.

#include <string>

namespace kv528::win32 {

// Throws Failure "Unable to write to <file>".
void writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);
void flushProfile(const std::string& file);

}  // namespace kv528::win32
