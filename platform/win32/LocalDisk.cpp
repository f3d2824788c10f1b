#include "platform/win32/LocalDisk.h"

#include "platform/win32/WinApi.h"

#include <winioctl.h>

#include <cstddef>
#include <optional>

#include "platform/win32/Handles.h"

namespace kv528::win32 {
namespace {

static_assert(kDriveFixed == DRIVE_FIXED);
static_assert(storage_bus::kUsb == BusTypeUsb && storage_bus::kSata == BusTypeSata &&
              storage_bus::kNvme == BusTypeNvme &&
              storage_bus::kFileBackedVirtual == BusTypeFileBackedVirtual);

std::wstring wideOf(const std::u16string& text) { return {text.begin(), text.end()}; }

// The root of the volume that holds a path on a drive of this computer:
// the drive ("C:\") or the folder a volume is mounted at.
std::optional<std::wstring> volumeRootOf(const std::wstring& path) {
    // The root is never longer than the path it is taken from.
    std::wstring root(path.size() + 2, L'\0');
    if (!::GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size()))) {
        return std::nullopt;
    }
    root.resize(root.find(L'\0'));
    return root;
}

// The volume itself, to ask about the disk beneath it, by its own name
// ("\\?\Volume{...}" without the separator at the end), for a drive as for a
// folder a volume is mounted at. (Under Wine, "\\.\K:" of a drive over a
// block device reaches the device, which does not answer the question.)
std::optional<std::wstring> volumeDeviceOf(const std::wstring& root) {
    wchar_t volumeName[64] = {};
    if (!::GetVolumeNameForVolumeMountPointW(root.c_str(), volumeName, 64)) {
        return std::nullopt;
    }
    std::wstring device = volumeName;
    if (!device.empty() && device.back() == L'\\') {
        device.pop_back();  // the volume, not its root folder
    }
    return device;
}

std::optional<StorageDevice> storageDeviceOf(const std::wstring& device) {
    // No access rights are needed to ask a device about itself.
    const UniqueFile volume(::CreateFileW(device.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    if (!volume) {
        return std::nullopt;
    }
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    alignas(STORAGE_DEVICE_DESCRIPTOR) unsigned char answer[1024] = {};
    DWORD returned = 0;
    if (!::DeviceIoControl(volume.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, answer,
                           sizeof answer, &returned, nullptr) ||
        returned < offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof(STORAGE_BUS_TYPE)) {
        return std::nullopt;
    }
    const auto& descriptor = *reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(answer);
    return StorageDevice{descriptor.RemovableMedia != FALSE, static_cast<std::uint32_t>(descriptor.BusType)};
}

}  // namespace

VolumeAnswers askVolumeOf(const std::wstring& fileFinalPath) {
    VolumeAnswers answers;
    const std::optional<std::u16string> drivePath =
        drivePathOfFinalPath(std::u16string(fileFinalPath.begin(), fileFinalPath.end()));
    if (!drivePath) {
        return answers;
    }
    answers.onVolumeOfThisComputer = true;
    const std::optional<std::wstring> root = volumeRootOf(wideOf(*drivePath));
    if (!root) {
        return answers;
    }
    answers.driveType = ::GetDriveTypeW(root->c_str());
    if (answers.driveType != DRIVE_FIXED) {
        return answers;  // decided: the disk beneath need not be asked
    }
    if (const std::optional<std::wstring> device = volumeDeviceOf(*root)) {
        answers.device = storageDeviceOf(*device);
    }
    return answers;
}

}  // namespace kv528::win32
