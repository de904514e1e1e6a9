// The archived pieces of an AI move: the first byte picks the reader (progress tracker, path
// snapshot queue, range parameters, target descriptor), the rest is its archive.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/aimove/MoveRange.h"
#include "engine/shared/physics/aimove/PathSnapshotQueue.h"
#include "engine/shared/physics/aimove/ProgressEstimator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    MemoryArchive in(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    switch (data[0] % 4) {
    case 0: {
        ProgressEstimator p;
        p.Serialize(in);
        if (p.Count() != 0) __builtin_trap();
        break;
    }
    case 1: {
        PathSnapshotQueue q;
        q.Serialize(in);
        if (q.Size() > PathSnapshotQueue::kCapacity) __builtin_trap();
        break;
    }
    case 2: {
        MoveToParams params;
        params.Serialize(in);
        break;
    }
    default: {
        TargetDescriptor d;
        d.Serialize(in);
        break;
    }
    }
    return 0;
}
