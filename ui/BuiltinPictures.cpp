#include "ui/BuiltinPictures.h"

#include "imaging/BmpFile.h"
#include "imaging/JpegDecoder.h"

namespace kv528 {

std::shared_ptr<OpaquePicture> jpegPicture(assets::Bytes file) {
    return std::make_shared<OpaquePicture>(decodeJpeg(file));
}

std::shared_ptr<OpaquePicture> bmpPicture(assets::Bytes file) {
    Bitmap pixels;
    readBmpFile(file, pixels);
    return std::make_shared<OpaquePicture>(std::move(pixels));
}

}  // namespace kv528
