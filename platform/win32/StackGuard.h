#pragma once
// The stack guard's last source, free of the system headers for main.

namespace kv528::win32 {

// Mixes the system's random source (BCryptGenRandom, from the system folder
// only) into the stack guard seeded before main. The guard changes under
// every frame that is live, so the caller is main itself, unguarded, before
// any guarded function it calls has started: an
// __attribute__((no_stack_protector)) main that calls this first and then
// the program.
void addSystemRandomToStackGuard() noexcept;

}  // namespace kv528::win32
