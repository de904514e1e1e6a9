// Single-property shortcuts over EntityProperties: typed readers and writers, the fixed-id
// properties the game layer uses, the entity's display name, account-property calls and the
// process-wide registry of property callbacks.
//
// Readers answer false and leave the output untouched for a missing property or another value
// type. Writers bind a value to the id, store the given data when the property's type is the
// one named, and pass the value to EntityProperties::Set in every case — a property of another
// type is thus set to its bound default. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"
#include "engine/shared/property/PropertyType.h"

class PropertyCollection;
class PropertyPayload;
class PropertyValue;
class StringInfo;
class WorldEntity;
struct ScriptRunParams;

namespace EntityProperties {
bool InqVector(WorldEntity* entity, PropertyID id, float out[3]);
bool InqUInt(WorldEntity* entity, PropertyID id, std::uint32_t& out);
bool SetFloat(WorldEntity* entity, PropertyID id, float value, std::uint32_t flags);
bool SetEnum(WorldEntity* entity, PropertyID id, std::uint32_t value, std::uint32_t flags);
// The string object of a property of the object payload type (1).
bool SetObject(WorldEntity* entity, PropertyID id, const RefString& object, std::uint32_t flags);
} // namespace EntityProperties

// Account properties under an account key, through the account provider service.
namespace AccountProperties {
bool Has(const RefString& key, PropertyID id, std::uint32_t typeMask);
bool Inq(const RefString& key, PropertyID id, PropertyValue& out, std::uint32_t typeMask);
bool Remove(const RefString& key, PropertyID id, std::uint32_t word);
// The provider's removal under the key with the caller's flag, for account properties only.
bool MarkFlagged(const RefString& key, PropertyID id, std::uint32_t flag);
bool Set(const RefString& key, const PropertyValue& value, std::uint32_t word);
} // namespace AccountProperties

bool SetVectorProperty(WorldEntity* entity, PropertyID id, float x, float y, float z, std::uint32_t extra);
bool SetStringInfoProperty(WorldEntity* entity, PropertyID id, const StringInfo& value, std::uint32_t extra);
bool SetBitfieldProperty(WorldEntity* entity, PropertyID id, std::uint32_t value, std::uint32_t extra);
bool SetProperty28(WorldEntity* entity, std::uint32_t value);
bool SetProperty105(WorldEntity* entity, std::uint32_t value);
bool SetProperty583(WorldEntity* entity, bool value);
std::uint32_t GetProperty2717(WorldEntity* entity);
float GetProperty1440(WorldEntity* object);
float GetProperty274(WorldEntity* object);

bool InqEntityNameProperty(WorldEntity* entity, StringInfo& out);
// "I have no name!" as literal text when the entity has no name.
StringInfo& GetEntityName(StringInfo& out, WorldEntity* entity);
bool GetLocalPlayerName(StringInfo& out);
RefWString& GetEntityNameText(RefWString& out, WorldEntity* entity);

// Appends value (as property 603) to the list 769 inside the nested set 1072 of the collection;
// 1072 is stored back whatever was found.
void AppendToNestedList(std::uint32_t value, PropertyCollection& holder);

// Runs the entity scriptlet property 798 names; installed by the entity scripting unit.
using EntityScriptletRunner = bool (*)(WorldEntity* entity, const PropertyValue& scriptlet);
void SetEntityScriptletRunner(EntityScriptletRunner runner);
bool HasEntityScriptletRunner() noexcept;
// Game callback 1, which data objects name: property 403 (a bool) becomes the answer of the
// scriptlet named by 798 of the parameters; false without a 798 of an enumeration type. The
// start-up list files it with the script nodes' game callbacks.
inline constexpr std::uint32_t kScriptletPropertyCallback = 1;
bool RunScriptletPropertyCallback(WorldEntity* entity, const PropertyCollection& parameters, ScriptRunParams& run,
                                  PropertyValue& out);
