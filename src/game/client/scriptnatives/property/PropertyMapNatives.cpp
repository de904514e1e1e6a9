// The PropertyMap natives (class 3621): typed reads into script variables and objects, the
// combining setter and the selective copy.
#include <cstring>
#include <vector>

#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/battle/BattleStatRecords.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace game_property_map_natives {

using interp_natives::Checked;
using interp_natives::kPropertyValueType;
using interp_natives::kStringInfoType;
using interp_natives::NativeRow;

// Equal to 0x0E25, the high half of the native numbers in kRows. CopySelectedTo also uses it to
// check its target.
constexpr std::uint32_t kPropertyMapType = 3621;
constexpr std::uint32_t kWordListType = 25;

// Only the handle is resolved here; the slot count comes from Checked in kRows. Null must be
// turned into Error before the data is used.
BattleStatData* Stats(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<BattleStatData>(c, 1, kPropertyMapType);
}

using game_record_natives::ReferencedObject;

NativeStatus GetDebugText(InterpCallContext* c)
{
    BattleStatData* data = Stats(c);
    return data != nullptr ? interp_natives::ReturnNewString(c, data->GetDebugText()) : NativeStatus::Error;
}

NativeStatus IsEmpty(InterpCallContext* c)
{
    BattleStatData* data = Stats(c);
    return data != nullptr ? ReturnBool(c, data->IsEmpty()) : NativeStatus::Error;
}

// The variable keeps its word when nothing is read, but takes the kind's tag either way.
template <class T, bool (BattleStatData::*Read)(std::uint32_t, T&) const, InterpTag kTag>
NativeStatus GetWordInto(InterpCallContext* c)
{
    BattleStatData* data = Stats(c);
    // Slot 3 refers to the script's variable and does not hold a value, because the native has two
    // results: the word goes into the variable and the found flag is the return value.
    InterpValue* variable = ResolveArgumentReference(c, 3);
    if (data == nullptr || variable == nullptr) return NativeStatus::Error;
    T value{};
    const bool found = (data->*Read)(InterpArgWord(c, 2), value);
    // If the variable holds the integer 7 and GetFloat finds nothing, it ends up with the bits of
    // 7 tagged Float, which is not 7.0. Scripts must test the returned bool before they use the
    // variable.
    std::uint32_t word = variable->value;
    // Copies bits and does not convert, so a float 1.0 becomes the word 0x3F800000. T must be at
    // least four bytes wide, as std::int32_t and float are, or the copy would read past value.
    if (found) std::memcpy(&word, &value, sizeof word);
    *variable = InterpValue::Make(word, kTag);
    return ReturnBool(c, found);
}

// The text is read straight into the StringInfo that the script's reference leads to, so no new
// object is returned, just the found flag. If either object fails to resolve, the native ends
// before the target is passed on.
NativeStatus GetTextInto(InterpCallContext* c)
{
    BattleStatData* data = Stats(c);
    StringInfo* target = ReferencedObject<StringInfo>(c, 3, kStringInfoType);
    if (data == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, data->GetText(InterpArgWord(c, 2), *target));
}

// Reads a property as a whole PropertyValue, for scripts that do not want to pick a typed reader.
// Its target is also reached through a reference in slot 3.
NativeStatus GetValueInto(InterpCallContext* c)
{
    BattleStatData* data = Stats(c);
    PropertyValue* target = ReferencedObject<PropertyValue>(c, 3, kPropertyValueType);
    if (data == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, data->Get(InterpArgWord(c, 2), *target));
}

// Slot 2 names the property, slot 3 is an integer passed on unchanged, and slot 4 is the operand.
// The other three combining natives keep this order and differ in the operand's type. The returned
// bool is the data's own answer, not a sign that the arguments resolved.
NativeStatus CombineInt(InterpCallContext* c)
{
    BattleStatData* data = Stats(c);
    if (data == nullptr) return NativeStatus::Error;
    return ReturnBool(c, data->CombineInt(InterpArgWord(c, 2), InterpArgInt(c, 3), InterpArgInt(c, 4)));
}

NativeStatus CombineFloat(InterpCallContext* c)
{
    BattleStatData* data = Stats(c);
    if (data == nullptr) return NativeStatus::Error;
    return ReturnBool(c, data->CombineFloat(InterpArgWord(c, 2), InterpArgInt(c, 3), InterpArgFloat(c, 4)));
}

NativeStatus CombineText(InterpCallContext* c)
{
    BattleStatData* data = Stats(c);
    // The operand is an input, so it comes as a direct handle in slot 4, unlike the reference that
    // GetTextInto needs for its target.
    const StringInfo* text = ResolveArgumentHandleAs<StringInfo>(c, 4, kStringInfoType);
    if (data == nullptr || text == nullptr) return NativeStatus::Error;
    return ReturnBool(c, data->CombineText(InterpArgWord(c, 2), InterpArgInt(c, 3), *text));
}

NativeStatus Combine(InterpCallContext* c)
{
    BattleStatData* data = Stats(c);
    const PropertyValue* value = ResolveArgumentHandleAs<PropertyValue>(c, 4, kPropertyValueType);
    if (data == nullptr || value == nullptr) return NativeStatus::Error;
    return ReturnBool(c, data->Combine(InterpArgWord(c, 2), InterpArgInt(c, 3), *value));
}

NativeStatus CopySelectedTo(InterpCallContext* c)
{
    BattleStatData* data = Stats(c);
    const InterpWordList* ids = ResolveArgumentHandleAs<InterpWordList>(c, 2, kWordListType);
    BattleStatData* target = ReferencedObject<BattleStatData>(c, 3, kPropertyMapType);
    // All three objects are checked before the list is walked, so a call that ends in Error has
    // not touched the target.
    if (data == nullptr || ids == nullptr || target == nullptr) return NativeStatus::Error;
    std::vector<std::uint32_t> list;
    // Copies the script's linked list into a vector in list order. Duplicate ids are passed on as
    // they are, and an empty list still leads to the copy call with no ids and a normal return.
    for (auto* n = ids->Head(); n != nullptr; n = n->next) list.push_back(n->value);
    data->CopySelectedTo(list, *target);
    return ReturnFromNative(c);
}

// For GetWordInto the compiler ties the value type to the reader's signature, but nothing ties the
// tag to them, so a new row must pair them by hand, as float goes with InterpTag::Float. The
// natives that take a reference ask for four slots although 3 is the highest slot their handlers
// name.
constexpr NativeRow kRows[] = {
    {0x0E250001, &Checked<1, &GetDebugText>},
    {0x0E250002, &Checked<1, &IsEmpty>},
    {0x0E250004, &Checked<4, &GetWordInto<std::int32_t, &BattleStatData::GetInt, InterpTag::Int>>},
    {0x0E250005, &Checked<4, &CombineInt>},
    {0x0E250006, &Checked<4, &GetWordInto<float, &BattleStatData::GetFloat, InterpTag::Float>>},
    {0x0E250007, &Checked<4, &CombineFloat>},
    {0x0E250008, &Checked<4, &GetTextInto>},
    {0x0E250009, &Checked<4, &CombineText>},
    {0x0E25000A, &Checked<4, &CopySelectedTo>},
    {0x0E25000B, &Checked<4, &GetValueInto>},
    {0x0E25000C, &Checked<4, &Combine>},
};

} // namespace game_property_map_natives

// The span points at the static table, so callers may keep it without copying the rows.
std::span<const interp_natives::NativeRow> GamePropertyMapNativeRows()
{
    return game_property_map_natives::kRows;
}
