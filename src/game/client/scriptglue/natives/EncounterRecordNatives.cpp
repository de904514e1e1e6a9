// The natives of the private encounter records the game scripts fill: a group member
// (MemberData), the filter of accepted encounters (EncounterFilter) and a player's choice
// (EncounterSelection). Ids and attribute keys are plain words; player ids are 64-bit.
#include "game/client/records/EncounterFilter.h"
#include "game/client/records/EncounterSelection.h"
#include "game/client/records/MemberData.h"
#include "game/client/scriptglue/natives/GameRecordNativeSupport.h"
#include "game/client/scriptglue/natives/NamedGameRecordNatives.h"

namespace encounter_record_natives {

using game_record_natives::Self;
using interp_natives::Checked;
using interp_natives::NativeRow;

// These type ids are also the upper 16 bits of the native ids in kRows: 439 is 0x01B7, 2715 is
// 0x0A9B and 2745 is 0x0AB9.
constexpr std::uint32_t kMemberType = 439;
constexpr std::uint32_t kFilterType = 2715;
constexpr std::uint32_t kSelectionType = 2745;

// Zero is the fallback for a class without a specialisation below. A new record class needs its
// own line here, or Receiver would ask Self for type 0.
template <class R> constexpr std::uint32_t kTypeOf = 0;
template <> constexpr std::uint32_t kTypeOf<MemberData> = kMemberType;
template <> constexpr std::uint32_t kTypeOf<EncounterFilter> = kFilterType;
template <> constexpr std::uint32_t kTypeOf<EncounterSelection> = kSelectionType;

// Every native in this file gets its record through here, so class and type id cannot be paired
// wrongly at a call site. Null makes the caller answer Error before it reads or changes a record.
template <class R> R* Receiver(InterpCallContext* c) noexcept { return Self<R, kTypeOf<R>>(c); }

// The class that declares a data member, from a pointer to it.
template <class M> struct MemberOf;
// Splits a pointer to member into its class and field type, so &MemberData::value1 gives Record =
// MemberData. The primary template has no definition, so a template argument that is not a pointer
// to member fails to compile.
template <class R, class T> struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

template <auto Member> NativeStatus GetNumber(InterpCallContext* c)
{
    // The member pointer alone selects the record class and, through kTypeOf, the type id:
    // &ES::count makes Receiver look for type 2745. A row therefore names only the field.
    auto* r = Receiver<typename MemberOf<decltype(Member)>::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The script's integer is signed 32-bit, so an unsigned 32-bit field holding 0xFFFFFFFF would
    // reach the script as -1. The bits are unchanged, and writing -1 back through SetNumber
    // restores them.
    return ReturnInt(c, static_cast<std::int32_t>(r->*Member));
}

// Narrower fields keep the low bits of the script's word.
template <auto Member> NativeStatus SetNumber(InterpCallContext* c)
{
    auto* r = Receiver<typename MemberOf<decltype(Member)>::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    // Slot 1 is the record, so the value is read from slot 2. The cast goes to the field's own
    // type: 0x00012345 written to an unsigned 16-bit field is stored as 0x2345, with no error to
    // the script.
    r->*Member = static_cast<typename MemberOf<decltype(Member)>::Type>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// R needs a GetDebugText that can be called on a const record. The table instantiates this for
// MemberData and EncounterFilter only.
template <class R> NativeStatus DebugText(InterpCallContext* c)
{
    const R* r = Receiver<R>(c);
    if (r == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, r->GetDebugText());
}

// --- MemberData (0x01B7) ---------------------------------------------------------------------

NativeStatus GetPlayer(InterpCallContext* c)
{
    const MemberData* r = Receiver<MemberData>(c);
    if (r == nullptr) return NativeStatus::Error;
    return game_record_natives::ReturnId(c, r->player);
}

NativeStatus SetPlayer(InterpCallContext* c)
{
    MemberData* r = Receiver<MemberData>(c);
    if (r == nullptr) return NativeStatus::Error;
    // A 64-bit id fills two slots, here 2 and 3, which is why this native's row asks Checked for
    // three slots where a one-word setter asks for two.
    r->player = game_record_natives::ArgId(c, 2);
    return ReturnFromNative(c);
}

NativeStatus GetName(InterpCallContext* c)
{
    const MemberData* r = Receiver<MemberData>(c);
    if (r == nullptr) return NativeStatus::Error;
    return game_record_natives::ReturnNewStringInfo(c, r->name);
}

NativeStatus SetName(InterpCallContext* c)
{
    MemberData* r = Receiver<MemberData>(c);
    const StringInfo* text = game_record_natives::StringInfoArg(c, 2);
    // Record and text must both resolve before the assignment, so a call that ends in Error leaves
    // the old name in place.
    if (r == nullptr || text == nullptr) return NativeStatus::Error;
    r->name = *text;
    return ReturnFromNative(c);
}

// The order crosses as a 64-bit value: widened on the way out, its low 16 bits kept on the way in.
NativeStatus GetOrder(InterpCallContext* c)
{
    const MemberData* r = Receiver<MemberData>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The braces reject a narrowing conversion, so this compiles only while order is unsigned.
    // That keeps sign extension out: 0xFFFF goes out as 65535, never as -1.
    return ReturnFromNative(c, std::uint64_t{r->order}, InterpTag::Int64);
}

NativeStatus SetOrder(InterpCallContext* c)
{
    MemberData* r = Receiver<MemberData>(c);
    if (r == nullptr) return NativeStatus::Error;
    // Higher bits are dropped without an error: 65537 (0x10001) is stored as 1, and -1 becomes
    // 65535, which GetOrder then returns as 65535.
    r->order = static_cast<std::uint16_t>(InterpArgBits64(c, 2));
    return ReturnFromNative(c);
}

NativeStatus GetFlag(InterpCallContext* c)
{
    const MemberData* r = Receiver<MemberData>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->flag);
}

NativeStatus SetFlag(InterpCallContext* c)
{
    MemberData* r = Receiver<MemberData>(c);
    if (r == nullptr) return NativeStatus::Error;
    r->flag = InterpArgBool(c, 2);
    return ReturnFromNative(c);
}

// --- EncounterFilter (0x0A9B) ----------------------------------------------------------------

template <void (EncounterFilter::*Change)(std::uint32_t, std::uint32_t, std::uint32_t)>
NativeStatus ChangeValue(InterpCallContext* c)
{
    // The method to call is a template argument, so adding and removing share this body and the
    // row in kRows chooses between them. The three words are passed on in slot order, unchanged,
    // and the script gets no result.
    EncounterFilter* r = Receiver<EncounterFilter>(c);
    if (r == nullptr) return NativeStatus::Error;
    (r->*Change)(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4));
    return ReturnFromNative(c);
}

