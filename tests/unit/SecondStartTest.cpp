#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/ProgramTexts.h"
#include "tests/unit/MainWindowFixture.h"

namespace kv528::test {
namespace {

constexpr int kHiddenTop = -18;

// What a start leaves in its file system.
struct Footprint {
    std::set<std::string> folders;
    std::vector<std::string> files;
    std::size_t profiles;

    explicit Footprint(const FakePlatform& fake)
        : folders(fake.files.folders), profiles(fake.files.profiles.size()) {
        for (const auto& [path, bytes] : fake.files.files) {
            files.push_back(path);
        }
    }
    bool operator==(const Footprint&) const = default;
};

// A second start of the program in the first one's user session: its whole
// life is the claim and the request to the running program, exit code 0.
void expectSecondStartMadeNothing(FakePlatform& second) {
    const Footprint before(second);
    EXPECT_EQ(runApplication(second.platform), 0);
    EXPECT_EQ(second.log,
              (std::vector<std::string>{"ClaimSessionInstance", "AskRunningInstanceForward kv528"}));
    EXPECT_FALSE(second.window.windowCreated);
    EXPECT_TRUE(second.window.boxes.empty());
    EXPECT_EQ(Footprint(second), before);
}

struct Shape {
    const char* name;
    std::function<void(ProgramSession&)> arrange;
    bool broughtForward;  // restored and activated (the panel) or not (the bar)
    int topAfter;         // the window's top right after the request
};

TEST(SecondStart, BringsTheRunningProgramForwardInEachShapeAndMakesNothing) {
    const Shape shapes[] = {
        {"panel", [](ProgramSession&) {}, true, 313},
        {"panel minimised", [](ProgramSession& first) { clickOn(first.fake, "ImgMin"); }, true, 313},
        {"bar hidden",
         [](ProgramSession& first) {
             first.pressStart();
             first.fake.window.leaveWindow();
             first.fake.advance(300);
         },
         false, 0},
        {"bar shown",
         [](ProgramSession& first) {
             first.pressStart();
             first.fake.window.moveMouse(centreX(first.window->btnPause), centreY(first.window->btnPause));
         },
         false, 0},
        {"bar paused",
         [](ProgramSession& first) {
             first.pressStart();
             first.clickPause();
             first.fake.window.leaveWindow();
             first.fake.advance(300);
         },
         false, 0},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ProgramSession first;
        first.startProgram();
        shape.arrange(first);
        const bool wasMinimised = first.fake.window.minimized;
        const bool paused = first.state.Paused;
        const bool capturing = first.window->timerScreen.enabled();
        const std::int32_t captures = first.state.CaptureCount;
        const std::size_t boxes = first.fake.window.boxes.size();
        first.fake.log.clear();

        FakePlatform second;
        second.session.userSession = first.fake.session.userSession;
        expectSecondStartMadeNothing(second);

        EXPECT_EQ(first.fake.countLog("ComeForward"), 1u);
        EXPECT_EQ(first.fake.window.broughtForward, shape.broughtForward ? 1 : 0);
        EXPECT_EQ(first.fake.window.minimized, shape.broughtForward ? false : wasMinimised);
        EXPECT_EQ(first.fake.window.windowTop, shape.topAfter);
        // The bar hides again one hide interval later, as after a leave; the
        // panel stays where it is.
        first.fake.advance(300);
        EXPECT_EQ(first.fake.window.windowTop, shape.broughtForward ? shape.topAfter : kHiddenTop);
        // Nothing else about the running program changes.
        EXPECT_EQ(first.state.Paused, paused);
        EXPECT_EQ(first.window->timerScreen.enabled(), capturing);
        EXPECT_EQ(first.state.CaptureCount, captures);
        EXPECT_EQ(first.fake.window.boxes.size(), boxes);
    }
}

// Yes to the exit question has ended the first program, whose window lives on
// until its message loop ends: a second start then leaves it as it would be
// without one.
TEST(SecondStart, WhileTheFirstIsEndingItsWindowIsNotBroughtForward) {
    const std::pair<const char*, std::function<void(ProgramSession&)>> shapes[] = {
        {"panel", [](ProgramSession& first) { clickOn(first.fake, "ImgClose"); }},
        {"bar",
         [](ProgramSession& first) {
             first.pressStart();
             first.clickExit();
         }},
    };
    for (const auto& [name, endFromShape] : shapes) {
        SCOPED_TRACE(name);
        ProgramSession first;
        ProgramSession untouched;  // the same, with no second start
        for (ProgramSession* session : {&first, &untouched}) {
            session->startProgram();
            session->fake.window.answerBox = [](const BoxCall&) { return BoxResult::Yes; };
            endFromShape(*session);
            ASSERT_TRUE(session->fake.window.quitRequested);
            ASSERT_FALSE(session->fake.window.windowDestroyed);
        }

        FakePlatform second;
        second.session.userSession = first.fake.session.userSession;
        expectSecondStartMadeNothing(second);

        EXPECT_EQ(first.fake.window.broughtForward, 0);
        for (int step = 0; step < 2; ++step) {
            EXPECT_EQ(first.fake.window.moves, untouched.fake.window.moves) << step;
            EXPECT_EQ(first.fake.window.minimized, untouched.fake.window.minimized) << step;
            first.fake.advance(300);
            untouched.fake.advance(300);
        }
    }
}

// The name held, but no kv528 window comes forward (on Windows within a few
// seconds): the start says so in a box, makes nothing and ends with the code
// of a start that could not run.
TEST(SecondStart, ANameHeldWithoutAWindowToBringForwardIsReportedAndMakesNothing) {
    const struct {
        const char* holder;
        std::function<void(FakePlatform&)> hold;
    } cases[] = {
        {"a kv528 that makes no window", [](FakePlatform& first) { first.session.claimSessionInstance(); }},
        {"another program",
         [](FakePlatform& first) { first.session.userSession->nameHeldByAnotherProgram = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        FakePlatform first;
        c.hold(first);
        FakePlatform second;
        second.session.userSession = first.session.userSession;
        const Footprint before(second);
        EXPECT_EQ(runApplication(second.platform), kNoWindowExitCode);
        EXPECT_FALSE(second.window.windowCreated);
        ASSERT_EQ(second.window.boxes.size(), 1u);
        EXPECT_EQ(second.window.boxes[0].text,
                  std::string(programText(TextId::SessionNameHeld, Language::English)) + ".");
        EXPECT_EQ(second.window.boxes[0].icon, BoxIcon::Error);
        EXPECT_EQ(second.window.boxes[0].buttons, BoxButtons::Ok);
        EXPECT_EQ(Footprint(second), before);
    }
}

TEST(SecondStart, AnotherUsersSessionAndAStartAfterTheEndRunTheirOwnProgram) {
    auto first = std::make_unique<ProgramSession>();
    first->startProgram();

    ProgramSession otherUser;  // a session of its own
    otherUser.startProgram();
    ASSERT_NE(otherUser.window, nullptr);
    EXPECT_TRUE(otherUser.fake.window.windowShown);
    EXPECT_EQ(first->fake.countLog("ComeForward"), 0u);

    // The first program's process ends, and with it its claim.
    const auto session = first->fake.session.userSession;
    first.reset();
    ProgramSession later;
    later.fake.session.userSession = session;
    later.startProgram();
    ASSERT_NE(later.window, nullptr);
    EXPECT_TRUE(later.fake.window.windowShown);
}

}  // namespace
}  // namespace kv528::test
