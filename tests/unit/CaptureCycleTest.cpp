#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include "imaging/BmpFile.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegEncoder.h"
#include "imaging/PngPicture.h"
#include "imaging/PngReader.h"
#include "base/Failure.h"
#include "base/ScreenColours.h"
#include "tests/reference/BareJpeg.h"
#include "tests/unit/FailingAllocations.h"
#include "tests/unit/MainWindowFixture.h"

namespace kv528::test {
namespace {

// A watermark in one flat colour, so its place in a capture is easy to find.
std::shared_ptr<const Picture> flatPicture(int width, int height, Pixel colour) {
    return std::make_shared<OpaquePicture>(Bitmap(width, height, colour));
}

class ThrowingPicture final : public Picture {
public:
    int width() const override { return 10; }
    int height() const override { return 10; }
    void draw(BitmapView, int, int) const override { throw Failure("cannot draw"); }
};

// Draws nothing; remembers where it was asked to draw.
class PlacedPicture final : public Picture {
public:
    PlacedPicture(int width, int height) : width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    void draw(BitmapView, int left, int top) const override { placedAt = {left, top}; }
    mutable std::pair<int, int> placedAt{INT_MIN, INT_MIN};

private:
    int width_;
    int height_;
};

// Fails after it has drawn: whatever it drew must not reach the file.
class HalfDrawnPicture final : public Picture {
public:
    int width() const override { return 200; }
    int height() const override { return 100; }
    void draw(BitmapView target, int x, int y) const override {
        for (int row = 0; row < height(); ++row)
            for (int column = 0; column < width(); ++column)
                target.at(x + column, y + row) = Pixel{0, 0, 255, 0};
        throw Failure("cannot finish drawing");
    }
};

bool near(const Pixel& a, const Pixel& b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

class CaptureCycle : public MainWindowTest {
protected:
    void SetUp() override {
        paintTestPattern(fake.screen.picture);
        fake.clock.set(2024, 1, 31, 23, 59, 58);
        startProgram();
        fake.window.boxes.clear();  // the missing-watermark notice at start-up
    }
    std::string capturePath(const char* stamp) { return saveDir() + "\\kv528_" + stamp + ".jpg"; }
};

TEST_F(CaptureCycle, StartDocksTheBarHiddenAndTheFirstCaptureComesOneSecondLater) {
    pressStart();
    EXPECT_EQ(fake.window.windowLeft, 1024 - 88);
    EXPECT_EQ(fake.window.windowTop, -18);
    EXPECT_EQ(fake.window.clientWidth, 88);
    EXPECT_EQ(fake.window.clientHeight, 19);
    EXPECT_EQ(window->btnPause.left, 0);
    EXPECT_EQ(window->btnPause.width, 44);
    EXPECT_EQ(window->btnClose.left, 44);
    EXPECT_EQ(window->btnClose.width, 44);
    EXPECT_EQ(window->form().controlAt(10, 10), &window->btnPause);
    EXPECT_EQ(window->form().controlAt(80, 10), &window->btnClose);
    EXPECT_TRUE(window->timerScreen.enabled());
    EXPECT_FALSE(state.Paused);

    fake.advance(999);
    EXPECT_TRUE(captureFiles().empty());
    fake.advance(1);
    EXPECT_EQ(captureFiles(), std::vector<std::string>{capturePath("20240131235959")});
    EXPECT_EQ(state.CaptureCount, 1);
    fake.advance(1000);  // the day turns: the stamp follows the clock
    EXPECT_EQ(captureFiles().size(), 2u);
    EXPECT_TRUE(fake.files.files.count(capturePath("20240201000000")));
}

// The date and the time come from one reading of the clock: a capture read at
// 23:59:59.999 is named after that moment even when the clock has turned
// midnight before the name is made, and the next one after the new day.
TEST_F(CaptureCycle, TheStampIsOneReadingOfTheClockAlsoAtTheTurnOfTheDay) {
    fake.clock.set(2023, 12, 31, 23, 59, 58);
    fake.advance(999);
    pressStart();  // the first capture reads the clock at 23:59:59.999
    bool turned = false;
    fake.clock.afterReading = [&] {
        if (!turned) {
            turned = true;
            fake.advance(1);  // 00:00:00.000 on 1 January 2024
        }
    };
    fake.log.clear();
    fake.advance(1000);
    ASSERT_TRUE(turned);
    EXPECT_EQ(captureFiles(), std::vector<std::string>{saveDir() + "\\kv528_20231231235959.jpg"});
    fake.advance(1000);
    EXPECT_EQ(captureFiles(), (std::vector<std::string>{saveDir() + "\\kv528_20231231235959.jpg",
                                                        saveDir() + "\\kv528_20240101000000.jpg"}));
    EXPECT_EQ(state.CaptureCount, 2);
    EXPECT_EQ(fake.countLog("GetLocalTime"), 2u);  // once a capture
}

TEST_F(CaptureCycle, StepsRunInOrderAndTemporariesAreReleased) {
    pressStart();
    fake.log.clear();
    fake.advance(1000);
    const std::string path = capturePath("20240131235959");
    const std::vector<std::string> expected = {"DirectoryExists " + saveDir(),
                                               "GetLocalTime",
                                               "GetDC",
                                               "CreateBitmap",
                                               "BitBlt",
                                               "CreateFile " + path,
                                               "WriteFile " + path,
                                               "MapViewOfFile " + path,
                                               "UnmapViewOfFile " + path,
                                               "SetEndOfFile " + path + " 0",
                                               "WriteFile " + path,
                                               "DeleteBitmap",
                                               "ReleaseDC"};
    EXPECT_EQ(fake.log, expected);
    EXPECT_EQ(fake.screen.liveDCs, 0);
    EXPECT_EQ(fake.screen.liveBitmaps, 0);
}

// On a share or a removable drive the bitmap file is read into the cycle's
// buffer instead of mapped, and the capture comes out the same.
TEST(CaptureCycleReadBack, AFolderOffTheLocalDisksIsReadNotMappedAndCapturesTheSame) {
    std::vector<std::uint8_t> captures[2];
    for (const bool offLocalDisks : {false, true}) {
        ProgramSession run;
        paintTestPattern(run.fake.screen.picture);
        run.fake.clock.set(2024, 1, 31, 12, 0, 0);
        run.startProgram();
        run.fake.window.boxes.clear();  // the missing-watermark notice at start-up
        if (offLocalDisks) {
            run.fake.files.foldersOffLocalDisks.insert(run.saveDir());
        }
        run.pressStart();
        run.fake.log.clear();
        run.fake.advance(2000);
        const std::string path = run.saveDir() + "\\kv528_20240131120001.jpg";
        EXPECT_EQ(run.fake.countLog("MapViewOfFile " + path), offLocalDisks ? 0u : 1u);
        EXPECT_EQ(run.fake.countLog("ReadFile " + path), offLocalDisks ? 1u : 0u);
        EXPECT_EQ(run.state.CaptureCount, 2);
        EXPECT_TRUE(run.fake.window.boxes.empty());
        captures[offLocalDisks] = run.fake.files.files.at(path);
    }
    ASSERT_FALSE(captures[0].empty());
    EXPECT_EQ(captures[1], captures[0]);
}

// What someone looking at the capture path sees between the steps: the whole
// bitmap file, then an empty file while the JPEG is made, then the JPEG.
TEST_F(CaptureCycle, ThePathHoldsTheBitmapFileThenAnEmptyFileThenTheJpeg) {
    pressStart();
    std::vector<std::vector<std::uint8_t>> seen;
    fake.files.afterFileChange = [&](const std::string& path) { seen.push_back(fake.files.files.at(path)); };
    fake.advance(1000);
    const auto& capture = fake.files.files.at(capturePath("20240131235959"));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].size(), 54u + 1024 * 768 * 4);
    EXPECT_EQ(seen[0][0], 'B');
    EXPECT_EQ(seen[0][1], 'M');
    EXPECT_TRUE(seen[1].empty());
    EXPECT_TRUE(seen[2] == capture);
    ASSERT_GT(capture.size(), 2u);
    EXPECT_EQ(capture[0], 0xFF);
    EXPECT_EQ(capture[1], 0xD8);
}

// The picture built into the program, decoded from its file here.
Bitmap builtInWatermark() {
    std::ifstream in(std::string(KV528_SOURCE_DIR) + "/assets/pictures/watermark.jpg", std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    return decodeJpeg(file);
}

TEST_F(CaptureCycle, CaptureIsTheScreenWithTheBuiltInWatermarkOpaqueAtTheCentre) {
    pressStart();
    fake.advance(1000);
    const Bitmap capture = decodeJpeg(fake.files.files.at(capturePath("20240131235959")));
    ASSERT_EQ(capture.width(), 1024);
    ASSERT_EQ(capture.height(), 768);
    const Bitmap watermark = builtInWatermark();
    ASSERT_EQ(watermark.width(), 635);
    ASSERT_EQ(watermark.height(), 160);
    // 1024 × 768 with 635 × 160 gives (194, 304): the picture's every pixel
    // there, within what the JPEG encoding changes.
    long long error = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 635; ++x) {
            const Pixel& a = capture.at(194 + x, 304 + y);
            const Pixel& b = watermark.at(x, y);
            error += std::abs(a.blue - b.blue) + std::abs(a.green - b.green) + std::abs(a.red - b.red);
        }
    }
    EXPECT_LT(static_cast<double>(error) / (635.0 * 160.0 * 3.0), 3.0);
    // Around it, the screen.
    for (const auto& [x, y] : {std::pair{10, 10}, {193, 400}, {900, 700}, {500, 303 - 8}, {829 + 8, 400}}) {
        EXPECT_TRUE(near(capture.at(x, y), fake.screen.picture.at(x, y), 24)) << x << "," << y;
    }
}

