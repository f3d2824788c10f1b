// A box that opens while another program is in front (a game): the
// program's taskbar button flashes until the box is answered; in front,
// nothing flashes. The boxes themselves are as they always were.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/unit/MainWindowFixture.h"

namespace kv528::test {
namespace {

constexpr char kFlashOn[] = "FlashWindowEx FLASHW_ALL|FLASHW_TIMERNOFG";
constexpr char kFlashOff[] = "FlashWindowEx FLASHW_STOP";

struct BoxCase {
    const char* name;
    const char* text;
    // Opens the box in a program started on `session`, with the foreground
    // already decided.
    void (*open)(ProgramSession& session);
};

const BoxCase kBoxes[] = {
    {"notice at start-up", "kv528.dll文件不存在!", [](ProgramSession& s) { s.startProgram(); }},
    {"batch prompt", "您又截了120幅图了,是否继续截图?",
     [](ProgramSession& s) {
         s.startProgram();
         s.pressStart();
         s.state.CaptureCount = 119;
         s.fake.advance(1000);
     }},
    {"capture failure message", "请检查png文件是否存在？及保存路径是否正确？",
     [](ProgramSession& s) {
         s.startProgram();
         s.pressStart();
         s.fake.files.unwritableFolders.insert(s.saveDir());
         s.fake.advance(1000);
     }},
    {"exit question", "是否退出拷屏系统？",
     [](ProgramSession& s) {
         s.startProgram();
         s.pressStart();
         s.clickExit();
     }},
    {"failure box", "Unable to write to C:\\Tools\\Config.ini.",
     [](ProgramSession& s) {
         s.startProgram();
         s.fake.files.unwritableProfiles.insert("C:\\Tools\\Config.ini");
         s.fake.window.answerDialog = [](const std::string&) { return std::string("D:\\Captures"); };
         clickOn(s.fake, "imgSavePath");
     }},
};

std::ptrdiff_t indexOf(const std::vector<std::string>& log, const std::string& entry) {
    const auto found = std::find(log.begin(), log.end(), entry);
    return found == log.end() ? -1 : found - log.begin();
}

TEST(BoxAttention, EachBoxFlashesTheTaskbarButtonWhileItWaitsBehindAnotherProgram) {
    for (const BoxCase& box : kBoxes) {
        for (const bool inFront : {false, true}) {
            SCOPED_TRACE(std::string(box.name) +
                         (inFront ? ", program in front" : ", another program in front"));
            ProgramSession s;
            s.fake.screen.picture.reset(320, 240);
            s.fake.window.inForeground = inFront;
            std::vector<bool> flashingWhileOpen;
            s.fake.window.answerBox = [&](const BoxCall& call) {
                if (call.text == box.text) {
                    flashingWhileOpen.push_back(s.fake.window.flashing);
                }
                return call.buttons == BoxButtons::Ok ? BoxResult::Ok : BoxResult::Yes;
            };
            box.open(s);

            ASSERT_EQ(flashingWhileOpen, std::vector<bool>{!inFront});
            EXPECT_FALSE(s.fake.window.flashing);  // stopped once answered
            const std::vector<std::string>& log = s.fake.log;
            const std::ptrdiff_t shown = indexOf(log, "MessageBox " + std::string(box.text));
            ASSERT_GE(shown, 0);
            if (inFront) {
                EXPECT_EQ(s.fake.countLog(kFlashOn), 0u);
                EXPECT_EQ(s.fake.countLog(kFlashOff), 0u);
            } else {
                ASSERT_GE(shown, 1);
                EXPECT_EQ(log[static_cast<std::size_t>(shown - 1)], kFlashOn);
                EXPECT_NE(std::find(log.begin() + shown, log.end(), kFlashOff), log.end());
            }
        }
    }
}

// A box that opened in front starts flashing when the player switches to
// another program while it waits, and stops once answered; a switch with no
// box open flashes nothing.
TEST(BoxAttention, SwitchingAwayFromAWaitingBoxFlashesUntilItIsAnswered) {
    ProgramSession s;
    s.fake.screen.picture.reset(320, 240);
    s.startProgram();
    s.pressStart();
    std::vector<bool> flashing;
    s.fake.window.answerBox = [&](const BoxCall& call) {
        flashing.push_back(s.fake.window.flashing);
        s.fake.window.switchToOtherProgram();
        flashing.push_back(s.fake.window.flashing);
        s.fake.advance(5000);  // the hide timer and the bar go on meanwhile
        flashing.push_back(s.fake.window.flashing);
        return call.buttons == BoxButtons::Ok ? BoxResult::Ok : BoxResult::No;
    };
    s.clickExit();
    EXPECT_EQ(flashing, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(s.fake.window.flashing);
    EXPECT_EQ(s.fake.countLog(kFlashOn), 1u);
    EXPECT_EQ(s.fake.countLog(kFlashOff), 1u);

    s.fake.window.switchToOtherProgram();  // no box open
    EXPECT_FALSE(s.fake.window.flashing);
    EXPECT_EQ(s.fake.countLog(kFlashOn), 1u);
}

// Boxes nest inside each other's message loops (a failure inside the batch
// prompt, say): the button flashes until the last of them is answered.
TEST(BoxAttention, NestedBoxesFlashUntilTheOuterOneIsAnswered) {
    FakePlatform fake;
    fake.window.inForeground = false;
    std::vector<bool> afterInner;
    fake.window.answerBox = [&](const BoxCall& call) {
        if (call.text == "outer") {
            fake.window.messageBox(BoxOwner::MainWindow, "inner", "提示", BoxButtons::Ok, BoxIcon::Error);
            afterInner.push_back(fake.window.flashing);
        }
        return BoxResult::Ok;
    };
    fake.window.messageBox(BoxOwner::MainWindow, "outer", "提示", BoxButtons::Ok, BoxIcon::Information);
    ASSERT_EQ(fake.window.boxes.size(), 2u);
    EXPECT_TRUE(fake.window.boxes[0].flashing);
    EXPECT_TRUE(fake.window.boxes[1].flashing);
    EXPECT_EQ(afterInner, std::vector<bool>{true});
    EXPECT_FALSE(fake.window.flashing);
    EXPECT_EQ(fake.countLog(kFlashOn), 1u);
    EXPECT_EQ(fake.countLog(kFlashOff), 1u);

    // In front when the outer box opened, behind when the inner one does:
    // the inner one flashes, until both are answered.
    fake.log.clear();
    fake.window.inForeground = true;
    fake.window.answerBox = [&](const BoxCall& call) {
        if (call.text == "outer") {
            fake.window.inForeground = false;
            fake.window.messageBox(BoxOwner::MainWindow, "inner", "提示", BoxButtons::Ok, BoxIcon::Error);
            EXPECT_TRUE(fake.window.flashing);
        }
        return BoxResult::Ok;
    };
    fake.window.messageBox(BoxOwner::MainWindow, "outer", "提示", BoxButtons::Ok, BoxIcon::Information);
    EXPECT_FALSE(fake.window.boxes[2].flashing);
    EXPECT_TRUE(fake.window.boxes[3].flashing);
    EXPECT_FALSE(fake.window.flashing);
    EXPECT_EQ(fake.countLog(kFlashOn), 1u);
    EXPECT_EQ(fake.countLog(kFlashOff), 1u);
}

}  // namespace
}  // namespace kv528::test
