#include "files/WatermarkProvisioning.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/Paths.h"
#include "imaging/PngPicture.h"
#include "imaging/PngReader.h"
#include "base/PathFailures.h"
#include "platform/Boxes.h"
#include "platform/CodePage.h"
#include "platform/FileLibrary.h"
#include "platform/FileSystem.h"

namespace kv528 {

namespace {
constexpr char kCacheName[] = "games_kv.dll";
constexpr char kSourceName[] = "kv528.dll";
constexpr char kUserCacheFolder[] = "kv528";

[[noreturn]] void throwTooLarge(WatermarkServices services, const std::string& path, std::uint64_t size) {
    throw Failure(
        Text(TextId::WatermarkTooLarge, {Text::verbatim(utf8Of(services.codePage.ansiToWide(path))),
                                         Text::number(size), Text::number(kMaxWatermarkFileBytes)}));
}

void refuseTooLarge(WatermarkServices services, const std::string& path) {
    const std::optional<std::uint64_t> size = services.files.fileSize(path);
    if (size && *size > kMaxWatermarkFileBytes) {
        throwTooLarge(services, path, *size);
    }
}
}  // namespace

std::shared_ptr<const Picture> provideWatermark(WatermarkServices services, const std::string& systemFolder,
                                                const std::string& watermarkSourcePath) {
    const std::string cachePath = joinPath(services.codePage, systemFolder, kCacheName);
    const std::string firstSource = joinPath(services.codePage, systemFolder, kSourceName);
    // An ordinary user cannot write into the system folder; the user's own
    // copy stands in for it there. Empty when the shell knows no such folder.
    const std::string localAppData = services.files.localAppDataFolder();
    const std::string userCacheFolder =
        localAppData.empty() ? std::string() : joinPath(services.codePage, localAppData, kUserCacheFolder);
    const std::string userCachePath =
        userCacheFolder.empty() ? std::string() : joinPath(services.codePage, userCacheFolder, kCacheName);
    const auto cacheThatExists = [&]() -> std::string {
        if (services.files.fileExists(cachePath)) {
            return cachePath;
        }
        if (!userCachePath.empty() && services.files.fileExists(userCachePath)) {
            return userCachePath;
        }
        return {};
    };

    // Once a cache exists it is used as it is: the sources are never read
    // as pictures, and a copy's result is not examined (reading the cache
    // tells whether it worked).
    std::string readPath = cacheThatExists();
    if (readPath.empty()) {
        std::string source;
        if (services.files.fileExists(firstSource)) {
            source = firstSource;
        } else if (services.files.fileExists(watermarkSourcePath)) {
            source = watermarkSourcePath;
        } else {
            services.boxes.messageBox(BoxOwner::MainWindow, "kv528.dll文件不存在!", kNoticeCaption,
                                      BoxButtons::Ok, BoxIcon::Information);
            return nullptr;
        }
        refuseTooLarge(services, source);
        services.library.FileCopy(source, cachePath);
        if (!services.files.fileExists(cachePath) && !userCachePath.empty()) {
            services.files.makeFolder(userCacheFolder);
            services.library.FileCopy(source, userCachePath);
        }
        readPath = cacheThatExists();
        if (readPath.empty()) {
            // No copy anywhere: reading where the last copy went says why.
            readPath = userCachePath.empty() ? cachePath : userCachePath;
        }
    }

    refuseTooLarge(services, readPath);
    // The size asked a moment ago does not bound the read: a file that grew
    // since (or a name retargeted to a larger one) is read one byte past the
    // limit, and no further.
    std::vector<std::uint8_t> file;
    services.files.readFile(readPath, file, kMaxWatermarkFileBytes + 1);
    if (file.size() > kMaxWatermarkFileBytes) {
        throwTooLarge(services, readPath,
                      std::max<std::uint64_t>(file.size(), services.files.fileSize(readPath).value_or(0)));
    }
    return readPngPicture(file);
}

}  // namespace kv528
