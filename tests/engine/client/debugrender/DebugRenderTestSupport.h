// What the debug shape tests share: positions in one outside cell, a draw sink that counts
// the batches it is handed, the bytes an archive write produces and filled-in objects.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/debugrender/DebugShapeDraw.h"

namespace debugrendertest {

using Bytes = std::vector<std::uint8_t>;

inline Position At(float x, float y, float z)
{
    Position p;
    p.SetOutside(1, 10, 20, 0);
    p.frame.origin = Vec3(x, y, z);
    return p;
}

class CountingSink final : public DebugDrawSink {
public:
    bool Draw(DebugMaterialKind, std::uint32_t, std::uint32_t, const DebugVertex*, std::uint32_t) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

// The bytes write puts into a fresh memory archive (a write error fails the test).
inline Bytes Written(const std::function<void(Archive&)>& write)
{
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    write(out);
    EXPECT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// A new object of the kind filled in by fill, with a lifetime of 2.5 seconds.
template <class Kind> Kind* Made(const std::function<void(Kind&)>& fill)
{
    auto* object = new Kind();
    fill(*object);
    object->lifetime = 2.5f;
    return object;
}

} // namespace debugrendertest
