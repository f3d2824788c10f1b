// Checks of the Win32 platform against the real system (Windows, or Wine
// with an X display): what the program relies on from PHook.dll, the files,
// the settings file, the screen bitmap and the main window. A console
// program: prints one line per check and exits with the number of failures.
//
//   wine win32_checks.exe C:\some\scratch\folder [N:\scratch ...]
//   wine win32_checks.exe --screen C:\some\screen.bmp
//
// Each further folder must lie off the local disks (on a drive Wine is told
// is a network or removable one, or reached through a link to one). With
// --screen only the screen checks run, and the screen is left at the path
// given as the intermediate bitmap file a capture writes, for a caller that
// set the display's depth to read.

#include "platform/win32/WinApi.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "base/PathFailures.h"
#include "imaging/BmpFile.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/ComPtr.h"
#include "platform/win32/DesktopDuplication.h"
#include "platform/win32/Handles.h"
#include "platform/win32/ProcessSettings.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/ScreenCapture.h"
#include "platform/win32/SessionInstance.h"
#include "platform/win32/TopmostKeeper.h"
#include "tests/win32/GdiObjects.h"
#include "tests/win32/TestDuplication.h"

using namespace kv528;

namespace {

int failures = 0;

void check(bool passed, const std::string& what) {
    std::printf("%s %s\n", passed ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!passed) {
        ++failures;
    }
}

template <typename Action>
std::string failureText(Action action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return {};
}

std::u16string wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

void writeBytes(const Platform& platform, const std::string& path, const std::string& bytes) {
    platform.files.createReadWriteFile(path)->write(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::string readBytes(const Platform& platform, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    platform.files.readFile(path, bytes, SIZE_MAX);
    return {bytes.begin(), bytes.end()};
}

void checkFolderCreation(const Platform& platform, const std::string& root) {
    struct Case {
        const char* name;
        std::string folder;  // handed to the library
        std::string made;    // must exist afterwards as a folder
    };
    const Case cases[] = {
        {"one level", root + "\\one", root + "\\one"},
        {"missing parents", root + "\\p1\\p2\\p3\\kv528", root + "\\p1\\p2\\p3\\kv528"},
        {"trailing separator", root + "\\t1\\t2\\", root + "\\t1\\t2"},
        {"forward slashes", root + "/f1/f2", root + "\\f1\\f2"},
        {"existing folder", root + "\\one", root + "\\one"},
    };
    for (const Case& c : cases) {
        std::u16string saveDir = wide(c.folder);
        platform.library.CrFloder2006(saveDir);
        check(platform.files.directoryExists(c.made),
              std::string("CrFloder2006 makes the folder: ") + c.name);
        check(saveDir == wide(c.folder),
              std::string("CrFloder2006 leaves the variable's string as it was: ") + c.name);
    }

    // A plain file in the way stays a file and the call returns quietly.
    writeBytes(platform, root + "\\blocked", "x");
    std::u16string blocked = wide(root + "\\blocked");
    platform.library.CrFloder2006(blocked);
    check(
        platform.files.fileExists(root + "\\blocked") && !platform.files.directoryExists(root + "\\blocked"),
        "CrFloder2006 over a plain file leaves the file");

    std::u16string empty;
    platform.library.CrFloder2006(empty);
    check(empty.empty(), "CrFloder2006 with an empty string returns it empty");
}

void checkFileCopy(const Platform& platform, const std::string& root) {
    writeBytes(platform, root + "\\source.png", "first source");
    platform.library.FileCopy(root + "\\source.png", root + "\\copy.png");
    check(readBytes(platform, root + "\\copy.png") == "first source", "FileCopy copies the content");

    writeBytes(platform, root + "\\other.png", "second");
    platform.library.FileCopy(root + "\\other.png", root + "\\copy.png");
    check(readBytes(platform, root + "\\copy.png") == "first source",
          "FileCopy leaves an existing destination alone");

    platform.library.FileCopy(root + "\\missing.png", root + "\\never.png");
    check(!platform.files.fileExists(root + "\\never.png"), "FileCopy of a missing source makes nothing");

    // One byte past the largest watermark file the program takes (64 MiB),
    // sparse so it costs nothing to make.
    const std::string large = root + "\\large.png";
    {
        const win32::UniqueFile file(::CreateFileA(large.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER end{};
        end.QuadPart = (64LL << 20) + 1;
        check(file && ::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.get()),
              "a large file is made for the check");
    }
    platform.library.FileCopy(large, root + "\\large-copy.png");
    check(!platform.files.fileExists(root + "\\large-copy.png"),
          "FileCopy of a file past the watermark's limit makes nothing");
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The file as a viewer sees it that opens it for reading and lets others
// write and delete it (as one must, to open a file that another program
// holds with those rights, as a capture is held); "(cannot open)" when it
// cannot.
std::string viewedBytes(const std::string& path) {
    const win32::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return "(cannot open)";
    }
    char buffer[256];
    DWORD read = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
        return "(cannot read)";
    }
    return std::string(buffer, read);
}

// The capture's one handle: others may read the path but not write it while
// it is held; what is read back shows what it wrote and keeps what is drawn
// on it to itself (on a local disk a view of the file, on a network drive the
// reader's buffer); starting over empties the file at once.
void checkReadWriteFile(const Platform& platform, const std::string& root, bool localDisk,
                        const std::string& drive) {
    const std::string path = root + "\\held.jpg";
    const std::string where = " (" + drive + ")";
    writeBytes(platform, path, "what was there");
    {
        const std::unique_ptr<ReadWriteFile> file = platform.files.createReadWriteFile(path);
        check(viewedBytes(path).empty(), "createReadWriteFile empties what was there" + where);
        file->write(bytesOf("a bitmap file"));
        {
            std::vector<std::uint8_t> readBuffer;
            const std::unique_ptr<FileView> view = file->readBack(readBuffer);
            const std::span<std::uint8_t> back = view->bytes();
            check(std::string(back.begin(), back.end()) == "a bitmap file",
                  "readBack shows what was written" + where);
            check((back.data() == readBuffer.data()) != localDisk,
                  (localDisk ? "readBack maps a file in the " : "readBack reads a file in ") + drive);
            back[0] = 'A';
            check(viewedBytes(path) == "a bitmap file",
                  "what is written where the file was read back stays out of the file" + where);
        }
        check(viewedBytes(path) == "a bitmap file", "others may read the file while it is held");
        check(!failureText([&] { writeBytes(platform, path, "swapped"); }).empty(),
              "no one else may write the file while it is held");
        file->startOver();
        check(viewedBytes(path).empty(), "startOver empties the file");
        file->write(bytesOf("jpeg"));
    }
    check(readBytes(platform, path) == "jpeg", "the file ends where the last write after startOver ended");
}

// One kept buffer reads a larger file, then a smaller one (the screen got
// smaller between two captures): each read shows exactly its own file.
void checkKeptReadBuffer(const Platform& platform, const std::string& root, const std::string& drive) {
    std::vector<std::uint8_t> readBuffer;
    for (const std::string& bytes : {std::string(5000, 'L'), std::string("small"), std::string(300, 'M')}) {
        const std::unique_ptr<ReadWriteFile> file = platform.files.createReadWriteFile(root + "\\kept.bmp");
        file->write(bytesOf(bytes));
        const std::unique_ptr<FileView> view = file->readBack(readBuffer);
        const std::span<std::uint8_t> back = view->bytes();
        check(std::string(back.begin(), back.end()) == bytes, "one kept buffer reads a file of " +
                                                                  std::to_string(bytes.size()) +
                                                                  " bytes after others (" + drive + ")");
    }
}

// A capture given up after a failure goes through its own handle: its name
// is gone once the handle is let go, also where an earlier file of the same
// name (a capture of the same second) had stood, and no other file goes.
void checkDiscard(const Platform& platform, const std::string& root) {
    const std::string path = root + "\\given-up.jpg";
    const std::string neighbour = root + "\\neighbour.jpg";
    writeBytes(platform, neighbour, "a capture");
    for (const bool earlier : {false, true}) {
        const std::string what = earlier ? " (where a file stood before)" : " (a new file)";
        if (earlier) {
            writeBytes(platform, path, "an earlier capture");
        }
        {
            const std::unique_ptr<ReadWriteFile> file = platform.files.createReadWriteFile(path);
            file->write(bytesOf("a bitmap file cut short"));
            file->discard();
        }
        check(!platform.files.fileExists(path), "discard removes the file through its handle" + what);
    }
    check(readBytes(platform, neighbour) == "a capture", "discard leaves other files alone");
}

// A capture name planted as a second name of another file is refused before
// anything is emptied or written; a plain file of its own is replaced.
void checkLinkedNames(const Platform& platform, const std::string& root) {
    const std::string target = root + "\\notes.txt";
    writeBytes(platform, target, "notes");
    const std::string linked = root + "\\linked.jpg";
    if (!::CreateHardLinkA(linked.c_str(), target.c_str(), nullptr)) {
        check(false, "CreateHardLink for the check");
        return;
    }
    const std::string refusal = failureText([&] { writeBytes(platform, linked, "a capture"); });
    check(!refusal.empty(), "createReadWriteFile refuses a name that is a hard link: " + refusal);
    check(readBytes(platform, target) == "notes", "the file a hard link leads to is untouched");
    ::DeleteFileA(linked.c_str());

    const std::string plain = root + "\\plain.jpg";
    writeBytes(platform, plain, "an older capture");
    writeBytes(platform, plain, "new");
    check(readBytes(platform, plain) == "new", "createReadWriteFile replaces a plain file of its own");
}

void checkFiles(const Platform& platform, const std::string& root) {
    writeBytes(platform, root + "\\data.bin", std::string("\0\1\2\3", 4));
    writeBytes(platform, root + "\\data.bin", "ab");
    check(readBytes(platform, root + "\\data.bin") == "ab", "createReadWriteFile empties what was there");

    std::vector<std::uint8_t> buffer;
    buffer.reserve(4096);
    const std::uint8_t* storage = buffer.data();
    platform.files.readFile(root + "\\data.bin", buffer, SIZE_MAX);
    check(buffer.size() == 2 && buffer.data() == storage, "readFile keeps the buffer's storage");

    writeBytes(platform, root + "\\long.bin", "abcdef");
    std::vector<std::uint8_t> start;
    platform.files.readFile(root + "\\long.bin", start, 3);
    check(std::string(start.begin(), start.end()) == "abc", "readFile takes no more than it is allowed");
    check(platform.files.fileSize(root + "\\long.bin") == 6u && !platform.files.fileSize(root + "\\one") &&
              !platform.files.fileSize(root + "\\nothing"),
          "fileSize tells a file's size, and none of a folder or of nothing");

    checkReadWriteFile(platform, root, true, "local disk");
    checkDiscard(platform, root);
    checkLinkedNames(platform, root);

    const std::string createText =
        failureText([&] { platform.files.createReadWriteFile(root + "\\no\\such\\x.jpg"); });
    check(createText.find(root + "\\no\\such\\x.jpg") != std::string::npos,
          "createReadWriteFile in a missing folder fails naming the path: " + createText);
    const std::string readText = failureText([&] { readBytes(platform, root + "\\absent.png"); });
    check(readText.find("absent.png") != std::string::npos,
          "readFile of a missing file fails naming the path: " + readText);

    struct Case {
        std::string path;
        bool isFile;
        bool isFolder;
    };
    const Case cases[] = {
        {root + "\\data.bin", true, false},
        {root + "\\one", false, true},
        {root + "\\one\\", false, true},
        {root + "\\nothing", false, false},
    };
    for (const Case& c : cases) {
        check(platform.files.fileExists(c.path) == c.isFile &&
                  platform.files.directoryExists(c.path) == c.isFolder,
              "file and folder tests tell apart " + c.path);
    }
}

void checkProfile(const Platform& platform, const std::string& root) {
    const std::string file = root + "\\Config.ini";
    platform.profiles.writeProfileString(file, "setting", "FileSavePath", "D:\\shots\\");
    platform.profiles.writeProfileString(file, "setting", "FileSavePath", "E:\\again\\");
    platform.profiles.flushProfile(file);
    const std::string text = readBytes(platform, file);
    check(text.find("[setting]") != std::string::npos &&
              text.find("FileSavePath=E:\\again\\") != std::string::npos &&
              text.find("D:\\shots") == std::string::npos,
          "the profile holds the last value written");
    const std::string missing = root + "\\no\\such\\Config.ini";
    check(failureText([&] {
              platform.profiles.writeProfileString(missing, "setting", "FileSavePath", "x");
          }) == "Unable to write to " + missing,
          "a profile that cannot be written fails with \"Unable to write to <path>\"");
}

class PaintedWindow final : public WindowEvents {
public:
    const Platform* platform = nullptr;
    Bitmap picture{400, 141, Pixel{30, 160, 90, 0}};
    int ticks = 0;
    int closes = 0;

    void mouseMove(int, int) override {}
    void mouseDown(int, int) override {}
    void mouseUp(int, int) override {}
    void mouseLeaveWindow() override {}
    Cursor cursorAt(int, int) override { return Cursor::Arrow; }
    void timerTick(int timerId) override {
        if (timerId == kTimerId && ++ticks == 3) {
            platform->timers.stopTimer(kTimerId);
            platform->window.quit();
        }
    }
    const Bitmap& paint() override { return picture; }
    void closeRequested() override {
        ++closes;
        platform->window.quit();
    }
    void densityChanged(int) override {}
    void displayChanged() override {}
    void systemColoursChanged() override {}
    void windowMoved(int, int) override {}
    void unexpectedFailure(const std::exception&) override {}
    void comeForward() override { ++forwardRequests; }
    int forwardRequests = 0;

    static constexpr int kTimerId = 5;
};

int screenDepth() {
    const win32::WindowDC screen(nullptr);
    return ::GetDeviceCaps(screen.get(), BITSPIXEL) * ::GetDeviceCaps(screen.get(), PLANES);
}

// A pixel of a capture at 24 or 32 bits, its rows stored bottom-up.
Pixel capturedPixel(ScreenImage& image, int x, int y) {
    const BitmapFileLayout layout = image.layout();
    const std::uint8_t* at =
        image.fileImage().data() + layout.pixelOffset() +
        layout.rowBytes() * static_cast<std::uint64_t>(layout.height - 1 - y) +
        static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(layout.bitsPerPixel / 8);
    return layout.bitsPerPixel >= 24 ? Pixel{at[0], at[1], at[2], 0} : Pixel{};
}

void checkScreenCapture(const Platform& platform) {
    const ScreenSize screen = platform.screen.screenSize();
    {
        auto image = platform.screen.captureScreen(screen);
        const BitmapFileLayout layout = image->layout();
        check(layout.width == screen.width && layout.height == screen.height &&
                  image->fileImage().size() == layout.fileBytes(),
              "the screen bitmap has the screen's size, laid out as its bitmap file");
        check(layout.bitsPerPixel == win32::bitmapDepthFor(screenDepth()),
              "the screen bitmap has the screen's depth (" + std::to_string(layout.bitsPerPixel) + ")");
        // The memory is the program's to write: the headers go in front.
        std::memset(image->fileImage().data(), 0, static_cast<std::size_t>(layout.pixelOffset()));
    }
    {
        // A bitmap larger than the screen, on both sides or on one (the
        // screen made smaller in one direction since its size was read):
        // white beyond the screen, also when the kept bitmap held something
        // else there before.
        const Pixel white{255, 255, 255, 0};
        const struct {
            const char* name;
            ScreenSize size;
        } larger[] = {{"on both sides", {screen.width + 16, screen.height + 8}},
                      {"in width only", {screen.width + 16, screen.height}},
                      {"in height only", {screen.width, screen.height + 8}}};
        for (const auto& shape : larger) {
            for (int round = 0; round < 2; ++round) {
                auto image = platform.screen.captureScreen(shape.size);
                const BitmapFileLayout layout = image->layout();
                if (layout.bitsPerPixel < 24) {
                    break;  // the pixel reads below are for 24 and 32 bits
                }
                bool whiteBeyond = true;
                if (shape.size.width > screen.width) {
                    whiteBeyond = whiteBeyond && capturedPixel(*image, screen.width + 4, 2) == white &&
                                  capturedPixel(*image, shape.size.width - 1, shape.size.height - 1) == white;
                }
                if (shape.size.height > screen.height) {
                    whiteBeyond = whiteBeyond && capturedPixel(*image, 2, screen.height + 4) == white &&
                                  capturedPixel(*image, shape.size.width - 1, shape.size.height - 1) == white;
                }
                check(whiteBeyond, std::string("a capture larger than the screen ") + shape.name +
                                       " is white beyond it (round " + std::to_string(round) + ")");
                const std::span<std::uint8_t> file = image->fileImage();
                std::memset(file.data() + layout.pixelOffset(), 0x11, file.size() - layout.pixelOffset());
            }
        }
    }
    const long before = test::GdiObjects::count().total();
    for (int cycle = 0; cycle < 20; ++cycle) {
        auto image = platform.screen.captureScreen({cycle % 3 == 0 ? 320 : screen.width, screen.height});
    }
    const long after = test::GdiObjects::count().total();
    // At most the one bitmap kept for the next capture (and its DC).
    check(after <= before + 2, "twenty capture cycles leave no GDI objects behind (" +
                                   std::to_string(before) + " before, " + std::to_string(after) + " after)");
}

// The screen as the capture cycle writes its intermediate bitmap file: the
// pixels where the capture put them, the headers filled in in front.
void writeScreenBitmapFile(const Platform& platform, const std::string& path) {
    auto image = platform.screen.captureScreen(platform.screen.screenSize());
    const std::span<std::uint8_t> file = image->fileImage();
    writeBmpHeaders(file, image->layout());
    platform.files.createReadWriteFile(path)->write(file);
}

// The picture the checks' duplication shows, as the player sees it: no
// two neighbours alike, the fourth byte too.
std::uint32_t knownPixel(int x, int y) {
    return static_cast<std::uint32_t>(((x * 5) ^ (y * 3)) & 0xFF) |
           static_cast<std::uint32_t>((y + x / 3) & 0xFF) << 8 |
           static_cast<std::uint32_t>((x / 7 + y / 5) & 0xFF) << 16 |
           static_cast<std::uint32_t>((x + y) & 0x7F) << 24;
}

const char* rotationName(DXGI_MODE_ROTATION rotation) {
    switch (rotation) {
        case DXGI_MODE_ROTATION_ROTATE90: return "turned 90 degrees";
        case DXGI_MODE_ROTATION_ROTATE180: return "turned 180 degrees";
        case DXGI_MODE_ROTATION_ROTATE270: return "turned 270 degrees";
        default: return "not turned";
    }
}

// The desktop's surface for a display turned clockwise by `rotation`: the
// known picture turned back, one counterclockwise quarter at a time.
win32::ComPtr<ID3D11Texture2D> knownSurface(ID3D11Device& device, ScreenSize screen,
                                            DXGI_MODE_ROTATION rotation) {
    int width = screen.width;
    int height = screen.height;
    std::vector<std::uint32_t> grid;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            grid.push_back(knownPixel(x, y));
        }
    }
    const int quarters = rotation == DXGI_MODE_ROTATION_ROTATE90    ? 1
                         : rotation == DXGI_MODE_ROTATION_ROTATE180 ? 2
                         : rotation == DXGI_MODE_ROTATION_ROTATE270 ? 3
                                                                    : 0;
    for (int q = 0; q < quarters; ++q) {
        std::vector<std::uint32_t> turned(grid.size());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {  // the right column becomes the top row
                turned[static_cast<std::size_t>((width - 1 - x) * height + y)] =
                    grid[static_cast<std::size_t>(y * width + x)];
            }
        }
        grid.swap(turned);
        std::swap(width, height);
    }
    D3D11_TEXTURE2D_DESC description{};
    description.Width = static_cast<UINT>(width);
    description.Height = static_cast<UINT>(height);
    description.MipLevels = 1;
    description.ArraySize = 1;
    description.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    description.SampleDesc.Count = 1;
    description.Usage = D3D11_USAGE_DEFAULT;
    description.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    const D3D11_SUBRESOURCE_DATA data{grid.data(), static_cast<UINT>(width * 4), 0};
    win32::ComPtr<ID3D11Texture2D> texture;
    device.CreateTexture2D(&description, &data, texture.put());
    return texture;
}