TEST_F(CaptureCycle, WatermarkIsCentredWithTruncationAndClippedOnEverySide) {
    const Pixel red{0, 0, 255, 0};
    window->ImgPngOne.picture = flatPicture(1101, 801, red);  // X = -38, Y = -16
    pressStart();
    fake.advance(1000);
    const Bitmap capture = decodeJpeg(fake.files.files.at(capturePath("20240131235959")));
    for (const auto& [x, y] : {std::pair{0, 0}, {1023, 767}, {512, 384}, {0, 767}}) {
        EXPECT_TRUE(near(capture.at(x, y), red, 16)) << x << "," << y;
    }

    // A picture one pixel narrower than an odd difference: (1024 - 1) / 2 = 511.
    ProgramSession other;
    other.fake.screen.picture.reset(1024, 768, Pixel{0, 0, 0, 0});
    other.startProgram();
    other.window->ImgPngOne.picture = flatPicture(1, 1, Pixel{255, 255, 255, 0});
    other.window->timerScreenTimer();
    ASSERT_EQ(other.captureFiles().size(), 1u);
    const Bitmap small = decodeJpeg(other.fake.files.files.at(other.captureFiles()[0]));
    EXPECT_GT(small.at(511, 383).red, small.at(513, 383).red);
}

// Larger than the screen by an odd amount, the picture's place is the
// quotient truncated toward zero, not rounded down.
TEST_F(CaptureCycle, WatermarkLargerThanTheScreenStartsAtTheTruncatedQuotient) {
    const struct { int width, height, left, top; } cases[] = {{1101, 801, -38, -16}, {1025, 769, 0, 0}};
    for (const auto& c : cases) {
        const auto picture = std::make_shared<PlacedPicture>(c.width, c.height);
        window->ImgPngOne.picture = picture;
        window->timerScreenTimer();
        EXPECT_EQ(picture->placedAt, (std::pair{c.left, c.top})) << c.width << " x " << c.height;
    }
}

