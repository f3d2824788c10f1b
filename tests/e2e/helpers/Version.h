// The version resource of a program file.
#pragma once

namespace wintool {

// `version FILE`: the translations, the fixed file and product versions and
// the string fields of the first translation block.
int describeVersion(const wchar_t* path);

}  // namespace wintool