bool holdsKnownPicture(ScreenImage* image, ScreenSize screen) {
    if (image == nullptr || image->layout().width != screen.width ||
        image->layout().height != screen.height || image->layout().bitsPerPixel != 32) {
        return false;
    }
    const BitmapFileLayout layout = image->layout();
    const std::uint8_t* pixels = image->fileImage().data() + layout.pixelOffset();
    for (int y = 0; y < screen.height; ++y) {
        const std::uint8_t* row =
            pixels + layout.rowBytes() * static_cast<std::uint64_t>(screen.height - 1 - y);
        for (int x = 0; x < screen.width; ++x) {
            std::uint32_t value = 0;
            std::memcpy(&value, row + 4 * x, 4);
            if (value != knownPixel(x, y)) {
                std::printf("     (%d, %d) holds %08x, not %08x)\n", x, y, value, knownPixel(x, y));
                return false;
            }
        }
    }
    return true;
}

std::vector<std::uint8_t> pixelsOf(ScreenImage* image) {
    if (image == nullptr) {
        return {};
    }
    const std::span<std::uint8_t> file = image->fileImage();
    return {file.begin() + static_cast<std::ptrdiff_t>(image->layout().pixelOffset()), file.end()};
}

// The program's duplication reader on Wine's real Direct3D 11, fed by a
// duplication of the checks' own (Wine does not duplicate its screen).
void checkDesktopDuplication() {
    const ScreenSize screen{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    const win32::DirectXLibraries libraries;
    check(libraries.loaded(), "dxgi.dll and d3d11.dll load from the system folder with their functions");
    if (!libraries.loaded()) {
        return;
    }
    win32::ComPtr<ID3D11Device> device;
    win32::ComPtr<ID3D11DeviceContext> context;
    const HRESULT made = libraries.createDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                                D3D11_SDK_VERSION, device.put(), nullptr, context.put());
    check(SUCCEEDED(made) && device && context, "a Direct3D 11 device is made");
    if (!device) {
        return;
    }

    std::int64_t clock_ms = 100000;
    int makes = 0;
    const auto sourceOf = [&](test::TestDuplication& duplication) {
        return win32::DuplicationSource{
            [&](ScreenSize size) {
                ++makes;
                duplication.AddRef();
                return win32::MadeDuplication{std::make_unique<win32::DuplicationReader>(
                    win32::DuplicationParts{device.share(), context.share(),
                                            win32::ComPtr<IDXGIOutputDuplication>(&duplication), size})};
            },
            [&] { return clock_ms; }};
    };
    // The screen copy's picture, for the captures the copy serves.
    win32::Win32Screen copyOnly(win32::DuplicationSource{[](ScreenSize) { return win32::MadeDuplication{}; },
                                                         [&] { return clock_ms; }});
    const std::vector<std::uint8_t> copied = pixelsOf(copyOnly.captureScreen(screen).get());
    check(!copied.empty(), "the screen copy serves where duplication is not to be had");

    for (const DXGI_MODE_ROTATION rotation : {DXGI_MODE_ROTATION_IDENTITY, DXGI_MODE_ROTATION_ROTATE90,
                                              DXGI_MODE_ROTATION_ROTATE180, DXGI_MODE_ROTATION_ROTATE270}) {
        const win32::ComPtr<ID3D11Texture2D> surface = knownSurface(*device.get(), screen, rotation);
        test::TestDuplication duplication(surface.get(), rotation);
        duplication.script = {test::TestDuplication::Answer::Frame, test::TestDuplication::Answer::Timeout,
                              test::TestDuplication::Answer::Timeout};
        makes = 0;
        bool shown = true;
        {
            win32::Win32Screen reading(sourceOf(duplication));
            for (int capture = 0; capture < 3; ++capture) {
                clock_ms += 1000;
                const auto image = reading.captureScreen(screen);
                shown = holdsKnownPicture(image.get(), screen) && shown;
                if (image) {  // what the kept bitmap holds is no help to the next capture
                    std::memset(image->fileImage().data() + image->layout().pixelOffset(), 0x5A,
                                image->fileImage().size() - image->layout().pixelOffset());
                }
            }
            check(shown,
                  std::string("a duplicated display ") + rotationName(rotation) +
                      ": the bitmap holds the screen exactly, from the frame and twice with no new frame");
            check(makes == 1 && duplication.framesGiven == 1 && duplication.framesReleased == 1 &&
                      duplication.acquiredWhileHeld == 0,
                  std::string("a duplicated display ") + rotationName(rotation) +
                      ": made once, its frame let go at once");
            reading.captureStopped();
            check(duplication.references() == 0, std::string("a duplicated display ") +
                                                     rotationName(rotation) + ": let go when capture stops");
        }
    }

    // Access lost: the screen copy serves, the duplication is made again
    // once the gap has passed, and serves again.
    const win32::ComPtr<ID3D11Texture2D> surface =
        knownSurface(*device.get(), screen, DXGI_MODE_ROTATION_IDENTITY);
    test::TestDuplication duplication(surface.get(), DXGI_MODE_ROTATION_IDENTITY);
    duplication.script = {test::TestDuplication::Answer::Frame, test::TestDuplication::Answer::AccessLost,
                          test::TestDuplication::Answer::Frame};
    makes = 0;
    {
        win32::Win32Screen reading(sourceOf(duplication));
        const bool first = holdsKnownPicture(reading.captureScreen(screen).get(), screen);
        clock_ms += 1000;
        const std::int64_t lost_ms = clock_ms;
        const bool copiedWhenLost = pixelsOf(reading.captureScreen(screen).get()) == copied;
        const bool letGoWhenLost = duplication.references() == 0;
        clock_ms += 1000;
        const bool copiedAfter = pixelsOf(reading.captureScreen(screen).get()) == copied && makes == 1;
        clock_ms = lost_ms + ScreenReadChoice::kRemakeGap_ms;
        const bool again = holdsKnownPicture(reading.captureScreen(screen).get(), screen) && makes == 2;
        check(first && copiedWhenLost && letGoWhenLost && copiedAfter && again,
              "access lost: the screen copy serves until the duplication is made again after the gap");
    }
    check(duplication.references() == 0 && duplication.framesGiven == duplication.framesReleased,
          "access lost: every frame and the duplication let go");

    // Access denied (the secure desktop): no capture at all that second.
    test::TestDuplication denied(surface.get(), DXGI_MODE_ROTATION_IDENTITY);
    denied.script = {test::TestDuplication::Answer::Frame, test::TestDuplication::Answer::AccessDenied};
    {
        win32::Win32Screen reading(sourceOf(denied));
        clock_ms += 1000;
        const bool first = holdsKnownPicture(reading.captureScreen(screen).get(), screen);
        clock_ms += 1000;
        const bool none = reading.captureScreen(screen) == nullptr;
        check(first && none, "access denied: that capture gives no picture at all");
    }
    check(denied.references() == 0, "access denied: the duplication let go");
}

