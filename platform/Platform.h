#pragma once
// Everything the program asks of the windowing system, the clock, the file
// system, the shell and PHook.dll. The Win32 implementation lives in
// platform/win32; tests use the fake in platform/fake.
//
// Text conventions: paths and the path box's text are ANSI strings in the
// system code page (as the program's files and settings use them); texts
// shown to the user (boxes, captions) are UTF-8; the save folder is a wide
// (UTF-16) string.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"

namespace kv528 {

struct LocalDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct LocalTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

enum class Cursor { Arrow, Hand };

// What the platform delivers to the main window, always on the one
// user-interface thread (also from inside modal boxes and dialogs).
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // Client coordinates; the left button only.
    virtual void mouseMove(int x, int y) = 0;
    virtual void mouseDown(int x, int y) = 0;
    virtual void mouseUp(int x, int y) = 0;
    // The pointer left the window's client area.
    virtual void mouseLeaveWindow() = 0;
    virtual Cursor cursorAt(int x, int y) = 0;
    virtual void timerTick(int timerId) = 0;
    // The window's client pixels, painted afresh.
    virtual const Bitmap& paint() = 0;
    // A close request from outside (taskbar close, WM_CLOSE).
    virtual void closeRequested() = 0;
    // Windows is ending (log-off or shut-down): the window agrees to end.
    virtual void sessionEnding() = 0;
};

enum class BoxOwner { MainWindow, ActiveWindow };
enum class BoxButtons { Ok, YesNo };
enum class BoxIcon { Error, Information };
enum class BoxResult { Ok, Yes, No, Cancel, Failed };

// A device context for the whole screen, released with its paired call.
class ScreenDC {
public:
    virtual ~ScreenDC() = default;
};

// A bitmap compatible with the screen, white at creation.
class ScreenBitmap {
public:
    virtual ~ScreenBitmap() = default;
    // Plain source copy of the screen from (0, 0), width × height.
    virtual void copyFrom(ScreenDC& screen, int width, int height) = 0;
    virtual BitmapView pixels() = 0;
    // The screen's colour depth, as written into the bitmap file.
    virtual int bitsPerPixel() const = 0;
};

// A file opened for writing; creating it empties what was there.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    // Writes all bytes or throws Failure.
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // --- application ---
    virtual void initialiseCom() = 0;
    virtual void setApplicationTitle(const std::string& titleUtf8) = 0;
    virtual void createMainWindow(WindowEvents& events, int clientWidth, int clientHeight) = 0;
    virtual void showMainWindow(int left, int top) = 0;
    virtual void destroyMainWindow() = 0;
    // Runs until quit() has been asked for and the quit message is taken.
    virtual void runMessageLoop() = 0;
    virtual void quit() = 0;
    virtual void minimizeApplication() = 0;

    // --- main window ---
    // Moves without activating the window or changing its stacking order.
    virtual void moveWindow(int left, int top) = 0;
    virtual void setClientSize(int width, int height) = 0;
    // Repaints a client rectangle, at once when `now` is set.
    virtual void invalidate(int left, int top, int width, int height, bool now) = 0;
    virtual void setMouseCapture(bool captured) = 0;

    // --- the read-only path box (a native edit control) ---
    virtual void createPathBox(int left, int top, int width, int height) = 0;
    virtual void setPathBoxText(const std::string& ansi) = 0;
    virtual std::string pathBoxText() = 0;

    // --- timers; ticks arrive through WindowEvents::timerTick ---
    // False when the system has no timer left.
    virtual bool startTimer(int timerId, int interval_ms) = 0;
    virtual void stopTimer(int timerId) = 0;

    // --- modal boxes and dialogs; each runs a nested message loop ---
    virtual BoxResult messageBox(BoxOwner owner, const std::string& textUtf8,
                                 const std::string& captionUtf8, BoxButtons buttons,
                                 BoxIcon icon) = 0;
    // The full name the user confirmed, or nothing on cancel.
    virtual std::optional<std::string> openFileDialog(const std::string& initialFileName) = 0;
    virtual void shellOpen(const std::string& url) = 0;

    // --- clock: two separate readings ---
    virtual LocalDate localDate() = 0;
    virtual LocalTime localTime() = 0;

    // --- screen ---
    virtual ScreenSize screenSize() = 0;
    virtual std::unique_ptr<ScreenDC> obtainScreenDC() = 0;
    virtual std::unique_ptr<ScreenBitmap> createScreenBitmap(int width, int height) = 0;

    // --- folders and files (ANSI paths) ---
    virtual std::string desktopFolder() = 0;
    virtual std::string systemFolder() = 0;
    virtual std::string programPath() = 0;
    virtual bool directoryExists(const std::string& path) = 0;
    virtual bool fileExists(const std::string& path) = 0;
    // Creates or truncates; throws Failure when the file cannot be created.
    virtual std::unique_ptr<OutputFile> createFile(const std::string& path) = 0;
    // Reads the whole file, opened shared for reading only; throws Failure.
    virtual void readFile(const std::string& path, std::vector<std::uint8_t>& into) = 0;
    // Private profile (INI) write; throws Failure "Unable to write to <path>".
    virtual void writeProfileString(const std::string& file, const std::string& section,
                                    const std::string& key, const std::string& value) = 0;
    // Writes the system's cached profile data for the file to disk.
    virtual void flushProfile(const std::string& file) = 0;

    // --- PHook.dll ---
    // CrFloder2006 on the save folder variable; the library may change it.
    virtual void createFolder(std::u16string& saveDir) = 0;
    virtual void copyFile(const std::string& source, const std::string& destination) = 0;

    // --- the system code page ---
    virtual std::u16string ansiToWide(const std::string& ansi) = 0;
    virtual std::string wideToAnsi(const std::u16string& wide) = 0;
    virtual std::string ansiToUtf8(const std::string& ansi) = 0;
    virtual bool isLeadByte(unsigned char byte) = 0;
};

}  // namespace kv528
