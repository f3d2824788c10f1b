#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "ui/Control.h"
#include "ui/Form.h"

namespace kv528::test {
namespace {

// The form's record of the control under the pointer, with two counters.
struct TwoButtons {
    FakePlatform fake;
    Form form{fake.window, 88, 19, Pixel{}};
    Control left;
    Control right;
    std::vector<std::string> events;
    TwoButtons() {
        left.width = right.width = 44;
        left.height = right.height = 19;
        right.left = 44;
        left.onMouseMove = [this] { events.push_back("move left"); };
        right.onMouseMove = [this] { events.push_back("move right"); };
        left.onMouseLeave = [this] { events.push_back("leave left"); };
        right.onMouseLeave = [this] { events.push_back("leave right"); };
        left.onClick = [this] { events.push_back("click left"); };
        form.addControl(left);
        form.addControl(right);
    }
};

TEST(FormMouse, LeaveComesBeforeTheMoveOntoTheNextControl) {
    TwoButtons t;
    t.form.mouseMove(10, 5);
    t.form.mouseMove(50, 5);
    t.form.mouseLeaveWindow();
    EXPECT_EQ(t.events, (std::vector<std::string>{"move left", "leave left", "move right", "leave right"}));
    EXPECT_EQ(t.form.controlUnderMouse(), nullptr);
}

TEST(FormMouse, NoLeaveWhileAnotherControlHoldsTheCapture) {
    TwoButtons t;
    t.form.mouseMove(10, 5);
    t.form.mouseDown(10, 5);  // the left button holds the capture
    t.form.mouseMove(50, 5);  // the left control itself is left: it gets its leave
    t.form.mouseMove(10, 5);  // the right one is left while the left holds the capture
    t.form.mouseUp(10, 5);
    EXPECT_EQ(t.events,
              (std::vector<std::string>{"move left", "leave left", "move left", "move left", "click left"}));
}

TEST(FormMouse, AClickIsAPressAndAReleaseOnTheSameControl) {
    TwoButtons t;
    t.form.mouseDown(10, 5);
    t.form.mouseUp(50, 5);
    t.form.mouseDown(50, 5);
    t.form.mouseUp(10, 5);
    EXPECT_TRUE(std::find(t.events.begin(), t.events.end(), "click left") == t.events.end());
    t.form.mouseDown(10, 5);
    t.form.mouseUp(12, 6);
    EXPECT_EQ(t.events.back(), "click left");
}

}  // namespace
}  // namespace kv528::test
