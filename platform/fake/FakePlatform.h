#pragma once
// A scriptable platform for tests: virtual time with timers that fire as the
// test advances it, boxes and dialogs answered by the test (and able to move
// time on while they are open), an in-memory file system, and a log of what
// the program asked for.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/fake/FakeSession.h"

namespace kv528 {

struct BoxCall {
    BoxOwner owner;
    std::string text;
    std::string caption;
    BoxButtons buttons;
    BoxIcon icon;
    std::int64_t at_ms;  // virtual time when it opened
    bool flashing;       // the taskbar button flashed while it was open
};

class FakePlatform : public Platform {
public:
    FakePlatform();
    ~FakePlatform() override;
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // --- virtual time ---
    std::int64_t now_ms() const { return now_ms_; }
    // Moves time on, firing every timer that falls due, in order.
    void advance(std::int64_t ms);
    // The local clock at virtual time 0.
    void setClock(int year, int month, int day, int hour, int minute, int second);
    // Runs right after each reading of the clock (time may move on there).
    std::function<void()> afterClockReading;
    bool timerRunning(int timerId) const { return timers_.count(timerId) != 0; }
    int timersLeft = 1000;  // startTimer fails when none are left

    // --- pointer (dropped while a modal box or dialog is open) ---
    void moveMouse(int x, int y);
    void pressMouse(int x, int y);
    void releaseMouse(int x, int y);
    void click(int x, int y);
    void leaveWindow();

    // --- boxes and dialogs ---
    std::vector<BoxCall> boxes;
    // Answers each box; may call advance() to keep it open for a while.
    std::function<BoxResult(const BoxCall&)> answerBox;
    std::function<std::optional<std::string>(const std::string&)> answerDialog;
    // Whether a window of the program is in front; false: another program is.
    bool inForeground = true;
    // Another program comes to the front, as the system tells the program.
    void switchToOtherProgram();
    // The taskbar button is flashing (FlashWindowEx until the foreground).
    bool flashing = false;

    // --- window ---
    WindowEvents* events = nullptr;
    bool windowCreated = false;
    bool windowCreationFails = false;   // createMainWindow fails as the system may
    bool pathBoxCreationFails = false;  // createPathBox likewise
    bool windowShown = false;
    bool windowDestroyed = false;
    bool minimized = false;
    bool quitRequested = false;
    bool comInitialised = false;
    std::string title;
    int windowLeft = 0;
    int windowTop = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    std::vector<std::pair<int, int>> moves;  // every moveWindow call
    // Something other than the program moves the window.
    void moveWindowFromOutside(int left, int top);
    int immediateRepaints = 0;
    int laterRepaints = 0;
    Bitmap lastFrame;  // what the last immediate repaint showed
    std::string pathBox;
    Rect pathBoxPlace;
    int pathBoxFontHeight = 0;
    std::function<void()> onMessageLoop;  // runs as the message loop

    // --- end of the session and of the process ---
    // The window hears that the session ends (true) or that the log-off was
    // cancelled (false).
    void endSession(bool ending);
    // Thrown by exitProcess(), so that nothing after it runs; deliberately
    // not a std::exception, which handlers report.
    struct ProcessExit {
        int code;
    };

    // --- the user session (see FakeSession) ---
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    int broughtForward = 0;  // bringWindowForward calls

    Pixel buttonFace{240, 240, 240, 0};
    // A new button-face colour, announced to the window as the system does.
    void changeSystemColours(Pixel newButtonFace);

    // --- screen ---
    Bitmap screen{1024, 768};
    int dpi = 96;
    // Sets the density and tells the window, as the system does.
    void changeDensity(int newDpi);
    // A new primary screen (size, picture, and `dpi` as set beforehand),
    // announced to the window as the system does after a mode change.
    void changeDisplay(Bitmap newScreen);
    // Runs in a capture between the read of the screen's size and the copy.
    std::function<void()> beforeScreenCopy;
    int screenBitsPerPixel = 32;  // 1, 4, 8, 16, 24 or 32 (screenColourTable at 8 or fewer)
    // The last capture's bitmap memory, taken by the next capture as the
    // Windows platform takes its kept DIB section.
    std::vector<std::uint8_t> spareScreenMemory;
    int liveScreenDCs = 0;
    int liveScreenBitmaps = 0;

