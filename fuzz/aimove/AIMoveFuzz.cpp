// The archived pieces of an AI move: the first byte picks the reader (progress tracker, path
// snapshot queue, range parameters, target descriptor, path-following move request, a move or
// placement callback by class id, a path plan, a movement report), the rest is its archive.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/access/PlacementRequests.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/aimove/AIMoveRequest.h"
#include "engine/shared/physics/aimove/ScriptMoveRequests.h"
#include "engine/shared/physics/aimove/MoveRange.h"
#include "engine/shared/physics/aimove/MoveStatus.h"
#include "engine/shared/physics/aimove/PathPlan.h"
#include "engine/shared/physics/aimove/PathSnapshotQueue.h"
#include "engine/shared/physics/aimove/ProgressEstimator.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(aimove)(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is no reader to pick, and size - 1 below would wrap around.
    if (size == 0) return 0;
    // A static initialiser, so the classes are registered once per process however many inputs
    // follow.
    static const bool registered = [] {
        RegisterObjectFilterClasses();
        RegisterMoveCallbackClasses();
        RegisterPlacementRequests();
        return true;
    }();
    (void)registered;
    // Leaves out the selector byte. A one-byte input gives an empty archive, which the chosen
    // reader still has to cope with.
    MemoryArchive in(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    // Selector bytes wrap: 9 picks case 0 again and 13 picks case 4, while a remainder of 8 goes
    // to the default.
    switch (data[0] % 9) {
    case 0: {
        ProgressEstimator p;
        p.Serialize(in);
        // Whatever the bytes say, a tracker that has just been read must count zero.
        if (p.Count() != 0) __builtin_trap();
        break;
    }
    case 1: {
        PathSnapshotQueue q;
        q.Serialize(in);
        // The capacity must hold even when the read failed.
        if (q.Size() > PathSnapshotQueue::kCapacity) __builtin_trap();
        break;
    }
    case 2: {
        MoveToParams params;
        params.Serialize(in);
        break;
    }
    case 3: {
        TargetDescriptor d;
        d.Serialize(in);
        break;
    }
    case 4: {
        AIMoveRequestEx request;
        request.Serialize(in);
        // A successful read may not yield more segments than the input has bytes: with 20 bytes,
        // 20 segments pass and 21 trap. Failed reads are exempt.
        if (!in.IsInError() && request.segments.size() > size) __builtin_trap();
        break;
    }
    case 5: {
        InterfaceHolder<MoveCallback> callback;
        SerializeInterface(in, callback);
        break;
    }
    case 6: {
        InterfaceHolder<PositionAttachment> placement;
        SerializeInterface(in, placement);
        break;
    }
    case 7: {
        PathPlan plan;
        plan.Serialize(in);
        // A plan whose read failed must count as finished. Waypoints are collected afterwards in
        // either case, so that call also runs on a failed plan.
        if (in.IsInError() && !plan.IsFinished()) __builtin_trap();
        std::vector<Position> ahead;
        plan.CollectWaypoints(8, ahead);
        break;
    }
    default: {
        MoveStatusReport report;
        report.Serialize(in);
        if (!in.IsInError() && report.extra.size() > size) __builtin_trap();
        break;
    }
    }
    return 0;
}
