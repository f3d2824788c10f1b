#pragma once
// The Win32 platform: each operation hands on to the file that holds its
// concern (window, boxes, screen, files, profile, shell, PHook.dll).

#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/win32/MainWindow.h"
#include "platform/win32/ScreenCapture.h"
#include "platform/win32/SessionInstance.h"

namespace kv528::win32 {

class Win32Platform final : public Platform {
public:
    Win32Platform();
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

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

    void CrFloder2006(std::u16string& saveDirVariable) override;
    void FileCopy(const std::string& source, const std::string& destination) override;

    std::u16string ansiToWide(const std::string& ansi) override;
    std::string wideToAnsi(const std::u16string& wide) override;
    bool isLeadByte(unsigned char byte) override;

    // In SessionInstance.cpp.
    bool claimSessionInstance() override;
    bool askRunningInstanceForward(const std::string& titleUtf8) override;
    void bringWindowForward() override;

private:
    HWND mainWindowHandle() const noexcept;

    bool comInitialised_ = false;
    std::wstring title_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::function<void()> sessionEnd_;
    std::shared_ptr<DibCache> dibCache_ = std::make_shared<DibCache>();
    SessionInstanceClaim sessionClaim_;
};

}  // namespace kv528::win32