void checkWindowAndCapture(const Platform& platform) {
    PaintedWindow events;
    events.platform = &platform;
    platform.window.setApplicationTitle("kv528");
    platform.window.createMainWindow(events, 400, 141);
    const HWND window = ::FindWindowW(L"TfrmMain", L"kv528");
    check(window != nullptr && !::IsWindowVisible(window), "the main window is created hidden");
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    check((style & WS_POPUP) != 0 && (style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)) == 0,
          "the main window is a popup without caption, system menu or frame");
    check((exStyle & WS_EX_TOPMOST) != 0 && (exStyle & WS_EX_APPWINDOW) != 0,
          "the main window is topmost with its own taskbar entry");

    // The large icon at the size for the screen's density, and again for a
    // new density.
    const auto largeIconWidth = [window] {
        const auto icon = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_BIG, 0));
        ICONINFO info{};
        if (icon == nullptr || !::GetIconInfo(icon, &info)) {
            return 0;
        }
        const win32::UniqueBitmap colour(info.hbmColor);
        const win32::UniqueBitmap mask(info.hbmMask);
        BITMAP bitmap{};
        ::GetObjectW(colour ? colour.get() : mask.get(), sizeof bitmap, &bitmap);
        return static_cast<int>(bitmap.bmWidth);
    };
    const int iconAt96 = largeIconWidth();
    check(iconAt96 == ::GetSystemMetrics(SM_CXICON),
          "the large icon has the system's size at 96 pixels per inch (" + std::to_string(iconAt96) + ")");
    // Any program can post a density change: the density is the system's
    // (96 here), not the one the message carries.
    RECT suggested{0, 0, 600, 212};
    ::SendMessageW(window, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144),
                   reinterpret_cast<LPARAM>(&suggested));
    const int iconAfter = largeIconWidth();
    check(iconAfter == iconAt96 && win32::primaryScreenDpi() == 96,
          "a density change to one the system does not report keeps the icon's size (" +
              std::to_string(iconAfter) + ")");

    platform.window.createPathBox(99, 106, 217, 18, 11);
    platform.window.setPathBoxText("C:\\Users\\me\\Desktop\\kv528");
    char shown[MAX_PATH] = {};
    ::GetWindowTextA(::FindWindowExW(window, nullptr, L"Edit", nullptr), shown, MAX_PATH);
    check(std::string(shown) == "C:\\Users\\me\\Desktop\\kv528", "the path box shows its text");

    const ScreenSize screen = platform.screen.screenSize();
    const int left = (screen.width - 400) / 2;
    const int top = (screen.height - 141) / 2;
    platform.window.showMainWindow(left, top);
    RECT area{};
    ::GetWindowRect(window, &area);
    check(area.left == left && area.top == top && area.right - area.left == 400 &&
              area.bottom - area.top == 141,
          "the shown window is 400 x 141 where it was placed");

    check(platform.timers.startTimer(PaintedWindow::kTimerId, 50), "a timer starts");
    platform.window.runMessageLoop();  // the third tick quits
    check(events.ticks == 3, "timer ticks arrive through the message loop");

    // What was painted is what a screen capture sees, under the path box's
    // few pixels.
    auto image = platform.screen.captureScreen(screen);
    const Pixel seen = capturedPixel(*image, left + 20, top + 20);
    check(seen.blue == 30 && seen.green == 160 && seen.red == 90,
          "the capture shows the painted window at its place");

    platform.window.moveWindow(screen.width - 88, -18);
    platform.window.setClientSize(88, 19);
    ::GetWindowRect(window, &area);
    check(area.left == screen.width - 88 && area.top == -18 && area.right - area.left == 88 &&
              area.bottom - area.top == 19,
          "the window docks as an 88 x 19 bar at the top edge");

    platform.window.minimizeApplication();
    check(::IsIconic(window) != FALSE, "minimising leaves the window iconic");
    ::ShowWindow(window, SW_RESTORE);
    ::GetWindowRect(window, &area);
    check(area.left == screen.width - 88 && area.top == -18, "restoring brings the bar back at its place");

    check(::SendMessageW(window, WM_QUERYENDSESSION, 0, 0) == TRUE, "the window agrees to end the session");
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    platform.window.runMessageLoop();
    check(events.closes == 1 && ::IsWindow(window), "a close request goes to the logic, the window stays");

    platform.window.destroyMainWindow();
    check(!::IsWindow(window), "destroying the main window removes it");
    platform.window.destroyMainWindow();
    check(!platform.timers.startTimer(PaintedWindow::kTimerId, 50), "no timer starts without the window");
}

