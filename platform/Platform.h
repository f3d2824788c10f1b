#pragma once
// Everything the program asks of the system, one interface per concern,
// handed out as one bundle of references. The Win32 implementation lives in
// platform/win32, the test fake in platform/fake; each implements a concern,
// or a group of concerns that share their state (the window with its timers
// and boxes; the files with the settings file and PHook.dll), once. A part
// of the program takes only the interfaces it uses; the bundle goes only to
// the parts that use nearly all of them (the window and the start-up).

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

// References only: whoever makes the objects owns them and outlives every
// copy of the bundle.
struct Platform {
    WindowHost& window;
    Timers& timers;
    Boxes& boxes;
    Clock& clock;
    Screen& screen;
    FileSystem& files;
    ProfileStore& profiles;
    FileLibrary& library;
    Shell& shell;
    CodePage& codePage;
    SessionInstance& session;
};

}  // namespace kv528
