#include "platform/fake/FakePlatform.h"

#include <algorithm>
#include <chrono>

#include "base/AnsiPath.h"
#include "base/Failure.h"
#include "base/PathFailures.h"
#include "platform/fake/FakeScreenImage.h"

namespace kv528 {

// A copy of the file's bytes: what is drawn on it never reaches the file.
class FakeFileView final : public FileView {
public:
    FakeFileView(FakePlatform& platform, const std::string& path)
        : platform_(platform), path_(path), bytes_(platform.files.at(path)) {
        ++platform_.liveFileViews;
    }
    ~FakeFileView() override {
        --platform_.liveFileViews;
        platform_.log.push_back("UnmapViewOfFile " + path_);
    }
    FakeFileView(const FakeFileView&) = delete;
    FakeFileView& operator=(const FakeFileView&) = delete;
    std::span<std::uint8_t> bytes() override { return bytes_; }

private:
    FakePlatform& platform_;
    std::string path_;
    std::vector<std::uint8_t> bytes_;
};

class FakeReadWriteFile final : public ReadWriteFile {
public:
    FakeReadWriteFile(FakePlatform& platform, std::string path)
        : platform_(platform), path_(std::move(path)) {}
    void write(std::span<const std::uint8_t> bytes) override {
        position_ += platform_.writeAt(path_, position_, bytes);
    }
    std::unique_ptr<FileView> mapCopy() override {
        platform_.log.push_back("MapViewOfFile " + path_);
        if (platform_.files[path_].empty()) {
            throw Failure("Cannot map an empty file \"" + path_ + "\".");
        }
        return std::make_unique<FakeFileView>(platform_, path_);
    }
    void startOver() override {
        platform_.log.push_back("SetEndOfFile " + path_ + " 0");
        if (platform_.liveFileViews != 0) {
            throw Failure(
                "The requested operation cannot be performed on a file with a user-mapped section open.");
        }
        platform_.files[path_].clear();
        position_ = 0;
        if (platform_.afterFileChange) {
            platform_.afterFileChange(path_);
        }
    }

private:
    FakePlatform& platform_;
    std::string path_;
    std::size_t position_ = 0;
};

FakePlatform::FakePlatform() {
    setClock(2024, 1, 31, 12, 0, 0);
    makeFolders(desktop);
    makeFolders(system);
    makeFolders(parentOf(program));
    makeFolders(localAppData);
}

// --- virtual time ---

void FakePlatform::setClock(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    clockBase_s_ = date.time_since_epoch().count() * 86400LL + hour * 3600LL + minute * 60LL + second;
}

std::int64_t FakePlatform::clockSeconds() const { return clockBase_s_ + now_ms_ / 1000; }

void FakePlatform::advance(std::int64_t ms) {
    const std::int64_t target = now_ms_ + ms;
    while (true) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due_ms <= target &&
                (next == timers_.end() || it->second.due_ms < next->second.due_ms)) {
                next = it;
            }
        }
        if (next == timers_.end()) {
            break;
        }
        now_ms_ = std::max(now_ms_, next->second.due_ms);
        // Ticks that fell due meanwhile do not pile up: the next one is a
        // full interval after this one.
        next->second.due_ms = now_ms_ + next->second.interval_ms;
        const int id = next->first;
        if (events != nullptr) {
            events->timerTick(id);
        }
    }
    now_ms_ = std::max(now_ms_, target);
}

bool FakePlatform::startTimer(int timerId, int interval_ms) {
    log.push_back("SetTimer " + std::to_string(timerId));
    if (timersLeft <= 0) {
        return false;
    }
    --timersLeft;
    timers_[timerId] = RunningTimer{interval_ms, now_ms_ + interval_ms};
    return true;
}

void FakePlatform::stopTimer(int timerId) {
    log.push_back("KillTimer " + std::to_string(timerId));
    if (timers_.erase(timerId) != 0) {
        ++timersLeft;
    }
}

LocalDateTime FakePlatform::localDateTime() {
    using namespace std::chrono;
    log.push_back("GetLocalTime");
    const std::int64_t seconds = clockSeconds();
    const year_month_day ymd{sys_days{days{seconds / 86400}}};
    const std::int64_t secondOfDay = seconds % 86400;
    const LocalDateTime now{
        {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
         static_cast<int>(static_cast<unsigned>(ymd.day()))},
        {static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
         static_cast<int>(secondOfDay % 60)}};
    if (afterClockReading) {
        afterClockReading();
    }
    return now;
}

// --- pointer ---

