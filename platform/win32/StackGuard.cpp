// The stack protector's guard value and its failure paths, in place of the
// ones GCC's libssp brings. libssp seeds the guard before main through the
// CryptoAPI (CryptAcquireContext), which loads a crypto provider and its
// libraries while the program's folder is still the first place the loader
// looks. Seeded here from what the process already has, as the Microsoft C
// runtime seeds its own security cookie, the program loads nothing for it.
// Linked as an object into the programs that want it, so the linker never
// takes libssp's ssp.o (the checked string and memory functions of libssp
// still come from libssp and fail through __chk_fail below).

#include "platform/win32/WinApi.h"

#include <cstdint>

extern "C" {

// The value every protected frame is checked against. Not zero before the
// seeding below, so a frame set up earlier still finds its guard intact.
std::uintptr_t __stack_chk_guard = 0x2b992ddfa232ULL;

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

__attribute__((no_stack_protector, target("rdrnd"))) std::uint64_t hardwareRandom() noexcept {
    if (!cpuHasRdrand()) {
        return 0;
    }
    unsigned long long value = 0;
    // RDRAND may come back empty for a moment; a few tries are what Intel advises.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (__builtin_ia32_rdrand64_step(&value)) {
            return value;
        }
    }
    return 0;
}

// Runs before the C++ constructors of the program (priority 101, the first
// a program may use), so that nearly every protected frame starts with the
// final guard. It has no guarded frame of its own.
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
    if (guard == 0) {
        guard = 0x2b992ddfa232ULL;
    }
    __stack_chk_guard = guard;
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
