// The emitter data blocks of fork particle descriptions through their reader. A block read
// without error has its slots, draw type and keyframe heads looked at, as an emitter would.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/client/render/particle/core/EmitterDescData.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(forkdesc)(const uint8_t* data, size_t size)
{
    if (size > 0x100000) return 0;
    PEmitterDescData desc;
    std::string error;
    if (!PEmitterDescData::Read(data, size, desc, error)) return 0;
    // Unsigned, so the sum of what is looked at wraps instead of overflowing.
    volatile std::uint32_t sink = static_cast<std::uint32_t>(PEmitterDescData::GetDrawType(desc));
    NamedSlot* slot = nullptr;
    for (std::int32_t i = -1; i <= PEmitterDescData::GetChildSlotCount(desc); ++i)
        sink = sink + static_cast<std::uint32_t>(PEmitterDescData::GetChildSlot(desc, i, slot));
    for (std::int32_t i = 0; i < PEmitterDescData::GetLinkSlotCount(desc); ++i)
        if (PEmitterDescData::GetLinkSlot(desc, i, slot) == 0)
            sink = sink + static_cast<std::uint32_t>(slot->name.size());
    for (const EmitterKeySet::Key& key : desc.keySet.keys)
        sink = sink + static_cast<std::uint32_t>(EmitterDescHead::FromBytes(key.head.data()).shapeIndex);
    for (const auto& point : desc.path.points)
        sink = sink + (std::isfinite(point[0]) && std::fabs(point[0]) < 1e9f ? static_cast<std::uint32_t>(static_cast<std::int32_t>(point[0])) : 0u);
    (void)sink;
    return 0;
}
