// The program's stack guard against the real system: `stackguard_check guard`
// prints the guard this process was seeded with; `stackguard_check smash`
// overruns a buffer on its stack, which must end the process at the
// function's return with the system's stack-overrun fast-fail.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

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

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "guard") {
        std::printf("%016llx\n", static_cast<unsigned long long>(__stack_chk_guard));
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
