#include "files/WatermarkProvisioning.h"

#include <cstdint>
#include <vector>

#include "files/Paths.h"
#include "imaging/PngPicture.h"
#include "imaging/PngReader.h"

namespace kv528 {

void provideWatermark(Platform& platform, const std::string& systemFolder,
                      const std::string& watermarkSourcePath,
                      std::shared_ptr<const Picture>& holder) {
    const std::string cachePath = joinPath(platform, systemFolder, "games_kv.dll");
    const std::string firstSource = joinPath(platform, systemFolder, "kv528.dll");

    // Once the cache exists it is used as it is: the sources are never read
    // as pictures, and a copy's result is not examined (reading the cache
    // tells whether it worked).
    if (!platform.fileExists(cachePath)) {
        if (platform.fileExists(firstSource)) {
            platform.FileCopy(firstSource, cachePath);
        } else if (platform.fileExists(watermarkSourcePath)) {
            platform.FileCopy(watermarkSourcePath, cachePath);
        } else {
            platform.messageBox(BoxOwner::MainWindow, "kv528.dll文件不存在!", "提示",
                                BoxButtons::Ok, BoxIcon::Information);
            return;
        }
    }

    std::vector<std::uint8_t> file;
    platform.readFile(cachePath, file);
    holder = std::make_shared<const PngPicture>(readPng(file));
}

}  // namespace kv528
