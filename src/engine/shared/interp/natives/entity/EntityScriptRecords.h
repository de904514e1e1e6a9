// Records that scripts keep about entities and the objects placed in the world, held by value
// in script values: the description record of a placed entity (script type 62) and the
// position snapshot of an entity (script type 130). Their stored forms are written and read
// field by field; a short or damaged stored form leaves the archive in error.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"

class Archive;
class WorldEntity;

// The description of a placed entity as a list of them reports it: a text, its properties,
// the two ends of its link, a word and a reference word.
// Stored form: first id (8 bytes), second id (8 bytes), word, reference word, the text, the
// properties.
struct EntityDescRecord {
    void Serialize(Archive& archive);
    // Of the two ends, the one that is not id; the invalid id when id is neither.
    InstanceID GetOtherEnd(InstanceID id) const noexcept;

    RefString text;
    PropertyCollection properties;
    InstanceID firstID = kInvalidEntityInstanceID;
    InstanceID secondID = kInvalidEntityInstanceID;
    std::uint32_t word = 0;
    std::uint32_t referenceWord = 0;
};

// Where an entity stood and how far it reaches, taken at one moment.
// Stored form: the position (compact form), five words, the reach (4 bytes), the entity's id
// (8 bytes).
struct PositionRecord {
    static constexpr std::uint32_t kWordCount = 5;
    static constexpr float kReachPad = 0.05f;

    void Serialize(Archive& archive);
    void Reset();
    // The position part from position, the rest cleared.
    void FromPosition(const Position& from);
    // The entity's position, its id and its reach: its radius padded, or the radius its
    // property 1682 gives (scaled by the x of property 827) when that is set.
    void FromEntity(WorldEntity* entity);

    Position position;
    std::uint32_t words[kWordCount] = {};
    float reach = 0.0f;
    InstanceID instanceID = kInvalidEntityInstanceID;
};
