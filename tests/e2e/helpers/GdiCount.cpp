#include "GdiCount.h"

#include "Json.h"
#include "RemoteProbe.h"

namespace wintool {

int countGdiObjects(DWORD processId) {
    const RemoteProbe probe{processId};
    if (!probe.loaded()) {
        return 5;
    }
    struct Kind {
        const char* name;
        DWORD type;
    };
    const Kind kinds[] = {{"total", 0},           {"dc", OBJ_DC},         {"memdc", OBJ_MEMDC},
                          {"bitmap", OBJ_BITMAP}, {"brush", OBJ_BRUSH},   {"pen", OBJ_PEN},
                          {"font", OBJ_FONT},     {"region", OBJ_REGION}, {"palette", OBJ_PAL}};
    Json json;
    json.field("pid", static_cast<long long>(processId));
    for (const Kind& kind : kinds) {
        const auto count =
            probe.call("CountGdiObjects", reinterpret_cast<void*>(static_cast<ULONG_PTR>(kind.type)));
        if (!count) {
            return 8;
        }
        json.field(kind.name, static_cast<long long>(*count));
    }
    emit(json.text());
    return 0;
}

}  // namespace wintool