TEST_F(CaptureCycle, NoWatermarkWritesThePlainScreen) {
    window->ImgPngOne.picture.reset();
    pressStart();
    fake.advance(1000);
    const Bitmap capture = decodeJpeg(fake.files.files.at(capturePath("20240131235959")));
    EXPECT_TRUE(near(capture.at(512, 384), fake.screen.picture.at(512, 384), 24));
    EXPECT_EQ(state.CaptureCount, 1);
}

// The screen made smaller, in one direction or both, between the read of its
// size and the copy: the capture keeps the size read, the screen where the
// copy reaches, and white beyond it, not what the kept bitmap held from the
// capture before.
TEST_F(CaptureCycle, AScreenMadeSmallerBeforeTheCopyIsWhiteWhereTheCopyCannotReach) {
    window->ImgPngOne.picture.reset();
    pressStart();
    const Pixel white{255, 255, 255, 0};
    const ScreenSize smaller[] = {{900, 768}, {1024, 700}, {900, 700}};
    for (const ScreenSize& shrunk : smaller) {
        SCOPED_TRACE(std::to_string(shrunk.width) + " x " + std::to_string(shrunk.height));
        fake.screen.picture.reset(1024, 768);
        paintTestPattern(fake.screen.picture);
        fake.advance(1000);  // a whole capture first, into the kept bitmap
        fake.screen.beforeCopy = [&] {
            fake.screen.picture.reset(shrunk.width, shrunk.height);
            paintTestPattern(fake.screen.picture);
        };
        fake.advance(1000);
        fake.screen.beforeCopy = nullptr;
        const Bitmap capture = decodeJpeg(fake.files.files.at(captureFiles().back()));
        ASSERT_EQ(capture.width(), 1024);
        ASSERT_EQ(capture.height(), 768);
        for (const auto& [x, y] : {std::pair{0, 0}, {shrunk.width - 9, 100}, {300, shrunk.height - 9}}) {
            EXPECT_TRUE(near(capture.at(x, y), fake.screen.picture.at(x, y), 24)) << x << "," << y;
        }
        EXPECT_TRUE(near(capture.at(1023, 767), white, 8));
        if (shrunk.width < 1024) {
            EXPECT_TRUE(near(capture.at(shrunk.width + 8, 8), white, 8));
        }
        if (shrunk.height < 768) {
            EXPECT_TRUE(near(capture.at(8, shrunk.height + 8), white, 8));
        }
    }
}

