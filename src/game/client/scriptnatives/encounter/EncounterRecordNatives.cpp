// The natives of the private encounter summary (class 2617) with its member list and of a
// group member (MemberData, class 439). Ids are plain words; player ids are 64-bit. Also the
// rules the encounter records ask the game for.
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace encounter_record_natives {

using game_record_natives::Self;
using interp_natives::Checked;
using interp_natives::NativeRow;

// The private encounter info natives resolve their receiver with this same id, so a value made by
// SummaryGetInfo can be passed to them.
constexpr std::uint32_t kInfoType = 2628;
constexpr std::uint32_t kSummaryType = 2617;
constexpr std::uint32_t kHandleListType = 182;
constexpr std::uint32_t kMemberType = 439;

// The fallback of 0 means a record type without its own specialization still compiles, but
// Receiver would then ask for type 0. Add a line here for each record type used with Receiver.
template <class R> constexpr std::uint32_t kTypeOf = 0;
template <> constexpr std::uint32_t kTypeOf<PrivateEncounterInfo> = kInfoType;
template <> constexpr std::uint32_t kTypeOf<PrivateEncounterSummary> = kSummaryType;
template <> constexpr std::uint32_t kTypeOf<MemberData> = kMemberType;

// Takes the id from the C++ type, so the two cannot be mismatched at the call.
template <class R> R* Receiver(InterpCallContext* c) noexcept { return Self<R, kTypeOf<R>>(c); }

// The class that declares a data member, from a pointer to it.
template <class M> struct MemberOf;
// Splits a member pointer into its two types: for &MD::value1 Record is MemberData and Type is the
// type of value1. The general template has no body, so anything but a member pointer fails to
// compile.
template <class R, class T> struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

// One template serves each plain number field, and the row picks the field. The value crosses as a
// signed 32-bit integer, so 0xFFFFFFFF in an unsigned 32-bit field reaches the script as -1.
template <auto Member> NativeStatus GetNumber(InterpCallContext* c)
{
    auto* r = Receiver<typename MemberOf<decltype(Member)>::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(r->*Member));
}

