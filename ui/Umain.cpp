#include "ui/Umain.h"

#include "files/Paths.h"
#include "files/WatermarkProvisioning.h"
#include "imaging/BmpFile.h"
#include "ui/BuiltinPictures.h"
#include "ui/FailureText.h"

namespace kv528 {

namespace {
constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 141;
constexpr Pixel kButtonFace{240, 240, 240, 0};

void place(Control& control, const char* name, int left, int top, int width, int height) {
    control.name = name;
    control.left = left;
    control.top = top;
    control.width = width;
    control.height = height;
}

void placePicture(Control& control, const char* name, int left, int top,
                  std::shared_ptr<const Picture> picture, Cursor cursor) {
    control.name = name;
    control.left = left;
    control.top = top;
    control.picture = std::move(picture);
    control.cursor = cursor;
    control.fitPicture();
}
}  // namespace

TfrmMain::TfrmMain(Platform& platform, ProgramState& state)
    : timerScreen(platform, kScreenTimerId, 1000, [this] { form_.dispatch([this] { timerScreenTimer(); }); }),
      editSavePath(platform),
      TimerHide(platform, kHideTimerId, 300, [this] { form_.dispatch([this] { TimerHideTimer(); }); }),
      platform_(platform), state_(state), form_(platform, kPanelWidth, kPanelHeight, kButtonFace),
      questions_(platform, state, *this),
      capture_({platform, platform, platform, platform, platform}, state, ImgPngOne.picture, *this,
               questions_) {
    describeControls();
    form_.setFailureHandler([this](const std::string& message) { showFailure(message); });
    platform_.createMainWindow(*this, kPanelWidth, kPanelHeight);
    editSavePath.create(99, 106, 217, 18);
}

TfrmMain::~TfrmMain() {
    timerScreen.setEnabled(false);
    TimerHide.setEnabled(false);
    platform_.destroyMainWindow();
}

void TfrmMain::describeControls() {
    placePicture(ImgPngOne, "ImgPngOne", 576, 8, jpegPicture(assets::watermark()), Cursor::Arrow);
    ImgPngOne.visible = false;
    place(Label1, "Label1", 216, 58, 105, 16);
    place(Label2, "Label2", 216, 8, 104, 16);
    Label2.visible = false;
    placePicture(Image1, "Image1", 0, 0, jpegPicture(assets::panelBackground()), Cursor::Arrow);
    placePicture(ImgClose, "ImgClose", 359, 5, jpegPicture(assets::closeIcon()), Cursor::Hand);
    placePicture(ImgHelp, "ImgHelp", 380, 5, jpegPicture(assets::helpIcon()), Cursor::Hand);
    placePicture(ImgMin, "ImgMin", 338, 5, jpegPicture(assets::minimiseIcon()), Cursor::Hand);
    placePicture(btnScreen, "btnScreen", 298, 58, jpegPicture(assets::startButton()), Cursor::Hand);
    placePicture(imgSavePath, "imgSavePath", 322, 106, jpegPicture(assets::chooseButton()),
                 Cursor::Hand);
    placePicture(ImgWeb, "ImgWeb", 8, 34, jpegPicture(assets::banner()), Cursor::Hand);
    placePicture(btnClose, "btnClose", 126, 146, jpegPicture(assets::exitButton()), Cursor::Hand);
    pauseButtonPicture_ = bmpPicture(assets::pauseButton());
    placePicture(btnPause, "btnPause", 59, 146, pauseButtonPicture_, Cursor::Hand);

    Bitmap listPause;
    Bitmap listStart;
    readBmpFile(assets::listPause(), listPause);
    readBmpFile(assets::listStart(), listStart);
    ImgList = ImageList(std::move(listPause), std::move(listStart));

    ImgClose.onClick = [this] { ImgCloseClick(); };
    ImgHelp.onClick = [this] { ImgHelpClick(); };
    ImgMin.onClick = [this] { ImgMinClick(); };
    btnScreen.onClick = [this] { btnScreenClick(); };
    imgSavePath.onClick = [this] { imgSavePathClick(); };
    ImgWeb.onClick = [this] { ImgWebClick(); };
    btnClose.onClick = [this] { btnCloseClick(); };
    btnClose.onMouseMove = [this] { btnCloseMouseMove(); };
    btnClose.onMouseLeave = [this] { btnCloseMouseLeave(); };
    btnPause.onClick = [this] { btnPauseClick(); };
    btnPause.onMouseMove = [this] { btnPauseMouseMove(); };
    btnPause.onMouseLeave = [this] { btnPauseMouseLeave(); };

    // Stacking order, bottom first; the path box is a window of its own above all.
    for (Control* control : {&ImgPngOne, &Label1, &Label2, &Image1, &ImgClose, &ImgHelp, &ImgMin,
                             &btnScreen, &imgSavePath, &ImgWeb, &btnClose, &btnPause}) {
        form_.addControl(*control);
    }
}

void TfrmMain::runFormCreate() {
    form_.dispatch([this] { FormCreate(); });
}

void TfrmMain::FormCreate() {
    state_.CaptureCount = 0;
    timerScreen.setEnabled(false);
    state_.Paused = false;
    TimerHide.setEnabled(false);

    state_.SaveDir.set(platform_.desktopFolder() + "\\kv528");
    state_.SaveDir.makeIfMissing();
    editSavePath.setText(state_.SaveDir.ansi());

    const std::string systemFolder = platform_.systemFolder();
    state_.WatermarkSourcePath = folderOf(platform_, platform_.programPath()) + "kv528.dll";

    provideWatermark({platform_, platform_, platform_, platform_}, systemFolder,
                     state_.WatermarkSourcePath, ImgPngOne.picture);
}

void TfrmMain::showCentred() {
    const ScreenSize screen = platform_.screenSize();
    form_.showAt((screen.width - kPanelWidth) / 2, (screen.height - kPanelHeight) / 2);
}

void TfrmMain::terminate() {
    terminated_ = true;
    platform_.quit();
}

void TfrmMain::closeRequested() {
    terminate();
}

void TfrmMain::sessionEnding() {
    timerScreen.setEnabled(false);
    TimerHide.setEnabled(false);
    terminate();
}

void TfrmMain::showPauseButton(PauseButtonFace face) {
    ImgList.draw(face == PauseButtonFace::Pause ? ImageList::kPause : ImageList::kStart,
                 pauseButtonPicture_->pixels());
    form_.repaintNow(btnPause);
}

void TfrmMain::timerTick(int timerId) {
    if (timerId == timerScreen.id()) {
        timerScreen.tick();
    } else if (timerId == TimerHide.id()) {
        TimerHide.tick();
    }
}

// The application's default failure handler: the title as caption.
void TfrmMain::showFailure(const std::string& message) {
    platform_.messageBox(BoxOwner::MainWindow, failureText(message), kApplicationTitle, BoxButtons::Ok,
                         BoxIcon::Error);
}

int TfrmMain::barLeft() {
    return platform_.screenSize().width - barWidth();
}

}  // namespace kv528