// The sample watermark shipped with the program: a PNG with an alpha channel.
PngImage sampleWatermarkImage() {
    std::ifstream in(std::string(KV528_SOURCE_DIR) + "/assets/kv528.dll", std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    return readPng(file);
}

// The expected capture, drawn here without the program's drawing code: the
// screen, and at the centre the watermark, its pixels copied or blended by
// (s × a + d × (255 − a) + 255) div 256.
Bitmap expectedFrame(const Bitmap& screen, const PngImage* watermark, const Bitmap* opaque) {
    Bitmap frame = screen;
    const int width = watermark ? watermark->width : opaque ? opaque->width() : 0;
    const int height = watermark ? watermark->height : opaque ? opaque->height() : 0;
    const int left = (screen.width() - width) / 2;
    const int top = (screen.height() - height) / 2;
    const auto blend = [](int s, int d, int a) {
        return static_cast<std::uint8_t>((s * a + d * (255 - a) + 255) / 256);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Pixel& d = frame.at(left + x, top + y);
            if (opaque) {
                d = opaque->at(x, y);
                continue;
            }
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
            const Pixel& s = watermark->pixels[at];
            const int a = s.extra;
            d = Pixel{blend(s.blue, d.blue, a), blend(s.green, d.green, a), blend(s.red, d.red, a), d.extra};
        }
    }
    return frame;
}

// The test pattern in colours a screen of the depth shows as they are: at
// 16 bits five bits a channel (widened by repeating the top bits), at 8
// bits or fewer the entries of the fake screen's colour table.
void paintAtDepth(Bitmap& screen, int depth) {
    paintTestPattern(screen);
    const std::vector<Pixel> colours = screenColourTable(depth);
    const auto five = [](std::uint8_t value) {
        return static_cast<std::uint8_t>((value & 0xF8) | value >> 5);
    };
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            Pixel& p = screen.at(x, y);
            if (depth == 16) {
                p = Pixel{five(p.blue), five(p.green), five(p.red), 0};
            } else if (depth <= 8) {
                p = colours[static_cast<std::size_t>(x / 3 + y * 7) % colours.size()];
            }
        }
    }
}

