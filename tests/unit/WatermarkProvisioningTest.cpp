#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/WatermarkProvisioning.h"
#include "imaging/Picture.h"
#include "base/Failure.h"
#include "platform/fake/FakePlatform.h"
#include "tests/unit/PngFixtures.h"

namespace kv528::test {
namespace {

const std::string kCache = "C:\\windows\\system32\\games_kv.dll";
const std::string kFirstSource = "C:\\windows\\system32\\kv528.dll";
const std::string kSecondSource = "C:\\Tools\\kv528.dll";
const std::string kUserFolder = "C:\\Users\\player\\AppData\\Local\\kv528";
const std::string kUserCache = kUserFolder + "\\games_kv.dll";

// PNG files told apart by their width.
std::vector<std::uint8_t> pngOfWidth(std::uint32_t width) {
    PngFixture fixture;
    fixture.picture = patternPicture(width, 2, 6, 8);
    return fixture.file();
}

class WatermarkProvisioning : public ::testing::Test {
protected:
    FakePlatform fake;
    std::shared_ptr<const Picture> provided;

    void provide() {
        provided = provideWatermark(
            {.files = fake.files, .library = fake.files, .boxes = fake.window, .codePage = fake.codePage},
            fake.files.system, kSecondSource);
    }

    std::vector<std::string> fileCalls() const {
        std::vector<std::string> calls;
        for (const std::string& entry : fake.log) {
            if (entry.rfind("ReadFile", 0) == 0 || entry.rfind("FileCopy", 0) == 0 ||
                entry.rfind("MessageBox", 0) == 0 || entry.rfind("CreateDirectory", 0) == 0) {
                calls.push_back(entry);
            }
        }
        return calls;
    }
};

TEST_F(WatermarkProvisioning, CachedFileIsReadAndSourcesIgnored) {
    fake.files.files[kCache] = pngOfWidth(7);
    fake.files.files[kFirstSource] = pngOfWidth(8);
    fake.files.files[kSecondSource] = pngOfWidth(9);
    provide();
    ASSERT_NE(provided, nullptr);
    EXPECT_EQ(provided->width(), 7);
    EXPECT_EQ(provided->height(), 2);
    EXPECT_EQ(fileCalls(), (std::vector<std::string>{"ReadFile " + kCache}));
    EXPECT_TRUE(fake.window.boxes.empty());
}

TEST_F(WatermarkProvisioning, SystemFolderSourceIsCopiedToTheCacheThenTheCacheRead) {
    fake.files.files[kFirstSource] = pngOfWidth(8);
    fake.files.files[kSecondSource] = pngOfWidth(9);
    provide();
    EXPECT_EQ(provided->width(), 8);
    EXPECT_EQ(fake.files.files[kCache], fake.files.files[kFirstSource]);
    EXPECT_EQ(fileCalls(),
              (std::vector<std::string>{"FileCopy " + kFirstSource + " -> " + kCache, "ReadFile " + kCache}));
}

TEST_F(WatermarkProvisioning, ProgramFolderSourceIsCopiedWhenTheSystemFolderHasNone) {
    fake.files.files[kSecondSource] = pngOfWidth(9);
    provide();
    EXPECT_EQ(provided->width(), 9);
    EXPECT_EQ(fileCalls(), (std::vector<std::string>{"FileCopy " + kSecondSource + " -> " + kCache,
                                                     "ReadFile " + kCache}));

    // From now on the cache is used, whatever happens to the source.
    fake.files.files[kSecondSource] = pngOfWidth(10);
    provided.reset();
    fake.log.clear();
    provide();
    EXPECT_EQ(provided->width(), 9);
    EXPECT_EQ(fileCalls(), (std::vector<std::string>{"ReadFile " + kCache}));
}

TEST_F(WatermarkProvisioning, SystemFolderWithTrailingSeparatorGetsNoSecondOne) {
    fake.files.system = "C:\\";
    fake.files.files["C:\\kv528.dll"] = pngOfWidth(8);
    provide();
    EXPECT_EQ(provided->width(), 8);
    EXPECT_EQ(fileCalls(), (std::vector<std::string>{"FileCopy C:\\kv528.dll -> C:\\games_kv.dll",
                                                     "ReadFile C:\\games_kv.dll"}));
}

TEST_F(WatermarkProvisioning, CopiesThatMakeNoCacheAnywhereFailTheRead) {
    fake.files.files[kFirstSource] = pngOfWidth(8);
    fake.files.copyFails = true;
    try {
        provide();
        FAIL() << "a missing cache was read";
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), "Cannot open file \"" + kUserCache + "\"");
    }
    EXPECT_EQ(fake.files.files.count(kCache), 0u);
    EXPECT_EQ(fake.files.files.count(kUserCache), 0u);
    EXPECT_EQ(fileCalls(), (std::vector<std::string>{
                               "FileCopy " + kFirstSource + " -> " + kCache, "CreateDirectory " + kUserFolder,
                               "FileCopy " + kFirstSource + " -> " + kUserCache, "ReadFile " + kUserCache}));
}

