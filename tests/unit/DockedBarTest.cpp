#include <gtest/gtest.h>

#include "tests/unit/MainWindowFixture.h"

namespace kv528::test {
namespace {

constexpr int kShownTop = 0;
constexpr int kHiddenTop = -18;

// The bar docked on a 1024-wide screen; pointer positions in bar coordinates.
struct BarSession : ProgramSession {
    BarSession() {
        fake.screen.picture.reset(1024, 768);
        startProgram();
        pressStart();
        fake.window.leaveWindow();  // the pointer left the panel when it turned into the bar
        fake.window.moves.clear();
    }
    // Over a button's bottom row: the one that stays on the screen when the
    // bar is hidden.
    void over(const Control& button, int offset = 0) {
        fake.window.moveMouse(button.left + button.width / 2 + offset, button.top + button.height - 1);
    }
    void overPause() { over(window->btnPause); }
    void overExit() { over(window->btnClose); }
    void offTheBar() { fake.window.leaveWindow(); }
    int top() const { return fake.window.windowTop; }
    bool hidePending() const { return window->TimerHide.enabled(); }
};

class DockedBar : public ::testing::Test, public BarSession {};

TEST_F(DockedBar, StartsHiddenWithOneRowShowing) {
    EXPECT_EQ(top(), kHiddenTop);
    EXPECT_EQ(fake.window.windowLeft, 1024 - 88);
    EXPECT_FALSE(hidePending());
}

// Every state of the bar and every pointer event, for each of its two
// buttons: the pointer rests on `button` when the event comes, and a move is a
// move over it, a leave the pointer leaving it.
TEST(DockedBarStates, EveryStateAndEventEndsWhereTheTableSays) {
    struct Case {
        const char* name;
        void (*arrange)(BarSession&, Control& button, Control& other);
        void (*event)(BarSession&, Control& button);
        int top;
        bool pending;
    };
    const auto hidden = [](BarSession& s, Control& button, Control& other) {
        s.over(other);
        s.over(button);       // leaves the other one: shown, pending
        s.fake.advance(300);  // hidden, the pointer still on the button's row
    };
    const auto hiddenPending = [](BarSession& s, Control& button, Control& other) {
        s.over(other);
        s.over(button);
        s.fake.advance(300);
        s.offTheBar();  // a leave while hidden
    };
    const auto shown = [](BarSession& s, Control& button, Control&) { s.over(button); };
    const auto shownPending = [](BarSession& s, Control& button, Control& other) {
        s.over(other);
        s.over(button);
    };
    const auto move = [](BarSession& s, Control& button) { s.over(button, 3); };
    const auto leave = [](BarSession& s, Control&) { s.offTheBar(); };
    const auto tick = [](BarSession& s, Control&) { s.fake.advance(300); };
    const Case cases[] = {
        {"hidden, move over the row", hidden, move, kShownTop, false},
        {"hidden, leave", hidden, leave, kHiddenTop, true},
        {"hidden pending, move", hiddenPending, move, kShownTop, true},
        {"hidden pending, tick", hiddenPending, tick, kHiddenTop, false},
        {"shown, leave", shown, leave, kShownTop, true},
        {"shown, move", shown, move, kShownTop, false},
        {"shown pending, move", shownPending, move, kShownTop, true},
        {"shown pending, leave", shownPending, leave, kShownTop, true},
        {"shown pending, tick", shownPending, tick, kHiddenTop, false},
    };
    for (const bool onExit : {false, true}) {
        for (const Case& c : cases) {
            BarSession s;
            Control& button = onExit ? s.window->btnClose : s.window->btnPause;
            Control& other = onExit ? s.window->btnPause : s.window->btnClose;
            c.arrange(s, button, other);
            c.event(s, button);
            const char* which = onExit ? "exit: " : "pause: ";
            EXPECT_EQ(s.top(), c.top) << which << c.name;
            EXPECT_EQ(s.hidePending(), c.pending) << which << c.name;
        }
    }
}

TEST_F(DockedBar, ASecondLeaveDoesNotPostponeTheHide) {
    overPause();
    offTheBar();
    fake.advance(200);
    overExit();
    offTheBar();
    fake.advance(99);
    EXPECT_EQ(top(), kShownTop);
    fake.advance(1);
    EXPECT_EQ(top(), kHiddenTop);
}

TEST_F(DockedBar, ComingBackWithinTheIntervalStillHidesThenAMoveShowsAgain) {
    overPause();
    offTheBar();
    fake.advance(150);
    overPause();
    fake.advance(150);
    EXPECT_EQ(top(), kHiddenTop);  // although the pointer is on the bar
    overPause();
    EXPECT_EQ(top(), kShownTop);
}

TEST_F(DockedBar, MovingFromPauseToExitStartsTheHide) {
    overPause();
    overExit();
    EXPECT_TRUE(hidePending());
    fake.advance(300);
    EXPECT_EQ(top(), kHiddenTop);
}

TEST_F(DockedBar, ARestingPointerKeepsTheBarShown) {
    overPause();
    fake.advance(60'000);
    EXPECT_EQ(top(), kShownTop);
}

TEST_F(DockedBar, AScreenWidthChangeTakesEffectAtTheNextMoveOrTick) {
    overPause();
    fake.screen.picture.reset(1280, 1024);
    EXPECT_EQ(fake.window.windowLeft, 1024 - 88);
    overPause();
    EXPECT_EQ(fake.window.windowLeft, 1280 - 88);
    fake.screen.picture.reset(800, 600);
    offTheBar();
    fake.advance(300);
    EXPECT_EQ(fake.window.windowLeft, 800 - 88);
    EXPECT_EQ(top(), kHiddenTop);
}

TEST_F(DockedBar, MovingToTheSamePlaceDoesNotMoveTheWindow) {
    overPause();
    const std::size_t moves = fake.window.moves.size();
    overPause();
    overExit();
    EXPECT_EQ(fake.window.moves.size(), moves);
}

// Something else moved the bar (a display change, the window-arranging keys):
// showing and hiding start from where the window really stands, so neither is
// skipped as "already there".
TEST(DockedBarMovedFromOutside, ShowsAtTopZeroAndHidesAtTheHiddenTopAgain) {
    constexpr int kBarLeft = 1024 - 88;
    const struct {
        const char* name;
        void (*arrange)(BarSession&);
        void (*event)(BarSession&);
        int top;
    } cases[] = {
        {"shown, nudged under the resting pointer, then a move",
         [](BarSession& s) {
             s.overPause();
             s.fake.window.moveWindowFromOutside(kBarLeft - 8, 2);
         },
         [](BarSession& s) { s.overPause(); }, kShownTop},
        {"hidden under the resting pointer, put fully on the screen, then a leave and the tick",
         [](BarSession& s) {
             s.overExit();
             s.overPause();
             s.fake.advance(300);
             s.fake.window.moveWindowFromOutside(kBarLeft, 0);
         },
         [](BarSession& s) {
             s.offTheBar();
             s.fake.advance(300);
         },
         kHiddenTop},
    };
    for (const auto& c : cases) {
        BarSession s;
        c.arrange(s);
        c.event(s);
        EXPECT_EQ(s.fake.window.windowLeft, kBarLeft) << c.name;
        EXPECT_EQ(s.top(), c.top) << c.name;
    }
}

TEST(DockedBarPanel, MovesOverThePanelNeverMoveTheWindow) {
    ProgramSession s;
    s.startProgram();
    s.fake.window.moves.clear();
    for (int x = 0; x < 400; x += 7) {
        s.fake.window.moveMouse(x, 70);
    }
    s.fake.window.leaveWindow();
    s.fake.advance(1000);
    EXPECT_TRUE(s.fake.window.moves.empty());
    EXPECT_FALSE(s.window->TimerHide.enabled());
}

}  // namespace
}  // namespace kv528::test