void FakePlatform::moveMouse(int x, int y) {
    if (modalDepth_ == 0 && events != nullptr && !windowDestroyed) {
        events->mouseMove(x, y);
    }
}

void FakePlatform::pressMouse(int x, int y) {
    if (modalDepth_ == 0 && events != nullptr && !windowDestroyed) {
        events->mouseMove(x, y);
        events->mouseDown(x, y);
    }
}

void FakePlatform::releaseMouse(int x, int y) {
    if (modalDepth_ == 0 && events != nullptr && !windowDestroyed) {
        events->mouseUp(x, y);
    }
}

void FakePlatform::click(int x, int y) {
    pressMouse(x, y);
    releaseMouse(x, y);
}

void FakePlatform::leaveWindow() {
    if (events != nullptr && !windowDestroyed) {
        events->mouseLeaveWindow();
    }
}

// --- application and window ---

void FakePlatform::initialiseCom() {
    comInitialised = true;
    log.push_back("CoInitialize");
}

void FakePlatform::setApplicationTitle(const std::string& titleUtf8) { title = titleUtf8; }

void FakePlatform::createMainWindow(WindowEvents& windowEvents, int width, int height) {
    if (windowCreationFails) {
        log.push_back("CreateWindow failed");
        throw Failure("Unable to create the main window");
    }
    events = &windowEvents;
    windowCreated = true;
    clientWidth = width;
    clientHeight = height;
    log.push_back("CreateWindow");
}

void FakePlatform::showMainWindow(int left, int top) {
    windowLeft = left;
    windowTop = top;
    windowShown = true;
    log.push_back("ShowWindow");
    if (events != nullptr) {
        events->windowMoved(left, top);
    }
}

void FakePlatform::destroyMainWindow() {
    windowDestroyed = true;
    log.push_back("DestroyWindow");
}

void FakePlatform::runMessageLoop() {
    log.push_back("MessageLoop");
    if (onMessageLoop) {
        onMessageLoop();
    }
}

void FakePlatform::quit() {
    quitRequested = true;
    log.push_back("PostQuitMessage");
}

void FakePlatform::setSessionEndHandler(std::function<void()> handler) {
    sessionEndHandler_ = std::move(handler);
}

void FakePlatform::exitProcess(int code) {
    log.push_back("ExitProcess " + std::to_string(code));
    throw ProcessExit{code};
}

void FakePlatform::endSession(bool ending) {
    log.push_back(ending ? "EndSession" : "EndSession cancelled");
    if (ending && sessionEndHandler_ && !windowDestroyed) {
        sessionEndHandler_();
    }
}

void FakePlatform::minimizeApplication() {
    log.push_back("Minimize");
    minimized = true;
}

// As the system does, the window hears of every move, its own included.
void FakePlatform::moveWindow(int left, int top) {
    windowLeft = left;
    windowTop = top;
    moves.emplace_back(left, top);
    if (events != nullptr && !windowDestroyed) {
        events->windowMoved(left, top);
    }
}

void FakePlatform::moveWindowFromOutside(int left, int top) {
    windowLeft = left;
    windowTop = top;
    if (events != nullptr && !windowDestroyed) {
        events->windowMoved(left, top);
    }
}

void FakePlatform::setClientSize(int width, int height) {
    clientWidth = width;
    clientHeight = height;
}

void FakePlatform::invalidate(int, int, int, int, Repaint when) {
    if (when == Repaint::Later) {
        ++laterRepaints;
    }
    if (when == Repaint::Now && events != nullptr) {
        ++immediateRepaints;
        lastFrame = events->paint();
    }
}

// Nothing to hold: every release reaches the window the test gives it to.
void FakePlatform::setMouseCapture(bool) {}

Pixel FakePlatform::buttonFaceColour() { return buttonFace; }

void FakePlatform::changeSystemColours(Pixel newButtonFace) {
    buttonFace = newButtonFace;
    if (events != nullptr && !windowDestroyed) {
        events->systemColoursChanged();
    }
}

void FakePlatform::createPathBox(int left, int top, int width, int height, int fontHeight) {
    if (pathBoxCreationFails) {
        log.push_back("CreatePathBox failed");
        throw Failure("Unable to create the path box");
    }
    placePathBox(left, top, width, height, fontHeight);
}

void FakePlatform::placePathBox(int left, int top, int width, int height, int fontHeight) {
    pathBoxPlace = Rect{left, top, width, height};
    pathBoxFontHeight = fontHeight;
}

void FakePlatform::setPathBoxText(const std::string& ansi) { pathBox = ansi; }