// However the cycle gets from the screen to the JPEG, its bytes must be those
// of a bare libjpeg encode (RGB rows, the capture's settings) of the screen
// with the watermark at the centre.
TEST(CaptureCycleBytes, CaptureIsTheBareLibjpegEncodingOfScreenAndWatermark) {
    const PngImage png = sampleWatermarkImage();
    ASSERT_EQ(png.colourType, kPngTruecolourAlpha);
    const Bitmap flat(635, 160, Pixel{40, 90, 200, 0});
    const struct {
        const char* name;
        std::shared_ptr<const Picture> picture;
        const PngImage* png;
        const Bitmap* opaque;
    } watermarks[] = {
        {"sample PNG", std::make_shared<const PngPicture>(png), &png, nullptr},
        {"opaque picture", std::make_shared<OpaquePicture>(flat), nullptr, &flat},
        {"none", nullptr, nullptr, nullptr},
    };
    for (const int depth : {32, 24, 16, 8, 4, 1}) {
        for (const auto& watermark : watermarks) {
            if (depth < 24 && watermark.png == nullptr) {
                continue;  // below 24 bits the file's depth is what is new: one watermark will do
            }
            ProgramSession s;
            s.fake.screen.picture.reset(1023, 767);  // odd sizes: partial blocks and rows
            paintAtDepth(s.fake.screen.picture, depth);
            s.fake.screen.picture.at(5, 5).extra = 0x77;  // the fourth byte never reaches the file
            s.fake.screen.bitsPerPixel = depth;
            s.startProgram();
            s.window->ImgPngOne.picture = watermark.picture;
            s.window->timerScreenTimer();
            ASSERT_EQ(s.state.CaptureCount, 1) << depth;

            const std::vector<std::uint8_t> reference =
                reference::bareJpeg(expectedFrame(s.fake.screen.picture, watermark.png, watermark.opaque));
            const auto& written = s.fake.files.files.at(s.saveDir() + "\\kv528_20240131120000.jpg");
            EXPECT_TRUE(written == reference) << depth << " bits, watermark " << watermark.name << ": "
                                              << written.size() << " bytes against " << reference.size();
        }
    }
}

TEST_F(CaptureCycle, SaveFolderWithTrailingSeparatorGivesOneSeparator) {
    state.SaveDir.set("C:\\shots\\");
    fake.files.makeFolders("C:\\shots");
    window->timerScreenTimer();
    EXPECT_TRUE(fake.files.files.count("C:\\shots\\kv528_20240131235958.jpg"));
}

TEST_F(CaptureCycle, DeletedSaveFolderIsMadeAgainBeforeTheNextCapture) {
    pressStart();
    fake.advance(1000);
    fake.files.folders.erase(saveDir());
    for (auto it = fake.files.files.begin(); it != fake.files.files.end();) {
        it = it->first.rfind(saveDir(), 0) == 0 ? fake.files.files.erase(it) : std::next(it);
    }
    fake.advance(1000);
    EXPECT_EQ(fake.countLog("CrFloder2006 " + saveDir()), 2u);  // start-up and now
    EXPECT_EQ(captureFiles().size(), 1u);
    EXPECT_EQ(state.CaptureCount, 2);
}

// While the screen cannot be read (the lock screen, a UAC prompt) no file
// is written: no white picture under a capture's name, the count stays, the
// timer runs on and capture comes back by itself with the screen.
TEST_F(CaptureCycle, AScreenThatCannotBeReadGivesNoCaptureAndCaptureComesBackByItself) {
    pressStart();
    fake.advance(1000);
    ASSERT_EQ(captureFiles().size(), 1u);
    fake.screen.readable = false;
    fake.log.clear();
    fake.advance(3000);
    EXPECT_EQ(captureFiles().size(), 1u);
    EXPECT_EQ(state.CaptureCount, 1);
    EXPECT_TRUE(window->timerScreen.enabled());
    EXPECT_TRUE(fake.window.boxes.empty());
    EXPECT_EQ(fake.countLog("BitBlt fails"), 3u);
    EXPECT_EQ(fake.screen.liveDCs, 0);
    EXPECT_EQ(fake.screen.liveBitmaps, 0);
    for (const std::string& entry : fake.log) {
        EXPECT_EQ(entry.rfind("CreateFile", 0), std::string::npos) << entry;
    }

    fake.screen.readable = true;
    fake.advance(1000);
    EXPECT_EQ(captureFiles().size(), 2u);
    EXPECT_EQ(state.CaptureCount, 2);
    const Bitmap capture = decodeJpeg(fake.files.files.at(capturePath("20240201000003")));
    EXPECT_TRUE(near(capture.at(5, 5), fake.screen.picture.at(5, 5), 24));
}

