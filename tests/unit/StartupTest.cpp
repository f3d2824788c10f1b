#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "app/Program.h"
#include "tests/unit/MainWindowFixture.h"

namespace kv528::test {
namespace {

using Startup = MainWindowTest;

TEST_F(Startup, PanelIsCentredWithTruncatingDivision) {
    const struct {
        int width, height, left, top;
    } cases[] = {{1024, 768, 312, 313}, {1920, 1080, 760, 469}, {801, 601, 200, 230}};
    for (const auto& c : cases) {
        ProgramSession s;
        s.fake.screen.picture.reset(c.width, c.height);
        s.startProgram();
        EXPECT_TRUE(s.fake.window.windowShown);
        EXPECT_EQ(s.fake.window.windowLeft, c.left) << c.width;
        EXPECT_EQ(s.fake.window.windowTop, c.top) << c.height;
        EXPECT_EQ(s.fake.window.clientWidth, 400);
        EXPECT_EQ(s.fake.window.clientHeight, 141);
    }
}

TEST_F(Startup, DefaultSaveFolderIsMadeOnTheDesktopAndShown) {
    startProgram();
    EXPECT_EQ(saveDir(), "C:\\Users\\player\\Desktop\\kv528");
    EXPECT_EQ(fake.window.pathBox, "C:\\Users\\player\\Desktop\\kv528");
    EXPECT_EQ(fake.countLog("CrFloder2006 C:\\Users\\player\\Desktop\\kv528"), 1u);
    EXPECT_TRUE(fake.files.folders.count("C:\\Users\\player\\Desktop\\kv528"));
    EXPECT_EQ(state.CaptureCount, 0);
    EXPECT_FALSE(state.Paused);
    EXPECT_FALSE(window->timerScreen.enabled());
    EXPECT_FALSE(window->TimerHide.enabled());
}

TEST_F(Startup, ExistingFolderIsNotMadeAgainButAFileOfThatNameCountsAsMissing) {
    fake.files.makeFolders("C:\\Users\\player\\Desktop\\kv528");
    startProgram();
    EXPECT_EQ(fake.countLog("CrFloder2006 C:\\Users\\player\\Desktop\\kv528"), 0u);

    ProgramSession withFile;
    withFile.fake.files.files["C:\\Users\\player\\Desktop\\kv528"] = {'x'};
    withFile.startProgram();
    EXPECT_EQ(withFile.fake.countLog("CrFloder2006 C:\\Users\\player\\Desktop\\kv528"), 1u);
    EXPECT_EQ(withFile.fake.window.pathBox, "C:\\Users\\player\\Desktop\\kv528");
}

TEST_F(Startup, WatermarkSourceIsBesideTheProgram) {
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\Tools\\kv528.exe", "D:\\Tools\\kv528.dll"},
        {"D:\\kv528.exe", "D:\\kv528.dll"},
    };
    for (const auto& [program, source] : cases) {
        ProgramSession s;
        s.fake.files.program = program;
        s.startProgram();
        EXPECT_EQ(s.state.WatermarkSourcePath, source);
    }
}

TEST_F(Startup, OnThePanelOnlyThePanelPicturesAreHitAndNoBarButton) {
    startProgram();
    Form& form = window->form();
    EXPECT_EQ(form.controlAt(120, 60), &window->ImgWeb);
    EXPECT_EQ(form.controlAt(280, 60), &window->Image1);  // Label1 lies beneath
    EXPECT_EQ(form.controlAt(298 + 5, 58 + 5), &window->btnScreen);
    EXPECT_EQ(form.controlAt(359 + 2, 5 + 2), &window->ImgClose);
    EXPECT_EQ(form.cursorAt(359 + 2, 5 + 2), Cursor::Hand);
    EXPECT_EQ(form.cursorAt(200, 130), Cursor::Arrow);
    // The bar buttons lie below the 141-pixel client area.
    EXPECT_EQ(window->btnPause.top, 146);
    EXPECT_EQ(window->btnClose.top, 146);
    const Bitmap& frame = window->paint();
    EXPECT_EQ(frame.width(), 400);
    EXPECT_EQ(frame.height(), 141);
}

// Image1 is 140 rows tall in a 141-row panel: the last row is the form's own
// background, the system's button-face colour.
TEST_F(Startup, PanelBottomRowIsTheSystemButtonFaceAndFollowsItsChanges) {
    const auto bottomRowIs = [](const Bitmap& frame, Pixel colour) {
        for (int x = 0; x < frame.width(); ++x) {
            if (!(frame.at(x, frame.height() - 1) == colour)) {
                return false;
            }
        }
        return true;
    };
    const Pixel classic{200, 208, 212, 0};
    const Pixel highContrast{0, 0, 0, 0};
    fake.window.buttonFace = classic;
    startProgram();
    EXPECT_TRUE(bottomRowIs(window->paint(), classic));
    EXPECT_FALSE(window->paint().at(200, 139) == classic);  // Image1 above it

    const int repaintsBefore = fake.window.laterRepaints;
    fake.window.changeSystemColours(highContrast);
    EXPECT_GT(fake.window.laterRepaints, repaintsBefore);
    EXPECT_TRUE(bottomRowIs(window->paint(), highContrast));
}

TEST_F(Startup, CloseFromOutsideEndsWithoutAQuestion) {
    startProgram();
    const std::size_t boxesBefore = fake.window.boxes.size();
    window->closeRequested();
    EXPECT_TRUE(fake.window.quitRequested);
    EXPECT_EQ(fake.window.boxes.size(), boxesBefore);
}

TEST_F(Startup, ApplicationRunsTheLoopAndCleansUpWithExitCodeZero) {
    fake.window.onMessageLoop = [this] {
        EXPECT_TRUE(fake.window.windowShown);
        EXPECT_EQ(fake.window.title, "kv528");
        fake.window.events->closeRequested();
    };
    EXPECT_EQ(runApplication(fake.platform), 0);
    EXPECT_TRUE(fake.window.comInitialised);
    EXPECT_TRUE(fake.window.quitRequested);
    EXPECT_TRUE(fake.window.windowDestroyed);
    EXPECT_FALSE(fake.window.timerRunning(kScreenTimerId));
}

// Windows may end the process as soon as the window has answered the end of
// the session, so the clean-up runs inside that notification, wherever the
// program is, and the process ends there; the message loop is not waited for.
TEST(SessionEnd, CleansUpAndEndsTheProcessInsideTheNotification) {
    const struct {
        const char* when;
        std::function<void(FakePlatform&)> inTheLoop;
    } cases[] = {
        {"on the panel", [](FakePlatform& fake) { fake.window.endSession(true); }},
        {"while capturing",
         [](FakePlatform& fake) {
             clickOn(fake, "btnScreen");
             fake.advance(2500);
             fake.window.endSession(true);
         }},
        {"while the exit question is open",
         [](FakePlatform& fake) {
             clickOn(fake, "btnScreen");
             fake.advance(1500);
             fake.window.answerBox = [&fake](const BoxCall&) {
                 fake.window.endSession(true);
                 return BoxResult::No;
             };
             fake.window.click(44 + 22, 9);  // the docked bar's exit button
         }},
        {"while the batch prompt is open",
         [](FakePlatform& fake) {
             fake.screen.picture.reset(160, 120);  // 120 captures, quickly
             clickOn(fake, "btnScreen");
             fake.window.answerBox = [&fake](const BoxCall& box) {
                 if (box.text == kBatchQuestion) {
                     fake.window.endSession(true);
                 }
                 return BoxResult::No;
             };
             fake.advance(120'000);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        FakePlatform fake;
        fake.window.onMessageLoop = [&] {
            c.inTheLoop(fake);
            ADD_FAILURE() << "the program went on after the end of the session";
        };
        try {
            runApplication(fake.platform);
            ADD_FAILURE() << "the application returned instead of ending the process";
        } catch (const FakeWindow::ProcessExit& exit) {
            EXPECT_EQ(exit.code, 0);
        }
        const auto ended = std::find(fake.log.begin(), fake.log.end(), "EndSession");
        const auto destroyed = std::find(ended, fake.log.end(), "DestroyWindow");
        EXPECT_NE(destroyed, fake.log.end()) << "the window was not destroyed inside the notification";
        const auto exited = std::find(destroyed, fake.log.end(), "ExitProcess 0");
        ASSERT_NE(exited, fake.log.end());
        // Windows' exit does not return; the fake's unwinds, and a cycle held
        // in the batch prompt only lets its screen go on the way out.
        for (auto after = std::next(exited); after != fake.log.end(); ++after) {
            EXPECT_TRUE(*after == "DeleteBitmap" || *after == "ReleaseDC") << "after the exit: " << *after;
        }
        EXPECT_FALSE(fake.window.quitRequested);
        EXPECT_FALSE(fake.window.timerRunning(kScreenTimerId));
        EXPECT_FALSE(fake.window.timerRunning(kHideTimerId));
    }
}

TEST(SessionEnd, ACancelledLogOffChangesNothing) {
    FakePlatform fake;
    std::size_t capturesBefore = 0;
    const auto captures = [&fake] { return captureFiles(fake).size(); };
    fake.window.onMessageLoop = [&] {
        clickOn(fake, "btnScreen");
        fake.advance(1500);
        capturesBefore = captures();
        fake.window.endSession(false);
        fake.advance(1000);
        EXPECT_FALSE(fake.window.windowDestroyed);
        EXPECT_FALSE(fake.window.quitRequested);
        EXPECT_EQ(captures(), capturesBefore + 1) << "capture stopped";
        fake.window.events->closeRequested();
    };
    EXPECT_EQ(runApplication(fake.platform), 0);
    EXPECT_EQ(capturesBefore, 1u);
    EXPECT_EQ(fake.countLog("ExitProcess 0"), 0u);
    EXPECT_TRUE(fake.window.windowDestroyed);
}

// Without its window the program cannot run: the default failure box says
// why (a half-made window is gone by then), no message loop runs, and the exit
// code is not 0.
TEST(WindowNotMade, TheFailureIsShownAndTheProgramEndsWithANonZeroCode) {
    const struct {
        const char* what;
        void (*fail)(FakePlatform&);
        const char* text;
    } cases[] = {
        {"the window", [](FakePlatform& p) { p.window.windowCreationFails = true; },
         "Unable to create the main window."},
        {"the path box", [](FakePlatform& p) { p.window.pathBoxCreationFails = true; },
         "Unable to create the path box."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fake;
        c.fail(fake);
        fake.window.onMessageLoop = [] { ADD_FAILURE() << "the message loop ran without a window"; };
        const int exitCode = runApplication(fake.platform);
        EXPECT_NE(exitCode, 0);
        EXPECT_EQ(exitCode, kNoWindowExitCode);
        ASSERT_EQ(fake.window.boxes.size(), 1u);
        const BoxCall& box = fake.window.boxes.front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, "kv528");
        EXPECT_EQ(box.buttons, BoxButtons::Ok);
        EXPECT_EQ(box.icon, BoxIcon::Error);
        EXPECT_FALSE(fake.window.windowShown);
        const auto boxAt = std::find(fake.log.begin(), fake.log.end(), "MessageBox " + box.text);
        if (fake.window.windowCreated) {
            EXPECT_NE(std::find(fake.log.begin(), boxAt, "DestroyWindow"), boxAt)
                << "the half-made window was still there under the box";
        }
    }
}

TEST_F(Startup, AFailureInCreationIsShownAndTheWindowStillShows) {
    fake.files.files[fake.files.system + "\\games_kv.dll"] = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    startProgram();
    ASSERT_FALSE(fake.window.boxes.empty());
    const BoxCall& box = fake.window.boxes.back();
    EXPECT_EQ(box.caption, "kv528");
    EXPECT_EQ(box.icon, BoxIcon::Error);
    EXPECT_EQ(box.buttons, BoxButtons::Ok);
    EXPECT_TRUE(fake.window.windowShown);
    EXPECT_EQ(window->ImgPngOne.picture->width(), 635);  // the built-in picture stays
}

}  // namespace
}  // namespace kv528::test