// --- boxes and dialogs ---

BoxResult FakePlatform::showMessageBox(BoxOwner owner, const std::string& textUtf8,
                                       const std::string& captionUtf8, BoxButtons buttons, BoxIcon icon) {
    log.push_back("MessageBox " + textUtf8);
    boxes.push_back(BoxCall{owner, textUtf8, captionUtf8, buttons, icon, now_ms_, flashing});
    const BoxCall call = boxes.back();
    ++modalDepth_;
    BoxResult result = buttons == BoxButtons::Ok ? BoxResult::Ok : BoxResult::No;
    if (answerBox) {
        result = answerBox(call);
    }
    --modalDepth_;
    return result;
}

bool FakePlatform::programInForeground() { return inForeground; }

void FakePlatform::switchToOtherProgram() {
    inForeground = false;
    programLeftForeground();
}

void FakePlatform::flashTaskbarButton(bool on) {
    log.push_back(on ? "FlashWindowEx FLASHW_ALL|FLASHW_TIMERNOFG" : "FlashWindowEx FLASHW_STOP");
    flashing = on;
}

std::optional<std::string> FakePlatform::openFileDialog(const std::string& initialFileName) {
    log.push_back("OpenDialog " + initialFileName);
    ++modalDepth_;
    std::optional<std::string> result;
    if (answerDialog) {
        result = answerDialog(initialFileName);
    }
    --modalDepth_;
    return result;
}

void FakePlatform::shellOpen(const std::string& url) { log.push_back("ShellExecute " + url); }

// --- screen ---

ScreenSize FakePlatform::screenSize() { return ScreenSize{screen.width(), screen.height()}; }

int FakePlatform::screenDpi() { return dpi; }

void FakePlatform::changeDensity(int newDpi) {
    dpi = newDpi;
    log.push_back("DpiChanged " + std::to_string(newDpi));
    if (events != nullptr) {
        events->densityChanged(newDpi);
    }
}

