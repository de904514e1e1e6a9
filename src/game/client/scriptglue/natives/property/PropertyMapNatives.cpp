// The PropertyMap natives (class 3621): typed reads into script variables and objects, the
// combining setter and the selective copy.
#include <cstring>
#include <vector>

#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/battle/PropertyMapOps.h"
#include "game/client/scriptglue/natives/record/GameRecordNativeSupport.h"
#include "game/client/scriptglue/natives/record/NamedGameRecordNatives.h"

namespace game_property_map_natives {

using interp_natives::Checked;
using interp_natives::kPropertyValueType;
using interp_natives::kStringInfoType;
using interp_natives::NativeRow;

// Lets scripts read, set and copy values in the stat table held by a BattleStatData record.
// Getters look a property id up, write the result into a script variable or an object it refers
// to, and return whether it was found. Typed setters wrap the script's argument in a PropertyValue
// first, so every setter ends in the same property_map::Set call. A handle or reference that does
// not resolve gives NativeStatus::Error before anything is written.
constexpr std::uint32_t kPropertyMapType = 3621;
constexpr std::uint32_t kWordListType = 25;
// The properties whose definitions the typed setters bind their value to.
constexpr PropertyID kIntTemplate = 0x10004FEB;
constexpr PropertyID kFloatTemplate = 0x10004FF3;
constexpr PropertyID kStringInfoTemplate = 0x10004FF1;

// Scripts hold the whole BattleStatData, but the natives need only its stats member. The pointer
// returned leads into that record and is used only within the current call.
StatValueTable* Map(InterpCallContext* c) noexcept
{
    BattleStatData* data = ResolveArgumentHandleAs<BattleStatData>(c, 1, kPropertyMapType);
    return data != nullptr ? &data->stats : nullptr;
}

using game_record_natives::ReferencedObject;

NativeStatus EmptyText(InterpCallContext* c)
{
    // The text is the same for every map, but the receiver must still resolve.
    if (Map(c) == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, RefWString());
}

NativeStatus IsEmpty(InterpCallContext* c)
{
    StatValueTable* map = Map(c);
    if (map == nullptr) return NativeStatus::Error;
    return ReturnBool(c, map->IsEmpty());
}

// The variable keeps its word when nothing is read, but takes the kind's tag either way.
template <class T, bool (*Read)(const StatValueTable&, PropertyID, T&), InterpTag kTag>
NativeStatus GetWordInto(InterpCallContext* c)
{
    StatValueTable* map = Map(c);
    // The reference to the variable takes slots 3 and 4, which is why the getters' rows ask for
    // four slots.
    InterpValue* variable = ResolveArgumentReference(c, 3);
    if (map == nullptr || variable == nullptr) return NativeStatus::Error;
    T value{};
    const bool found = Read(*map, InterpArgWord(c, 2), value);
    // Starts from the variable's present word so that a failed read writes the same bits back.
    std::uint32_t word = variable->value;
    // Copies bits, not a converted number: a float 1.0 is stored as 0x3F800000, which the Float
    // tag then makes readable as 1.0. T therefore has to be four bytes wide, as int32_t and float
    // are.
    if (found) std::memcpy(&word, &value, sizeof word);
    *variable = InterpValue::Make(word, kTag);
    return ReturnBool(c, found);
}

NativeStatus GetStringInfoInto(InterpCallContext* c)
{
    StatValueTable* map = Map(c);
    // The variable must already refer to a StringInfo object. That object is filled in place, so
    // the variable keeps its handle, unlike in GetWordInto, where the variable itself is
    // rewritten.
    StringInfo* target = ReferencedObject<StringInfo>(c, 3, kStringInfoType);
    if (map == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, property_map::GetStringInfo(*map, InterpArgWord(c, 2), *target));
}

NativeStatus GetValueInto(InterpCallContext* c)
{
    StatValueTable* map = Map(c);
    PropertyValue* target = ReferencedObject<PropertyValue>(c, 3, kPropertyValueType);
    if (map == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, property_map::Get(*map, InterpArgWord(c, 2), *target));
}

NativeStatus SetInt(InterpCallContext* c)
{
    StatValueTable* map = Map(c);
    if (map == nullptr) return NativeStatus::Error;
    PropertyValue value;
    // The argument is put in only if the template property yields an Int value. Otherwise the
    // value goes on as InitForProperty left it, and the script sees whatever Set returns.
    if (value.InitForProperty(kIntTemplate) && value.GetType() == PropertyType::Int) value.SetInt(InterpArgInt(c, 4));
    // Slot 2 is the property to change and slot 3 goes to Set as a signed integer. The template id
    // only shapes the value and is not the property being set.
    return ReturnBool(c, property_map::Set(*map, InterpArgWord(c, 2), InterpArgInt(c, 3), value));
}

NativeStatus SetFloat(InterpCallContext* c)
{
    StatValueTable* map = Map(c);
    if (map == nullptr) return NativeStatus::Error;
    PropertyValue value;
    if (value.InitForProperty(kFloatTemplate) && value.GetType() == PropertyType::Float)
        value.SetFloat(InterpArgFloat(c, 4));
    return ReturnBool(c, property_map::Set(*map, InterpArgWord(c, 2), InterpArgInt(c, 3), value));
}

NativeStatus SetStringInfo(InterpCallContext* c)
{
    StatValueTable* map = Map(c);
    // The text is an object, so unlike the number setters this one can also fail on its fourth
    // argument.
    const StringInfo* text = ResolveArgumentHandleAs<StringInfo>(c, 4, kStringInfoType);
    if (map == nullptr || text == nullptr) return NativeStatus::Error;
    PropertyValue value;
    if (value.InitForProperty(kStringInfoTemplate) && value.GetType() == PropertyType::StringInfo)
        value.SetStringInfo(*text);
    return ReturnBool(c, property_map::Set(*map, InterpArgWord(c, 2), InterpArgInt(c, 3), value));
}

NativeStatus SetValue(InterpCallContext* c)
{
    StatValueTable* map = Map(c);
    const PropertyValue* value = ResolveArgumentHandleAs<PropertyValue>(c, 4, kPropertyValueType);
    if (map == nullptr || value == nullptr) return NativeStatus::Error;
    // No template is needed, since the script's PropertyValue already carries its own type.
    return ReturnBool(c, property_map::Set(*map, InterpArgWord(c, 2), InterpArgInt(c, 3), *value));
}

NativeStatus CopySelected(InterpCallContext* c)
{
    StatValueTable* map = Map(c);
    const InterpWordList* ids = ResolveArgumentHandleAs<InterpWordList>(c, 2, kWordListType);
    // The target record is reached through a script variable, while the id list in slot 2 is a
    // direct handle.
    BattleStatData* target = ReferencedObject<BattleStatData>(c, 3, kPropertyMapType);
    if (map == nullptr || ids == nullptr || target == nullptr) return NativeStatus::Error;
    std::vector<std::uint32_t> list;
    // CopySelected takes a vector, so the linked list is flattened, keeping its order and any
    // repeated ids. An empty list gives an empty selection.
    for (auto* n = ids->Head(); n != nullptr; n = n->next) list.push_back(n->value);
    property_map::CopySelected(*map, list, target->stats);
    return ReturnFromNative(c);
}

// For GetWordInto, the value type, the read function and the tag must agree in each row; a
// mismatched tag would make the script read the copied bits as the wrong kind.
constexpr NativeRow kRows[] = {
    {0x0E250001, &Checked<1, &EmptyText>},
    {0x0E250002, &Checked<1, &IsEmpty>},
    {0x0E250004, &Checked<4, &GetWordInto<std::int32_t, &property_map::GetInt, InterpTag::Int>>},
    {0x0E250005, &Checked<4, &SetInt>},
    {0x0E250006, &Checked<4, &GetWordInto<float, &property_map::GetFloat, InterpTag::Float>>},
    {0x0E250007, &Checked<4, &SetFloat>},
    {0x0E250008, &Checked<4, &GetStringInfoInto>},
    {0x0E250009, &Checked<4, &SetStringInfo>},
    {0x0E25000A, &Checked<4, &CopySelected>},
    {0x0E25000B, &Checked<4, &GetValueInto>},
    {0x0E25000C, &Checked<4, &SetValue>},
};

} // namespace game_property_map_natives

// The returned span refers to static storage and stays valid after the call.
std::span<const interp_natives::NativeRow> GamePropertyMapNativeRows()
{
    return game_property_map_natives::kRows;
}
