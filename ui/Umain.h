#pragma once
// The main window: its description (controls, stacking order, pictures) and
// its event handlers. The handlers are implemented by concern:
//   ui/Umain.cpp               the description, FormCreate, platform events
//   ui/DockedBar.cpp           the bar's auto-hide
//   ui/PanelLinks.cpp          minimise, help and website
//   capture/CaptureStart.cpp   the start button
//   capture/CaptureCycle.cpp   the once-a-second capture
//   capture/PauseAndQuestions.cpp  pause toggle, exit question, batch prompt
//   files/SaveFolderChoice.cpp the folder choice and the settings file

#include <memory>
#include <string>
#include <vector>

#include "app/ProgramState.h"
#include "imaging/Picture.h"
#include "platform/Platform.h"
#include "ui/Control.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/Timer.h"

namespace kv528 {

inline constexpr char kApplicationTitle[] = "kv528";
inline constexpr int kScreenTimerId = 1;
inline constexpr int kHideTimerId = 2;

struct CycleBuffers;

// The read-only path box: a native edit control of the window.
class PathBox {
public:
    explicit PathBox(Platform& platform) : platform_(platform) {}
    void create(int left, int top, int width, int height) {
        platform_.createPathBox(left, top, width, height);
    }
    void setText(const std::string& ansi) { platform_.setPathBoxText(ansi); }
    std::string text() const { return platform_.pathBoxText(); }

private:
    Platform& platform_;
};

class TfrmMain final : public WindowEvents {
public:
    TfrmMain(Platform& platform, ProgramState& state);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // Runs FormCreate through the default failure handler.
    void create();
    // First showing, centred on the primary screen.
    void show();
    // Asks the application to end: the message loop takes the quit message.
    void terminate();

    // --- components, in member order ---
    Timer timerScreen;
    Control ImgPngOne;
    Control Label1;
    PathBox editSavePath;
    Control Label2;
    Control Image1;
    Control ImgClose;
    Control ImgHelp;
    Control ImgMin;
    Control btnScreen;
    Control imgSavePath;
    Control ImgWeb;
    Control btnClose;
    Control btnPause;
    ImageList ImgList;
    Timer TimerHide;

    // --- handlers ---
    void FormCreate();
    void timerScreenTimer();
    void btnScreenClick();
    void ImgCloseClick();
    void ImgHelpClick();
    void ImgMinClick();
    void imgSavePathClick();
    void ImgWebClick();
    void btnCloseClick();
    void btnCloseMouseMove();
    void btnCloseMouseLeave();
    void btnPauseClick();
    void btnPauseMouseMove();
    void btnPauseMouseLeave();
    void TimerHideTimer();
    void SaveSettings();

    Form& form() { return form_; }
    // The pause button's own 24-bit picture, drawn into, never replaced.
    Bitmap& pauseButtonPixels() { return pauseButtonPicture_->pixels(); }
    bool terminated() const { return terminated_; }

    // --- WindowEvents ---
    void mouseMove(int x, int y) override { form_.mouseMove(x, y); }
    void mouseDown(int x, int y) override { form_.mouseDown(x, y); }
    void mouseUp(int x, int y) override { form_.mouseUp(x, y); }
    void mouseLeaveWindow() override { form_.mouseLeaveWindow(); }
    Cursor cursorAt(int x, int y) override { return form_.cursorAt(x, y); }
    void timerTick(int timerId) override;
    const Bitmap& paint() override { return form_.paint(); }
    void closeRequested() override { terminate(); }
    void sessionEnding() override;
    void unexpectedFailure(const std::string& message) override { showFailure(message); }

private:
    void describeControls();
    void showFailure(const std::string& message);
    void runCaptureSteps(CycleBuffers& buffers);
    void runBatchPrompt();
    void drawPauseButton(int listIndex);
    // Docked-bar geometry, read afresh at every use.
    int barWidth() const { return btnPause.width + btnClose.width; }
    int barHeight() const { return btnPause.height; }
    int barLeft();
    int hiddenTop() const { return 1 - barHeight(); }

    Platform& platform_;
    ProgramState& state_;
    Form form_;
    std::shared_ptr<OpaquePicture> pauseButtonPicture_;
    // One set per nesting depth: a cycle waiting in the batch prompt keeps its
    // own while further cycles run inside the prompt.
    std::vector<std::unique_ptr<CycleBuffers>> cycleBuffers_;
    int cycleDepth_ = 0;
    bool terminated_ = false;
};

}  // namespace kv528
