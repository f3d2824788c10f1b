#pragma once
// PHook.dll, the file utility library bound when the program loads. Neither
// call reports a failure: the next step that needs the result notices.

#include <string>

namespace kv528 {

class FileLibrary {
public:
    virtual ~FileLibrary() = default;
    // Makes the folder the variable names. The library receives the variable
    // itself and may leave another (valid) value in it.
    virtual void CrFloder2006(std::u16string& saveDirVariable) = 0;
    virtual void FileCopy(const std::string& source, const std::string& destination) = 0;
};

}  // namespace kv528
