// What the game record natives share: the receiver resolve over one or more value types, the
// id, time and text kinds as they cross the script boundary, and typed property reads with the
// default a native gives for a missing entry or one of another type.
//
// A receiver or handle argument that is -1, names nothing, has no payload or is of another
// value type ends the native with status 3 and the frame untouched; so does a call that passed
// fewer argument slots than the native reads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace game_record_natives {

using interp_natives::NativeRow;

inline constexpr std::uint32_t kPropertyValueType = 39;
inline constexpr std::uint32_t kPropertyCollectionType = 166;
inline constexpr std::uint32_t kStringInfoType = 199;
inline constexpr std::uint32_t kStringType = 225;

// The receiver in slot 1, of any of the value types, when the call passed `slots` slots.
template <class T, std::uint32_t... kTypes> T* Self(InterpCallContext* c, std::uint32_t slots = 1) noexcept
{
    static constexpr std::array<std::uint32_t, sizeof...(kTypes)> types{kTypes...};
    if (!InterpHasArgumentSlots(c, slots)) return nullptr;
    if constexpr (sizeof...(kTypes) == 1)
        return ResolveArgumentHandleAs<T>(c, 1, types[0]);
    else
        return ResolveArgumentHandleAs<T>(c, 1, std::span<const std::uint32_t>(types));
}

inline InstanceID ArgId(InterpCallContext* c, std::uint32_t slot) noexcept { return InterpArgBits64(c, slot); }
inline double ArgTime(InterpCallContext* c, std::uint32_t slot) noexcept { return InterpArgDouble(c, slot); }
inline NativeStatus ReturnId(InterpCallContext* c, InstanceID id) noexcept
{
    return ReturnFromNative(c, id, InterpTag::Int64);
}

inline StringInfo* StringInfoArg(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<StringInfo>(c, slot, kStringInfoType);
}
inline PropertyValue* PropertyValueArg(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<PropertyValue>(c, slot, kPropertyValueType);
}
inline PropertyCollection* CollectionArg(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<PropertyCollection>(c, slot, kPropertyCollectionType);
}

// The payload of the object of value type typeId held by the variable a reference argument
// names (slot and the slot after it); null unless the variable holds such an object.
template <class T> T* ReferencedObject(InterpCallContext* c, std::uint32_t slot, std::uint32_t typeId) noexcept
{
    const InterpValue* variable = ResolveArgumentReference(c, slot);
    if (variable == nullptr) return nullptr;
    const ScriptObject* object = ReferenceTable::Instance().Lookup(variable->AsInt());
    if (object == nullptr || object->typeId != typeId || object->payload == nullptr) return nullptr;
    return static_cast<T*>(object->payload);
}

// The text of the string object held by the variable a reference argument names; null unless
// the variable holds a string.
inline RefWString* ReferencedString(InterpCallContext* c, std::uint32_t slot) noexcept
{
    InterpString* text = ReferencedObject<InterpString>(c, slot, kStringType);
    return text != nullptr ? &text->text : nullptr;
}

// Pushes a new StringInfo object holding a copy of the text; status 3 when it cannot be made.
inline NativeStatus ReturnNewStringInfo(InterpCallContext* c, const StringInfo& text)
{
    return interp_natives::ReturnNewValue(c, kStringInfoType, &text);
}

// Typed reads of one property: the value when present with the expected type, else the default.
std::int32_t IntOr(const PropertyCollection& p, PropertyID id, std::int32_t fallback);
std::uint32_t UIntOr(const PropertyCollection& p, PropertyID id, std::uint32_t fallback);
std::uint32_t EnumOr(const PropertyCollection& p, PropertyID id, std::uint32_t fallback);
bool BoolOr(const PropertyCollection& p, PropertyID id, bool fallback);
double TimeOr(const PropertyCollection& p, PropertyID id, double fallback);
InstanceID IdOr(const PropertyCollection& p, PropertyID id, InstanceID fallback);
// The StringInfo property, or an empty StringInfo.
StringInfo TextOf(const PropertyCollection& p, PropertyID id);

// The game's integer settings (the settings database object of the game layer), reached through
// a reader the game layer installs; without one every setting reads 0, as an absent one does.
using GameSettingIntReader = std::int32_t (*)(std::uint32_t number);
void SetGameSettingIntReader(GameSettingIntReader reader) noexcept;
bool HasGameSettingIntReader() noexcept;
std::int32_t GetGameSettingInt(std::uint32_t number);

// The target emptied, sized to the source's bucket count and given the source's entries in its
// iteration order; a table that cannot take every entry is left as it was. fill(table, node)
// stores one node of the script container and answers whether it could.
template <class Target, class Source, class Fill> bool ReplaceTable(Target& target, const Source& source, Fill fill)
{
    if (static_cast<const void*>(&target) == static_cast<const void*>(&source)) return true;
    Target scratch;
    scratch.Rehash(source.BucketCount());
    for (const auto& node : source.Core())
        if (!fill(scratch, node)) return false;
    target = std::move(scratch);
    return true;
}

// Contributes every row to the game table; the number of rows the table refused.
std::uint32_t ContributeGameRows(std::span<const NativeRow> rows);

} // namespace game_record_natives
