#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/MainWindowFixture.h"

namespace kv528::test {
namespace {

TEST(PanelLinks, EachIconMinimisesFirstThenOpensItsExactAddress) {
    struct Case {
        const char* control;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"ImgMin", {"Minimize"}},
        {"ImgHelp", {"Minimize", "ShellExecute http://kv528.example/showInfoDetail.aspx?id=5331"}},
        {"ImgWeb", {"Minimize", "ShellExecute http://kv528.example"}},
    };
    for (const Case& c : cases) {
        ProgramSession s;
        s.startProgram();
        s.fake.log.clear();
        clickOn(s.fake, c.control);
        EXPECT_EQ(s.fake.log, c.calls);
        EXPECT_FALSE(s.window->timerScreen.enabled());
    }
}

TEST(PanelLinks, CaptureGoesOnWhileMinimised) {
    ProgramSession s;
    s.startProgram();
    s.fake.window.answerBox = [](const BoxCall&) { return BoxResult::No; };
    clickOn(s.fake, "ImgClose");  // No: running on the panel
    clickOn(s.fake, "ImgMin");
    s.fake.advance(3000);
    EXPECT_TRUE(s.fake.window.minimized);
    EXPECT_EQ(s.state.CaptureCount, 3);
}

}  // namespace
}  // namespace kv528::test
