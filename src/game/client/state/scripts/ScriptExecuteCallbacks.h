// The game's callbacks for script-execute nodes: a node names one by id and runs it on its
// entity with its own parameters, the running script's parameters and an output value.
//
// 0x10000001 the entity's root (the invalid id when it is its own root); 0x10000004 a data
// error text from the node; 0x10000005 whether an array holds a value, both named by the node
// and read from the script's parameters before the entity's; 0x1000000D runs or stops a keyed
// script on every live entity linked to the entity's link target. Main thread only.
#pragma once

#include <cstdint>

class PropertyCollection;
class PropertyValue;
class WorldEntity;
struct ScriptRunParams;

inline constexpr std::uint32_t kRootEntityCallback = 0x10000001;
inline constexpr std::uint32_t kAssertMessageCallback = 0x10000004;
inline constexpr std::uint32_t kArrayContainsCallback = 0x10000005;
inline constexpr std::uint32_t kLinkedScriptsCallback = 0x1000000D;

bool GetRootEntityID(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams& run, PropertyValue& output);
bool ScriptExecAssertMsg(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams& run,
                         PropertyValue& output);
bool ArrayContainsValue(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams& run,
                        PropertyValue& output);
bool RunScriptOnLinkedEntities(WorldEntity* entity, const PropertyCollection& node, ScriptRunParams& run,
                               PropertyValue& output);

// Files the four (start-up list); an id filed before keeps its callback.
void RegisterScriptExecuteCallbacks();
