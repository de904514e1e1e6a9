// EntityTarget: a world object named together with the role it plays for the caller (script
// value type 3740).
//
// Holds only the kind word and the object's InstanceID, never the entity itself, so a stored
// target cannot dangle. Saved form: the kind (4 bytes), then the id (8 bytes, low half first);
// reading a short archive leaves the unread fields as they were, with the error recorded.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"

class Archive;

class EntityTarget {
public:
    EntityTarget() = default;
    EntityTarget(std::uint32_t kind, InstanceID id) : m_kind(kind), m_id(id) {}
    EntityTarget(const EntityTarget&) = default;
    EntityTarget& operator=(const EntityTarget&) = default;
    virtual ~EntityTarget() = default;

    void Set(std::uint32_t kind, InstanceID id)
    {
        m_kind = kind;
        m_id = id;
    }
    std::uint32_t GetKind() const noexcept { return m_kind; }
    InstanceID GetId() const noexcept { return m_id; }
    bool operator==(const EntityTarget& other) const noexcept { return m_kind == other.m_kind && m_id == other.m_id; }

    void Serialize(Archive& archive);
    // "<kind name>@0x%016I64X", the kind named by enumeration 0x10000132.
    RefString ToString() const;

private:
    std::uint32_t m_kind = 0;
    InstanceID m_id = kInvalidEntityInstanceID;
};
