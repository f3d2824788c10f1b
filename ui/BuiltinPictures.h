#pragma once
// The built-in pictures, decoded for the window's controls.

#include <memory>

#include "assets/BuiltinAssets.h"
#include "imaging/Picture.h"

namespace kv528 {

std::shared_ptr<OpaquePicture> jpegPicture(assets::Bytes file);
std::shared_ptr<OpaquePicture> bmpPicture(assets::Bytes file);

}  // namespace kv528
