#include <gtest/gtest.h>

#include "tests/unit/MainWindowFixture.h"

namespace kv528::test {
namespace {

constexpr char kDefault[] = "C:\\Users\\player\\Desktop\\kv528";
constexpr char kSettings[] = "C:\\Tools\\Config.ini";

struct ChoiceSession : ProgramSession {
    ChoiceSession() {
        fake.files.program = "C:\\Tools\\kv528.exe";
        fake.files.makeFolders("D:\\");
        fake.files.files["D:\\notes.txt"] = {'n'};
        startProgram();
        fake.window.boxes.clear();
    }
    void choose(std::optional<std::string> answer) {
        fake.window.answerDialog = [answer](const std::string&) { return answer; };
        clickOn(fake, "imgSavePath");
    }
    std::string settingsValue() { return fake.files.profiles[kSettings]["setting"]["FileSavePath"]; }
    // The platform calls of one kind, in order.
    std::vector<std::string> calls(const std::string& kind) const {
        std::vector<std::string> found;
        for (const std::string& entry : fake.log) {
            if (entry.rfind(kind + " ", 0) == 0) {
                found.push_back(entry);
            }
        }
        return found;
    }
};

TEST(SaveFolderChoice, ConfirmedOrCancelledChoicesAsTheTableSays) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        const char* shown;  // the box, the settings file and the save folder
        bool folderMade;
    };
    const Case cases[] = {
        {"cancel at the first click", std::nullopt, kDefault, true},
        {"the suggested name in D:\\", "D:\\kv528", "D:\\kv528\\", true},
        {"a typed new name", "D:\\shots", "D:\\shots\\", true},
        {"a name ending with a separator", "D:\\shots\\", "D:\\shots\\\\", true},
        {"an existing file", "D:\\notes.txt", "D:\\notes.txt\\", false},
    };
    for (const Case& c : cases) {
        ChoiceSession s;
        s.choose(c.answer);
        EXPECT_EQ(s.fake.window.pathBox, c.shown) << c.name;
        EXPECT_EQ(s.settingsValue(), c.shown) << c.name;
        EXPECT_EQ(s.state.SaveDir.ansi(), c.shown) << c.name;
        EXPECT_EQ(s.fake.files.directoryExists(c.shown), c.folderMade) << c.name;
        EXPECT_EQ(s.calls("FlushProfile"), std::vector<std::string>{std::string("FlushProfile ") + kSettings})
            << c.name;
        EXPECT_TRUE(s.fake.window.boxes.empty()) << c.name;
    }
}

TEST(SaveFolderChoice, CancelMakesTheDefaultFolderAgainWhenItWentMissing) {
    ChoiceSession s;
    s.fake.files.folders.erase(kDefault);
    s.choose(std::nullopt);
    EXPECT_TRUE(s.fake.files.directoryExists(kDefault));
    EXPECT_EQ(s.fake.countLog(std::string("CrFloder2006 ") + kDefault), 2u);
}

TEST(SaveFolderChoice, TheDialogAlwaysStartsAtTheDesktopSuggestion) {
    ChoiceSession s;
    s.choose("D:\\shots");
    s.choose("D:\\other");
    const std::string opened = std::string("OpenDialog ") + kDefault;
    EXPECT_EQ(s.calls("OpenDialog"), (std::vector<std::string>{opened, opened}));
}

TEST(SaveFolderChoice, ASecondChoiceReplacesTheKeyAndKeepsTheRest) {
    ChoiceSession s;
    s.fake.files.profiles[kSettings]["setting"]["Other"] = "1";
    s.fake.files.profiles[kSettings]["window"]["Left"] = "5";
    s.choose("D:\\one");
    s.choose("D:\\two");
    EXPECT_EQ(s.settingsValue(), "D:\\two\\");
    EXPECT_EQ(s.fake.files.profiles[kSettings]["setting"]["Other"], "1");
    EXPECT_EQ(s.fake.files.profiles[kSettings]["window"]["Left"], "5");
}

TEST(SaveFolderChoice, AFolderThatCannotBeMadeFailsTheNextCapture) {
    ChoiceSession s;
    s.choose("D:\\notes.txt");
    s.pressStart();
    s.fake.advance(1000);
    ASSERT_EQ(s.fake.window.boxes.size(), 1u);
    EXPECT_EQ(s.fake.window.boxes[0].text, kCaptureFailed);
    EXPECT_TRUE(s.fake.window.quitRequested);
}

TEST(SaveFolderChoice, AnUnwritableSettingsFileIsShownAndCapturesKeepTheOldFolder) {
    ChoiceSession s;
    s.fake.files.unwritableProfiles.insert(kSettings);
    s.choose("D:\\shots");
    ASSERT_EQ(s.fake.window.boxes.size(), 1u);
    EXPECT_EQ(s.fake.window.boxes[0].text, std::string("Unable to write to ") + kSettings + ".");
    EXPECT_EQ(s.fake.window.boxes[0].caption, "kv528");
    EXPECT_EQ(s.fake.window.boxes[0].icon, BoxIcon::Error);
    EXPECT_EQ(s.fake.window.pathBox, "D:\\shots\\");
    EXPECT_EQ(s.state.SaveDir.ansi(), kDefault);
    EXPECT_FALSE(s.fake.files.directoryExists("D:\\shots"));
    EXPECT_EQ(s.calls("FlushProfile").size(), 1u);  // released on the failure path too

    s.pressStart();
    s.fake.advance(1000);
    EXPECT_FALSE(s.fake.window.quitRequested);
    EXPECT_EQ(s.captureFiles().size(), 1u);
    EXPECT_EQ(s.captureFiles()[0].rfind(kDefault, 0), 0u);
}

TEST(SaveFolderChoice, CapturesDuringTheDialogUseTheOldFolder) {
    ChoiceSession s;
    s.fake.window.answerBox = [](const BoxCall&) { return BoxResult::No; };
    clickOn(s.fake, "ImgClose");  // No: running on the panel
    s.fake.window.answerDialog = [&s](const std::string&) -> std::optional<std::string> {
        s.fake.advance(2000);
        return "D:\\shots";
    };
    clickOn(s.fake, "imgSavePath");
    EXPECT_EQ(s.captureFiles().size(), 2u);
    for (const std::string& file : s.captureFiles()) {
        EXPECT_EQ(file.rfind(kDefault, 0), 0u) << file;
    }
    s.fake.advance(1000);
    EXPECT_TRUE(s.fake.files.files.count("D:\\shots\\kv528_20240131120003.jpg"));
}

TEST(SaveFolderChoice, SettingsFileIsBesideAProgramInADoubleByteFolder) {
    ProgramSession s;
    s.fake.codePage.useCodePage936();
    const std::string folder = "D:\\\x95\x5C";  // the trail byte is 0x5C
    s.fake.files.makeFolders(folder);
    s.fake.files.program = folder + "\\kv528.exe";
    s.startProgram();
    s.window->imgSavePathClick();
    EXPECT_TRUE(s.fake.files.profiles.count(folder + "\\Config.ini"));
    EXPECT_EQ(s.state.WatermarkSourcePath, folder + "\\kv528.dll");
}

}  // namespace
}  // namespace kv528::test
