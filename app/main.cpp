// The program's entry: the real Win32 platform under the application.

#include "app/Program.h"
#include "platform/win32/Win32Platform.h"

int main() {
    const kv528::Win32Platform win32;
    return kv528::runApplication(win32.platform());
}
