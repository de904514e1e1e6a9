// Class 393: typed game properties of one world object instance, read and filled by scripts.
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace auction_listing_natives {

using namespace game_record_natives;

// This time has a removing native of its own, RemoveTimeA. kTimeB has a setter and a getter in
// kRows but no remover.
constexpr PropertyID kTimeA = 0x10000D94;
constexpr PropertyID kTimeB = 0x10001CB2;
// Stored as an enum value, so SetKind and GetKind must both use the enum accessors. When it is
// absent GetKind gives 1, not 0.
constexpr PropertyID kKindEnum = 0x1000507C;
// Looked up in the collection nested inside the attachment, not in the record's own properties.
constexpr PropertyID kAttachedIdWord = 0x10000421;

// The slots argument counts the script arguments with the object handle in slot 1 included: 1 for
// a getter, 2 for a setter taking one word or handle, 3 for an id or a time, which fills slots 2
// and 3. Handlers must test the result for null and return Error before they touch the record.
AuctionListing* Record(InterpCallContext* c, std::uint32_t slots = 1)
{
    return Self<AuctionListing, 393>(c, slots);
}

// Which argument value removes the property instead of storing it.
enum class Removes { Never, Zero, ZeroOrMinusOne };

// The removal rule is fixed per table row at compile time, so two properties with the same value
// type can treat 0 and -1 differently.
template <PropertyID kId, Removes kRemoves> NativeStatus SetInt(InterpCallContext* c)
{
    AuctionListing* r = Record(c, 2);
    if (r == nullptr) return NativeStatus::Error;
    const std::int32_t v = InterpArgInt(c, 2);
    // With v = -1 under ZeroOrMinusOne the first half is false and the second true, so the
    // property goes. The same -1 under Zero makes both halves false and is stored. Under Never
    // both halves stay false, so even 0 is stored.
    const bool remove = (kRemoves != Removes::Never && v == 0) || (kRemoves == Removes::ZeroOrMinusOne && v == -1);
    // GetInt reads 0 either way, but after a removal the collection handed out by GetCollection no
    // longer holds the property. A -1 that removes therefore reads back as 0, not -1.
    if (remove)
        r->properties.Remove(kId);
    else
        r->properties.SetInt(kId, v);
    return ReturnFromNative(c);
}

// An absent property and a stored 0 give the same result, which is why most integer setters can
// drop the property on 0.
template <PropertyID kId> NativeStatus GetInt(InterpCallContext* c)
{
    AuctionListing* r = Record(c);
    return r != nullptr ? ReturnInt(c, IntOr(r->properties, kId, 0)) : NativeStatus::Error;
}

// The invalid InstanceID removes the property.
template <PropertyID kId> NativeStatus SetId(InterpCallContext* c)
{
    AuctionListing* r = Record(c, 3);
    if (r == nullptr) return NativeStatus::Error;
    const InstanceID id = ArgId(c, 2);
    // GetId gives the invalid id for an absent property, so a script that sets the invalid id
    // still reads the same id back.
    if (id == GameDefaults::InvalidInstanceID())
        r->properties.Remove(kId);
    else
        r->properties.SetInstanceID(kId, id);
    return ReturnFromNative(c);
}

template <PropertyID kId> NativeStatus GetId(InterpCallContext* c)
{
    AuctionListing* r = Record(c);
    return r != nullptr ? ReturnId(c, IdOr(r->properties, kId, GameDefaults::InvalidInstanceID())) : NativeStatus::Error;
}

// No time value removes the property here. Clearing needs a separate native, which exists for
// kTimeA.
template <PropertyID kId> NativeStatus SetTime(InterpCallContext* c)
{
    AuctionListing* r = Record(c, 3);
    if (r == nullptr) return NativeStatus::Error;
    r->properties.SetDouble(kId, ArgTime(c, 2));
    return ReturnFromNative(c);
}

// The default is -1.0 rather than 0, so a stored time of zero can still be told from a missing
// one.
template <PropertyID kId> NativeStatus GetTime(InterpCallContext* c)
{
    AuctionListing* r = Record(c);
    return r != nullptr ? ReturnTime(c, TimeOr(r->properties, kId, -1.0)) : NativeStatus::Error;
}

NativeStatus RemoveTimeA(InterpCallContext* c)
{
    AuctionListing* r = Record(c);
    if (r == nullptr) return NativeStatus::Error;
    r->properties.Remove(kTimeA);
    return ReturnFromNative(c);
}

template <PropertyID kId> NativeStatus SetText(InterpCallContext* c)
{
    AuctionListing* r = Record(c, 2);
    // The text is resolved only once the record is known to exist. A null record leaves text null
    // as well, so the single check below covers both failures and nothing is written on either.
    const StringInfo* text = r != nullptr ? StringInfoArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    r->properties.SetStringInfo(kId, *text);
    return ReturnFromNative(c);
}

template <PropertyID kId> NativeStatus GetText(InterpCallContext* c)
{
    AuctionListing* r = Record(c);
    return r != nullptr ? ReturnNewStringInfo(c, TextOf(r->properties, kId)) : NativeStatus::Error;
}

// The attachment is a field beside the properties, so it is not part of what GetCollection returns
// or Matches compares. Its type is not checked here; AttachedIdWord does that when it reads.
NativeStatus SetAttachment(InterpCallContext* c)
{
    AuctionListing* r = Record(c, 2);
    const PropertyValue* value = r != nullptr ? PropertyValueArg(c, 2) : nullptr;
    if (value == nullptr) return NativeStatus::Error;
    r->attachment = *value;
    return ReturnFromNative(c);
}

NativeStatus GetAttachment(InterpCallContext* c)
{
    AuctionListing* r = Record(c);
    return r != nullptr ? interp_natives::ReturnNewValue(c, kPropertyValueType, &r->attachment) : NativeStatus::Error;
}

// The owner is a plain field of the record, not a property, so there is no default to apply. None
// of the natives in kRows sets it.
NativeStatus GetOwner(InterpCallContext* c)
{
    AuctionListing* r = Record(c);
    return r != nullptr ? ReturnId(c, r->owner) : NativeStatus::Error;
}

NativeStatus GetCollection(InterpCallContext* c)
{
    AuctionListing* r = Record(c);
    return r != nullptr ? interp_natives::ReturnNewValue(c, kPropertyCollectionType, &r->properties)
                        : NativeStatus::Error;
}

// The record matches a collection when six of its properties agree, a missing one reading as
// the invalid InstanceID or 0 on both sides.
NativeStatus Matches(InterpCallContext* c)
{
    AuctionListing* r = Record(c, 2);
    const PropertyCollection* other = r != nullptr ? CollectionArg(c, 2) : nullptr;
    if (other == nullptr) return NativeStatus::Error;
    const InstanceID none = GameDefaults::InvalidInstanceID();
    const auto sameId = [&](PropertyID id) { return IdOr(*other, id, none) == IdOr(r->properties, id, none); };
    // If the other collection holds 0x100002AC as 5 and the record lacks it, 5 is compared with 0
    // and the match fails. If the other holds 0, the two agree although only one side stores the
    // property.
    const auto sameInt = [&](PropertyID id) { return IntOr(*other, id, 0) == IntOr(r->properties, id, 0); };
    // The ids and integers tested are ones that SetId and SetInt write here, with setters that
    // remove on the invalid id or on 0. Reading absent as that same value keeps a cleared property
    // equal to one never set. The chain stops at the first difference.
    const bool match = sameId(0x10000002) && sameId(0x10000AD0) && sameId(0x10000BAA) && sameInt(0x10000D96) &&
                       sameId(0x10000F8C) && sameInt(0x100002AC);
    return ReturnBool(c, match);
}

// The value itself says which property it belongs to, so no id is passed. The removal rules of
// SetInt and SetId are not applied on this path, and the script gets no result back.
NativeStatus StoreValue(InterpCallContext* c)
{
    AuctionListing* r = Record(c, 2);
    const PropertyValue* value = r != nullptr ? PropertyValueArg(c, 2) : nullptr;
    if (value == nullptr) return NativeStatus::Error;
    r->properties.Set(*value);
    return ReturnFromNative(c);
}

// The id word inside the attachment when it is a nested collection holding it unsigned.
NativeStatus AttachedIdWord(InterpCallContext* c)
{
    AuctionListing* r = Record(c);
    if (r == nullptr) return NativeStatus::Error;
    // This default is the answer in three cases: the attachment is not a struct, it gives no
    // nested collection, or that collection has no such unsigned property.
    std::uint32_t word = GameDefaults::DefaultDataID();
    if (r->attachment.GetType() == PropertyType::Struct) {
        if (const PropertyCollection* nested = r->attachment.GetSubCollection()) word = UIntOr(*nested, kAttachedIdWord, word);
    }
    // Scripts receive the word as a signed integer with the same bits, so 0x80000001 arrives as
    // -2147483647.
    return ReturnInt(c, static_cast<std::int32_t>(word));
}

// A kind of 0 is stored, not treated as a removal, and reads back as 0. Only an absent kind reads
// as 1.
NativeStatus SetKind(InterpCallContext* c)
{
    AuctionListing* r = Record(c, 2);
    if (r == nullptr) return NativeStatus::Error;
    r->properties.SetEnum(kKindEnum, InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

NativeStatus GetKind(InterpCallContext* c)
{
    AuctionListing* r = Record(c);
    return r != nullptr ? ReturnInt(c, static_cast<std::int32_t>(EnumOr(r->properties, kKindEnum, 1))) : NativeStatus::Error;
}

// The high half of a native number is the class, 0x0189 being 393, and the low half picks the
// native. The low halves have gaps, such as 0x000B and 0x0026 to 0x0028, so a number cannot be
// worked out from a row's position. A setter and its getter must name the same property id, which
// nothing checks.
constexpr NativeRow kRows[] = {
    {0x01890001, &SetId<0x10000002>},
    {0x01890002, &SetInt<0x100002AC, Removes::Zero>},
    {0x01890003, &SetInt<0x10000D96, Removes::Zero>},
    {0x01890004, &SetId<0x10000F8C>},
    {0x01890005, &SetInt<0x100003A3, Removes::Never>},
    {0x01890006, &SetInt<0x10000E84, Removes::ZeroOrMinusOne>},
    {0x01890007, &SetAttachment},
    {0x01890008, &SetInt<0x10000AD1, Removes::Zero>},
    {0x01890009, &SetId<0x10000AD0>},
    {0x0189000A, &SetTime<kTimeA>},
    {0x0189000C, &SetId<0x10000BAA>},
    {0x0189000D, &SetText<0x1000074C>},
    {0x0189000E, &SetText<0x10000A07>},
    {0x0189000F, &GetInt<0x100002AC>},
    {0x01890010, &GetInt<0x10000D96>},
    {0x01890011, &GetInt<0x100003A3>},
    {0x01890012, &GetInt<0x10000E84>},
    {0x01890013, &GetInt<0x10000AD1>},
    {0x01890014, &GetTime<kTimeA>},
    {0x01890015, &GetAttachment},
    {0x01890016, &GetId<0x10000002>},
    {0x01890017, &GetId<0x10000F8C>},
    {0x01890018, &GetOwner},
    {0x01890019, &GetId<0x10000BAA>},
    {0x0189001A, &GetText<0x1000074C>},
    {0x0189001B, &GetText<0x10000A07>},
    {0x0189001C, &GetId<0x10000AD0>},
    {0x0189001D, &GetCollection},
    {0x0189001E, &SetInt<0x100003A2, Removes::Zero>},
    {0x0189001F, &GetInt<0x100003A2>},
    {0x01890020, &Matches},
    {0x01890021, &RemoveTimeA},
    {0x01890022, &SetTime<kTimeB>},
    {0x01890023, &GetTime<kTimeB>},
    {0x01890024, &StoreValue},
    {0x01890025, &AttachedIdWord},
    {0x01890029, &GetInt<0x100041CC>},
    {0x0189002A, &SetInt<0x100041CC, Removes::Zero>},
    {0x0189002B, &SetKind},
    {0x0189002C, &GetKind},
};

} // namespace auction_listing_natives

// The table has static storage, so the returned span stays valid for the whole run of the program.
std::span<const interp_natives::NativeRow> AuctionListingNativeRows()
{
    return auction_listing_natives::kRows;
}
