// The program's stack guard against the real system: `stackguard_check guard`
// prints the guard this process was seeded with before main, the guard once
// main has mixed in the system's random source, and which libraries of that
// source were already loaded when main began; `stackguard_check smash`
// overruns a buffer on its stack, which must end the process at the
// function's return with the system's stack-overrun fast-fail.

#include "platform/win32/WinApi.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/win32/StackGuard.h"

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

// The overrun's length comes from outside the compiler's sight, so the
// protected frame is built and the copy is not diagnosed at compile time.
__attribute__((noinline)) int overrun(std::size_t length) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    char* volatile at = buffer;
    for (std::size_t i = 0; i < length; ++i) {
        at[i] = 'y';
    }
    return buffer[3];
}

struct AtMain {
    std::uintptr_t seeded;
    bool sourceLoaded;
};

__attribute__((noinline)) int run(std::string_view mode, const AtMain& atMain) {
    if (mode == "guard") {
        std::printf("seeded %016llx\n", static_cast<unsigned long long>(atMain.seeded));
        std::printf("final %016llx\n", static_cast<unsigned long long>(__stack_chk_guard));
        std::printf("loaded before main: %s\n", atMain.sourceLoaded ? "bcrypt.dll" : "none");
        return 0;
    }
    if (mode == "smash") {
        std::printf("overrunning\n");
        std::fflush(stdout);
        volatile std::size_t length = 64;
        return overrun(length);
    }
    std::fprintf(stderr, "usage: stackguard_check guard|smash\n");
    return 2;
}

}  // namespace

// As kv528.exe's main: unguarded, the guard's last source first.
__attribute__((no_stack_protector)) int main(int argc, char** argv) {
    const AtMain atMain{__stack_chk_guard, ::GetModuleHandleW(L"bcrypt.dll") != nullptr};
    kv528::win32::addSystemRandomToStackGuard();
    return run(argc > 1 ? argv[1] : "", atMain);
}
