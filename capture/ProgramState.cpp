#include "capture/ProgramState.h"

#include "platform/Platform.h"

namespace kv528 {

ProgramState::ProgramState(Platform& platform) : SaveDir(platform, platform, platform) {}

}  // namespace kv528
