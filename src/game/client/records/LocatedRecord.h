// LocatedRecord (script value type 3461): two ids where the second defaults to the first, two
// words (the second -1 for none), a flag, an object id and a Position.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"

class LocatedRecord {
public:
    static constexpr std::int32_t kNoWord4 = -1;

    LocatedRecord() = default;
    LocatedRecord(const LocatedRecord&) = default;
    LocatedRecord& operator=(const LocatedRecord&) = default;
    virtual ~LocatedRecord() = default;

    // A second id equal to the first is stored as 0, "the same as the first".
    void SetSecondId(std::uint32_t id) noexcept { secondId = id == firstId ? 0 : id; }
    std::uint32_t GetSecondId() const noexcept { return secondId != 0 ? secondId : firstId; }
    bool HasWord4() const noexcept { return word4 != kNoWord4; }

    std::uint32_t firstId = 0;
    std::uint32_t secondId = 0;
    std::uint32_t word3 = 0;
    std::int32_t word4 = kNoWord4;
    bool flag = false;
    InstanceID objectId = kInvalidEntityInstanceID;
    Position position;
};
