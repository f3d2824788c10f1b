#pragma once
// Which way a capture file is read back, from what the system says of the
// volume the open file really is on. A copy-on-write view is read straight
// from the file's pages, but on a share or a drive that can be pulled a
// page that no longer reads is a fault in whatever code touches it, not a
// failure any call returns; reading into memory fails like any other call.
// So only a volume that every answer calls a disk of this computer that
// stays attached gets the view: an answer missing, unknown or new to this
// code means the read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv528 {

// GetDriveTypeW's answer for a fixed disk ("GetDriveTypeW function").
inline constexpr std::uint32_t kDriveFixed = 3;

// The buses of STORAGE_BUS_TYPE ("STORAGE_BUS_TYPE enumeration") whose disks
// are built into the computer. USB, FireWire, SD and MMC disks can be
// pulled (USB disks call themselves fixed), iSCSI and Fibre Channel ones
// are reached through a network, and a virtual or file-backed disk lies on
// whatever holds its file.
namespace storage_bus {
inline constexpr std::uint32_t kScsi = 0x1;
inline constexpr std::uint32_t kAtapi = 0x2;
inline constexpr std::uint32_t kAta = 0x3;
inline constexpr std::uint32_t kIeee1394 = 0x4;
inline constexpr std::uint32_t kFibre = 0x6;
inline constexpr std::uint32_t kUsb = 0x7;
inline constexpr std::uint32_t kRaid = 0x8;
inline constexpr std::uint32_t kIscsi = 0x9;
inline constexpr std::uint32_t kSas = 0xA;
inline constexpr std::uint32_t kSata = 0xB;
inline constexpr std::uint32_t kSd = 0xC;
inline constexpr std::uint32_t kMmc = 0xD;
inline constexpr std::uint32_t kVirtual = 0xE;
inline constexpr std::uint32_t kFileBackedVirtual = 0xF;
inline constexpr std::uint32_t kSpaces = 0x10;
inline constexpr std::uint32_t kNvme = 0x11;
}  // namespace storage_bus

// What IOCTL_STORAGE_QUERY_PROPERTY says of the disk under a volume.
struct StorageDevice {
    bool removableMedia = false;
    std::uint32_t busType = 0;
};

// The system's answers about the volume an open file is on; each missing
// where the system would not say (or was not asked, once an earlier answer
// decided).
struct VolumeAnswers {
    // The file's final path, resolved by the system from the handle: on a
    // drive or folder of this computer, not a share (none when it cannot
    // name the file).
    bool onVolumeOfThisComputer = false;
    std::optional<std::uint32_t> driveType;  // of the volume's root
    std::optional<StorageDevice> device;
};

enum class ReadBack { ThroughView, IntoMemory };

inline bool builtInBus(std::uint32_t busType) {
    using namespace storage_bus;
    switch (busType) {
        case kScsi:
        case kAtapi:
        case kAta:
        case kRaid:
        case kSas:
        case kSata:
        case kSpaces:
        case kNvme: return true;
        default: return false;
    }
}

inline ReadBack readBackFor(const VolumeAnswers& answers) {
    const bool stays = answers.onVolumeOfThisComputer && answers.driveType == kDriveFixed && answers.device &&
                       !answers.device->removableMedia && builtInBus(answers.device->busType);
    return stays ? ReadBack::ThroughView : ReadBack::IntoMemory;
}

// The path of a final path on a drive of this computer, without the
// "\\?\" in front ("C:\shots\x.jpg"); none for a share ("\\?\UNC\...")
// or a path of another form.
inline std::optional<std::u16string> drivePathOfFinalPath(std::u16string_view finalPath) {
    constexpr std::u16string_view prefix = u"\\\\?\\";
    if (!finalPath.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::u16string_view path = finalPath.substr(prefix.size());
    const auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (path.size() < 3 || !letter(path[0]) || path[1] != u':' || path[2] != u'\\') {
        return std::nullopt;
    }
    return std::u16string(path);
}

}  // namespace kv528