// Messages of this thread's windows, for up to `timeout_ms` or until `done`.
template <typename Done>
void pumpMessagesUntil(Done done, DWORD timeout_ms) {
    const ULONGLONG deadline = ::GetTickCount64() + timeout_ms;
    MSG message{};
    while (!done() && ::GetTickCount64() < deadline) {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    }
}

void checkSessionInstance() {
    {
        // Another program's event under the name: not "nobody runs".
        const win32::UniqueHandle event(
            ::CreateEventW(nullptr, TRUE, FALSE, win32::sessionInstanceMutexName().c_str()));
        const Win32Platform blocked;
        check(event && !blocked.platform().session.claimSessionInstance(),
              "an event under the session's name counts as another program holding it");
        check(!blocked.platform().session.askRunningInstanceForward("kv528 session check"),
              "a name held by another program brings no window forward");
    }
    check(
        win32::sessionInstanceMutexName().starts_with(std::wstring(win32::kSessionInstanceMutex) + L".S-1-"),
        "the session's name ends in the user's SID");
    auto firstProgram = std::make_unique<Win32Platform>();
    const Win32Platform secondProgram;
    const Platform& first = firstProgram->platform();
    const Platform& second = secondProgram.platform();
    check(first.session.claimSessionInstance() && first.session.claimSessionInstance(),
          "the first start claims the session's one program and keeps the claim");
    check(!second.session.claimSessionInstance(), "a second start finds the claim taken");
    {
        const std::wstring local = win32::sessionInstanceMutexName();
        const std::wstring global = L"Global\\" + local.substr(local.find(L'\\') + 1);
        const win32::UniqueHandle inSession(::OpenMutexW(SYNCHRONIZE, FALSE, local.c_str()));
        const win32::UniqueHandle inGlobal(::OpenMutexW(SYNCHRONIZE, FALSE, global.c_str()));
        check(local.starts_with(L"Local\\") && inSession && !inGlobal,
              "the claim is a mutex in the session's own namespace, not the global one");
    }  // the names open no longer: only the claim keeps the mutex

    PaintedWindow events;
    events.platform = &first;
    first.window.setApplicationTitle("kv528 session check");
    first.window.createMainWindow(events, 400, 141);
    first.window.showMainWindow(10, 10);
    const HWND window = ::FindWindowW(L"TfrmMain", L"kv528 session check");
    first.window.minimizeApplication();
    check(second.session.askRunningInstanceForward("kv528 session check"),
          "a second start finds the running program's window");
    pumpMessagesUntil([&] { return events.forwardRequests != 0; }, 2000);
    check(events.forwardRequests == 1, "its request reaches the running window as an event of its own");
    first.window.bringWindowForward();
    check(::IsIconic(window) == FALSE && ::IsWindowVisible(window) != FALSE,
          "bringing the window forward restores it from the taskbar");
    first.window.destroyMainWindow();
    check(!second.session.askRunningInstanceForward("kv528 session check"),
          "without the window nothing is asked");

    firstProgram.reset();
    check(second.session.claimSessionInstance(),
          "once the first program is gone, the next start claims the session");
}