template <void (EncounterFilter::*Change)(std::uint32_t, std::uint32_t)> NativeStatus ChangeKey(InterpCallContext* c)
{
    // The two-word counterpart of ChangeValue, for attribute keys. The parameter count is part of
    // the template's signature, so a row that pairs it with a three-word method does not compile.
    EncounterFilter* r = Receiver<EncounterFilter>(c);
    if (r == nullptr) return NativeStatus::Error;
    (r->*Change)(InterpArgWord(c, 2), InterpArgWord(c, 3));
    return ReturnFromNative(c);
}

template <void (EncounterFilter::*Change)(std::uint32_t)> NativeStatus ChangeEncounter(InterpCallContext* c)
{
    // The one-word counterpart, for encounter ids; its rows ask Checked for two slots, the record
    // and the id.
    EncounterFilter* r = Receiver<EncounterFilter>(c);
    if (r == nullptr) return NativeStatus::Error;
    (r->*Change)(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// --- EncounterSelection (0x0AB9) -------------------------------------------------------------

NativeStatus HasNoOption(InterpCallContext* c)
{
    const EncounterSelection* r = Receiver<EncounterSelection>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The record itself decides what counts as having no option, so this test need not be repeated
    // here when the stored form of option changes.
    return ReturnBool(c, r->HasNoOption());
}

NativeStatus TakeAttributeValues(InterpCallContext* c)
{
    EncounterSelection* r = Receiver<EncounterSelection>(c);
    // Slot 2 holds a handle to a second record, so it is resolved against the filter's type id,
    // not the selection's. Both must be present before the call, so an Error leaves the selection
    // unchanged.
    const auto* filter = ResolveArgumentHandleAs<EncounterFilter>(c, 2, kFilterType);
    if (r == nullptr || filter == nullptr) return NativeStatus::Error;
    r->TakeAttributeValues(*filter);
    return ReturnFromNative(c);
}

NativeStatus SetReady(InterpCallContext* c)
{
    EncounterSelection* r = Receiver<EncounterSelection>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The script passes no value here, only the record, so the row asks for a single slot; this
    // native cannot be used to clear the state.
    r->SetReady();
    return ReturnFromNative(c);
}

NativeStatus AddPlayer(InterpCallContext* c)
{
    EncounterSelection* r = Receiver<EncounterSelection>(c);
    if (r == nullptr) return NativeStatus::Error;
    // Unlike the other natives here that change a record, this one hands the record's own bool
    // back to the script. The id fills slots 2 and 3.
    return ReturnBool(c, r->AddPlayer(game_record_natives::ArgId(c, 2)));
}

using MD = MemberData;
using ES = EncounterSelection;
using EF = EncounterFilter;

// Slots read: the record, then 1 for a word, flag or object, 2 for a 64-bit id.
constexpr NativeRow kRows[] = {
    // MemberData
    {0x01B70001, &Checked<1, &DebugText<MD>>},
    {0x01B70002, &Checked<1, &GetPlayer>},
    {0x01B70003, &Checked<3, &SetPlayer>},
    {0x01B70004, &Checked<1, &GetName>},
    {0x01B70005, &Checked<2, &SetName>},
    {0x01B70006, &Checked<1, &GetNumber<&MD::value1>>},
    {0x01B70007, &Checked<2, &SetNumber<&MD::value1>>},
    {0x01B7000E, &Checked<1, &GetOrder>},
    {0x01B7000F, &Checked<3, &SetOrder>},
    {0x01B70010, &Checked<2, &SetFlag>},
    {0x01B70011, &Checked<1, &GetFlag>},
    {0x01B70016, &Checked<1, &GetNumber<&MD::value5>>},
    {0x01B70017, &Checked<2, &SetNumber<&MD::value5>>},
    {0x01B70018, &Checked<1, &GetNumber<&MD::value3>>},
    {0x01B70019, &Checked<2, &SetNumber<&MD::value3>>},
    {0x01B7001C, &Checked<1, &GetNumber<&MD::value4>>},
    {0x01B7001D, &Checked<2, &SetNumber<&MD::value4>>},
    // EncounterFilter
    {0x0A9B0002, &Checked<4, &ChangeValue<&EF::AddAttributeValue>>},
    {0x0A9B0003, &Checked<2, &ChangeEncounter<&EF::AddEncounter>>},
    {0x0A9B0004, &Checked<3, &ChangeKey<&EF::AddAttributeKey>>},
    {0x0A9B0005, &Checked<4, &ChangeValue<&EF::RemoveAttributeValue>>},
    {0x0A9B0006, &Checked<2, &ChangeEncounter<&EF::RemoveEncounter>>},
    {0x0A9B0007, &Checked<3, &ChangeKey<&EF::RemoveAttributeKey>>},
    {0x0A9B0008, &Checked<1, &DebugText<EF>>},
    // EncounterSelection
    {0x0AB90001, &Checked<1, &GetNumber<&ES::encounter>>},
    {0x0AB90002, &Checked<2, &SetNumber<&ES::encounter>>},
    {0x0AB90003, &Checked<1, &HasNoOption>},
    {0x0AB90005, &Checked<2, &SetNumber<&ES::option>>},
    {0x0AB90006, &Checked<1, &GetNumber<&ES::option>>},
    {0x0AB90007, &Checked<2, &TakeAttributeValues>},
    {0x0AB90009, &Checked<2, &SetNumber<&ES::count>>},
    {0x0AB9000A, &Checked<1, &SetReady>},
    {0x0AB9000B, &Checked<3, &AddPlayer>},
};

} // namespace encounter_record_natives

// The table is a namespace-scope constant with static storage, so the returned span stays valid
// for the whole run. A native becomes reachable through this span only when it has a row in kRows.
std::span<const interp_natives::NativeRow> GameEncounterNativeRows()
{
    return encounter_record_natives::kRows;
}
