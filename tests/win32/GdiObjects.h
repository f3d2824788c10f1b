#pragma once
// The live GDI objects of this process, the one count of them that the Windows
// test programs share: leakcheck, win32_checks and gdiprobe.dll (which answers
// for the program under test, since GDI handles are private to a process).
// Under Wine GetGuiResources answers 0, so the objects are found by probing:
// GDI handles carry their table index in the low 16 bits and the system
// accepts the bare index, so 1..0xFFFF visits every live object.

#include <windows.h>

#include <array>

namespace kv528::test {

class GdiObjects {
public:
    // Counts the objects alive now.
    static GdiObjects count();

    long total() const { return total_; }

    // Those of one kind (OBJ_BITMAP, OBJ_DC, OBJ_MEMDC, ...).
    long ofKind(DWORD kind) const { return kind < byKind_.size() ? byKind_[kind] : 0; }

private:
    long total_ = 0;
    std::array<long, 32> byKind_{};  // indexed by GetObjectType's answer, OBJ_PEN (1) to OBJ_COLORSPACE (14)
};

}  // namespace kv528::test
