// The program's entry: the real Win32 platform under the application.

#include "app/Program.h"
#include "platform/win32/StackGuard.h"
#include "platform/win32/Win32Platform.h"

namespace {

__attribute__((noinline)) int runProgram() {
    const kv528::Win32Platform win32;
    return kv528::runApplication(win32.platform());
}

}  // namespace

// Unguarded, and the program's frames start only after it: the stack guard
// takes its last value here.
__attribute__((no_stack_protector)) int main() {
    kv528::win32::addSystemRandomToStackGuard();
    return runProgram();
}
