// The window at screen densities other than 96 pixels per inch: the scaling
// rule, the geometry of the panel and the bar, the pictures chosen, and a
// density change while the program runs.

#include <gtest/gtest.h>

#include "imaging/JpegDecoder.h"
#include "imaging/Resample.h"
#include "tests/unit/MainWindowFixture.h"
#include "ui/BuiltinPictures.h"
#include "ui/Density.h"

namespace kv528::test {
namespace {

TEST(Density, LengthsRoundToTheNearestPixelHalvesAwayFromZero) {
    struct Case {
        int length;
        int dpi;
        int scaled;
    };
    const Case cases[] = {
        {400, 96, 400},  {141, 96, 141}, {-18, 96, -18},                // 96 is the table itself
        {141, 120, 176},                                                // 176.25
        {141, 144, 212}, {19, 144, 29},                                 // 211.5 and 28.5: halves go up
        {11, 168, 19},                                                  // 19.25
        {21, 168, 37},                                                  // 36.75
        {-3, 144, -5},                                                  // -4.5: away from zero
        {0, 192, 0},     {1, 144, 2},    {1, 120, 1},    {44, 72, 33},  // below 96 too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaledLength(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
    }
}

// The geometry a user sees at the common densities, on a 1920 × 1080 screen.
struct Geometry {
    int dpi;
    ScreenSize panel;
    int panelLeft;
    int panelTop;
    Rect startButton;
    Rect pathBox;
    int pathFont;
    ScreenSize bar;
    int barLeft;
    int hiddenTop;
};

const Geometry kGeometries[] = {
    {96, {400, 141}, 760, 469, {298, 58, 83, 21}, {99, 106, 217, 18}, 11, {88, 19}, 1832, -18},
    {120, {500, 176}, 710, 452, {373, 73, 104, 26}, {124, 133, 271, 23}, 14, {110, 24}, 1810, -23},
    {144, {600, 212}, 660, 434, {447, 87, 125, 32}, {149, 159, 326, 27}, 17, {132, 29}, 1788, -28},
    {168, {700, 247}, 610, 416, {522, 102, 145, 37}, {173, 186, 380, 32}, 19, {154, 33}, 1766, -32},
    {192, {800, 282}, 560, 399, {596, 116, 166, 42}, {198, 212, 434, 36}, 22, {176, 38}, 1744, -37},
};

Rect placeOf(const Control& control) { return {control.left, control.top, control.width, control.height}; }

struct DensitySession : ProgramSession {
    explicit DensitySession(int dpi) {
        fake.screen.picture.reset(1920, 1080);
        fake.screen.dpi = dpi;
        startProgram();
    }
    Rect place() const {
        return {fake.window.windowLeft, fake.window.windowTop, fake.window.clientWidth,
                fake.window.clientHeight};
    }
    void overPause() { fake.window.moveMouse(centreX(window->btnPause), window->btnPause.height - 1); }
};

TEST(DensityGeometry, PanelControlsAndBarScaleWithTheScreen) {
    for (const Geometry& g : kGeometries) {
        SCOPED_TRACE(g.dpi);
        DensitySession s(g.dpi);
        EXPECT_EQ(s.place(), (Rect{g.panelLeft, g.panelTop, g.panel.width, g.panel.height}));
        EXPECT_EQ(placeOf(s.window->btnScreen), g.startButton);
        EXPECT_EQ(s.fake.window.pathBoxPlace, g.pathBox);
        EXPECT_EQ(s.fake.window.pathBoxFontHeight, g.pathFont);
        // The background covers all but the last rows of the panel, and the
        // bar's buttons lie below it.
        EXPECT_EQ(placeOf(s.window->Image1), (Rect{0, 0, g.panel.width, scaledLength(140, g.dpi)}));
        EXPECT_GE(s.window->btnPause.top, g.panel.height);
        // The watermark holder keeps the built-in picture's own size.
        EXPECT_EQ(s.window->ImgPngOne.picture->width(), 635);
        EXPECT_EQ(s.window->ImgPngOne.picture->height(), 160);

        // A click near the start button's scaled bottom-right corner is on it.
        s.fake.window.click(g.startButton.right() - 1, g.startButton.bottom() - 1);
        ASSERT_TRUE(s.window->timerScreen.enabled());
        EXPECT_EQ(s.place(), (Rect{g.barLeft, g.hiddenTop, g.bar.width, g.bar.height}));
        EXPECT_EQ(s.fake.window.windowTop + s.fake.window.clientHeight, 1)
            << "one row of the hidden bar on the screen";
        EXPECT_EQ(placeOf(s.window->btnPause), (Rect{0, 0, g.bar.width / 2, g.bar.height}));
        EXPECT_EQ(placeOf(s.window->btnClose), (Rect{g.bar.width / 2, 0, g.bar.width / 2, g.bar.height}));

        s.fake.window.leaveWindow();
        s.overPause();
        EXPECT_EQ(s.place(), (Rect{g.barLeft, 0, g.bar.width, g.bar.height}));
        s.fake.window.leaveWindow();
        s.fake.advance(300);
        EXPECT_EQ(s.place(), (Rect{g.barLeft, g.hiddenTop, g.bar.width, g.bar.height}));
    }
}

// A screen that reports a density no monitor has (a virtual display, a
// remote session, a driver's own number) gets the window at the nearest
// density a monitor can have: never smaller than the table, never beyond
// 500 %.
TEST(DensityGeometry, AStartAtADensityNoMonitorHasTakesTheNearestOne) {
    const std::pair<int, int> cases[] = {{72, 96}, {95, 96}, {0, 96},    {-96, 96},
                                         {96, 96}, {97, 97}, {480, 480}, {481, 480}};
    for (const auto& [reported, laidOut] : cases) {
        SCOPED_TRACE(reported);
        DensitySession s(reported);
        EXPECT_EQ(s.window->dpi(), laidOut);
        EXPECT_EQ(s.fake.window.clientWidth, scaledLength(400, laidOut));
        EXPECT_EQ(s.fake.window.clientHeight, scaledLength(141, laidOut));
        EXPECT_EQ(placeOf(s.window->btnScreen), scaledRect(layout::place("btnScreen").rect, laidOut));
    }
}

TEST(DensityGeometry, AClickAtTheUnscaledPlaceMissesAScaledButton) {
    DensitySession s(192);
    const Rect unscaled = layout::place("btnScreen").rect;
    s.fake.window.click(unscaled.centreX(), unscaled.centreY());
    EXPECT_FALSE(s.window->timerScreen.enabled());
}

TEST(DensityPictures, EachDensityTakesItsOwnSetOrTheNextLarger) {
    const std::pair<int, int> cases[] = {{72, 100},  {96, 100},  {97, 125},  {120, 125}, {121, 150},
                                         {144, 150}, {168, 175}, {192, 200}, {288, 200}};
    for (const auto& [dpi, set] : cases) {
        EXPECT_EQ(pictureSetFor(dpi), set) << dpi;
    }
}

// Every picture control shows a picture exactly its size, at the drawn
// densities and between them, and the pause button switches between the
// image list's two pictures.
TEST(DensityPictures, PicturesFitTheirControlsAndThePauseButtonSwitches) {
    for (const int dpi : {96, 108, 120, 144, 168, 192, 240}) {
        SCOPED_TRACE(dpi);
        DensitySession s(dpi);
        for (const Control* control : {&s.window->Image1, &s.window->ImgClose, &s.window->ImgHelp,
                                       &s.window->ImgMin, &s.window->btnScreen, &s.window->imgSavePath,
                                       &s.window->ImgWeb, &s.window->btnClose, &s.window->btnPause}) {
            ASSERT_TRUE(control->picture);
            EXPECT_EQ(control->picture->width(), control->width);
            EXPECT_EQ(control->picture->height(), control->height);
        }
        const int w = s.window->btnPause.width;
        const int h = s.window->btnPause.height;
        const Bitmap listPause = builtinPixels("list_pause.bmp", dpi, w, h);
        const Bitmap listStart = builtinPixels("list_start.bmp", dpi, w, h);
        // Pure white would be a hole through which the other face shows.
        for (const Bitmap* picture : {&listPause, &listStart}) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    ASSERT_NE(picture->at(x, y), kWhite) << x << ", " << y;
                }
            }
        }
        s.pressStart();
        EXPECT_EQ(s.window->pauseButtonPixels(), builtinPixels("pause.bmp", dpi, w, h));
        s.clickPause();
        EXPECT_EQ(s.window->pauseButtonPixels(), listStart);
        s.clickPause();
        EXPECT_EQ(s.window->pauseButtonPixels(), listPause);
    }
}

