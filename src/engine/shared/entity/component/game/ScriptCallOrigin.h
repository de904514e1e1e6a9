// ScriptCallOrigin: the identity of one script call — the kind of its runtime (1 an entity's,
// 2 one that belongs to no entity), the owner's 64-bit id and a 16-byte unique id. It is the
// interpreter's 32-byte call id seen field by field, so a suspended call is found again by
// its origin. Two origins are equal when kind, owner and unique id are; the reserved word is
// neither compared nor sent. On the wire an origin takes 25 bytes.
#pragma once

#include <array>
#include <cstdint>

#include "engine/shared/interp/InterpCallContext.h"

class Archive;

inline constexpr std::uint32_t kOriginKindEntity = 1;
inline constexpr std::uint32_t kOriginKindHost = 2;

struct ScriptCallOrigin {
    std::uint32_t kind = kOriginKindHost;
    std::uint32_t reserved = 0;
    std::uint64_t ownerId = 0;
    std::array<std::uint8_t, 16> uniqueId{};

    bool operator==(const ScriptCallOrigin& other) const noexcept
    {
        return uniqueId == other.uniqueId && ownerId == other.ownerId && kind == other.kind;
    }
    // The first 32-bit word of the unique id (buckets of the tables keyed by origin).
    std::uint32_t FirstWord() const noexcept;

    static ScriptCallOrigin FromCallId(const InterpCallId& id) noexcept;
    InterpCallId ToCallId() const noexcept;

    // kind (1 byte, zero-extended on reading), owner id (8), unique id (4 + 2 + 2 + 8).
    void Serialize(Archive& archive);
};

// The origin of an open call (kind 2 with zero ids for null).
ScriptCallOrigin GetCallOrigin(const InterpCallContext* context) noexcept;
