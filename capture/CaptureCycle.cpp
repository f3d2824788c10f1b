#include "capture/CaptureCycle.h"

#include <exception>
#include <span>

#include "capture/CaptureControls.h"
#include "capture/CaptureName.h"
#include "base/Failure.h"
#include "capture/PauseAndQuestions.h"
#include "capture/ProgramState.h"
#include "files/Paths.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegEncoder.h"
#include "imaging/Picture.h"
#include "platform/Boxes.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Screen.h"

namespace kv528 {

namespace {
constexpr char kCaptureFailed[] = "请检查png文件是否存在？及保存路径是否正确？";

// What a failed capture wrote is never left under its name: not the bitmap
// file, whole or in part (a BMP under a .jpg name, up to tens of megabytes of
// a full disk's last space), nor an empty file or a JPEG cut short. The file
// goes through its own handle, after the view of it, which lives in an
// inner scope; an earlier capture of the same second, which this one had
// already emptied to replace it, is gone with it.
class GivenUpUnlessWritten {
public:
    explicit GivenUpUnlessWritten(ReadWriteFile& file) : file_(file) {}
    ~GivenUpUnlessWritten() {
        if (written_) {
            return;
        }
        try {
            file_.discard();
        } catch (const std::exception&) {
            // The failure that ends the cycle is the one it reports.
        }
    }
    GivenUpUnlessWritten(const GivenUpUnlessWritten&) = delete;
    GivenUpUnlessWritten& operator=(const GivenUpUnlessWritten&) = delete;
    void written() { written_ = true; }

private:
    ReadWriteFile& file_;
    bool written_ = false;
};
}  // namespace

// Any failure releases the cycle's objects, switches capture off, shows one
// fixed message and ends the program. Only failures: whatever else unwinds
// through here (the end of the process, with the window already gone) goes
// on past the cycle untouched.
void CaptureCycle::run() {
    try {
        runSteps(buffers_);
        return;
    } catch (const std::exception&) {
    }
    controls_.switchCaptureTimer(false);
    services_.boxes.messageBox(BoxOwner::MainWindow, kCaptureFailed, kNoticeCaption, BoxButtons::Ok,
                               BoxIcon::Error);
    controls_.endProgram();
}

void CaptureCycle::runSteps(CycleBuffers& buffers) {
    state_.SaveDir.makeIfMissing();
    const std::string saveDir = state_.SaveDir.ansi();

    // One reading: the date and the time of one moment, also at midnight.
    const LocalDateTime stamp = services_.clock.localDateTime();

    const std::unique_ptr<ScreenImage> screen = services_.screen.captureScreen(services_.screen.screenSize());
    if (!screen) {
        // A screen that could not be read (the secure desktop while the
        // player is away) gives no file: a capture named after this second
        // that did not show the screen would be a wrong one. The count stays,
        // the timer runs on, and the capture comes back with the screen.
        return;
    }

    const std::string path = joinPath(services_.codePage, saveDir, captureFileName(stamp));
    {
        // One handle from the bitmap file to the JPEG: the path cannot be
        // taken by another file in between, and the bitmap file, emptied
        // before it is closed, need not reach the disk.
        const std::unique_ptr<ReadWriteFile> file = services_.files.createReadWriteFile(path);
        GivenUpUnlessWritten capture(*file);
        // The screen bitmap lies in its memory as the file's pixels: with
        // the headers in front of them the file is written as it is.
        const std::span<std::uint8_t> bitmapFile = screen->fileImage();
        writeBmpHeaders(bitmapFile, screen->layout());
        file->write(bitmapFile);

        {
            // The second bitmap is the file read back, on a local disk
            // through a copy-on-write view: its pages come from the file,
            // only those the watermark covers are copied, and the file keeps
            // the plain screen. The view must go before the file can be
            // emptied, so the JPEG is encoded first: until it is written the
            // path holds the bitmap file.
            const std::unique_ptr<FileView> view = file->readBack(buffers.bitmapFile);
            const std::span<std::uint8_t> readBack = view->bytes();
            if (readBack.size() != bitmapFile.size()) {
                throw Failure("The bitmap file read back is not the size written");
            }
            // A 32-bit file is used where it lies; a file of another depth is
            // copied out into a 32-bit bitmap of its own.
            BitmapView secondBitmap = bmpPixelsInPlace(readBack);
            if (secondBitmap.empty()) {
                readBmpFile(readBack, buffers.readBack);
                secondBitmap = buffers.readBack.view();
            }

            if (watermark_) {
                const Picture& watermark = *watermark_;
                const ScreenSize now = services_.screen.screenSize();
                const int x = (now.width - watermark.width()) / 2;  // truncates toward zero
                const int y = (now.height - watermark.height()) / 2;
                watermark.draw(secondBitmap, x, y);
            }
            encodeCaptureJpeg(secondBitmap, buffers.jpegFile);
        }
        file->startOver();
        file->write(buffers.jpegFile);
        capture.written();
    }

    ++state_.CaptureCount;
    if (state_.CaptureCount % kBatchSize == 0) {
        questions_.askAfterBatch();
    }
}

}  // namespace kv528
