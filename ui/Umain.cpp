#include "ui/Umain.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "base/Failure.h"
#include "files/Paths.h"
#include "files/WatermarkProvisioning.h"
#include "ui/BuiltinPictures.h"
#include "ui/Density.h"
#include "ui/FailureText.h"
#include "ui/PanelLayout.h"

namespace kv528 {

namespace {
constexpr int kPathBoxFontHeight_px = 11;
}  // namespace

TfrmMain::TfrmMain(const Platform& platform, ProgramState& state)
    : timerScreen(platform.timers, kScreenTimerId, 1000),
      editSavePath(platform.window),
      TimerHide(platform.timers, kHideTimerId, 300),
      platform_(platform),
      state_(state),
      dpi_(monitorDpi(platform.screen.screenDpi())),
      form_(platform.window, scaledLength(layout::kPanelWidth, dpi_),
            scaledLength(layout::kPanelHeight, dpi_), platform.window.buttonFaceColour()),
      questions_(platform.boxes, state, *this),
      capture_({.files = platform.files,
                .clock = platform.clock,
                .screen = platform.screen,
                .codePage = platform.codePage,
                .boxes = platform.boxes},
               state, ImgPngOne.picture, *this, questions_) {
    describeControls();
    form_.setFailureHandler([this](const std::exception& failure) { showFailure(failure); });
    platform_.window.createMainWindow(*this, form_.clientWidth(), form_.clientHeight());
    try {
        editSavePath.create(scaledRect(layout::place("editSavePath").rect, dpi_),
                            scaledLength(kPathBoxFontHeight_px, dpi_));
    } catch (...) {
        // Half a window is no window: it goes before the failure is shown.
        platform_.window.destroyMainWindow();
        throw;
    }
}

TfrmMain::~TfrmMain() {
    timerScreen.setEnabled(false);
    TimerHide.setEnabled(false);
    platform_.window.destroyMainWindow();
}

void TfrmMain::describeControls() {
    // The table's order is the stacking order; the path box is a native
    // window of its own above all.
    for (const layout::ControlPlace& place : layout::kControls) {
        if (Control* control = controlNamed(place.name)) {
            control->visible = place.visible;
            control->cursor = place.cursor;
            form_.addControl(*control);
        }
    }
    // The watermark holder is never scaled: its picture is drawn on captures
    // at its own pixel size.
    const layout::ControlPlace& holder = layout::place("ImgPngOne");
    ImgPngOne.left = holder.rect.left;
    ImgPngOne.top = holder.rect.top;
    ImgPngOne.width = holder.rect.width;
    ImgPngOne.height = holder.rect.height;
    // The built-in picture stays unless FormCreate reads the PNG watermark:
    // with no source, or a PNG that does not read, captures carry this one.
    ImgPngOne.picture = jpegPicture(assets::picture(holder.picture));
    placeControls();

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

Control* TfrmMain::controlNamed(std::string_view name) {
    const std::pair<std::string_view, Control*> controls[] = {
        {"ImgPngOne", &ImgPngOne}, {"Label1", &Label1},       {"Label2", &Label2},
        {"Image1", &Image1},       {"ImgClose", &ImgClose},   {"ImgHelp", &ImgHelp},
        {"ImgMin", &ImgMin},       {"btnScreen", &btnScreen}, {"imgSavePath", &imgSavePath},
        {"ImgWeb", &ImgWeb},       {"btnClose", &btnClose},   {"btnPause", &btnPause},
    };
    const auto found = std::find_if(std::begin(controls), std::end(controls),
                                    [&](const auto& entry) { return entry.first == name; });
    return found == std::end(controls) ? nullptr : found->second;
}

void TfrmMain::placeControls() {
    for (const layout::ControlPlace& place : layout::kControls) {
        Control* control = controlNamed(place.name);
        if (control == nullptr || control == &ImgPngOne) {
            continue;
        }
        const Rect rect = scaledRect(place.rect, dpi_);
        control->left = rect.left;
        control->top = rect.top;
        control->width = rect.width;
        control->height = rect.height;
        if (control == &btnPause) {
            // Its own picture, drawn into by the image list, never replaced
            // but for a new density.
            pauseButtonPicture_ =
                std::make_shared<OpaquePicture>(builtinPixels(place.picture, dpi_, rect.width, rect.height));
            control->picture = pauseButtonPicture_;
        } else if (!place.picture.empty()) {
            control->picture =
                std::make_shared<OpaquePicture>(builtinPixels(place.picture, dpi_, rect.width, rect.height));
        }
    }
    ImgList = ImageList(builtinPixels("list_pause.bmp", dpi_, btnPause.width, btnPause.height),
                        builtinPixels("list_start.bmp", dpi_, btnPause.width, btnPause.height));
    if (pauseFace_) {
        ImgList.draw(*pauseFace_ == PauseButtonFace::Pause ? ImageList::kPause : ImageList::kStart,
                     pauseButtonPicture_->pixels());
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

    state_.SaveDir.set(platform_.files.desktopFolder() + "\\kv528");
    state_.SaveDir.makeIfMissing();
    editSavePath.setText(state_.SaveDir.ansi());

    const std::string systemFolder = platform_.files.systemFolder();
    state_.WatermarkSourcePath = programFolder(platform_.files, platform_.codePage) + "kv528.dll";

    if (auto png = provideWatermark({.files = platform_.files,
                                     .library = platform_.library,
                                     .boxes = platform_.boxes,
                                     .codePage = platform_.codePage},
                                    systemFolder, state_.WatermarkSourcePath)) {
        ImgPngOne.picture = std::move(png);
    }
}

Rect TfrmMain::panelAtDensity() const {
    return {0, 0, scaledLength(layout::kPanelWidth, dpi_), scaledLength(layout::kPanelHeight, dpi_)};
}

// Centred on the primary screen, each quotient truncated.
void TfrmMain::showCentred() {
    const ScreenSize screen = platform_.screen.screenSize();
    const Rect panel = panelAtDensity();
    form_.showAt((screen.width - panel.width) / 2, (screen.height - panel.height) / 2);
}

void TfrmMain::terminate() {
    terminated_ = true;
    platform_.window.quit();
}

void TfrmMain::closeRequested() { terminate(); }

// The form's background is the system's button-face colour, seen in the
// panel's bottom row below Image1.
void TfrmMain::systemColoursChanged() { form_.setBackground(platform_.window.buttonFaceColour()); }

// The window laid out again in the shape it has: the panel stays centred,
// the bar stays at the screen's right end, shown or hidden as it was. The
// timers and the capture state are left alone.
void TfrmMain::densityChanged(int dpi) {
    form_.dispatch([this, dpi] {
        const bool shownBar = isShownBar();
        if (rescale(dpi)) {
            placeWindow(shownBar);
        }
    });
}

// Also on a screen of the same density: its size may be another.
void TfrmMain::displayChanged() {
    form_.dispatch([this] {
        const bool shownBar = isShownBar();
        // A new primary screen may have another density.
        rescale(platform_.screen.screenDpi());
        placeWindow(shownBar);
    });
}

bool TfrmMain::rescale(int dpi) {
    if (!isMonitorDpi(dpi) || dpi == dpi_) {
        return false;
    }
    dpi_ = dpi;
    placeControls();
    editSavePath.place(scaledRect(layout::place("editSavePath").rect, dpi_),
                       scaledLength(kPathBoxFontHeight_px, dpi_));
    return true;
}

void TfrmMain::placeWindow(bool shownBar) {
    if (isBar()) {
        form_.resize(barWidth(), barHeight());
        form_.setLeft(barLeft());
        form_.setTop(shownBar ? 0 : hiddenTop());
    } else {
        const ScreenSize screen = platform_.screen.screenSize();
        const Rect panel = panelAtDensity();
        form_.resize(panel.width, panel.height);
        form_.setLeft((screen.width - panel.width) / 2);
        form_.setTop((screen.height - panel.height) / 2);
    }
}

void TfrmMain::showPauseButton(PauseButtonFace face) {
    pauseFace_ = face;
    ImgList.draw(face == PauseButtonFace::Pause ? ImageList::kPause : ImageList::kStart,
                 pauseButtonPicture_->pixels());
    form_.repaintNow(btnPause);
}

// A tick of a timer switched off while the tick was already on its way is
// ignored.
void TfrmMain::timerTick(int timerId) {
    if (timerId == timerScreen.id() && timerScreen.enabled()) {
        form_.dispatch([this] { timerScreenTimer(); });
    } else if (timerId == TimerHide.id() && TimerHide.enabled()) {
        form_.dispatch([this] { TimerHideTimer(); });
    }
}

// In the user's display language; the full-stop rule is the same for both.
void showDefaultFailure(Boxes& boxes, BoxOwner owner, const std::exception& failure) {
    boxes.messageBox(owner, failureText(messageIn(failure, boxes.userInterfaceLanguage())), kApplicationTitle,
                     BoxButtons::Ok, BoxIcon::Error);
}

void TfrmMain::showFailure(const std::exception& failure) {
    showDefaultFailure(platform_.boxes, BoxOwner::MainWindow, failure);
}

int TfrmMain::barLeft() { return platform_.screen.screenSize().width - barWidth(); }

}  // namespace kv528
