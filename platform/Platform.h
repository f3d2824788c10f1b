#pragma once
// Everything the program asks of the system, one interface per concern. The
// Win32 implementation lives in platform/win32, the test fake in
// platform/fake; each part of the program takes only the interfaces it uses.

#include "platform/Boxes.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FileLibrary.h"
#include "platform/FileSystem.h"
#include "platform/ProfileStore.h"
#include "platform/Screen.h"
#include "platform/SessionInstance.h"
#include "platform/Shell.h"
#include "platform/Timers.h"
#include "platform/WindowHost.h"

namespace kv528 {

class Platform : public WindowHost,
                 public Timers,
                 public Boxes,
                 public Clock,
                 public Screen,
                 public FileSystem,
                 public ProfileStore,
                 public Shell,
                 public CodePage,
                 public FileLibrary,
                 public SessionInstance {};

}  // namespace kv528
