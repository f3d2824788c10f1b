// Folders the system names that the program cannot use as they are: none at
// all, or one the ANSI code page cannot hold (which a lossy conversion would
// silently turn into another folder). Each fails at the step that needs it,
// with that step's message or a box naming the cause, and nothing is made
// or written anywhere else.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "tests/unit/MainWindowFixture.h"

namespace kv528::test {
namespace {

constexpr char kCaptureFailed[] = "请检查png文件是否存在？及保存路径是否正确？";
constexpr char kDefault[] = "C:\\Users\\player\\Desktop\\kv528";

// Any log entry that touches the file system by a path.
bool touchedFiles(const FakePlatform& fake) {
    for (const std::string& entry : fake.log) {
        for (const char* call : {"CreateFile ", "WriteFile ", "CrFloder2006 ", "CreateDirectory ",
                                 "FileCopy ", "WritePrivateProfileString "}) {
            if (entry.rfind(call, 0) == 0) {
                return true;
            }
        }
    }
    return false;
}

struct UnusableFolder {
    const char* name;
    void (*make)(FakePlatform&);
    const char* boxText;
};

const UnusableFolder kUnusableDesktops[] = {
    {"not named by the system", [](FakePlatform& p) { p.files.desktop.clear(); },
     "The system did not name the Desktop folder."},
    {"a Polish name", [](FakePlatform& p) { p.files.desktopWide = u"C:\\t\\\u0141\u00F3d\u017A"; },
     "The path \"C:\\t\\Łódź\" has characters that the system's code page cannot hold."},
    {"fullwidth separators", [](FakePlatform& p) { p.files.desktopWide = u"C:\\t\\a\uFF3C..\uFF3Cb"; },
     "The path \"C:\\t\\a＼..＼b\" has characters that the system's code page cannot hold."},
    {"a Chinese name", [](FakePlatform& p) { p.files.desktopWide = u"C:\\Users\\\u5F20\u4E09\\Desktop"; },
     "The path \"C:\\Users\\张三\\Desktop\" has characters that the system's code page cannot hold."},
};

TEST(SystemPaths, AnUnusableDesktopIsShownAtStartAndTheFirstCaptureFailsWritingNothing) {
    for (const UnusableFolder& c : kUnusableDesktops) {
        SCOPED_TRACE(c.name);
        ProgramSession s;
        c.make(s.fake);
        const std::set<std::string> foldersBefore = s.fake.files.folders;
        s.startProgram();

        ASSERT_EQ(s.fake.window.boxes.size(), 1u);
        EXPECT_EQ(s.fake.window.boxes[0].text, c.boxText);
        EXPECT_EQ(s.fake.window.boxes[0].caption, "kv528");
        EXPECT_EQ(s.fake.window.boxes[0].icon, BoxIcon::Error);
        EXPECT_TRUE(s.fake.window.windowShown);
        EXPECT_EQ(s.fake.window.pathBox, "");
        EXPECT_EQ(s.window->ImgPngOne.picture->width(), 635);  // the sequence stopped: built-in picture

        s.pressStart();
        s.fake.advance(1000);
        ASSERT_EQ(s.fake.window.boxes.size(), 2u);
        EXPECT_EQ(s.fake.window.boxes[1].text, kCaptureFailed);
        EXPECT_TRUE(s.fake.window.quitRequested);
        EXPECT_FALSE(touchedFiles(s.fake)) << "no folder, no file, no substitute anywhere";
        EXPECT_EQ(s.fake.files.folders, foldersBefore);
        EXPECT_TRUE(s.fake.files.files.empty());
    }
}

// The choice of another folder still works: the dialog starts at "kv528"
// alone, and the chosen folder is written, made and used.
TEST(SystemPaths, AnotherFolderCanBeChosenWhenTheDesktopIsUnusable) {
    for (const UnusableFolder& c : kUnusableDesktops) {
        SCOPED_TRACE(c.name);
        ProgramSession s;
        c.make(s.fake);
        s.fake.files.makeFolders("D:\\");
        s.startProgram();
        s.fake.window.answerDialog = [](const std::string&) -> std::optional<std::string> {
            return "D:\\shots";
        };
        clickOn(s.fake, "imgSavePath");

        EXPECT_EQ(std::count(s.fake.log.begin(), s.fake.log.end(), "OpenDialog kv528"), 1);
        EXPECT_EQ(s.fake.window.pathBox, "D:\\shots\\");
        EXPECT_EQ(s.fake.files.profiles["C:\\Tools\\Config.ini"]["setting"]["FileSavePath"], "D:\\shots\\");
        s.pressStart();
        s.fake.advance(1000);
        EXPECT_EQ(s.fake.window.boxes.size(), 1u);  // only the one from the start
        EXPECT_TRUE(s.fake.files.files.count("D:\\shots\\kv528_20240131120001.jpg"));
    }
}

// Without a program folder there is no watermark source and no settings file
// to write: neither is looked for in the current folder.
TEST(SystemPaths, AnUnusableProgramPathFailsTheStepsThatNeedIt) {
    const UnusableFolder cases[] = {
        {"not named by the system", [](FakePlatform& p) { p.files.program.clear(); },
         "The system did not name the program's own folder."},
        {"a bare file name", [](FakePlatform& p) { p.files.program = "kv528.exe"; },
         "The system did not name the program's own folder."},
        {"a Polish folder",
         [](FakePlatform& p) { p.files.programWide = u"C:\\\u0141\u00F3d\u017A\\kv528.exe"; },
         "The path \"C:\\Łódź\\kv528.exe\" has characters that the system's code page cannot hold."},
    };
    for (const UnusableFolder& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSession s;
        c.make(s.fake);
        s.fake.files.makeFolders("D:\\");
        // A watermark source in the current folder must not be found there.
        s.fake.files.files["kv528.dll"] = {'x'};
        s.startProgram();

        ASSERT_EQ(s.fake.window.boxes.size(), 1u);
        EXPECT_EQ(s.fake.window.boxes[0].text, c.boxText);
        EXPECT_EQ(s.state.WatermarkSourcePath, "");
        EXPECT_EQ(s.saveDir(), kDefault);  // the Desktop step before it went as usual
        for (const std::string& entry : s.fake.log) {
            EXPECT_NE(entry.rfind("FileCopy ", 0), 0u) << entry;
        }

        s.fake.window.answerDialog = [](const std::string&) -> std::optional<std::string> {
            return "D:\\shots";
        };
        clickOn(s.fake, "imgSavePath");
        ASSERT_EQ(s.fake.window.boxes.size(), 2u);
        EXPECT_EQ(s.fake.window.boxes[1].text, c.boxText);
        EXPECT_TRUE(s.fake.files.profiles.empty());
        EXPECT_EQ(s.saveDir(), kDefault);  // captures keep the previous folder
        EXPECT_FALSE(s.fake.files.directoryExists("D:\\shots"));
    }
}

TEST(SystemPaths, ASystemFolderNotNamedIsShownAndNoCacheIsLookedForAtTheRoot) {
    ProgramSession s;
    s.fake.files.system.clear();
    s.fake.files.files["\\games_kv.dll"] = {'x'};
    s.startProgram();
    ASSERT_EQ(s.fake.window.boxes.size(), 1u);
    EXPECT_EQ(s.fake.window.boxes[0].text, "The system did not name the Windows system folder.");
    EXPECT_EQ(s.fake.countLog("ReadFile \\games_kv.dll"), 0u);
    EXPECT_EQ(s.window->ImgPngOne.picture->width(), 635);
}

// The library may leave another name in the save folder's variable; one the
// code page cannot hold fails the capture before anything is written.
TEST(SystemPaths, ASaveFolderTheCodePageCannotHoldFailsTheCycleBeforeAnyWrite) {
    ProgramSession s;
    s.startProgram();
    s.fake.window.boxes.clear();  // the notice of the missing watermark source
    s.pressStart();
    s.fake.advance(1000);
    ASSERT_EQ(s.captureFiles().size(), 1u);

    s.fake.files.folders.erase(kDefault);
    s.fake.files.libraryLeavesSaveDir = u"C:\\Users\\player\\Desktop\\\u0141\u00F3d\u017A";
    const std::size_t logBefore = s.fake.log.size();
    s.fake.advance(1000);
    ASSERT_EQ(s.fake.window.boxes.size(), 1u);
    EXPECT_EQ(s.fake.window.boxes[0].text, kCaptureFailed);
    EXPECT_TRUE(s.fake.window.quitRequested);
    EXPECT_EQ(s.captureFiles().size(), 1u);
    for (std::size_t i = logBefore; i < s.fake.log.size(); ++i) {
        EXPECT_NE(s.fake.log[i].rfind("CreateFile ", 0), 0u) << s.fake.log[i];
    }
}

}  // namespace
}  // namespace kv528::test
