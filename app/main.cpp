// The program's entry: the real Win32 platform under the application.

#include "app/Program.h"
#include "platform/win32/MakePlatform.h"

int main() {
    const auto platform = kv528::makeWin32Platform();
    return kv528::runApplication(*platform);
}