    // --- file system; paths compared as they are ---
    std::map<std::string, std::vector<std::uint8_t>> files;
    // The size the system reports for a file, where it is not the size of its
    // bytes above: a file too large to hold in a test.
    std::map<std::string, std::uint64_t> reportedFileSizes;
    std::set<std::string> folders;
    std::set<std::string> unwritableFolders;  // files cannot be created in them
    std::set<std::string> failingCreations;   // CrFloder2006 leaves these missing
    bool copyFails = false;
    int liveFileViews = 0;  // a file with one cannot be emptied, as on Windows
    // Runs after each change of a file's bytes, a failed write's included.
    std::function<void(const std::string& path)> afterFileChange;
    // Fails the Nth write from now (1 = the next one), after half of its
    // bytes went in; 0 never.
    int failWriteAfter = 0;
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> profiles;
    std::set<std::string> unwritableProfiles;
    std::string desktop = "C:\\Users\\player\\Desktop";
    std::string system = "C:\\windows\\system32";
    std::string program = "C:\\Tools\\kv528.exe";
    std::string localAppData = "C:\\Users\\player\\AppData\\Local";
    // The Desktop and the program file as the system holds them (UTF-16),
    // instead of the ANSI fields above: a name the code page may not hold.
    // An empty ANSI field is a folder the system does not name.
    std::optional<std::u16string> desktopWide;
    std::optional<std::u16string> programWide;
    // What CrFloder2006 leaves in the variable it is handed, when set.
    std::optional<std::u16string> libraryLeavesSaveDir;
    // The code page holds the characters U+0000 to U+00FF, one byte each;
    // any other character does not convert.
    std::set<unsigned char> leadBytes;  // empty: a single-byte code page
    void useCodePage936();

    // Every platform call by name, in order.
    std::vector<std::string> log;
    std::size_t countLog(const std::string& entry) const;

    // Creates a folder and its parents, as the library does.
    void makeFolders(const std::string& path);

    // --- Platform ---
    void initialiseCom() override;
    void setApplicationTitle(const std::string& titleUtf8) override;
    void createMainWindow(WindowEvents& events, int clientWidth, int clientHeight) override;
    void showMainWindow(int left, int top) override;
    void destroyMainWindow() override;
    void runMessageLoop() override;
    void quit() override;
    void setSessionEndHandler(std::function<void()> handler) override;
    [[noreturn]] void exitProcess(int code) override;
    void minimizeApplication() override;
    void moveWindow(int left, int top) override;
    void setClientSize(int width, int height) override;
    void invalidate(int left, int top, int width, int height, Repaint when) override;
    void setMouseCapture(bool captured) override;
    Pixel buttonFaceColour() override;
    void createPathBox(int left, int top, int width, int height, int fontHeight) override;
    void placePathBox(int left, int top, int width, int height, int fontHeight) override;
    void setPathBoxText(const std::string& ansi) override;
    bool startTimer(int timerId, int interval_ms) override;
    void stopTimer(int timerId) override;
    BoxResult showMessageBox(BoxOwner owner, const std::string& textUtf8, const std::string& captionUtf8,
                             BoxButtons buttons, BoxIcon icon) override;
    bool programInForeground() override;
    void flashTaskbarButton(bool on) override;
    std::optional<std::string> openFileDialog(const std::string& initialFileName) override;
    void shellOpen(const std::string& url) override;
    LocalDateTime localDateTime() override;
    ScreenSize screenSize() override;
    int screenDpi() override;
    std::unique_ptr<ScreenImage> captureScreen(ScreenSize size) override;
    std::string desktopFolder() override;
    std::string systemFolder() override;
    std::string programPath() override;
    std::string localAppDataFolder() override;
    void makeFolder(const std::string& path) override;
    bool directoryExists(const std::string& path) override;
    bool fileExists(const std::string& path) override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    std::unique_ptr<ReadWriteFile> createReadWriteFile(const std::string& path) override;
    void readFile(const std::string& path, std::vector<std::uint8_t>& into) override;
    void writeProfileString(const std::string& file, const std::string& section, const std::string& key,
                            const std::string& value) override;
    void flushProfile(const std::string& file) override;
    void CrFloder2006(std::u16string& saveDir) override;
    void FileCopy(const std::string& source, const std::string& destination) override;
    std::u16string ansiToWide(const std::string& ansi) override;
    std::string wideToAnsi(const std::u16string& wide) override;
    bool isLeadByte(unsigned char byte) override;
    bool claimSessionInstance() override;
    bool askRunningInstanceForward(const std::string& titleUtf8) override;
    void bringWindowForward() override;

private:
    struct RunningTimer {
        int interval_ms;
        std::int64_t due_ms;
    };
    friend class FakeReadWriteFile;
    // Writes at `offset`, filling any gap with zeros; returns the bytes written.
    std::size_t writeAt(const std::string& path, std::size_t offset, std::span<const std::uint8_t> bytes);
    std::size_t lastSeparatorOf(const std::string& path) const;
    std::string parentOf(const std::string& path) const;
    std::string withoutTrailingSeparator(std::string path) const;
    std::int64_t clockSeconds() const;

    std::int64_t now_ms_ = 0;
    std::int64_t clockBase_s_ = 0;  // seconds since 1970 of the local clock at time 0
    std::map<int, RunningTimer> timers_;
    int modalDepth_ = 0;
    std::function<void()> sessionEndHandler_;
};

}  // namespace kv528
