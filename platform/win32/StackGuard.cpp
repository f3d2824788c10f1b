// The stack protector's guard value and its failure paths, in place of the
// ones GCC's libssp brings. libssp seeds the guard before main through the
// CryptoAPI (CryptAcquireContext), which loads a crypto provider and its
// libraries while the program's folder is still the first place the loader
// looks. Here the guard is seeded before main from what the process already
// has and the processor's random numbers, as the Microsoft C runtime seeds
// its own security cookie, loading nothing; main then mixes in the system's
// random source, loaded from the system folder only.
// Linked as an object into the programs that want it, so the linker never
// takes libssp's ssp.o (the checked string and memory functions of libssp
// still come from libssp and fail through __chk_fail below).

#include "platform/win32/StackGuard.h"

#include "platform/win32/WinApi.h"

#include <cstdint>

#include "platform/StackGuardSeed.h"
#include "platform/win32/Handles.h"
#include "platform/win32/SystemFunction.h"

extern "C" {

// The value every protected frame is checked against. Not zero before the
// seeding below, so a frame set up earlier still finds its guard intact.
std::uintptr_t __stack_chk_guard = kv528::kUnseededStackGuard;

namespace {

constexpr unsigned kFastFailStackCookieCheckFailure = 2;  // FAST_FAIL_STACK_COOKIE_CHECK_FAILURE
constexpr unsigned kFastFailRangeCheckFailure = 8;        // FAST_FAIL_RANGE_CHECK_FAILURE

// CPUID leaf 1, ECX bit 30.
__attribute__((no_stack_protector)) bool cpuHasRdrand() noexcept {
    unsigned eax = 1;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    asm volatile("cpuid" : "+a"(eax), "=b"(ebx), "=c"(ecx), "=d"(edx));
    return (ecx & (1u << 30)) != 0;
}

// The system's fast-fail interrupt (what __fastfail compiles to): the
// process ends at once with STATUS_STACK_BUFFER_OVERRUN and the code.
[[noreturn]] __attribute__((no_stack_protector)) void fastFail(unsigned code) noexcept {
    asm volatile("int $0x29" : : "c"(code) : "memory");
    __builtin_unreachable();
}

__attribute__((no_stack_protector, target("rdrnd"))) bool rdrandStep(std::uint64_t& value) noexcept {
    unsigned long long step = 0;
    const bool ready = __builtin_ia32_rdrand64_step(&step) != 0;
    value = step;
    return ready;
}

__attribute__((no_stack_protector)) std::uint64_t hardwareRandom() noexcept {
    if (!cpuHasRdrand()) {
        return 0;
    }
    return kv528::takeHardwareRandom(rdrandStep).value_or(0);
}

// Runs before the C++ constructors of the program (priority 101, the first
// a program may use), so that nearly every protected frame starts with a
// guard of this process. It has no guarded frame of its own.
__attribute__((constructor(101), no_stack_protector)) void seedStackGuard() noexcept {
    FILETIME systemTime{};
    ::GetSystemTimeAsFileTime(&systemTime);
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    int onTheStack = 0;
    std::uint64_t guard =
        (static_cast<std::uint64_t>(systemTime.dwHighDateTime) << 32) | systemTime.dwLowDateTime;
    guard ^= static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32;
    guard ^= ::GetCurrentThreadId();
    guard ^= ::GetTickCount64() << 24;
    guard ^=
        static_cast<std::uint64_t>(counter.QuadPart) << 32 ^ static_cast<std::uint64_t>(counter.QuadPart);
    guard ^= reinterpret_cast<std::uintptr_t>(&onTheStack);  // where the stack landed
    guard ^= hardwareRandom();
    __stack_chk_guard = kv528::storedStackGuard(guard);
}

}  // namespace

// A smashed stack or a checked copy past its buffer ends the process on the
// spot, as the system's own fast-fail does for programs built with its
// compiler: no handler runs, nothing is written to the damaged state, and
// the system's error reporting sees why.
[[noreturn]] __attribute__((no_stack_protector)) void __stack_chk_fail() {
    fastFail(kFastFailStackCookieCheckFailure);
}

[[noreturn]] __attribute__((no_stack_protector)) void __chk_fail() { fastFail(kFastFailRangeCheckFailure); }

}  // extern "C"

namespace kv528::win32 {

namespace {

// BCryptGenRandom (bcrypt.h), looked up so that bcrypt.dll is not bound
// when the program loads.
using GenRandomFunction = LONG(WINAPI*)(void* algorithm, unsigned char* buffer, ULONG size, ULONG flags);
constexpr ULONG kUseSystemPreferredRng = 0x00000002;  // BCRYPT_USE_SYSTEM_PREFERRED_RNG

}  // namespace

// "LoadLibraryExW function": with LOAD_LIBRARY_SEARCH_SYSTEM32 the system
// folder is searched for the library and its dependencies, and no other,
// whatever the process's search order is ("Dynamic-Link Library Security"). A system without that flag
// (Windows 7 without its update) fails the load, and the guard stays as seeded.
__attribute__((no_stack_protector)) void addSystemRandomToStackGuard() noexcept {
    // Not needed again; the process's other uses load it for themselves.
    const UniqueModule bcrypt(::LoadLibraryExW(L"bcrypt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    std::uint64_t random = 0;
    const auto genRandom = systemFunction<GenRandomFunction>(bcrypt.get(), "BCryptGenRandom");
    if (genRandom != nullptr && genRandom(nullptr, reinterpret_cast<unsigned char*>(&random), sizeof random,
                                          kUseSystemPreferredRng) >= 0) {
        __stack_chk_guard = storedStackGuard(__stack_chk_guard ^ random);
    }
}

}  // namespace kv528::win32
