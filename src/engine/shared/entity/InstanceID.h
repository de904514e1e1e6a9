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
constexpr bool IsKind81InstanceID(InstanceID id) noexcept
{
    return InstanceIDKind(id) == 0x81;
}

// The next client-side InstanceID: a counter from 0 with kind 0x81 in bits 56-63; the invalid
// InstanceID once the counter no longer fits in 48 bits (the counter then stays exhausted).
InstanceID AllocateClientInstanceID();
// Tests only: restarts the counter at value.
void ResetClientInstanceIDCounterForTesting(std::uint64_t value = 0);
