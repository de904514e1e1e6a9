// The game script functions the character stat displays ask for the numbers the game rules
// derive (a rating as a fraction, a breakdown's four parts, a modifier's value). The default
// calls the generated stubs by call id; tests install their own. A call that fails answers 0
// and leaves every by-reference output as the caller set it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class WorldEntity;

class StatDisplayScripts {
public:
    virtual ~StatDisplayScripts() = default;
    // The one-float conversions: (value), (value, &extra) or (value, second, &extra) by call id.
    virtual float Convert(std::uint32_t callId, float value, PropertyID second, float& extra);
    // (value, &x, &y): false when the call fails.
    virtual bool TwoValues(std::uint32_t callId, float value, float& x, float& y);
    // A call without arguments that answers a float.
    virtual float Constant(std::uint32_t callId);
    // (value, &out): the value the script writes, false when the call fails.
    virtual bool WrittenValue(std::uint32_t callId, float value, float& out);
    // The four parts of a gated breakdown; the stat goes first only for the calls that take it.
    virtual bool FourValues(std::uint32_t callId, PropertyID stat, float& a, float& b, float& c, float& e);
    // The entity script's value of a property.
    virtual bool EntityValue(const WorldEntity* entity, PropertyID id, PropertyValue& out);
    // The mode value elements: a mode's value (and its second part), an object's value, the
    // text of the mode-4 caption and the capped rate's limit.
    virtual float ModeValue(std::int32_t mode, float& second);
    virtual float ObjectValue(std::uint64_t id);
    virtual StringInfo ModeCaption();
    virtual float RateLimit(std::int32_t key);
};

// The installed scripts; null restores the default.
void SetStatDisplayScripts(StatDisplayScripts* scripts);
StatDisplayScripts& GetStatDisplayScripts();
