// The item slot record natives (class 2567): typed properties kept in the record's collection,
// the collection and the attached value copied in and out.
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace game_property_bundle_natives {

using game_record_natives::CollectionArg;
using game_record_natives::IdOr;
using game_record_natives::IntOr;
using game_record_natives::kPropertyCollectionType;
using game_record_natives::kPropertyValueType;
using game_record_natives::PropertyValueArg;
using game_record_natives::StringInfoArg;
using game_record_natives::UIntOr;
using interp_natives::Checked;
using interp_natives::NativeRow;
using Bundle = ItemSlotRecord;

// Equal to 0x0A07, the high half of the native numbers in kRows.
constexpr std::uint32_t kBundleType = 2567;

// Resolves the handle in slot 1 and takes no slot count, because the Checked wrapper in kRows
// states how many slots a native needs. A handler listed without that wrapper would lose the
// count.
Bundle* Self(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<Bundle>(c, 1, kBundleType);
}

// The setters store only a value of the property's own type; the getters give the default for
// an absent property or one of another type.
template <PropertyID kId> NativeStatus SetId(InterpCallContext* c)
{
    Bundle* b = Self(c);
    if (b == nullptr) return NativeStatus::Error;
    // The 64-bit id fills slots 2 and 3, which is why its rows ask for three slots. The invalid id
    // is stored like any other and does not remove the property.
    b->properties.SetInstanceID(kId, InterpArgBits64(c, 2));
    return ReturnFromNative(c);
}
// The Int64 tag makes the result a full 64-bit id; ReturnInt, used by the integer getters, carries
// just 32 bits.
template <PropertyID kId> NativeStatus GetId(InterpCallContext* c)
{
    Bundle* b = Self(c);
    if (b == nullptr) return NativeStatus::Error;
    return ReturnFromNative(c, IdOr(b->properties, kId, kInvalidEntityInstanceID), InterpTag::Int64);
}
// The owner is a field of the record and not a property, so it needs no default and is missing
// from the collection GetCollection returns.
NativeStatus GetOwner(InterpCallContext* c)
{
    Bundle* b = Self(c);
    if (b == nullptr) return NativeStatus::Error;
    return ReturnFromNative(c, b->owner, InterpTag::Int64);
}
// The two words live outside the properties, so SetCollection does not change them and
// GetCollection does not show them. Slot 2 goes to index 0 and slot 3 to index 1. No native in
// kRows reads them back.
NativeStatus SetWordPair(InterpCallContext* c)
{
    Bundle* b = Self(c);
    if (b == nullptr) return NativeStatus::Error;
    b->wordPair[0] = InterpArgWord(c, 2);
    b->wordPair[1] = InterpArgWord(c, 3);
    return ReturnFromNative(c);
}
// The value must be stored as unsigned because GetUInt reads it with UIntOr, which would give 0
// for a property of another type.
NativeStatus SetUInt(InterpCallContext* c)
{
    Bundle* b = Self(c);
    if (b == nullptr) return NativeStatus::Error;
    b->properties.SetUInt(Bundle::kUInt, InterpArgWord(c, 2));
    return ReturnFromNative(c);
}
NativeStatus GetUInt(InterpCallContext* c)
{
    Bundle* b = Self(c);
    if (b == nullptr) return NativeStatus::Error;
    // The cast keeps the bits, so a stored 0xFFFFFFFF reaches the script as -1. A result of 0
    // means either a stored 0 or no property.
    return ReturnInt(c, static_cast<std::int32_t>(UIntOr(b->properties, Bundle::kUInt, 0)));
}
NativeStatus SetInt(InterpCallContext* c)
{
    Bundle* b = Self(c);
    if (b == nullptr) return NativeStatus::Error;
    b->properties.SetInt(Bundle::kInt, InterpArgInt(c, 2));
    return ReturnFromNative(c);
}
NativeStatus GetInt(InterpCallContext* c)
{
    Bundle* b = Self(c);
    if (b == nullptr) return NativeStatus::Error;
    return ReturnInt(c, IntOr(b->properties, Bundle::kInt, 0));
}
// There is no matching getter in kRows. A script reaches the text again through the collection
// from GetCollection.
NativeStatus SetText(InterpCallContext* c)
{
    Bundle* b = Self(c);
    // The text argument is looked at only when the record resolved, so the one null check below
    // stands for both and a failed call changes nothing.
    const StringInfo* text = b != nullptr ? StringInfoArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    b->properties.SetStringInfo(Bundle::kText, *text);
    return ReturnFromNative(c);
}
// Works on the same collection that the single-property setters write, so the order of those calls
// matters to a script that uses both. The attachment, the owner and the word pair are left as they
// were.
NativeStatus SetCollection(InterpCallContext* c)
{
    Bundle* b = Self(c);
    const PropertyCollection* source = b != nullptr ? CollectionArg(c, 2) : nullptr;
    if (source == nullptr) return NativeStatus::Error;
    b->properties.Assign(*source);
    return ReturnFromNative(c);
}
NativeStatus GetCollection(InterpCallContext* c)
{
    Bundle* b = Self(c);
    if (b == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewValue(c, kPropertyCollectionType, &b->properties);
}
// The attachment is kept apart from the properties and is replaced only after the argument has
// resolved, so a bad argument leaves the earlier one in place.
NativeStatus SetExtra(InterpCallContext* c)
{
    Bundle* b = Self(c);
    const PropertyValue* value = b != nullptr ? PropertyValueArg(c, 2) : nullptr;
    if (value == nullptr) return NativeStatus::Error;
    b->attachment.Assign(*value);
    return ReturnFromNative(c);
}
NativeStatus GetExtra(InterpCallContext* c)
{
    Bundle* b = Self(c);
    if (b == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewValue(c, kPropertyValueType, &b->attachment);
}

// The number given to Checked counts slots with the handle included: 1 for getters, 2 for one word
// or handle, 3 for an id or for the word pair. It must cover the highest slot the handler reads.
// The rows are not in number order, with 0x0A070003 and 0x0A070004 last, so a reader of the table
// cannot take it as sorted.
constexpr NativeRow kRows[] = {
    {0x0A070001, &Checked<3, &SetId<Bundle::kFirstId>>},  {0x0A070002, &Checked<1, &GetId<Bundle::kFirstId>>},
    {0x0A070005, &Checked<2, &SetUInt>},                  {0x0A070006, &Checked<1, &GetUInt>},
    {0x0A070007, &Checked<2, &SetInt>},                   {0x0A070008, &Checked<1, &GetInt>},
    {0x0A070009, &Checked<2, &SetCollection>},            {0x0A07000A, &Checked<1, &GetCollection>},
    {0x0A07000B, &Checked<1, &GetExtra>},                 {0x0A07000D, &Checked<2, &SetExtra>},
    {0x0A070011, &Checked<3, &SetId<Bundle::kSecondId>>}, {0x0A070012, &Checked<1, &GetId<Bundle::kSecondId>>},
    {0x0A070014, &Checked<2, &SetText>},
    {0x0A070003, &Checked<3, &SetWordPair>},              {0x0A070004, &Checked<1, &GetOwner>},
};

} // namespace game_property_bundle_natives

// Hands out a view of the static table, not a copy, so it stays valid for the life of the program.
std::span<const interp_natives::NativeRow> GamePropertyBundleNativeRows()
{
    return game_property_bundle_natives::kRows;
}
