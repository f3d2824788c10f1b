#include "tests/win32/GdiObjects.h"

namespace kv528::test {

GdiObjects GdiObjects::count() {
    GdiObjects objects;
    for (ULONG_PTR index = 1; index <= 0xFFFF; ++index) {
        const DWORD kind = ::GetObjectType(reinterpret_cast<HGDIOBJ>(index));
        if (kind == 0) {
            continue;
        }
        ++objects.total_;
        if (kind < objects.byKind_.size()) {
            ++objects.byKind_[kind];
        }
    }
    return objects;
}

}  // namespace kv528::test
