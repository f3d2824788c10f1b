#pragma once
// What the system says of the volume an open file really is on, asked
// afresh for each file: the answers go to readBackFor (platform/DiskKind.h),
// which decides.

#include <string>

#include "platform/DiskKind.h"

namespace kv528::win32 {

// `fileFinalPath` is the final path of the open file in its drive-letter
// form (GetFinalPathNameByHandleW with VOLUME_NAME_DOS), empty when the
// system could not name it.
VolumeAnswers askVolumeOf(const std::wstring& fileFinalPath);

}  // namespace kv528::win32
