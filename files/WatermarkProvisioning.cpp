#include "files/WatermarkProvisioning.h"

#include <cstdint>
#include <vector>

#include "files/Paths.h"
#include "imaging/PngPicture.h"
#include "imaging/PngReader.h"
#include "platform/Boxes.h"
#include "platform/FileLibrary.h"
#include "platform/FileSystem.h"

namespace kv528 {

void provideWatermark(WatermarkSystem system, const std::string& systemFolder,
                      const std::string& watermarkSourcePath,
                      std::shared_ptr<const Picture>& holder) {
    const std::string cachePath = joinPath(system.codePage, systemFolder, "games_kv.dll");
    const std::string firstSource = joinPath(system.codePage, systemFolder, "kv528.dll");

    // Once the cache exists it is used as it is: the sources are never read
    // as pictures, and a copy's result is not examined (reading the cache
    // tells whether it worked).
    if (!system.files.fileExists(cachePath)) {
        if (system.files.fileExists(firstSource)) {
            system.library.FileCopy(firstSource, cachePath);
        } else if (system.files.fileExists(watermarkSourcePath)) {
            system.library.FileCopy(watermarkSourcePath, cachePath);
        } else {
            system.boxes.messageBox(BoxOwner::MainWindow, "kv528.dll文件不存在!", "提示",
                                BoxButtons::Ok, BoxIcon::Information);
            return;
        }
    }

    std::vector<std::uint8_t> file;
    system.files.readFile(cachePath, file);
    holder = std::make_shared<const PngPicture>(readPng(file));
}

}  // namespace kv528
