#include "capture/ProgramState.h"

namespace kv528 {

ProgramState::ProgramState(CodePage& codePage, FileSystem& files, FileLibrary& library)
    : SaveDir(codePage, files, library) {}

}  // namespace kv528
