#include "platform/win32/FileLibrary.h"

#include "base/Failure.h"
#include "platform/win32/Handles.h"
#include "platform/win32/PHookImports.h"

namespace kv528::win32 {

void createFolder(std::u16string& saveDir) {
    UniqueBstr folder(::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(saveDir.data()),
                                          static_cast<UINT>(saveDir.size())));
    if (!folder) {
        throw Failure("Not enough memory for the save folder");
    }
    ::CrFloder2006(folder.addressOf());
    if (folder) {
        saveDir.assign(reinterpret_cast<const char16_t*>(folder.get()), ::SysStringLen(folder.get()));
    } else {
        saveDir.clear();
    }
}

void copyFile(const std::string& source, const std::string& destination) {
    ::FileCopy(source.c_str(), destination.c_str());
}

}  // namespace kv528::win32