// An ordinary user on current Windows cannot write into the system folder:
// the copy lands in the user's own folder, which is read then and at every
// later start, whatever happens to the source.
TEST_F(WatermarkProvisioning, UnwritableSystemFolderGetsTheCopyInTheUsersFolder) {
    fake.files.unwritableFolders.insert(fake.files.system);
    fake.files.files[kSecondSource] = pngOfWidth(9);
    provide();
    EXPECT_EQ(provided->width(), 9);
    EXPECT_TRUE(fake.window.boxes.empty());
    EXPECT_EQ(fake.files.files.count(kCache), 0u);
    EXPECT_EQ(fake.files.files[kUserCache], fake.files.files[kSecondSource]);
    EXPECT_EQ(fileCalls(),
              (std::vector<std::string>{
                  "FileCopy " + kSecondSource + " -> " + kCache, "CreateDirectory " + kUserFolder,
                  "FileCopy " + kSecondSource + " -> " + kUserCache, "ReadFile " + kUserCache}));

    fake.files.files.erase(kSecondSource);
    provided.reset();
    fake.log.clear();
    provide();
    EXPECT_EQ(provided->width(), 9);
    EXPECT_EQ(fileCalls(), (std::vector<std::string>{"ReadFile " + kUserCache}));
}

TEST_F(WatermarkProvisioning, CacheInTheSystemFolderWinsOverTheUsersCopy) {
    const struct {
        const char* name;
        bool systemCache;
        std::uint32_t expectedWidth;
        std::string read;
    } cases[] = {
        {"both caches", true, 7, kCache},
        {"the user's copy only", false, 11, kUserCache},
    };
    for (const auto& c : cases) {
        FakePlatform fresh;
        if (c.systemCache) {
            fresh.files.files[kCache] = pngOfWidth(7);
        }
        fresh.files.makeFolders(kUserFolder);
        fresh.files.files[kUserCache] = pngOfWidth(11);
        fresh.files.files[kFirstSource] = pngOfWidth(8);
        const std::shared_ptr<const Picture> picture = provideWatermark(
            {.files = fresh.files, .library = fresh.files, .boxes = fresh.window, .codePage = fresh.codePage},
            fresh.files.system, kSecondSource);
        EXPECT_EQ(picture->width(), static_cast<int>(c.expectedWidth)) << c.name;
        EXPECT_EQ(fresh.countLog("ReadFile " + c.read), 1u) << c.name;
        EXPECT_EQ(fresh.countLog("FileCopy " + kFirstSource + " -> " + kCache), 0u) << c.name;
    }
}

TEST_F(WatermarkProvisioning, WithoutAUsersFolderOnlyTheSystemFolderIsTried) {
    fake.files.localAppData.clear();
    fake.files.files[kFirstSource] = pngOfWidth(8);
    fake.files.copyFails = true;
    EXPECT_THROW(provide(), Failure);
    EXPECT_EQ(fileCalls(),
              (std::vector<std::string>{"FileCopy " + kFirstSource + " -> " + kCache, "ReadFile " + kCache}));
}

TEST_F(WatermarkProvisioning, NoSourceShowsTheNoticeAndReadsNothing) {
    provide();
    EXPECT_EQ(provided, nullptr);
    ASSERT_EQ(fake.window.boxes.size(), 1u);
    const BoxCall& box = fake.window.boxes[0];
    EXPECT_EQ(box.text, "kv528.dll文件不存在!");
    EXPECT_EQ(box.caption, "提示");
    EXPECT_EQ(box.owner, BoxOwner::MainWindow);
    EXPECT_EQ(box.buttons, BoxButtons::Ok);
    EXPECT_EQ(box.icon, BoxIcon::Information);
    EXPECT_EQ(fileCalls(), (std::vector<std::string>{"MessageBox kv528.dll文件不存在!"}));
}

