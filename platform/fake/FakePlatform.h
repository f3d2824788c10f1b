#pragma once
// A scriptable platform for tests and benchmarks: one fake object per
// concern (or group of concerns), sharing one virtual time line and one log
// of calls by reference, handed out as the bundle the program takes. A test
// sets each part's knobs and reads what the program asked of it:
// fake.window.boxes, fake.files.files, fake.screen.picture.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "platform/fake/CallLog.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeCodePage.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeScreen.h"
#include "platform/fake/FakeSessionInstance.h"
#include "platform/fake/FakeShell.h"
#include "platform/fake/FakeWindow.h"
#include "platform/fake/VirtualTime.h"

namespace kv528 {

class FakePlatform {
public:
    FakePlatform() = default;
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // Every platform call by name, in order, from every part.
    CallLog log;
    std::size_t countLog(const std::string& entry) const;

    VirtualTime time;
    std::int64_t now_ms() const { return time.now_ms; }
    // Moves time on, firing every timer that falls due, in order.
    void advance(std::int64_t ms) { window.advance(ms); }

    FakeWindow window{time, log};
    FakeClock clock{time, log};
    FakeScreen screen{window, log};
    FakeCodePage codePage;
    FakeFiles files{log, codePage};
    FakeShell shell{log};
    FakeSessionInstance session{window, log};

    // What the program is given.
    const Platform platform{.window = window,
                            .timers = window,
                            .boxes = window,
                            .clock = clock,
                            .screen = screen,
                            .files = files,
                            .profiles = files,
                            .library = files,
                            .shell = shell,
                            .codePage = codePage,
                            .session = session};
};

}  // namespace kv528