void checkCodePage(const Platform& platform) {
    const std::string ascii = "C:\\kv528\\shots";
    check(platform.codePage.wideToAnsi(platform.codePage.ansiToWide(ascii)) == ascii,
          "ANSI text survives a round trip");
    check(platform.codePage.ansiToWide("").empty() && platform.codePage.wideToAnsi(u"").empty(),
          "empty text stays empty");
    if (::GetACP() == 936) {
        const std::string nihao = "\xC4\xE3\xBA\xC3";
        check(platform.codePage.ansiToWide(nihao) == u"\u4F60\u597D", "code page 936 text converts");
        check(platform.codePage.wideToAnsi(u"C:\\\u4F60\u597D") == "C:\\" + nihao,
              "code page 936 text converts back");
        check(platform.codePage.isLeadByte(0xC4) && !platform.codePage.isLeadByte('\\'),
              "code page 936 lead bytes");
    } else {
        check(!platform.codePage.isLeadByte(0xC4), "no lead bytes outside double-byte code pages");
    }
    // No best-fit substitute: "Ł" is not "L", a fullwidth "＼" no separator
    // (code page 936 has that character of its own), and a character without
    // any form no "?".
    std::vector<std::u16string> outside = {u"C:\\t\\\u0141\u00F3d\u017A", u"C:\\t\\\U0001F600"};
    if (::GetACP() != 936) {
        outside.push_back(u"C:\\t\\a\uFF3C..\uFF3Cb");
    }
    for (const std::u16string& path : outside) {
        const std::string text = failureText([&] { platform.codePage.wideToAnsi(path); });
        check(text.find("cannot hold") != std::string::npos,
              "a path the code page cannot hold does not convert: " + utf8Of(path));
    }
    // A system whose ANSI code page is UTF-8 holds every character, but a
    // lone surrogate (a name the file system allows) goes out as U+FFFD
    // without a word from the system: only converting back shows the path
    // is another.
    check(win32::wideToCodePage(CP_UTF8, L"C:\\\u4F60") == "C:\\\xE4\xBD\xA0",
          "UTF-8 as the code page converts");
    const std::string loneSurrogate = failureText(
        [] { win32::wideToCodePage(CP_UTF8, std::wstring(L"C:\\t\\") + wchar_t{0xD800} + L"x"); });
    check(loneSurrogate.find("cannot hold") != std::string::npos,
          "a lone surrogate does not convert to UTF-8 as the code page");
}

