// Classes 414 (ObjectPropertySet) and 433 (ObjectPropertySubset): two script views of one
// property collection describing a world object. The handlers both views share resolve either.
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace object_property_set_natives {

using namespace game_record_natives;

constexpr PropertyID kName = 0x354;
constexpr PropertyID kObjectId = 0x4D2;
// Read as an unsigned word by GetIdWord. It has no setter of its own in kRows, so scripts write it
// through StoreValue or CopyFrom.
constexpr PropertyID kIdWord = 0x92;

// Accepting both class numbers lets one handler stand in the rows of either view. The record is
// returned as its PropertyCollection, so handlers work on the collection alone. A null result must
// end the native with Error.
PropertyCollection* Set(InterpCallContext* c, std::uint32_t slots = 1)
{
    return Self<PlayerPropertyRecord, 414, 433>(c, slots);
}

template <PropertyID kId> NativeStatus GetText(InterpCallContext* c)
{
    PropertyCollection* p = Set(c);
    return p != nullptr ? ReturnNewStringInfo(c, TextOf(*p, kId)) : NativeStatus::Error;
}

// Text can be set by its own native only through the 433 rows. The 414 rows offer just the getters
// for it.
template <PropertyID kId> NativeStatus SetText(InterpCallContext* c)
{
    PropertyCollection* p = Set(c, 2);
    const StringInfo* text = p != nullptr ? StringInfoArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    p->SetStringInfo(kId, *text);
    return ReturnFromNative(c);
}

// Lets a script tell an absent property from one that holds the getter's default, for example a
// missing 0x10001011 from a stored 0. The properties 0x1000069B and 0x1000092A have no such row,
// so for them the two cases look alike through their getters.
template <PropertyID kId> NativeStatus Has(InterpCallContext* c)
{
    PropertyCollection* p = Set(c);
    return p != nullptr ? ReturnBool(c, p->Contains(kId)) : NativeStatus::Error;
}

NativeStatus GetId(InterpCallContext* c)
{
    PropertyCollection* p = Set(c);
    return p != nullptr ? ReturnId(c, IdOr(*p, kObjectId, GameDefaults::InvalidInstanceID())) : NativeStatus::Error;
}

// The invalid InstanceID is stored too.
NativeStatus SetId(InterpCallContext* c)
{
    PropertyCollection* p = Set(c, 3);
    if (p == nullptr) return NativeStatus::Error;
    // No value removes the property, unlike the id setter of the auction listing. After the
    // invalid id is stored GetId gives the same answer as for an absent id, so only Has can
    // separate the two.
    p->SetInstanceID(kObjectId, ArgId(c, 2));
    return ReturnFromNative(c);
}

template <PropertyID kId> NativeStatus GetInt(InterpCallContext* c)
{
    PropertyCollection* p = Set(c);
    return p != nullptr ? ReturnInt(c, IntOr(*p, kId, 0)) : NativeStatus::Error;
}

// An absent enum reads as 0, so a script cannot tell it from a stored 0 by this value alone.
template <PropertyID kId> NativeStatus GetEnum(InterpCallContext* c)
{
    PropertyCollection* p = Set(c);
    return p != nullptr ? ReturnInt(c, static_cast<std::int32_t>(EnumOr(*p, kId, 0))) : NativeStatus::Error;
}

template <PropertyID kId> NativeStatus GetBool(InterpCallContext* c)
{
    PropertyCollection* p = Set(c);
    return p != nullptr ? ReturnBool(c, BoolOr(*p, kId, false)) : NativeStatus::Error;
}

NativeStatus GetIdWord(InterpCallContext* c)
{
    PropertyCollection* p = Set(c);
    if (p == nullptr) return NativeStatus::Error;
    // The unsigned word keeps its bits but reaches the script signed, so values from 0x80000000 up
    // appear negative. The default data id stands for an absent word.
    return ReturnInt(c, static_cast<std::int32_t>(UIntOr(*p, kIdWord, GameDefaults::DefaultDataID())));
}

NativeStatus StoreValue(InterpCallContext* c)
{
    PropertyCollection* p = Set(c, 2);
    const PropertyValue* value = p != nullptr ? PropertyValueArg(c, 2) : nullptr;
    // The value is resolved only when the collection was, so a non-null value proves p is non-null
    // too. The result of Set goes back to the script as a bool.
    return value != nullptr ? ReturnBool(c, p->Set(*value)) : NativeStatus::Error;
}

// A source that does not resolve gives Error, while a copy that runs reports its own bool. Scripts
// therefore see a failed call and a false result as different things.
NativeStatus CopyFrom(InterpCallContext* c)
{
    PropertyCollection* p = Set(c, 2);
    const PropertyCollection* from = p != nullptr ? CollectionArg(c, 2) : nullptr;
    return from != nullptr ? ReturnBool(c, p->CopyValuesFrom(*from, true)) : NativeStatus::Error;
}

// The high halves are the two classes: 0x019E is 414 and 0x01B1 is 433. A shared handler has a
// different low half in each view, as with SetId at 0x019E0005 and 0x01B10006, so a native meant
// for both needs two rows with separately chosen numbers.
constexpr NativeRow kRows[] = {
    {0x019E0001, &GetText<kName>},
    {0x019E0002, &Has<kName>},
    {0x019E0003, &GetId},
    {0x019E0004, &Has<kObjectId>},
    {0x019E0005, &SetId},
    {0x019E0006, &GetInt<0x10001011>},
    {0x019E0007, &Has<0x10001011>},
    {0x019E0008, &GetEnum<0x10001089>},
    {0x019E0009, &Has<0x10001089>},
    {0x019E000A, &GetIdWord},
    {0x019E000B, &Has<kIdWord>},
    {0x019E000C, &GetEnum<0x10000DF0>},
    {0x019E000D, &Has<0x10000DF0>},
    {0x019E000E, &GetBool<0x1000092B>},
    {0x019E000F, &Has<0x1000092B>},
    {0x019E0010, &StoreValue},
    {0x019E0011, &CopyFrom},
    {0x019E0013, &GetText<0x1000058E>},
    {0x019E0014, &Has<0x1000058E>},
    {0x019E0015, &GetEnum<0x1000069B>},
    {0x019E0016, &GetBool<0x1000092A>},
    {0x019E0017, &GetText<0x1000305D>},
    {0x019E0018, &Has<0x1000305D>},
    {0x019E0019, &GetText<0x10003086>},
    {0x019E001A, &Has<0x10003086>},
    {0x01B10001, &GetText<kName>},
    {0x01B10002, &Has<kName>},
    {0x01B10003, &SetText<kName>},
    {0x01B10004, &GetId},
    {0x01B10005, &Has<kObjectId>},
    {0x01B10006, &SetId},
    {0x01B10007, &StoreValue},
    {0x01B10008, &CopyFrom},
    {0x01B10009, &GetText<0x10003086>},
    {0x01B1000A, &Has<0x10003086>},
    {0x01B1000B, &SetText<0x10003086>},
};

} // namespace object_property_set_natives

// One span carries the rows of both classes, and the static table behind it lives as long as the
// program.
std::span<const interp_natives::NativeRow> ObjectPropertySetNativeRows()
{
    return object_property_set_natives::kRows;
}
