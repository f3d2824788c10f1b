#pragma once
// The built-in pictures, decoded for the window's controls at the screen's
// density.

#include <memory>
#include <string_view>

#include "assets/BuiltinAssets.h"
#include "base/Bitmap.h"
#include "imaging/Picture.h"

namespace kv528 {

std::shared_ptr<OpaquePicture> jpegPicture(assets::Bytes file);

// The picture set (in percent) drawn for a density: the one drawn for it, or
// else the next larger one, so a picture is only ever made smaller; above
// the largest set, the largest.
int pictureSetFor(int dpi);

// A control's picture (a JPEG or BMP file of assets/pictures) at a density,
// `width` × `height`: the picture of the set for the density, resampled to
// that size when the set was drawn for another density.
Bitmap builtinPixels(std::string_view fileName, int dpi, int width, int height);

}  // namespace kv528
