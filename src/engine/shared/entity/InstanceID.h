// InstanceIDs of world objects: the 64-bit identity whose top byte tells its kind.
//
// Kind 2 marks player entities, 0x81 entities that exist on this client only (made by
// AllocateClientInstanceID), and 1, 4, 5, 9, 10, 130, 131 objects placed on a landblock. The
// invalid InstanceID is 0.
#pragma once

#include <cstdint>

using InstanceID = std::uint64_t;

inline constexpr InstanceID kInvalidEntityInstanceID = 0;

constexpr std::uint8_t InstanceIDKind(InstanceID id) noexcept
{
    return static_cast<std::uint8_t>(id >> 56);
}
constexpr bool IsKind2InstanceID(InstanceID id) noexcept
{
    return InstanceIDKind(id) == 2;
}
// Player ids (kind 2) carry a byte of flags in bits 40-47; ids of other kinds have none.
constexpr bool InstanceIDHasKind2Flags(InstanceID id, std::uint8_t mask) noexcept
{
    return IsKind2InstanceID(id) && ((id >> 40) & mask) != 0;
}
constexpr bool InstanceIDHasFlag0(InstanceID id) noexcept
{
    return InstanceIDHasKind2Flags(id, 0x01);
}
// The id of an administrator.
constexpr bool InstanceIDHasFlag1(InstanceID id) noexcept
{
    return InstanceIDHasKind2Flags(id, 0x02);
}
constexpr bool InstanceIDHasFlag2(InstanceID id) noexcept
{
    return InstanceIDHasKind2Flags(id, 0x04);
}
constexpr bool InstanceIDHasFlag3(InstanceID id) noexcept
{
    return InstanceIDHasKind2Flags(id, 0x08);
}
constexpr bool InstanceIDHasFlag0Or2(InstanceID id) noexcept
{
    return InstanceIDHasKind2Flags(id, 0x05);
}
// Flags 0, 2 and 3; the administrator flag is not among them.
constexpr bool InstanceIDHasAnyFlag(InstanceID id) noexcept
{
    return InstanceIDHasKind2Flags(id, 0x0D);
}
constexpr bool IsKind81InstanceID(InstanceID id) noexcept
{
    return InstanceIDKind(id) == 0x81;
}

// Placed objects (kinds 1, 4, 5, 9, 10, 130, 131) carry their landblock in bits 36-55 and a
// 12-bit instance number in bits 24-35.
constexpr bool IsPlacedObjectInstanceID(InstanceID id) noexcept
{
    switch (InstanceIDKind(id)) {
    case 1:
    case 4:
    case 5:
    case 9:
    case 10:
    case 130:
    case 131: return true;
    default: return false;
    }
}
// Writes an instance number into a placed object's id; false (the id unchanged) for other
// kinds or numbers above 4095.
constexpr bool SetInstanceOfInstanceID(std::uint32_t instance, InstanceID& id) noexcept
{
    if (instance > 0xFFF || !IsPlacedObjectInstanceID(id)) return false;
    id = (id & ~(InstanceID{0xFFF} << 24)) | (InstanceID{instance} << 24);
    return true;
}
constexpr std::uint32_t GetInstanceOfInstanceID(InstanceID id) noexcept
{
    return IsPlacedObjectInstanceID(id) ? static_cast<std::uint32_t>((id >> 24) & 0xFFF) : 0;
}

// The placed-object id (kind 5) of a landblock's scenery record: index in bits 0-23, the
// instance number in 24-35, block y in 36-43, block x in 44-51, region in 52-55; the invalid
// InstanceID when the index does not fit in 24 bits.
constexpr InstanceID MakePlacedObjectID(std::uint32_t index, std::uint32_t region, std::uint32_t blockX,
                                        std::uint32_t blockY, std::uint32_t instance) noexcept
{
    if (index > 0xFFFFFF) return kInvalidEntityInstanceID;
    return (InstanceID{5} << 56) | (InstanceID{region & 0xF} << 52) | (InstanceID{blockX & 0xFF} << 44) |
           (InstanceID{blockY & 0xFF} << 36) | (InstanceID{instance & 0xFFF} << 24) | index;
}

// What every client-side InstanceID carries above its counter.
inline constexpr InstanceID kClientInstanceIDTemplate = InstanceID{0x81} << 56;

// The next client-side InstanceID: a counter from 0 with kind 0x81 in bits 56-63; the invalid
// InstanceID once the counter no longer fits in 48 bits (the counter then stays exhausted).
InstanceID AllocateClientInstanceID();
// Tests only: restarts the counter at value.
void ResetClientInstanceIDCounterForTesting(std::uint64_t value = 0);
