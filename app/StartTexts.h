#pragma once
// The program's own texts of the start-up, in one place.

namespace kv528 {

// A start found the session's name held, but no window of kv528 came
// forward from the program that holds it: another program has taken the
// name (or kv528 hangs), and this start does not run beside it.
inline constexpr char kSessionNameHeld[] =
    "Another program holds kv528's name in this session, and no kv528 window came forward, so kv528 "
    "does not start. Close that program, or sign out and in again, then start kv528 again.";

}  // namespace kv528
