#pragma once
// The main window: its description (controls, stacking order, pictures) and
// its event handlers, each a few lines that call into capture/ or files/:
//   ui/Umain.cpp            the description, FormCreate, the platform's events
//   ui/CaptureHandlers.cpp  start, the capture timer, pause and exit
//   ui/DockedBar.cpp        the bar's auto-hide
//   ui/PanelLinks.cpp       minimise, help and website
//   ui/ComeForward.cpp      a second start's request to show the window
//   ui/SaveFolderHandlers.cpp  the folder choice and the settings file

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "capture/CaptureControls.h"
#include "capture/CaptureCycle.h"
#include "capture/PauseAndQuestions.h"
#include "capture/ProgramState.h"
#include "imaging/Picture.h"
#include "platform/Platform.h"
#include "ui/Control.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/PathBox.h"
#include "ui/Timer.h"

namespace kv528 {

inline constexpr char kApplicationTitle[] = "kv528";
inline constexpr int kScreenTimerId = 1;
inline constexpr int kHideTimerId = 2;

// The application's default failure handler: a modal box with the failure's
// message by the full-stop rule, the application title as caption, OK and
// the error icon.
void showDefaultFailure(Boxes& boxes, BoxOwner owner, const std::exception& failure);

class TfrmMain final : public WindowEvents, private CaptureControls {
public:
    // Builds the window from its description; the creation sequence
    // (FormCreate) runs separately, through runFormCreate().
    TfrmMain(const Platform& platform, ProgramState& state);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // FormCreate through the default failure handler.
    void runFormCreate();
    // First showing, centred on the primary screen.
    void showCentred();
    // The density the window is laid out for, in pixels per inch.
    int dpi() const { return dpi_; }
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
    void windowMoved(int left, int top) override { form_.moved(left, top); }
    void closeRequested() override;
    void densityChanged(int dpi) override;
    void displayChanged() override;
    void systemColoursChanged() override;
    void unexpectedFailure(const std::exception& failure) override { showFailure(failure); }
    void comeForward() override;

private:
    // --- CaptureControls ---
    // Every stop of capture comes through here (pause, the questions, a
    // failure): the screen's read lets go of what it held for the next capture.
    void switchCaptureTimer(bool on) override {
        timerScreen.setEnabled(on);
        if (!on) {
            platform_.screen.captureStopped();
        }
    }
    void showPauseButton(PauseButtonFace face) override;
    void endProgram() override { terminate(); }

    void describeControls();
    Control* controlNamed(std::string_view name);
    // Every control's place and picture from the layout table at the
    // window's density.
    void placeControls();
    // The controls at a new density; false when `dpi` is the one they have
    // or one no monitor has.
    bool rescale(int dpi);
    // The window placed again on the primary screen in the shape it has.
    void placeWindow(bool shownBar);
    // The bar is the shape whose two buttons are aligned to fill the window.
    bool isBar() const { return btnPause.align == Align::Client; }
    bool isShownBar() const { return isBar() && form_.top() >= 0; }
    Rect panelAtDensity() const;
    void showFailure(const std::exception& failure);
    // Docked-bar geometry, read afresh at every use.
    int barWidth() const { return btnPause.width + btnClose.width; }
    int barHeight() const { return btnPause.height; }
    int barLeft();
    int hiddenTop() const { return 1 - barHeight(); }

    const Platform platform_;
    ProgramState& state_;
    int dpi_;
    Form form_;
    std::shared_ptr<OpaquePicture> pauseButtonPicture_;
    // The face last drawn onto the pause button, drawn again onto the
    // picture of a new density.
    std::optional<PauseButtonFace> pauseFace_;
    PauseAndQuestions questions_;
    CaptureCycle capture_;
    bool terminated_ = false;
};

}  // namespace kv528