// Every way capture stops lets the screen's read go (pause, the exit
// question, the batch prompt); captures themselves do not.
TEST_F(CaptureCycle, EveryStopOfCaptureLetsTheScreenReadGo) {
    pressStart();
    fake.advance(3000);
    EXPECT_EQ(fake.screen.captureStops, 0);
    clickPause();
    EXPECT_EQ(fake.screen.captureStops, 1);
    clickPause();
    fake.advance(1000);
    fake.window.answerBox = [](const BoxCall&) { return BoxResult::No; };
    clickExit();
    EXPECT_EQ(fake.screen.captureStops, 2);
    EXPECT_TRUE(window->timerScreen.enabled());
    state.CaptureCount = kBatchSize - 1;
    fake.advance(1000);  // the batch prompt, answered No
    EXPECT_EQ(fake.screen.captureStops, 3);
    EXPECT_FALSE(window->timerScreen.enabled());
}

TEST_F(CaptureCycle, TwoCapturesInOneSecondShareTheNameAndBothCount) {
    window->timerScreenTimer();
    fake.screen.picture.reset(1024, 768, Pixel{0, 0, 0, 0});
    window->timerScreenTimer();
    EXPECT_EQ(captureFiles().size(), 1u);
    EXPECT_EQ(state.CaptureCount, 2);
    const Bitmap capture = decodeJpeg(fake.files.files.at(capturePath("20240131235958")));
    EXPECT_TRUE(near(capture.at(5, 5), Pixel{0, 0, 0, 0}, 8));  // the later one replaced it
}

// The bitmap file the path holds for a moment is at the screen's depth, with
// the colour table at 8 bits or fewer, and holds the screen. (Read as it was
// written: the cycle fails at the watermark, so nothing is encoded, and the
// file goes with the failure.)
TEST(CaptureCycleBytes, TheBitmapFileIsAtTheScreensDepth) {
    struct Case {
        int depth;
        std::uint32_t pixelOffset;
        std::size_t fileBytes;
    };
    for (const Case c : {Case{32, 54, 54 + 1024u * 768 * 4}, Case{16, 54, 54 + 1024u * 768 * 2},
                         Case{8, 54 + 1024, 54 + 1024 + 1024u * 768}, Case{1, 54 + 8, 54 + 8 + 128u * 768}}) {
        ProgramSession s;
        FakePlatform& fake = s.fake;
        paintAtDepth(fake.screen.picture, c.depth);
        fake.screen.bitsPerPixel = c.depth;
        s.startProgram();
        s.window->ImgPngOne.picture = std::make_shared<ThrowingPicture>();
        fake.window.answerBox = [](const BoxCall&) { return BoxResult::Ok; };
        std::vector<std::uint8_t> file;
        fake.files.afterFileChange = [&](const std::string& path) {
            if (file.empty()) {
                file = fake.files.files.at(path);
            }
        };
        s.window->timerScreenTimer();
        ASSERT_TRUE(s.window->terminated()) << c.depth;
        EXPECT_TRUE(s.captureFiles().empty()) << c.depth;

        ASSERT_EQ(file.size(), c.fileBytes) << c.depth;
        const auto field = [&](std::size_t at, int bytes) {
            std::uint32_t value = 0;
            for (int i = bytes - 1; i >= 0; --i)
                value = value << 8 | file[at + static_cast<std::size_t>(i)];
            return value;
        };
        EXPECT_EQ(field(2, 4), c.fileBytes) << c.depth;
        EXPECT_EQ(field(10, 4), c.pixelOffset) << c.depth;
        EXPECT_EQ(field(28, 2), static_cast<std::uint32_t>(c.depth));
        const std::vector<Pixel> colours = screenColourTable(c.depth);
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const Pixel entry{file[54 + 4 * i], file[55 + 4 * i], file[56 + 4 * i], file[57 + 4 * i]};
            ASSERT_EQ(entry, colours[i]) << c.depth << " bits, colour " << i;
        }
        Bitmap back;
        readBmpFile(file, back);
        Bitmap expected = fake.screen.picture;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x)
                expected.at(x, y).extra = back.at(x, y).extra;
        }
        EXPECT_TRUE(back == expected) << c.depth << " bits: the file holds the screen";
    }
}

