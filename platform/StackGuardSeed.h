#pragma once
// What the stack guard's value may be made of. The guard is mixed from what
// the process has when it starts, the processor's random numbers (RDRAND)
// and the system's random source; this file says which answers count.

#include <cstdint>
#include <optional>

namespace kv528 {

// How often RDRAND is asked before it is given up on: it may come back
// empty for a moment, and ten tries are what Intel advises.
inline constexpr int kHardwareRandomTries = 10;

// Processors with a broken random unit answer "ready" with every bit set
// (some AMD processors after a resume from sleep), and a stuck one with
// none: neither is random, so neither counts as an answer.
constexpr bool usableHardwareRandom(std::uint64_t value) { return value != 0 && value != ~std::uint64_t{0}; }

// Asks `step` (one RDRAND: true and the value when the unit was ready)
// until it gives a usable value, at most kHardwareRandomTries times; none
// means the guard does without it.
template <typename Step>
std::optional<std::uint64_t> takeHardwareRandom(Step step) {
    for (int attempt = 0; attempt < kHardwareRandomTries; ++attempt) {
        std::uint64_t value = 0;
        if (step(value) && usableHardwareRandom(value)) {
            return value;
        }
    }
    return std::nullopt;
}

// The guard before it is seeded, and the one taken should every source
// together add up to nothing.
inline constexpr std::uint64_t kUnseededStackGuard = 0x2b992ddfa200ULL;

// The guard as it is stored: its lowest byte, the first in memory, is zero,
// so a string copy that runs over a buffer ends at the guard and cannot
// write a whole guard back, and a string read past a buffer stops before it
// gives the guard away.
constexpr std::uint64_t storedStackGuard(std::uint64_t mixed) {
    const std::uint64_t guard = mixed & ~std::uint64_t{0xFF};
    return guard != 0 ? guard : kUnseededStackGuard;
}

}  // namespace kv528
