// EntityParamBlock: the movement parameters a script hands to an entity's movement and physics
// components (script value type 21) — where to go (an object by id, a position, or nowhere),
// how (the flag word and the numeric fields), and an optional engine object the move answers to.
//
// Guarantees:
//   - a new block holds the defaults the movement component expects: the six leading fields
//     1.0, 0.09, 0, 0, 1.0, -1.0; no target; the four numeric fields -1.0, -1.0, 0, 0; an angle
//     of 120 degrees; flags 0x1, 0x2, 0x20, 0x80 and 0x10000 to 0x80000;
//   - copies share the interface object (one reference each) and clone the three optional
//     sub-records a script copied in;
//   - Serialize writes and reads every member but the interface object and the sub-records in
//     declaration order, little-endian (the id list as its count, then the ids); a short read,
//     or a count beyond the bytes left, leaves the archive in error.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"

class Archive;

// One of a block's optional sub-records: an owned copy of a script value, made and freed by
// its value type's own operations (kept with it, so copies of the block clone it and nothing
// else needs the type).
class ParamSubRecord {
public:
    using CloneFn = void* (*)(const void* source);
    using DestroyFn = void (*)(void* payload);

    ParamSubRecord() = default;
    ParamSubRecord(const ParamSubRecord& other)
    {
        Assign(other.m_type, other.m_payload, other.m_clone, other.m_destroy);
    }
    ParamSubRecord& operator=(const ParamSubRecord& other)
    {
        if (this != &other) Assign(other.m_type, other.m_payload, other.m_clone, other.m_destroy);
        return *this;
    }
    ~ParamSubRecord() { Reset(); }

    // Holds a clone of the source in place of what it held; a null source or a failed clone
    // leaves it empty (false for the failure).
    bool Assign(std::uint32_t type, const void* source, CloneFn clone, DestroyFn destroy);
    void Reset() noexcept;
    bool Empty() const noexcept { return m_payload == nullptr; }
    std::uint32_t GetType() const noexcept { return m_type; }
    const void* Get() const noexcept { return m_payload; }

private:
    std::uint32_t m_type = 0;
    void* m_payload = nullptr;
    CloneFn m_clone = nullptr;
    DestroyFn m_destroy = nullptr;
};

class EntityParamBlock {
public:
    // What the move heads for.
    enum TargetMode : std::uint32_t { kTargetNone = 0, kTargetObject = 1, kTargetPosition = 2 };
    static constexpr std::uint32_t kListGiven = 3;

    // The movement component reads 0x1, 0x2 and 0x10000 when a move starts (the freeze
    // switches) and 0x4, 0x8 and 0x800 to decide when a waiting move ends.
    static constexpr std::uint32_t kDefaultFlags = 0x1 | 0x2 | 0x20 | 0x80 | 0xF0000;

    EntityParamBlock() = default;

    void SetFlag(std::uint32_t bit, bool on) noexcept { flags = on ? (flags | bit) : (flags & ~bit); }
    bool HasFlag(std::uint32_t bit) const noexcept { return (flags & bit) != 0; }

    // Target an object by id, or a position (its location and frame).
    void SetTargetObject(InstanceID id) noexcept
    {
        targetMode = kTargetObject;
        targetId = id;
    }
    void SetTargetPosition(const Position& position)
    {
        targetMode = kTargetPosition;
        targetPosition = position;
    }
    // Replaces the interface object (nothing when it is the same one) and clears its word.
    void SetAnswerObject(IUnknown* object);
    // The ids a move concerns, given as an explicit list (list kind kListGiven).
    void SetIdList(std::vector<InstanceID> ids)
    {
        idList = std::move(ids);
        listKind = kListGiven;
    }

    void Serialize(Archive& archive);

    std::array<float, 6> leading{1.0f, 0.09f, 0.0f, 0.0f, 1.0f, -1.0f};
    InstanceID targetId = kInvalidEntityInstanceID;
    Position targetPosition;
    InterfaceHolder<IUnknown> answerObject;
    std::uint32_t answerWord = 0;
    std::array<float, 4> numeric{-1.0f, -1.0f, 0.0f, 0.0f};
    float angle = 2.0943952f;
    std::uint32_t targetMode = kTargetNone;
    std::uint32_t flags = kDefaultFlags;
    std::uint32_t listKind = 0;
    std::vector<InstanceID> idList;
    // Live state like the interface object: not part of the archive form.
    std::array<ParamSubRecord, 3> subRecords;
};
