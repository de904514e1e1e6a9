// How game code reads an entity's property with its class default behind it, and asks for a
// property change instead of writing it: the entity's script host decides whether and how the
// property is set.
//
// Every function takes a null entity and answers false for it. Nothing is logged. Main thread
// only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"

class PropertyCollection;
class PropertyValue;
class WorldEntity;

namespace EntityProperties {

// The entity's own value, else its class default (the first property source's inherited
// layers). False, out untouched, when neither has it.
bool InqWithClassFallback(WorldEntity* entity, PropertyID id, PropertyValue& out);
// As above for a bool property: a found value of another type leaves out as it was and still
// answers true.
bool InqBoolWithClassFallback(WorldEntity* entity, PropertyID id, bool& out);
// Sets an InstanceID property of the entity, passing extra on to EntityProperties::Set. A
// property of another type is set bound but without a value, as Set receives it.
bool SetInstanceID(WorldEntity* entity, PropertyID id, std::uint64_t instance, std::uint32_t extra);

} // namespace EntityProperties

// Asks the entity's script host for the change. A value equal to the class default asks it to
// drop its override (two properties always ask for the value itself). Without a class default
// only containers (arrays, nested collections, bit sets) are asked, against an empty default.
// The script's answer; false without a host or default, or when the script fails.
bool RequestEntityPropertyChange(WorldEntity* entity, const PropertyValue& value);

// The properties the entity description with that data id supplies, its parents' included,
// added to out without creating an entity. False when the description or a parent is missing.
bool CollectDescriptionProperties(std::uint32_t descriptionId, PropertyCollection& out);
