// Properties of script objects, by handle: an object made from a data id answers from its
// PropertyObject and is read-only; any other script object reaches the engine object bound
// to it (through ScriptPropertyServices). Handles that name nothing, value objects and
// objects without a binding answer false.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/property/PropertyDefinition.h"

class BitSet;
class Position;
class PropertyCollection;
class PropertyValue;
class RefString;
class StringInfo;
struct Color;
struct Vec3;

bool ScriptObjectHasProperty(ScriptHandle handle, PropertyID id);
bool ScriptObjectGetProperty(ScriptHandle handle, PropertyID id, PropertyValue& out);
// The same for an object already looked up (null answers false).
bool ScriptObjectInqProperty(const ScriptObject* object, PropertyID id, PropertyValue& out);

// Typed getters: false when the property is missing or of another type.
bool ScriptObjectGetBool(ScriptHandle handle, PropertyID id, bool& out);
bool ScriptObjectGetInt(ScriptHandle handle, PropertyID id, std::int32_t& out);
bool ScriptObjectGetUInt(ScriptHandle handle, PropertyID id, std::uint32_t& out);
bool ScriptObjectGetFloat(ScriptHandle handle, PropertyID id, float& out);
// Enumerations are of type Enum or PropertyName.
bool ScriptObjectGetEnum(ScriptHandle handle, PropertyID id, std::uint32_t& out);
bool ScriptObjectGetBitfield32(ScriptHandle handle, PropertyID id, std::uint32_t& out);
bool ScriptObjectGetInt64(ScriptHandle handle, PropertyID id, std::int64_t& out);
bool ScriptObjectGetVector3(ScriptHandle handle, PropertyID id, Vec3& out);
bool ScriptObjectGetColor(ScriptHandle handle, PropertyID id, Color& out);
bool ScriptObjectGetString(ScriptHandle handle, PropertyID id, RefString& out);
bool ScriptObjectGetStringInfo(ScriptHandle handle, PropertyID id, StringInfo& out);
bool ScriptObjectGetInstanceID(ScriptHandle handle, PropertyID id, std::uint64_t& out);
bool ScriptObjectGetPosition(ScriptHandle handle, PropertyID id, Position& out);
bool ScriptObjectGetTime(ScriptHandle handle, PropertyID id, double& out);
bool ScriptObjectGetBitfield64(ScriptHandle handle, PropertyID id, std::uint64_t& out);
bool ScriptObjectGetBitSet(ScriptHandle handle, PropertyID id, BitSet& out);

// Typed setters: stored into the bound engine object; objects made from data ids are
// read-only and nothing changes. True when the engine object took the value.
bool ScriptObjectSetBool(ScriptHandle handle, PropertyID id, bool value);
bool ScriptObjectSetInt(ScriptHandle handle, PropertyID id, std::int32_t value);
bool ScriptObjectSetUInt(ScriptHandle handle, PropertyID id, std::uint32_t value);
bool ScriptObjectSetFloat(ScriptHandle handle, PropertyID id, float value);
bool ScriptObjectSetEnum(ScriptHandle handle, PropertyID id, std::uint32_t value);
bool ScriptObjectSetBitfield32(ScriptHandle handle, PropertyID id, std::uint32_t value);
bool ScriptObjectSetInt64(ScriptHandle handle, PropertyID id, std::int64_t value);
bool ScriptObjectSetVector3(ScriptHandle handle, PropertyID id, const Vec3& value);
bool ScriptObjectSetColor(ScriptHandle handle, PropertyID id, const Color& value);
bool ScriptObjectSetString(ScriptHandle handle, PropertyID id, const RefString& value);
bool ScriptObjectSetStringInfo(ScriptHandle handle, PropertyID id, const StringInfo& value);
bool ScriptObjectSetInstanceID(ScriptHandle handle, PropertyID id, std::uint64_t value);
bool ScriptObjectSetPosition(ScriptHandle handle, PropertyID id, const Position& value);
bool ScriptObjectSetTime(ScriptHandle handle, PropertyID id, double value);
bool ScriptObjectSetBitfield64(ScriptHandle handle, PropertyID id, std::uint64_t value);
bool ScriptObjectSetBitSet(ScriptHandle handle, PropertyID id, const BitSet& value);

// The bound engine object only: its own properties (master property kind 4), and setting
// every property of a collection. Objects made from data ids answer false and change nothing.
bool ScriptObjectHasOwnProperty(ScriptHandle handle, PropertyID id);
bool ScriptObjectSetProperties(ScriptHandle handle, const PropertyCollection& values);

// The position natives' reads, forwarded unchanged to the entity layer.
bool ScriptInqPositionProperty(const Position& position, PropertyID id, PropertyValue& out);
bool ScriptInqTerrainProperty(const Position& position, PropertyID id, PropertyValue& out);
bool ScriptInqLandblockRecordProperty(const Position& position, PropertyID id, PropertyValue& out);

// Whether the entity layer knows an entity type for the data id.
bool HasEntityType(DID did);
