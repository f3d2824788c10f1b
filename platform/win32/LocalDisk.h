#pragma once
// Whether a file lies on a disk of this computer that stays attached: a
// mapped view of a file elsewhere (a share, a removable or USB drive) can
// meet a page that no longer reads, and that is a fault in whatever code
// touches it, not a failure any call returns.

#include <string>

namespace kv528::win32 {

// The root folder of the volume that holds `path`; empty when the system
// cannot tell.
std::wstring volumeRootOf(const std::wstring& path);

// True only when the system says so: a volume whose drive type it cannot
// tell counts as elsewhere.
bool onLocalFixedDisk(const std::wstring& volumeRoot);

}  // namespace kv528::win32
