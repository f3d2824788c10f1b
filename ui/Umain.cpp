#include "ui/Umain.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "files/Paths.h"
#include "files/WatermarkProvisioning.h"
#include "imaging/BmpFile.h"
#include "ui/BuiltinPictures.h"
#include "ui/FailureText.h"
#include "ui/PanelLayout.h"

namespace kv528 {

namespace {
std::shared_ptr<OpaquePicture> builtinPicture(std::string_view fileName) {
    const assets::Bytes file = assets::picture(fileName);
    return fileName.ends_with(".bmp") ? bmpPicture(file) : jpegPicture(file);
}
}  // namespace

TfrmMain::TfrmMain(Platform& platform, ProgramState& state)
    : timerScreen(platform, kScreenTimerId, 1000, [this] { form_.dispatch([this] { timerScreenTimer(); }); }),
      editSavePath(platform),
      TimerHide(platform, kHideTimerId, 300, [this] { form_.dispatch([this] { TimerHideTimer(); }); }),
      platform_(platform), state_(state),
      form_(platform, layout::kPanelWidth, layout::kPanelHeight, platform.buttonFaceColour()),
      questions_(platform, state, *this),
      capture_({platform, platform, platform, platform, platform}, state, ImgPngOne.picture, *this,
               questions_) {
    describeControls();
    form_.setFailureHandler([this](const std::string& message) { showFailure(message); });
    platform_.createMainWindow(*this, layout::kPanelWidth, layout::kPanelHeight);
    try {
        const Rect pathBox = layout::place("editSavePath").rect;
        editSavePath.create(pathBox.left, pathBox.top, pathBox.width, pathBox.height);
    } catch (...) {
        // Half a window is no window: it goes before the failure is shown.
        platform_.destroyMainWindow();
        throw;
    }
}

TfrmMain::~TfrmMain() {
    timerScreen.setEnabled(false);
    TimerHide.setEnabled(false);
    platform_.destroyMainWindow();
}

void TfrmMain::describeControls() {
    const std::pair<std::string_view, Control*> controls[] = {
        {"ImgPngOne", &ImgPngOne}, {"Label1", &Label1},       {"Label2", &Label2},
        {"Image1", &Image1},       {"ImgClose", &ImgClose},   {"ImgHelp", &ImgHelp},
        {"ImgMin", &ImgMin},       {"btnScreen", &btnScreen}, {"imgSavePath", &imgSavePath},
        {"ImgWeb", &ImgWeb},       {"btnClose", &btnClose},   {"btnPause", &btnPause},
    };
    // The table's order is the stacking order; the path box is a native
    // window of its own above all.
    for (const layout::ControlPlace& place : layout::kControls) {
        const auto found = std::find_if(std::begin(controls), std::end(controls),
                                        [&](const auto& entry) { return entry.first == place.name; });
        if (found == std::end(controls)) {
            continue;
        }
        Control& control = *found->second;
        control.left = place.rect.left;
        control.top = place.rect.top;
        control.width = place.rect.width;
        control.height = place.rect.height;
        control.visible = place.visible;
        control.cursor = place.cursor;
        if (&control == &btnPause) {
            // Its own picture, drawn into by the image list, never replaced.
            pauseButtonPicture_ = bmpPicture(assets::picture(place.picture));
            control.picture = pauseButtonPicture_;
        } else if (!place.picture.empty()) {
            control.picture = builtinPicture(place.picture);
        }
        form_.addControl(control);
    }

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
    form_.showAt((screen.width - layout::kPanelWidth) / 2, (screen.height - layout::kPanelHeight) / 2);
}

void TfrmMain::terminate() {
    terminated_ = true;
    platform_.quit();
}

void TfrmMain::closeRequested() {
    terminate();
}

// The form's background is the system's button-face colour, seen in the
// panel's bottom row below Image1.
void TfrmMain::systemColoursChanged() {
    form_.setBackground(platform_.buttonFaceColour());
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

void showDefaultFailure(Boxes& boxes, BoxOwner owner, const std::string& message) {
    boxes.messageBox(owner, failureText(message), kApplicationTitle, BoxButtons::Ok, BoxIcon::Error);
}

void TfrmMain::showFailure(const std::string& message) {
    showDefaultFailure(platform_, BoxOwner::MainWindow, message);
}

int TfrmMain::barLeft() {
    return platform_.screenSize().width - barWidth();
}

}  // namespace kv528