TEST_F(WatermarkProvisioning, CacheThatIsNotAPngFailsWithTheReadersMessageAndStays) {
    const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '\n'};
    fake.files.files[kCache] = text;
    fake.files.files[kFirstSource] = pngOfWidth(8);
    try {
        provide();
        FAIL() << "the text file was accepted";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("signature"), std::string::npos) << failure.what();
    }
    EXPECT_EQ(fake.files.files[kCache], text);
    EXPECT_EQ(fileCalls(), (std::vector<std::string>{"ReadFile " + kCache}));
}

// A file larger than any sensible watermark is refused from its size, with
// a failure naming it, before it is copied or read; a file of the limit is
// still taken.
TEST(WatermarkFileSize, FileOverTheLimitIsRefusedBeforeItIsCopiedOrRead) {
    const std::uint64_t twoGiB = 2ULL << 30;
    const struct {
        const char* name;
        std::string largeFile;
        std::uint64_t size;
        std::vector<std::string> smallFiles;  // beside it
        bool refused;
    } cases[] = {
        {"cache", kCache, twoGiB, {kFirstSource}, true},
        {"the user's copy", kUserCache, twoGiB, {kFirstSource}, true},
        {"first source", kFirstSource, twoGiB, {kSecondSource}, true},
        {"second source", kSecondSource, twoGiB, {}, true},
        {"one byte over", kFirstSource, kMaxWatermarkFileBytes + 1, {}, true},
        {"the limit", kFirstSource, kMaxWatermarkFileBytes, {}, false},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        fake.files.makeFolders(kUserFolder);
        fake.files.files[c.largeFile] = pngOfWidth(7);
        fake.files.reportedFileSizes[c.largeFile] = c.size;
        for (const std::string& path : c.smallFiles) {
            fake.files.files[path] = pngOfWidth(8);
        }
        const auto provide = [&fake] {
            return provideWatermark(
                {.files = fake.files, .library = fake.files, .boxes = fake.window, .codePage = fake.codePage},
                fake.files.system, kSecondSource);
        };
        if (!c.refused) {
            EXPECT_EQ(provide()->width(), 7) << c.name;
            continue;
        }
        try {
            provide();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(std::string(failure.what()), "Watermark file too large: \"" + c.largeFile + "\" is " +
                                                       std::to_string(c.size) + " bytes, more than 67108864")
                << c.name;
        }
        for (const std::string& entry : fake.log) {
            EXPECT_TRUE(entry.rfind("FileCopy", 0) != 0 && entry.rfind("ReadFile", 0) != 0)
                << c.name << ": " << entry;
        }
        EXPECT_TRUE(fake.window.boxes.empty()) << c.name;
    }
}

// The size asked before the read does not bound it: a cache that grew since
// (or a name that leads to a larger file by then) is read one byte past the
// limit and refused, never read whole. A source that grew after its size was
// asked is copied, and the copy is refused from its size before it is read.
TEST(WatermarkFileSize, AFileThatGrewPastTheLimitAfterItsSizeWasAskedIsNeverReadWhole) {
    const struct {
        std::string grows;
        std::size_t read;
    } cases[] = {{kCache, kMaxWatermarkFileBytes + 1}, {kFirstSource, 0}};
    for (const auto& c : cases) {
        FakePlatform fake;
        fake.files.makeFolders(kUserFolder);
        std::vector<std::uint8_t> grown = pngOfWidth(7);
        grown.resize(kMaxWatermarkFileBytes + 4096);
        fake.files.files[c.grows] = grown;
        fake.files.reportedFileSizes[c.grows] = 1000;  // what its size said a moment before
        try {
            provideWatermark(
                {.files = fake.files, .library = fake.files, .boxes = fake.window, .codePage = fake.codePage},
                fake.files.system, kSecondSource);
            ADD_FAILURE() << c.grows << ": accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(
                std::string(failure.what()).rfind("Watermark file too large: \"" + kCache + "\" is ", 0), 0u)
                << failure.what();
        }
        EXPECT_EQ(fake.files.largestRead, c.read) << c.grows;
    }
}

}  // namespace
}  // namespace kv528::test
