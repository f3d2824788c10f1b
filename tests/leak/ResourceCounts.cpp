#include "tests/leak/ResourceCounts.h"

#include "platform/win32/WinApi.h"

#include <psapi.h>

#include <vector>

#include "tests/win32/GdiObjects.h"

namespace leakcheck {
namespace {

// The system handle list as ntdll hands it out (class 16). Wine names the
// first field a 32-bit owner id; Windows splits it into a 16-bit id and a
// back-trace index that is 0 here. Either way it is the owner for process
// ids below 65536.
struct HandleEntry {
    ULONG ownerProcessId;
    BYTE objectType;
    BYTE flags;
    USHORT handleValue;
    PVOID object;
    ULONG grantedAccess;
};

struct HandleList {
    ULONG count;
    HandleEntry entries[1];
};

constexpr ULONG kSystemHandleInformation = 16;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

using QuerySystemInformation = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);

long countKernelHandles() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto query = ntdll == nullptr ? nullptr
                                        : reinterpret_cast<QuerySystemInformation>(reinterpret_cast<void*>(
                                              ::GetProcAddress(ntdll, "NtQuerySystemInformation")));
    if (query == nullptr) {
        return -1;
    }
    std::vector<std::uint64_t> buffer(1 << 14);  // 8-byte aligned, grown on demand
    for (int attempt = 0; attempt < 16; ++attempt) {
        const auto bytes = static_cast<ULONG>(buffer.size() * sizeof buffer[0]);
        ULONG needed = 0;
        const LONG status = query(kSystemHandleInformation, buffer.data(), bytes, &needed);
        if (status == kInfoLengthMismatch) {
            buffer.resize(buffer.size() * 2 + needed / sizeof buffer[0]);
            continue;
        }
        if (status < 0) {
            return -1;
        }
        const auto* list = reinterpret_cast<const HandleList*>(buffer.data());
        const ULONG self = ::GetCurrentProcessId();
        long mine = 0;
        for (ULONG i = 0; i < list->count; ++i) {
            if (list->entries[i].ownerProcessId == self) {
                ++mine;
            }
        }
        return mine;
    }
    return -1;
}

}  // namespace

ResourceCounts measureResources() {
    ResourceCounts counts;
    const auto gdi = kv528::test::GdiObjects::count();
    counts.gdiObjects = gdi.total();
    counts.gdiBitmaps = gdi.ofKind(OBJ_BITMAP);
    counts.gdiDCs = gdi.ofKind(OBJ_DC) + gdi.ofKind(OBJ_MEMDC);
    counts.kernelHandles = countKernelHandles();
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                               sizeof memory)) {
        // Wine leaves PrivateUsage at 0 and reports the process's anonymous
        // resident memory (plus swap) as its page-file usage, which on
        // Windows is the same figure as PrivateUsage.
        counts.privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
        counts.workingSetBytes = memory.WorkingSetSize;
        counts.peakWorkingSetBytes = memory.PeakWorkingSetSize;
    }
    return counts;
}

std::string toJson(const ResourceCounts& counts, const std::string& extraFields) {
    std::string json = "{" + extraFields;
    if (!extraFields.empty()) {
        json += ",";
    }
    json += "\"gdi\":" + std::to_string(counts.gdiObjects) +
            ",\"gdi_bitmaps\":" + std::to_string(counts.gdiBitmaps) +
            ",\"gdi_dcs\":" + std::to_string(counts.gdiDCs) +
            ",\"handles\":" + std::to_string(counts.kernelHandles) +
            ",\"private_bytes\":" + std::to_string(counts.privateBytes) +
            ",\"working_set_bytes\":" + std::to_string(counts.workingSetBytes) +
            ",\"peak_working_set_bytes\":" + std::to_string(counts.peakWorkingSetBytes) + "}";
    return json;
}

}  // namespace leakcheck
