// The game's callbacks that script nodes run by id with their entity, their parameters and an
// output value. 0x1000000F tells a source and another entity of an object handed over (a kind
// of object and a count) and shows the local player a message naming the other entity, the
// object and its category. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class PropertyCollection;
class PropertyValue;
class WorldEntity;
struct ScriptRunParams;

inline constexpr std::uint32_t kObjectMessageCallback = 0x1000000F;

// What the node names: the other entity, the object's kind and category and the count.
struct ObjectMessageParts {
    InstanceID other = kInvalidEntityInstanceID;
    DID object = 0;
    DID category = 0;
    std::int32_t count = 0;
};
void ReadObjectMessageParts(const PropertyCollection& node, ObjectMessageParts& out);

// The message: the other entity's name (a fallback name without one), the object's name, the
// count and the category's name (a fallback without one).
StringInfo ComposeObjectMessageText(WorldEntity* other, const ObjectMessageParts& parts);

bool ComposeObjectMessage(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams& run,
                          PropertyValue& output);

// Files them (start-up list); an id filed before keeps its callback.
void RegisterScriptNodeCallbacks();