// Narrower fields keep the low bits of the script's word.
template <auto Member> NativeStatus SetNumber(InterpCallContext* c)
{
    auto* r = Receiver<typename MemberOf<decltype(Member)>::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    // Casts to the field's own type: an 8-bit field given 0x1234 would store 0x34. No range error
    // is reported.
    r->*Member = static_cast<typename MemberOf<decltype(Member)>::Type>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// Needs only a GetDebugText method and an entry in kTypeOf, so it can serve further record types.
template <class R> NativeStatus DebugText(InterpCallContext* c)
{
    const R* r = Receiver<R>(c);
    if (r == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, r->GetDebugText());
}

// The record from, or into, the property collection in slot 2.
template <class R, bool kRead> NativeStatus RecordProperties(InterpCallContext* c)
{
    R* r = Receiver<R>(c);
    PropertyCollection* properties = game_record_natives::CollectionArg(c, 2);
    if (r == nullptr || properties == nullptr) return NativeStatus::Error;
    // The flag is fixed by the row, so each direction is a native of its own. True changes the
    // record and only reads the collection; false does the opposite.
    if (kRead)
        r->FromProperties(*properties);
    else
        r->ToProperties(*properties);
    return ReturnFromNative(c);
}

// --- PrivateEncounterSummary (0x0A39) --------------------------------------------------------

PrivateEncounterSummary* Summary(InterpCallContext* c) noexcept { return Receiver<PrivateEncounterSummary>(c); }

// Both directions share the argument checks. The list must hold handles to member objects, as the
// conversion works between handles and whole MemberData records.
template <bool kFromScript> NativeStatus SummaryMembers(InterpCallContext* c)
{
    PrivateEncounterSummary* r = Summary(c);
    auto* list = ResolveArgumentHandleAs<InterpHandleList>(c, 2, kHandleListType);
    if (r == nullptr || list == nullptr) return NativeStatus::Error;
    if (kFromScript) {
        // This direction answers the script with no value, while the other one below returns a
        // bool, so the two natives differ in what the script receives.
        RecordsFromScriptList(*list, r->members);
        return ReturnFromNative(c);
    }
    return ReturnBool(c, RecordsToScriptList(r->members, *list));
}

// Adds or removes one member, taken from a member object in slot 2.
template <bool kInsert> NativeStatus SummaryChangeMember(InterpCallContext* c)
{
    PrivateEncounterSummary* r = Summary(c);
    const auto* member = ResolveArgumentHandleAs<MemberData>(c, 2, kMemberType);
    if (r == nullptr || member == nullptr) return NativeStatus::Error;
    // Removal passes on the record's answer, so the script can learn that there was nothing to
    // remove. Insertion answers true whatever InsertMember did.
    if (!kInsert) return ReturnBool(c, r->RemoveMember(*member));
    r->InsertMember(*member);
    return ReturnBool(c, true);
}

NativeStatus SummaryFindMember(InterpCallContext* c)
{
    const PrivateEncounterSummary* r = Summary(c);
    // The player id is 64 bits wide and fills slots 2 and 3, which puts the member object to be
    // filled in slot 4.
    auto* out = ResolveArgumentHandleAs<MemberData>(c, 4, kMemberType);
    if (r == nullptr || out == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->FindMember(game_record_natives::ArgId(c, 2), *out));
}

NativeStatus SummaryGetInfo(InterpCallContext* c)
{
    const PrivateEncounterSummary* r = Summary(c);
    if (r == nullptr) return NativeStatus::Error;
    // Makes a new info object from the stored one. A script that changes it has to hand it back
    // through SummarySetInfo for the summary to change.
    return interp_natives::ReturnNewValue(c, kInfoType, &r->info);
}

NativeStatus SummarySetInfo(InterpCallContext* c)
{
    PrivateEncounterSummary* r = Summary(c);
    const auto* info = ResolveArgumentHandleAs<PrivateEncounterInfo>(c, 2, kInfoType);
    if (r == nullptr || info == nullptr) return NativeStatus::Error;
    // Replaces the whole info; no field of the earlier one is kept.
    r->info = *info;
    return ReturnFromNative(c);
}

NativeStatus SummaryGetTime(InterpCallContext* c)
{
    const PrivateEncounterSummary* r = Summary(c);
    if (r == nullptr) return NativeStatus::Error;
    // The bit pattern of the double is sent, not its numeric value: 1.5 travels as
    // 0x3FF8000000000000 under the Time tag. A plain cast to an integer would lose the fraction
    // and be misread by the script.
    return ReturnFromNative(c, DoubleToBits(r->time), InterpTag::Time);
}

NativeStatus SummarySetTime(InterpCallContext* c)
{
    PrivateEncounterSummary* r = Summary(c);
    if (r == nullptr) return NativeStatus::Error;
    // A time is 64 bits wide and takes slots 2 and 3, so the row asks for three slots.
    r->time = game_record_natives::ArgTime(c, 2);
    return ReturnFromNative(c);
}

// Read only for scripts: no row in the table sets the instance directly.
NativeStatus SummaryInstance(InterpCallContext* c)
{
    const PrivateEncounterSummary* r = Summary(c);
    if (r == nullptr) return NativeStatus::Error;
    return game_record_natives::ReturnId(c, r->instance);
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
    // The id fills slots 2 and 3, which is why the row for this setter has 3 and not 2.
    r->player = game_record_natives::ArgId(c, 2);
    return ReturnFromNative(c);
}

NativeStatus GetName(InterpCallContext* c)
{
    const MemberData* r = Receiver<MemberData>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The name goes out as a new string info object, not as a plain script string.
    return game_record_natives::ReturnNewStringInfo(c, r->name);
}

NativeStatus SetName(InterpCallContext* c)
{
    MemberData* r = Receiver<MemberData>(c);
    const StringInfo* text = game_record_natives::StringInfoArg(c, 2);
    // Both handles are tested before the assignment, so a missing text leaves the old name in
    // place.
    if (r == nullptr || text == nullptr) return NativeStatus::Error;
    r->name = *text;
    return ReturnFromNative(c);
}

// The order crosses as a 64-bit value: widened on the way out, its low 16 bits kept on the way in.
NativeStatus GetOrder(InterpCallContext* c)
{
    const MemberData* r = Receiver<MemberData>(c);
    if (r == nullptr) return NativeStatus::Error;
    // Widened without a sign, so 0xFFFF arrives as 65535 and not as -1. The braces make the
    // compiler reject a field type that could not widen without loss.
    return ReturnFromNative(c, std::uint64_t{r->order}, InterpTag::Int64);
}

NativeStatus SetOrder(InterpCallContext* c)
{
    MemberData* r = Receiver<MemberData>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The upper 48 bits are dropped without an error: 0x12345 is stored as 0x2345.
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

using MD = MemberData;

// Slots read: the record, then 1 for a word, flag or object, 2 for a 64-bit id.
constexpr NativeRow kRows[] = {
    // PrivateEncounterSummary
    {0x0A39000A, &Checked<2, &SummaryMembers<true>>},
    {0x0A39000B, &Checked<2, &SummaryMembers<false>>},
    {0x0A39000C, &Checked<2, &SummaryChangeMember<true>>},
    {0x0A39000D, &Checked<2, &SummaryChangeMember<false>>},
    {0x0A39000E, &Checked<4, &SummaryFindMember>},
    {0x0A39000F, &Checked<1, &SummaryGetInfo>},
    {0x0A390010, &Checked<2, &SummarySetInfo>},
    {0x0A390016, &Checked<3, &SummarySetTime>},
    {0x0A390017, &Checked<1, &SummaryGetTime>},
    {0x0A390019, &Checked<1, &SummaryInstance>},
    {0x0A39001A, &Checked<2, &RecordProperties<PrivateEncounterSummary, true>>},
    {0x0A39001B, &Checked<2, &RecordProperties<PrivateEncounterSummary, false>>},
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
};

// The keys, the derived size value and the fixed sizes come from the game scripts and the
// encounters' property objects.
std::uint32_t ScriptAttributeKey(int which)
{
    // Only three keys are named; any other value of which lands on the default script function, so
    // a new key needs its own case to be told apart.
    switch (which) {
    case PrivateEncounterInfo::kLevelKey: return InvokeScript_09D3_0003();
    case PrivateEncounterInfo::kTierKey: return InvokeScript_09D3_0006();
    case PrivateEncounterInfo::kSizeKey: return InvokeScript_09D3_0004();
    default: return InvokeScript_09D3_0022();
    }
}

// The script function takes a signed integer, so the size is cast on the way in; the answer is
// passed on as it comes.
std::uint32_t ScriptSizeDerivedValue(std::uint32_t size)
{
    return InvokeScript_09D3_0021(static_cast<std::int32_t>(size));
}

std::uint32_t DataFixedSize(std::uint32_t encounter)
{
    constexpr PropertyID kFixedSizeProperty = 0x10005CEA;
    PropertyValue value;
    std::uint32_t size = 0;
    // The value is examined only once the property has been found. A missing property and one that
    // is not an enumeration both give 0, which callers cannot tell from a stored 0.
    if (!InqDBObjectProperty(encounter, kFixedSizeProperty, value) || !value.GetEnum(size)) return 0;
    return size;
}

} // namespace encounter_record_natives

// Hooks the script and property lookups above into the encounter records, which reach them through
// these pointers. Run it before any record work that depends on the rules, such as setting an
// encounter or a size.
void InstallPrivateEncounterRules()
{
    PrivateEncounterRules rules;
    // Plain functions without state, so the pointers stay valid for the whole run even though the
    // rules object is local.
    rules.attributeKey = &encounter_record_natives::ScriptAttributeKey;
    rules.sizeDerivedValue = &encounter_record_natives::ScriptSizeDerivedValue;
    rules.fixedSize = &encounter_record_natives::DataFixedSize;
    SetPrivateEncounterRules(rules);
}

// Hands out the one table that covers both classes, the summary and the group member.
std::span<const interp_natives::NativeRow> GameEncounterNativeRows()
{
    return encounter_record_natives::kRows;
}
