#include <memory>

#include "capture/CaptureName.h"
#include "capture/CycleBuffers.h"
#include "files/Paths.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegEncoder.h"
#include "ui/Umain.h"

namespace kv528 {

namespace {
constexpr char kCaptureFailed[] = "请检查png文件是否存在？及保存路径是否正确？";
constexpr std::int32_t kBatchSize = 120;

}  // namespace

// One capture: any failure releases the cycle's objects, switches capture
// off, shows one fixed message and ends the program.
void TfrmMain::timerScreenTimer() {
    if (cycleBuffers_.size() <= static_cast<std::size_t>(cycleDepth_)) {
        cycleBuffers_.push_back(std::make_unique<CycleBuffers>());
    }
    CycleBuffers& buffers = *cycleBuffers_[static_cast<std::size_t>(cycleDepth_)];
    ++cycleDepth_;
    bool failed = false;
    try {
        runCaptureSteps(buffers);
    } catch (...) {
        failed = true;
    }
    --cycleDepth_;
    if (!failed) {
        return;
    }
    timerScreen.setEnabled(false);
    platform_.messageBox(BoxOwner::MainWindow, kCaptureFailed, "提示", BoxButtons::Ok,
                         BoxIcon::Error);
    terminate();
}

void TfrmMain::runCaptureSteps(CycleBuffers& buffers) {
    std::string saveDir = platform_.wideToAnsi(state_.SaveDir);
    if (!platform_.directoryExists(saveDir)) {
        platform_.CrFloder2006(state_.SaveDir);
        saveDir = platform_.wideToAnsi(state_.SaveDir);
    }

    const LocalDate date = platform_.localDate();
    const LocalTime time = platform_.localTime();

    const ScreenSize screen = platform_.screenSize();
    const std::unique_ptr<ScreenImage> screenImage = platform_.captureScreen(screen);

    const std::string path = joinPath(platform_, saveDir, captureFileName(date, time));
    writeBmpFile(screenImage->pixels(), screenImage->bitsPerPixel(),
                 buffers.bitmapFile);
    platform_.createFile(path)->write(buffers.bitmapFile);

    platform_.readFile(path, buffers.bitmapFile);
    // A 32-bit file is used where it was read; only a 24-bit one is copied
    // out into a bitmap of its own.
    BitmapView secondBitmap = bmpPixelsInPlace(buffers.bitmapFile);
    if (secondBitmap.empty()) {
        readBmpFile(buffers.bitmapFile, buffers.readBack);
        secondBitmap = buffers.readBack.view();
    }

    if (ImgPngOne.picture) {
        const Picture& watermark = *ImgPngOne.picture;
        const ScreenSize now = platform_.screenSize();
        const int x = (now.width - watermark.width()) / 2;  // truncates toward zero
        const int y = (now.height - watermark.height()) / 2;
        watermark.draw(secondBitmap, x, y);
    }

    {
        const std::unique_ptr<OutputFile> file = platform_.createFile(path);
        encodeCaptureJpeg(secondBitmap, buffers.jpegFile);
        file->write(buffers.jpegFile);
    }

    ++state_.CaptureCount;
    if (state_.CaptureCount % kBatchSize == 0) {
        runBatchPrompt();
    }
}

}  // namespace kv528
