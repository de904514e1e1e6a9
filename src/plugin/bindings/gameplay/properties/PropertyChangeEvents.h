// Property change events: a watched property of the world entity behind an entity script object
// changed (or was added or removed), and the script hears the change event its class recorded
// for that property. The name is looked up by the property id's signed decimal text in the
// ClassProperties entry of the object's class table, then of each base (the "__index" of a class
// table's metatable); the nearest class that names the id wins. The walk is bounded (a script
// may give a class table any metatable): a cycle or a chain past kMaxClassChain classes ends it.
//
// The lookup runs under the runtime's panic frame, so a script error raised while reading a
// class table ends the dispatch (false) and leaves the object as it was. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/property/PropertyType.h"
#include "plugin/runtime/LuaValue.h"

class LuaObject;

inline constexpr std::uint32_t kMaxClassChain = 64;

// The class chain from classTable: classTable itself, then its bases, each a table, in order.
void CollectClassChain(const LuaRef& classTable, std::vector<LuaRef>& out);
// The ids that the chain's ClassProperties entries name (keys read as unsigned numbers with an
// automatic base; a key that is no number reads as 0), entries of the object's own class
// first. Makes the missing entries (empty) on the way.
void CollectClassPropertyIDs(const LuaRef& classTable, std::vector<PropertyID>& out);
// The event name recorded for id along the chain (the empty text when none).
RefString FindPropertyChangedEvent(const LuaRef& classTable, PropertyID id);
// Raises it on object's live script object with an empty argument table. False only when a
// script error cut the dispatch short.
bool FirePropertyChangedEvent(const LuaObject& object, const LuaRef& classTable, PropertyID id);