// Once the platform is made, a library loaded by name comes from the system
// folder only: a copy of one beside the program is not taken, while the
// system's own still loads.
void checkLibrarySearch() {
    wchar_t program[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring folder(program, length);
    folder.resize(folder.find_last_of(L'\\') + 1);
    const std::wstring planted = folder + L"kv528-planted.dll";
    check(::CopyFileW((folder + L"PHook.dll").c_str(), planted.c_str(), FALSE) != FALSE,
          "a library is planted beside the program");
    const win32::UniqueModule fromProgramFolder(::LoadLibraryW(L"kv528-planted.dll"));
    check(!fromProgramFolder, "a library beside the program is not loaded by name");
    const win32::UniqueModule fromSystemFolder(::LoadLibraryW(L"shcore.dll"));
    check(static_cast<bool>(fromSystemFolder), "a library of the system folder loads by name");
    ::DeleteFileW(planted.c_str());
}

// This program has no manifest that declares an awareness. Asked before
// anything has loaded user32, as at the program's start, the platform's call
// reaches the system and leaves the process per-monitor aware (Wine makes
// every process per-monitor aware and refuses to change it; Windows takes
// the call).
void checkDpiAwareness(const win32::DpiAwareness& awareness) {
    using win32::DpiAwarenessAnswer;
    check(awareness.answer == DpiAwarenessAnswer::PerMonitor ||
              awareness.answer == DpiAwarenessAnswer::AlreadyDeclared,
          "the density awareness is asked of the system before anything else loads user32");
    using GetContextFunction = HANDLE(WINAPI*)();
    using GetAwarenessFunction = int(WINAPI*)(HANDLE);
    const HMODULE user32 = awareness.user32.get();
    const auto getContext = reinterpret_cast<GetContextFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    const auto getAwareness = reinterpret_cast<GetAwarenessFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    constexpr int kPerMonitorAware = 2;  // DPI_AWARENESS_PER_MONITOR_AWARE
    check(getContext != nullptr && getAwareness != nullptr && getAwareness(getContext()) == kPerMonitorAware,
          "the process is per-monitor aware");
}

// The keeper asks the system whether a game runs in exclusive fullscreen
// whenever another window covers the bar: the call must answer (shell32 is
// delay-loaded, and a call it lacks would end the program), and here no
// such game runs.
void checkExclusiveGameQuestion() {
    QUERY_USER_NOTIFICATION_STATE state{};
    check(SUCCEEDED(::SHQueryUserNotificationState(&state)), "the system says what the user is doing");
    check(!win32::exclusiveFullscreenGameRunning(), "no game runs in exclusive fullscreen");
}

}  // namespace

