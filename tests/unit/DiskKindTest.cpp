#include <gtest/gtest.h>

#include "platform/DiskKind.h"

namespace kv528::test {
namespace {

using namespace storage_bus;

constexpr std::uint32_t kDriveRemovable = 2;
constexpr std::uint32_t kDriveRemote = 4;
constexpr std::uint32_t kDriveCdRom = 5;
constexpr std::uint32_t kDriveRamDisk = 6;
constexpr std::uint32_t kDriveUnknown = 0;

// Only a volume every answer calls a built-in fixed disk is read through a
// view; whatever else the system says, or leaves unsaid, means the read.
TEST(DiskKind, OnlyABuiltInFixedDiskIsReadThroughAView) {
    const StorageDevice sata{false, kSata};
    const struct Case {
        const char* what;
        VolumeAnswers answers;
        ReadBack expected;
    } cases[] = {
        {"SATA disk", {true, kDriveFixed, sata}, ReadBack::ThroughView},
        {"NVMe disk", {true, kDriveFixed, StorageDevice{false, kNvme}}, ReadBack::ThroughView},
        {"NVMe behind a RAID controller",
         {true, kDriveFixed, StorageDevice{false, kRaid}},
         ReadBack::ThroughView},
        {"SCSI disk", {true, kDriveFixed, StorageDevice{false, kScsi}}, ReadBack::ThroughView},
        {"storage space", {true, kDriveFixed, StorageDevice{false, kSpaces}}, ReadBack::ThroughView},
        {"USB disk that calls itself fixed",
         {true, kDriveFixed, StorageDevice{false, kUsb}},
         ReadBack::IntoMemory},
        {"FireWire disk", {true, kDriveFixed, StorageDevice{false, kIeee1394}}, ReadBack::IntoMemory},
        {"SD card", {true, kDriveFixed, StorageDevice{false, kSd}}, ReadBack::IntoMemory},
        {"MMC card", {true, kDriveFixed, StorageDevice{false, kMmc}}, ReadBack::IntoMemory},
        {"iSCSI disk", {true, kDriveFixed, StorageDevice{false, kIscsi}}, ReadBack::IntoMemory},
        {"Fibre Channel disk", {true, kDriveFixed, StorageDevice{false, kFibre}}, ReadBack::IntoMemory},
        {"virtual disk", {true, kDriveFixed, StorageDevice{false, kVirtual}}, ReadBack::IntoMemory},
        {"disk in a file",
         {true, kDriveFixed, StorageDevice{false, kFileBackedVirtual}},
         ReadBack::IntoMemory},
        {"bus unknown", {true, kDriveFixed, StorageDevice{false, 0}}, ReadBack::IntoMemory},
        {"bus newer than this code", {true, kDriveFixed, StorageDevice{false, 0x7E}}, ReadBack::IntoMemory},
        {"removable media on a SATA bus",
         {true, kDriveFixed, StorageDevice{true, kSata}},
         ReadBack::IntoMemory},
        {"disk not told", {true, kDriveFixed, std::nullopt}, ReadBack::IntoMemory},
        {"removable drive", {true, kDriveRemovable, sata}, ReadBack::IntoMemory},
        {"network drive", {true, kDriveRemote, sata}, ReadBack::IntoMemory},
        {"CD drive", {true, kDriveCdRom, sata}, ReadBack::IntoMemory},
        {"RAM disk", {true, kDriveRamDisk, sata}, ReadBack::IntoMemory},
        {"drive type unknown", {true, kDriveUnknown, sata}, ReadBack::IntoMemory},
        {"drive type not told", {true, std::nullopt, sata}, ReadBack::IntoMemory},
        {"file on a share or not named", {false, kDriveFixed, sata}, ReadBack::IntoMemory},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readBackFor(c.answers), c.expected) << c.what;
    }
}

// The drive path in a final path; a share's, or any other form, is none.
TEST(DiskKind, TheDrivePathOfAFinalPath) {
    const struct Case {
        std::u16string_view finalPath;
        std::optional<std::u16string> expected;
    } cases[] = {
        {u"\\\\?\\C:\\shots\\kv528_1.jpg", u"C:\\shots\\kv528_1.jpg"},
        {u"\\\\?\\d:\\x.jpg", u"d:\\x.jpg"},
        {u"\\\\?\\C:\\", u"C:\\"},
        {u"\\\\?\\UNC\\server\\share\\x.jpg", std::nullopt},
        {u"\\\\?\\Volume{12345678-0000-0000-0000-000000000000}\\x.jpg", std::nullopt},
        {u"C:\\x.jpg", std::nullopt},
        {u"\\\\?\\C:", std::nullopt},
        {u"\\\\?\\1:\\x.jpg", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drivePathOfFinalPath(c.finalPath), c.expected)
            << std::string(c.finalPath.begin(), c.finalPath.end());
    }
}

}  // namespace
}  // namespace kv528::test
