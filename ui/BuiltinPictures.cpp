#include "ui/BuiltinPictures.h"

#include "base/Failure.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegDecoder.h"
#include "imaging/Resample.h"
#include "ui/Density.h"

namespace kv528 {

std::shared_ptr<OpaquePicture> jpegPicture(assets::Bytes file) {
    return std::make_shared<OpaquePicture>(decodeJpeg(file));
}

int pictureSetFor(int dpi) {
    const auto scales = assets::pictureScales();
    for (const int percent : scales) {
        if (percent * kBaseDpi >= dpi * 100) {
            return percent;
        }
    }
    return scales.back();
}

Bitmap builtinPixels(std::string_view fileName, int dpi, int width, int height) {
    const assets::Bytes file = assets::picture(fileName, pictureSetFor(dpi));
    if (file.empty()) {
        throw Failure(Text(TextId::NoBuiltinPicture, {Text::verbatim(std::string(fileName))}));
    }
    Bitmap pixels;
    if (fileName.ends_with(".bmp")) {
        readBmpFile(file, pixels);
    } else {
        pixels = decodeJpeg(file);
    }
    return resampled(pixels, width, height);
}

}  // namespace kv528