TEST(DensityPictures, ABetweenDensityMakesTheNextLargerSetSmaller) {
    // 108 pixels per inch lies between the 100 and 125 sets.
    DensitySession s(108);
    const Bitmap drawn = builtinPixels("banner.jpg", 120, scaledLength(258, 120), scaledLength(66, 120));
    const Bitmap expected = resampled(drawn, scaledLength(258, 108), scaledLength(66, 108));
    const auto* shown = dynamic_cast<const OpaquePicture*>(s.window->ImgWeb.picture.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixels(), expected);
}

// --- a density change while running ---

struct Change {
    const char* shape;
    void (*arrange)(DensitySession&);
    // The window's place at 144 pixels per inch afterwards.
    Rect after;
};

TEST(DensityChange, TheWindowIsLaidOutAgainInTheShapeItHas) {
    const Change changes[] = {
        {"panel", [](DensitySession&) {}, {660, 434, 600, 212}},
        {"bar hidden",
         [](DensitySession& s) {
             s.pressStart();
             s.fake.window.leaveWindow();
         },
         {1788, -28, 132, 29}},
        {"bar shown",
         [](DensitySession& s) {
             s.pressStart();
             s.fake.window.leaveWindow();
             s.overPause();
         },
         {1788, 0, 132, 29}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.shape);
        DensitySession s(96);
        c.arrange(s);
        s.fake.screen.changeDensity(144);
        EXPECT_EQ(s.window->dpi(), 144);
        EXPECT_EQ(s.place(), c.after);
        EXPECT_EQ(s.fake.window.pathBoxPlace, (Rect{149, 159, 326, 27}));
        EXPECT_EQ(s.fake.window.pathBoxFontHeight, 17);
        EXPECT_EQ(s.window->ImgWeb.picture->width(), s.window->ImgWeb.width);
        EXPECT_EQ(s.window->ImgWeb.width, 387);
        EXPECT_EQ(s.window->btnPause.picture->width() + s.window->btnClose.picture->width(), 132);

        // Back to 96: exactly the place it had there.
        s.fake.screen.changeDensity(96);
        DensitySession fresh(96);
        c.arrange(fresh);
        EXPECT_EQ(s.place(), fresh.place());
        EXPECT_EQ(s.window->pauseButtonPixels(), fresh.window->pauseButtonPixels());
    }
}

