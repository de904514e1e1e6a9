// GameCallbackRegistry: the native callbacks a script-execute node runs, keyed by a 32-bit
// callback id.
//
// The game layer files its callbacks at start-up; a node looks its configured id up and calls
// the callback with its RunOn entity, its parameter collection, the running script's run
// parameters and an output value the callback may bind and fill. The first registration of an
// id stays: a later one under the same id is refused, so start-up order decides. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class PropertyCollection;
class PropertyValue;
class WorldEntity;
struct ScriptRunParams;

using GameCallback = bool (*)(WorldEntity* entity, const PropertyCollection& nodeParameters,
                              ScriptRunParams& runParameters, PropertyValue& output);

namespace GameCallbackRegistry {

// False when the callback is null or the id already has one.
bool Register(std::uint32_t id, GameCallback callback);
// Null when nothing is filed under the id.
GameCallback Find(std::uint32_t id);
// False when no callback is filed under the id or the callback answers false.
bool Call(std::uint32_t id, WorldEntity* entity, const PropertyCollection& nodeParameters,
          ScriptRunParams& runParameters, PropertyValue& output);
std::size_t Count();
void ResetForTesting();

} // namespace GameCallbackRegistry

// What a node reports when its callback is missing or answers false.
inline constexpr const char* kGameCallbackFailureText = "Could not locate callback, or callback failed.";