struct FailureCase {
    const char* name;
    void (*arrange)(FakePlatform&, TfrmMain&, const std::string& saveDir);
    // Whether the failed cycle had opened its file, which must be gone.
    enum { NeverOpened, Opened } file;
};

// Every failure shows the one message and ends the program; the file the
// failed capture opened is gone, and the captures before it stay whole.
TEST_F(CaptureCycle, EveryFailureEndsTheSameWayAndLeavesNoFileOfItsOwn) {
    const FailureCase cases[] = {
        {"folder cannot be made",
         [](FakePlatform& p, TfrmMain&, const std::string& dir) {
             p.files.folders.erase(dir);
             p.files.failingCreations.insert(dir);
         },
         FailureCase::NeverOpened},
        {"watermark cannot be drawn",
         [](FakePlatform&, TfrmMain& w, const std::string&) {
             w.ImgPngOne.picture = std::make_shared<ThrowingPicture>();
         },
         FailureCase::Opened},
        {"watermark drawn in part before its drawing fails",
         [](FakePlatform&, TfrmMain& w, const std::string&) {
             w.ImgPngOne.picture = std::make_shared<HalfDrawnPicture>();
         },
         FailureCase::Opened},
        {"encoder refuses the picture",
         [](FakePlatform& p, TfrmMain&, const std::string&) {
             p.screen.picture.reset(65501, 2);  // wider than a JPEG can be
             paintTestPattern(p.screen.picture);
         },
         FailureCase::Opened},
        {"disk full while writing the bitmap file",
         [](FakePlatform& p, TfrmMain&, const std::string&) { p.files.failWriteAfter = 1; },
         FailureCase::Opened},
        {"bitmap file read back longer than written",
         [](FakePlatform& p, TfrmMain&, const std::string&) {
             p.files.afterFileChange = [&p](const std::string& path) {
                 p.files.files.at(path).push_back(0);
                 p.files.afterFileChange = nullptr;
             };
         },
         FailureCase::Opened},
        {"capture name planted as a link to a file elsewhere",
         [](FakePlatform& p, TfrmMain&, const std::string& dir) {
             p.files.files["C:\\Users\\player\\Documents\\notes.txt"] = {'n', 'o', 't', 'e', 's'};
             p.files.links[dir + "\\kv528_20240131120002.jpg"] = "C:\\Users\\player\\Documents\\notes.txt";
         },
         FailureCase::NeverOpened},
        {"save folder on a share that went away before the read-back",
         [](FakePlatform& p, TfrmMain&, const std::string& dir) {
             p.files.foldersOffLocalDisks.insert(dir);
             p.files.sharesGone = true;
         },
         FailureCase::Opened},
        {"disk full while writing the JPEG",
         [](FakePlatform& p, TfrmMain&, const std::string&) { p.files.failWriteAfter = 2; },
         FailureCase::Opened},
    };
    for (const FailureCase& c : cases) {
        ProgramSession run;
        FakePlatform& p = run.fake;
        paintTestPattern(p.screen.picture);
        run.startProgram();
        p.window.boxes.clear();
        const std::string dir = run.saveDir();
        clickOn(p, "btnScreen");
        p.advance(1000);
        const std::string earlier = dir + "\\kv528_20240131120001.jpg";
        ASSERT_EQ(run.captureFiles(), std::vector<std::string>{earlier}) << c.name;
        const std::vector<std::uint8_t> earlierBytes = p.files.files.at(earlier);

        c.arrange(p, *run.window, dir);
        bool timerWasOffAtTheBox = false;
        p.window.answerBox = [&](const BoxCall&) {
            timerWasOffAtTheBox = !p.window.timerRunning(kScreenTimerId);
            p.advance(5000);  // the box stays open for several periods
            return BoxResult::Ok;
        };
        p.log.clear();
        p.advance(1000);

        ASSERT_EQ(p.window.boxes.size(), 1u) << c.name;
        EXPECT_EQ(p.window.boxes[0].text, kCaptureFailed);
        EXPECT_EQ(p.window.boxes[0].caption, "提示");
        EXPECT_EQ(p.window.boxes[0].buttons, BoxButtons::Ok);
        EXPECT_EQ(p.window.boxes[0].icon, BoxIcon::Error);
        EXPECT_EQ(p.window.boxes[0].owner, BoxOwner::MainWindow);
        EXPECT_TRUE(timerWasOffAtTheBox) << c.name;
        EXPECT_TRUE(p.window.quitRequested) << c.name;
        EXPECT_EQ(run.state.CaptureCount, 1) << c.name;
        EXPECT_EQ(p.screen.liveDCs, 0) << c.name;
        EXPECT_EQ(p.screen.liveBitmaps, 0) << c.name;

        const std::string path = dir + "\\kv528_20240131120002.jpg";
        for (const auto& [link, target] : p.files.links) {
            EXPECT_EQ(p.files.files.at(target), (std::vector<std::uint8_t>{'n', 'o', 't', 'e', 's'}))
                << c.name << ": the file a link leads to is untouched";
        }
        EXPECT_FALSE(p.files.files.count(path)) << c.name << ": the failed capture left a file";
        EXPECT_EQ(run.captureFiles(), std::vector<std::string>{earlier}) << c.name;
        EXPECT_TRUE(p.files.files.at(earlier) == earlierBytes)
            << c.name << ": the earlier capture is untouched";
        // Removed through its own handle, not by name, and only when it was opened.
        EXPECT_EQ(p.countLog("SetFileInformationByHandle " + path + " delete"),
                  c.file == FailureCase::Opened ? 1u : 0u)
            << c.name;
    }
}

