// The logic node types: math, the property writers and object lists, the range checks, the
// loops, the script state nodes and the raycast. One call registers them ahead of the type
// table; the counts say what they did in this process.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"

class PropertyValue;
class ScriptRunContext;

// Whether the property is one of a run's script variables (source kind 6), which live in the
// run's parameters rather than on an object.
bool IsScriptVariableProperty(PropertyID id);
// A property's current value for a run: its variable, else the value of the run's object;
// false when neither has one, out then holding the property's empty value.
bool ReadScriptRunProperty(PropertyID id, const ScriptRunContext& run, PropertyValue& out);

struct ScriptLogicNodeCounts {
    std::uint32_t mathEvaluations = 0;
    // Objects a set-property, remove-property or object list node wrote to.
    std::uint32_t propertyWrites = 0;
    std::uint32_t propertyRemovals = 0;
    std::uint32_t objectListWrites = 0;
    // Writers that did not act in this process (ServerOnly).
    std::uint32_t serverOnlySkips = 0;
    std::uint32_t distanceStarts = 0;
    // Checks whose target port was missing or named nobody.
    std::uint32_t distanceRefused = 0;
    std::uint32_t distanceTickers = 0;
    std::uint32_t distanceMeasurements = 0;
    std::uint32_t invalidDistances = 0;
    // Children an on-stop node started when it was stopped.
    std::uint32_t onStopStarts = 0;
};
ScriptLogicNodeCounts& GetScriptLogicNodeCounts();
void ResetScriptLogicNodeCounts();

// Puts the logic node types into the node registry (a second call adds nothing); the number
// registered by this call.
std::uint32_t RegisterScriptLogicNodeTypes();
