// A display change while the program runs (a new size, a new primary screen,
// a rotation): the window places itself again in the shape it has, and
// nothing else changes.

#include <gtest/gtest.h>

#include "imaging/JpegDecoder.h"
#include "tests/unit/MainWindowFixture.h"
#include "ui/BuiltinPictures.h"

namespace kv528::test {
namespace {

struct DisplaySession : ProgramSession {
    DisplaySession() {
        fake.screen.picture.reset(1280, 1024);
        startProgram();
    }
    Rect place() const {
        return {fake.window.windowLeft, fake.window.windowTop, fake.window.clientWidth,
                fake.window.clientHeight};
    }
    void overPause() { fake.window.moveMouse(centreX(window->btnPause), window->btnPause.height - 1); }
    void changeDisplay(int width, int height) {
        fake.screen.changeDisplay(Bitmap(width, height, Pixel{9, 99, 199, 0}));
    }
};

struct Shape {
    const char* name;
    void (*arrange)(DisplaySession&);
    bool bar;
    bool shown;
};

const Shape kShapes[] = {
    {"panel", [](DisplaySession&) {}, false, false},
    {"running on the panel",
     [](DisplaySession& s) {
         clickOn(s.fake, "ImgClose");  // the exit question, answered No
     },
     false, false},
    {"bar hidden",
     [](DisplaySession& s) {
         s.pressStart();
         s.fake.window.leaveWindow();
     },
     true, false},
    {"bar shown",
     [](DisplaySession& s) {
         s.pressStart();
         s.overPause();
     },
     true, true},
    {"paused bar shown",
     [](DisplaySession& s) {
         s.pressStart();
         s.clickPause();
     },
     true, true},
};

const ScreenSize kDisplays[] = {{800, 600}, {2560, 1440}, {1024, 1280} /* turned on its side */, {1280, 720}};

TEST(DisplayChange, TheWindowIsPlacedAgainOnTheNewScreenInTheShapeItHas) {
    for (const Shape& shape : kShapes) {
        for (const ScreenSize& display : kDisplays) {
            SCOPED_TRACE(std::string(shape.name) + " to " + std::to_string(display.width) + " x " +
                         std::to_string(display.height));
            DisplaySession s;
            shape.arrange(s);
            const bool timerOn = s.window->timerScreen.enabled();
            const bool paused = s.state.Paused;
            const Bitmap pauseFace = s.window->pauseButtonPixels();
            const Rect pathBox = s.fake.window.pathBoxPlace;

            s.changeDisplay(display.width, display.height);

            const Rect expected = shape.bar
                                      ? Rect{display.width - 88, shape.shown ? 0 : -18, 88, 19}
                                      : Rect{(display.width - 400) / 2, (display.height - 141) / 2, 400, 141};
            EXPECT_EQ(s.place(), expected);
            EXPECT_EQ(s.window->timerScreen.enabled(), timerOn);
            EXPECT_EQ(s.state.Paused, paused);
            EXPECT_EQ(s.window->pauseButtonPixels(), pauseFace);
            EXPECT_EQ(s.fake.window.pathBoxPlace, pathBox);
            EXPECT_EQ(s.window->dpi(), 96);
        }
    }
}

// The hidden bar's one row is at the new top-right corner: a pointer there
// shows the bar there, and a leave hides it there again.
TEST(DisplayChange, TheBarShowsAndHidesAtTheNewCorner) {
    DisplaySession s;
    s.pressStart();
    s.changeDisplay(800, 600);
    s.overPause();
    EXPECT_EQ(s.place(), (Rect{800 - 88, 0, 88, 19}));
    s.fake.window.leaveWindow();
    s.fake.advance(300);
    EXPECT_EQ(s.place(), (Rect{800 - 88, -18, 88, 19}));
}

TEST(DisplayChange, ANewPrimaryScreenOfAnotherDensityScalesTheWindow) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        DisplaySession s;
        shape.arrange(s);
        s.fake.screen.dpi = 144;
        s.changeDisplay(1920, 1080);
        EXPECT_EQ(s.window->dpi(), 144);
        const Rect expected =
            shape.bar ? Rect{1920 - 132, shape.shown ? 0 : -28, 132, 29} : Rect{660, 434, 600, 212};
        EXPECT_EQ(s.place(), expected);
        EXPECT_EQ(s.fake.window.pathBoxFontHeight, 17);
        if (shape.bar) {
            const char* face = s.state.Paused ? "list_start.bmp" : "list_pause.bmp";
            EXPECT_EQ(s.window->pauseButtonPixels(), builtinPixels(face, 144, 66, 29));
        }
    }
}

TEST(DisplayChange, TimersRunOnAndCapturesTakeTheNewSize) {
    DisplaySession s;
    s.pressStart();
    s.overPause();
    s.fake.window.leaveWindow();  // the hide is pending
    s.fake.advance(200);
    s.changeDisplay(1024, 768);
    EXPECT_TRUE(s.window->TimerHide.enabled());
    EXPECT_EQ(s.place(), (Rect{1024 - 88, 0, 88, 19}));
    s.fake.advance(100);  // 300 ms after the leave, as without the change
    EXPECT_EQ(s.place(), (Rect{1024 - 88, -18, 88, 19}));

    s.fake.advance(700);  // 1000 ms after the start
    ASSERT_EQ(s.captureFiles().size(), 1u);
    EXPECT_EQ(s.state.CaptureCount, 1);
    const Bitmap first = decodeJpeg(s.fake.files.files.at(s.captureFiles().back()));
    EXPECT_EQ(first.width(), 1024);
    EXPECT_EQ(first.height(), 768);

    s.changeDisplay(1600, 900);
    s.fake.advance(1000);
    ASSERT_EQ(s.state.CaptureCount, 2);
    const Bitmap second = decodeJpeg(s.fake.files.files.at(s.captureFiles().back()));
    EXPECT_EQ(second.width(), 1600);
    EXPECT_EQ(second.height(), 900);
}

}  // namespace
}  // namespace kv528::test