int main(int argc, char** argv) {
    const bool screenOnly = argc == 3 && std::strcmp(argv[1], "--screen") == 0;
    if (argc < 2 || (std::strcmp(argv[1], "--screen") == 0 && !screenOnly)) {
        std::printf(
            "usage: win32_checks <scratch folder> [<scratch folder off the local disks>...]\n"
            "       win32_checks --screen <bitmap file to leave>\n");
        return 2;
    }
    const std::string root = argv[1];
    const win32::DpiAwareness awareness = win32::declareDpiAwareness();
    const Win32Platform win32;
    const Platform& platform = win32.platform();
    platform.window.initialiseCom();
    if (screenOnly) {
        try {
            checkScreenCapture(platform);
            writeScreenBitmapFile(platform, argv[2]);
        } catch (const std::exception& error) {
            check(false, std::string("unexpected failure: ") + error.what());
        }
        std::printf("%d failed\n", failures);
        return failures;
    }
    try {
        checkFolderCreation(platform, root);
        checkFileCopy(platform, root);
        checkFiles(platform, root);
        // Off the local disks (a network or removable drive, or a folder
        // that leads to one) a file is read back into the kept buffer.
        for (int i = 2; i < argc; ++i) {
            platform.files.makeFolder(argv[i]);
            checkReadWriteFile(platform, argv[i], false, argv[i]);
            checkKeptReadBuffer(platform, argv[i], argv[i]);
            checkReadWriteFile(platform, root, true, "local disk, again");  // the answer follows the volume
        }
        checkProfile(platform, root);
        checkCodePage(platform);
        checkLibrarySearch();
        checkDpiAwareness(awareness);
        checkExclusiveGameQuestion();
        checkScreenCapture(platform);
        checkDesktopDuplication();
        checkWindowAndCapture(platform);
        checkSessionInstance();
    } catch (const std::exception& error) {
        check(false, std::string("unexpected failure: ") + error.what());
    }
    std::printf("%d failed\n", failures);
    return failures;
}