void FakePlatform::changeDisplay(Bitmap newScreen) {
    screen = std::move(newScreen);
    log.push_back("DisplayChange " + std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
    if (events != nullptr && !windowDestroyed) {
        events->displayChanged();
    }
}

std::unique_ptr<ScreenImage> FakePlatform::captureScreen(ScreenSize size) {
    return makeFakeScreenImage(*this, size);
}

// --- folders and files ---

std::string FakePlatform::desktopFolder() {
    log.push_back("SHGetSpecialFolderLocation");
    if (desktopWide) {
        return wideToAnsi(*desktopWide);
    }
    if (desktop.empty()) {
        throw folderNotKnown(kDesktopFolder);
    }
    return desktop;
}

std::string FakePlatform::systemFolder() {
    if (system.empty()) {
        throw folderNotKnown(kSystemFolder);
    }
    return system;
}

std::string FakePlatform::programPath() {
    if (programWide) {
        return wideToAnsi(*programWide);
    }
    if (program.empty()) {
        throw folderNotKnown(kProgramFolder);
    }
    return program;
}

std::size_t FakePlatform::lastSeparatorOf(const std::string& path) const {
    return lastSeparator(path, [this](unsigned char byte) { return leadBytes.count(byte) != 0; });
}

std::string FakePlatform::withoutTrailingSeparator(std::string path) const {
    while (path.size() > 1 && lastSeparatorOf(path) == path.size() - 1) {
        path.pop_back();
    }
    return path;
}

std::string FakePlatform::parentOf(const std::string& path) const {
    const std::string trimmed = withoutTrailingSeparator(path);
    const std::size_t last = lastSeparatorOf(trimmed);
    return last == std::string::npos ? std::string() : trimmed.substr(0, last);
}

void FakePlatform::makeFolders(const std::string& path) {
    const std::string folder = withoutTrailingSeparator(path);
    if (folder.empty() || folders.count(folder) != 0) {
        return;
    }
    if (files.count(folder) != 0 || failingCreations.count(folder) != 0) {
        return;  // a file of that name is in the way
    }
    const std::string parent = parentOf(folder);
    if (!parent.empty()) {
        makeFolders(parent);
        if (folders.count(parent) == 0) {
            return;
        }
    }
    folders.insert(folder);
}

std::string FakePlatform::localAppDataFolder() { return localAppData; }

void FakePlatform::makeFolder(const std::string& path) {
    log.push_back("CreateDirectory " + path);
    const std::string folder = withoutTrailingSeparator(path);
    if (folders.count(parentOf(folder)) != 0 && unwritableFolders.count(parentOf(folder)) == 0 &&
        files.count(folder) == 0 && failingCreations.count(folder) == 0) {
        folders.insert(folder);
    }
}

bool FakePlatform::directoryExists(const std::string& path) {
    log.push_back("DirectoryExists " + path);
    return folders.count(withoutTrailingSeparator(path)) != 0;
}

bool FakePlatform::fileExists(const std::string& path) { return files.count(path) != 0; }

std::optional<std::uint64_t> FakePlatform::fileSize(const std::string& path) {
    const auto file = files.find(path);
    if (file == files.end()) {
        return std::nullopt;
    }
    const auto reported = reportedFileSizes.find(path);
    return reported != reportedFileSizes.end() ? reported->second : file->second.size();
}

std::unique_ptr<ReadWriteFile> FakePlatform::createReadWriteFile(const std::string& path) {
    log.push_back("CreateFile " + path);
    const std::string folder = parentOf(path);
    if (folders.count(folder) == 0 || unwritableFolders.count(folder) != 0 || folders.count(path) != 0) {
        throw Failure("Cannot create file \"" + path + "\".");
    }
    files[path].clear();
    return std::make_unique<FakeReadWriteFile>(*this, path);
}

std::size_t FakePlatform::writeAt(const std::string& path, std::size_t offset,
                                  std::span<const std::uint8_t> bytes) {
    log.push_back("WriteFile " + path);
    // A disk that runs full takes the first half before it refuses the rest.
    const bool fails = failWriteAfter > 0 && --failWriteAfter == 0;
    const std::span<const std::uint8_t> taken = fails ? bytes.first(bytes.size() / 2) : bytes;
    std::vector<std::uint8_t>& file = files[path];
    if (file.size() < offset + taken.size()) {
        file.resize(offset + taken.size());
    }
    std::copy(taken.begin(), taken.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    if (afterFileChange) {
        afterFileChange(path);
    }
    if (fails) {
        throw Failure("There is not enough space on the disk.");
    }
    return taken.size();
}

void FakePlatform::readFile(const std::string& path, std::vector<std::uint8_t>& into) {
    log.push_back("ReadFile " + path);
    const auto it = files.find(path);
    if (it == files.end()) {
        throw Failure("Cannot open file \"" + path + "\".");
    }
    into = it->second;
}

void FakePlatform::writeProfileString(const std::string& file, const std::string& section,
                                      const std::string& key, const std::string& value) {
    log.push_back("WritePrivateProfileString " + file);
    if (unwritableProfiles.count(file) != 0 || folders.count(parentOf(file)) == 0) {
        throw Failure("Unable to write to " + file);
    }
    profiles[file][section][key] = value;
}

void FakePlatform::flushProfile(const std::string& file) { log.push_back("FlushProfile " + file); }

// --- PHook.dll ---

void FakePlatform::CrFloder2006(std::u16string& saveDir) {
    const std::string path = wideToAnsi(saveDir);
    log.push_back("CrFloder2006 " + path);
    makeFolders(path);
    if (libraryLeavesSaveDir) {
        saveDir = *libraryLeavesSaveDir;
    }
}

void FakePlatform::FileCopy(const std::string& source, const std::string& destination) {
    log.push_back("FileCopy " + source + " -> " + destination);
    if (copyFails || files.count(source) == 0 || files.count(destination) != 0 ||
        unwritableFolders.count(parentOf(destination)) != 0 || folders.count(parentOf(destination)) == 0) {
        return;
    }
    files[destination] = files[source];
}

// --- code page: bytes map one to one, so any ANSI text survives a round
// trip; a wide character above U+00FF has no byte and does not convert ---

void FakePlatform::useCodePage936() {
    leadBytes.clear();
    for (int byte = 0x81; byte <= 0xFE; ++byte) {
        leadBytes.insert(static_cast<unsigned char>(byte));
    }
}

std::u16string FakePlatform::ansiToWide(const std::string& ansi) {
    std::u16string wide;
    for (const char c : ansi) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

std::string FakePlatform::wideToAnsi(const std::u16string& wide) {
    std::string ansi;
    for (const char16_t c : wide) {
        if (c > 0xFF) {
            throw pathOutsideCodePage(wide);
        }
        ansi.push_back(static_cast<char>(static_cast<unsigned char>(c)));
    }
    return ansi;
}

bool FakePlatform::isLeadByte(unsigned char byte) { return leadBytes.count(byte) != 0; }

std::size_t FakePlatform::countLog(const std::string& entry) const {
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
}

}  // namespace kv528
