// ScriptRecord3461 (script value type 3461): two ids where the second defaults to the first, two
// words (the second -1 for none), a flag, an object id and a Position.
//
// Saved as a presence mask word (bit 0 a second id that is set and differs from the first, bit
// 1 a second word that is not negative, bit 2 the flag, bit 3 a valid object id, bit 4 a valid
// position), the first id and the first word, then only the parts the mask names: the second
// id (4 bytes), the second word (4), the object id (8) and the position (its one-byte form
// code, then that form); the flag takes no bytes. Reading resets the record first, so absent
// parts read as unset.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"

class Archive;

class ScriptRecord3461 {
public:
    static constexpr std::int32_t kNoWord4 = -1;

    enum PresenceBit : std::uint8_t {
        kHasSecondId = 1u << 0,
        kHasWord4 = 1u << 1,
        kHasFlag = 1u << 2,
        kHasObject = 1u << 3,
        kHasPosition = 1u << 4,
    };

    ScriptRecord3461() = default;
    ScriptRecord3461(const ScriptRecord3461&) = default;
    ScriptRecord3461& operator=(const ScriptRecord3461&) = default;
    virtual ~ScriptRecord3461() = default;

    // A second id equal to the first is stored as 0, "the same as the first".
    void SetSecondId(std::uint32_t id) noexcept { secondId = id == firstId ? 0 : id; }
    std::uint32_t GetSecondId() const noexcept { return secondId != 0 ? secondId : firstId; }
    bool HasWord4() const noexcept { return word4 != kNoWord4; }
    void Reset();
    std::uint8_t PresenceMask() const;
    void Serialize(Archive& archive);

    std::uint32_t firstId = 0;
    std::uint32_t secondId = 0;
    std::uint32_t word3 = 0;
    std::int32_t word4 = kNoWord4;
    bool flag = false;
    InstanceID objectId = kInvalidEntityInstanceID;
    Position position = InvalidPosition;
};