// 96 to 98 pixels per inch (102 %): each bar button grows from 44 to 45
// pixels while the bar's height stays 19, so the window must take the new
// width by itself, and the pause picture must show whole beside the exit
// button.
TEST(DensityChange, ABarThatOnlyWidensTakesItsNewWidth) {
    DensitySession s(96);
    s.pressStart();
    s.fake.window.leaveWindow();
    s.fake.screen.changeDensity(98);
    EXPECT_EQ(s.place(), (Rect{1830, -18, 90, 19}));
    EXPECT_EQ(placeOf(s.window->btnPause), (Rect{0, 0, 45, 19}));
    EXPECT_EQ(placeOf(s.window->btnClose), (Rect{45, 0, 45, 19}));
    EXPECT_EQ(s.window->pauseButtonPixels(), builtinPixels("list_pause.bmp", 98, 45, 19));
}

// Any program can post the window a density change: one that no monitor has
// leaves the window as it is, in either shape.
TEST(DensityChange, ADensityNoMonitorHasIsIgnored) {
    for (const bool bar : {false, true}) {
        DensitySession s(144);
        if (bar) {
            s.pressStart();
        }
        const Rect before = s.place();
        for (const int dpi : {0, -96, 95, 481, 960, 65535}) {
            SCOPED_TRACE(dpi);
            s.fake.window.events->densityChanged(dpi);
            EXPECT_EQ(s.window->dpi(), 144);
            EXPECT_EQ(s.place(), before);
        }
        s.fake.window.events->densityChanged(480);
        EXPECT_EQ(s.window->dpi(), 480) << "the densest a monitor can be is taken";
    }
}

TEST(DensityChange, TimersAndCapturesGoOnUndisturbed) {
    DensitySession s(96);
    s.pressStart();
    s.fake.window.leaveWindow();
    s.overPause();
    s.fake.window.leaveWindow();  // the hide is pending
    s.fake.advance(200);
    s.fake.screen.changeDensity(192);
    EXPECT_TRUE(s.window->TimerHide.enabled());
    EXPECT_EQ(s.fake.window.windowTop, 0);
    s.fake.advance(99);
    EXPECT_EQ(s.fake.window.windowTop, 0);
    s.fake.advance(1);  // 300 ms after the leave, as without the change
    EXPECT_EQ(s.place(), (Rect{1744, -37, 176, 38}));

    s.fake.advance(699);
    EXPECT_TRUE(s.captureFiles().empty());
    s.fake.advance(1);  // 1000 ms after the start
    EXPECT_EQ(s.captureFiles().size(), 1u);
    s.fake.screen.changeDensity(120);
    s.fake.advance(1000);
    EXPECT_EQ(s.captureFiles().size(), 2u);
    EXPECT_EQ(s.state.CaptureCount, 2);
    // The capture is the whole screen, not a scaled one.
    const std::vector<std::uint8_t>& file = s.fake.files.files.at(s.captureFiles().back());
    const Bitmap decoded = decodeJpeg(file);
    EXPECT_EQ(decoded.width(), 1920);
    EXPECT_EQ(decoded.height(), 1080);
}

TEST(DensityChange, APausedBarKeepsItsStartFace) {
    DensitySession s(96);
    s.pressStart();
    s.clickPause();
    ASSERT_TRUE(s.state.Paused);
    s.fake.screen.changeDensity(168);
    const int w = s.window->btnPause.width;
    const int h = s.window->btnPause.height;
    EXPECT_EQ(w, 77);
    EXPECT_EQ(s.window->pauseButtonPixels(), builtinPixels("list_start.bmp", 168, w, h));
    EXPECT_FALSE(s.window->timerScreen.enabled());
    s.clickPause();
    EXPECT_EQ(s.window->pauseButtonPixels(), builtinPixels("list_pause.bmp", 168, w, h));
    EXPECT_TRUE(s.window->timerScreen.enabled());
}

}  // namespace
}  // namespace kv528::test
