#pragma once
// What a leak would make grow, read from inside this process. Under Wine the
// usual counters (GetGuiResources, GetProcessHandleCount) answer 0, so GDI
// objects are found by probing the handle range and kernel handles through
// the system's handle list.

#include <cstdint>
#include <string>

namespace leakcheck {

struct ResourceCounts {
    long gdiObjects = 0;  // every live GDI object of the process
    long gdiBitmaps = 0;
    long gdiDCs = 0;                    // screen and memory device contexts
    long kernelHandles = -1;            // -1 when the system gave no handle list
    std::uint64_t privateBytes = 0;     // committed private memory
    std::uint64_t workingSetBytes = 0;  // resident memory
    std::uint64_t peakWorkingSetBytes = 0;
};

ResourceCounts measureResources();

// One JSON object, with the fields above and the given extra ones in front.
std::string toJson(const ResourceCounts& counts, const std::string& extraFields);

}  // namespace leakcheck
