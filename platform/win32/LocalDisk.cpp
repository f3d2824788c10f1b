#include "platform/win32/LocalDisk.h"

#include "platform/win32/WinApi.h"

#include <winioctl.h>

#include <cstddef>

#include "platform/win32/Handles.h"

namespace kv528::win32 {
namespace {

// External disks report themselves as fixed; their bus says what they are.
// A disk whose bus the system will not tell is taken at its drive type.
bool attachedToStay(const std::wstring& volumeRoot) {
    wchar_t volumeName[64] = {};
    if (!::GetVolumeNameForVolumeMountPointW(volumeRoot.c_str(), volumeName, 64)) {
        return true;
    }
    std::wstring device = volumeName;
    if (!device.empty() && device.back() == L'\\') {
        device.pop_back();  // the volume itself, not its root folder
    }
    // No access rights are needed to ask a device about itself.
    const UniqueFile volume(::CreateFileW(device.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    if (!volume) {
        return true;
    }
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    alignas(STORAGE_DEVICE_DESCRIPTOR) unsigned char answer[1024] = {};
    DWORD returned = 0;
    if (!::DeviceIoControl(volume.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, answer,
                           sizeof answer, &returned, nullptr) ||
        returned < offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof(STORAGE_BUS_TYPE)) {
        return true;
    }
    const auto& descriptor = *reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(answer);
    if (descriptor.RemovableMedia) {
        return false;
    }
    switch (descriptor.BusType) {
        case BusTypeUsb:
        case BusType1394:
        case BusTypeSd:
        case BusTypeMmc:
        case BusTypeiScsi: return false;
        default: return true;
    }
}

}  // namespace

std::wstring volumeRootOf(const std::wstring& path) {
    // The root is never longer than the path it is taken from.
    std::wstring root(path.size() + 2, L'\0');
    if (!::GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size()))) {
        return {};
    }
    root.resize(root.find(L'\0'));
    return root;
}

bool onLocalFixedDisk(const std::wstring& volumeRoot) {
    return !volumeRoot.empty() && ::GetDriveTypeW(volumeRoot.c_str()) == DRIVE_FIXED &&
           attachedToStay(volumeRoot);
}

}  // namespace kv528::win32
