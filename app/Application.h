#pragma once
// The program from start to exit: COM, title, the main window, its creation
// sequence, the message loop, shutdown. Returns the process exit code.

namespace kv528 {

class Platform;

int runApplication(Platform& platform);

}  // namespace kv528