// Two captures in one second share a name and the later replaces the
// earlier from the moment it empties the file; when the later one fails, the
// name holds neither: the earlier's bytes were given up, and the later's are
// no picture.
TEST_F(CaptureCycle, ALaterCaptureOfTheSameSecondThatFailsLeavesNoFileUnderTheName) {
    window->timerScreenTimer();
    ASSERT_EQ(captureFiles(), std::vector<std::string>{capturePath("20240131235958")});
    window->ImgPngOne.picture = std::make_shared<ThrowingPicture>();
    fake.window.answerBox = [](const BoxCall&) { return BoxResult::Ok; };
    window->timerScreenTimer();
    EXPECT_TRUE(window->terminated());
    EXPECT_TRUE(captureFiles().empty());
    EXPECT_EQ(state.CaptureCount, 1);
}

// Memory that runs out anywhere in a cycle, from its very first allocation
// (the buffers a cycle of its depth keeps) to the screen-sized ones, ends as
// every failure of a cycle does.
TEST(CaptureCycleMemory, RunningOutOfMemoryAnywhereInACycleEndsWithTheFixedMessage) {
    const struct {
        const char* where;
        FailingAllocations (*arm)();
    } cases[] = {
        {"the cycle's first allocation", [] { return FailingAllocations::next(); }},
        {"a screen-sized buffer", [] { return FailingAllocations::largerThan(1u << 20); }},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        paintTestPattern(fake.screen.picture);
        ProgramState state{fake.codePage, fake.files, fake.files};
        const auto window = kv528::startProgram(fake.platform, state);
        fake.window.boxes.clear();
        fake.window.answerBox = [](const BoxCall&) { return BoxResult::Ok; };
        {
            const FailingAllocations failing = c.arm();
            EXPECT_NO_THROW(window->timerScreenTimer()) << c.where;
            EXPECT_EQ(failing.failed(), 1u) << c.where;
        }
        ASSERT_EQ(fake.window.boxes.size(), 1u) << c.where;
        EXPECT_EQ(fake.window.boxes[0].text, kCaptureFailed) << c.where;
        EXPECT_EQ(fake.window.boxes[0].icon, BoxIcon::Error) << c.where;
        EXPECT_TRUE(window->terminated()) << c.where;
        EXPECT_EQ(state.CaptureCount, 0) << c.where;
        EXPECT_EQ(fake.screen.liveDCs, 0) << c.where;
        EXPECT_EQ(fake.screen.liveBitmaps, 0) << c.where;
    }
}

}  // namespace
}  // namespace kv528::test
