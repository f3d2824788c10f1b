#include "platform/fake/FakePlatform.h"

#include <algorithm>

namespace kv528 {

std::size_t FakePlatform::countLog(const std::string& entry) const {
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
}

}  // namespace kv528
