// One-field natives of plain game records that scripts fill: profession infos (class 288),
// recipe ingredients (299), named locations (300), coloured texts (405), named ids (406),
// dual-text records (408), id-flag records (411), description choices (392) and their list
// (395), the word-flag record (459), the encounter summary (2617) and the map point registry
// (2479). Several ids share a handler with another class's
// native that reaches a field at the same place; each reaches its own record's field here.
#include <bit>

#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/records/PanelListRecords.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/battle/MedalRecords.h"
#include "game/client/records/cinematic/CinematicRecords.h"
#include "game/client/records/containers/RecordArrays.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/records/map/LocationStore.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "game/client/scriptnatives/record/RecordMemberNatives.h"

template <> inline constexpr std::uint32_t record_members::kRecordValueType<ProfessionInfo> = 288;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<Recipe> = 289;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<RecipeIngredient> = 299;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<NamedLocation> = 300;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<DescriptionChoice> = 392;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<DescriptionChoiceList> = 395;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<ColoredTextRecord> = 405;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<NamedIdRecord> = 406;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<DualTextRecord> = 408;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<IdFlagRecord> = 411;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<ScriptRecord459> = 459;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<PrivateEncounterSummary> = 2617;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<ScriptRecord290> = 290;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<ScriptRecord2283> = 2283;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<AuctionListing> = 393;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<NamedTriple> = 1967;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<ScriptRecord3680> = 3680;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<ScriptRecord455> = 455;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<TargetReference> = 432;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<Shortcut> = 454;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<CalendarTime> = 465;

namespace game_record_field_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;
using namespace record_members;

constexpr std::uint32_t kDataIDPairType = 34;
constexpr std::uint32_t kLocationStoreType = 2479;

template <class R> R* Self(InterpCallContext* c) { return ResolveArgumentHandleAs<R>(c, 1, kRecordValueType<R>); }

// The coloured text's name: a new string object holding it, or the text of a string object
// shared in.
NativeStatus ColoredName(InterpCallContext* c)
{
    ColoredTextRecord* r = Self<ColoredTextRecord>(c);
    if (r == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, r->text);
}
NativeStatus SetColoredName(InterpCallContext* c)
{
    ColoredTextRecord* r = Self<ColoredTextRecord>(c);
    const RefWString* text = r != nullptr ? interp_natives::ResolveStringArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    r->text = *text;
    return ReturnFromNative(c);
}

NativeStatus AppendChoice(InterpCallContext* c)
{
    DescriptionChoiceList* list = Self<DescriptionChoiceList>(c);
    const DataIDPair* pair = list != nullptr ? ResolveArgumentHandleAs<DataIDPair>(c, 3, kDataIDPairType) : nullptr;
    if (pair == nullptr) return NativeStatus::Error;
    list->Append(InterpArgWord(c, 2), *pair); // a list that cannot grow keeps what it had
    return ReturnFromNative(c);
}
NativeStatus ClearChoices(InterpCallContext* c)
{
    DescriptionChoiceList* list = Self<DescriptionChoiceList>(c);
    if (list == nullptr) return NativeStatus::Error;
    list->Clear();
    return ReturnFromNative(c);
}

// The point map is the registry's first keyed table, where the shared handler looks.
NativeStatus HasPointsUnder(InterpCallContext* c)
{
    const LocationStore* r = ResolveArgumentHandleAs<LocationStore>(c, 1, kLocationStoreType);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->HasPointKey(InterpArgWord(c, 2)));
}

// A copy of the recipe in slot 2 joins the profession's recipes (nothing when they cannot grow).
NativeStatus AddRecipe(InterpCallContext* c)
{
    ProfessionInfo* p = Self<ProfessionInfo>(c);
    const Recipe* recipe = p != nullptr ? ResolveArgumentHandleAs<Recipe>(c, 2, kRecordValueType<Recipe>) : nullptr;
    if (recipe == nullptr) return NativeStatus::Error;
    p->AddRecipe(*recipe);
    return ReturnFromNative(c);
}

// The location's counters become a copy of a script map of words (its bucket count kept).
NativeStatus SetLocationCounters(InterpCallContext* c)
{
    NamedLocation* r = Self<NamedLocation>(c);
    const auto* map = r != nullptr ? ResolveArgumentHandleAs<InterpHashMap11>(c, 2, 11) : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    game_record_natives::ReplaceTable(r->counters, *map,
                                      [](WordHashTable& t, const auto& node) { return t.Set(node.key, node.value); });
    return ReturnFromNative(c);
}

// The element count of a record array: the one int these array records show scripts.
template <class R, std::uint32_t kType> NativeStatus ArrayCount(InterpCallContext* c)
{
    const R* r = ResolveArgumentHandleAs<R>(c, 1, kType);
    if (r == nullptr) return NativeStatus::Error;
    if constexpr (requires { r->entries; })
        return ReturnInt(c, static_cast<std::int32_t>(r->entries.Count()));
    else
        return ReturnInt(c, static_cast<std::int32_t>(r->Count()));
}

// Every field of the dual-text record but its 64-bit value, in field order: a word, two texts,
// four words, three flags and three words. Nothing changes unless both texts resolve.
NativeStatus SetDualTextFields(InterpCallContext* c)
{
    ScriptRecord455* r = Self<ScriptRecord455>(c);
    const StringInfo* first = r != nullptr ? ResolveArgumentHandleAs<StringInfo>(c, 3, interp_natives::kStringInfoType) : nullptr;
    const StringInfo* second = first != nullptr ? ResolveArgumentHandleAs<StringInfo>(c, 4, interp_natives::kStringInfoType) : nullptr;
    if (second == nullptr) return NativeStatus::Error;
    r->dataId1 = InterpArgWord(c, 2);
    r->text1 = *first;
    r->text2 = *second;
    r->dataId2 = InterpArgWord(c, 5);
    r->dataId3 = InterpArgWord(c, 6);
    r->dataId4 = InterpArgWord(c, 7);
    r->word = InterpArgWord(c, 8);
    r->flag1 = InterpArgBool(c, 9);
    r->flag2 = InterpArgBool(c, 10);
    r->flag3 = InterpArgBool(c, 11);
    for (std::uint32_t i = 0; i < 3; ++i) r->words[i] = InterpArgWord(c, 12 + i);
    return ReturnFromNative(c);
}

// The medal table's quest ids, in table order, replace the contents of the word array (type
// 17) a referenced variable holds.
NativeStatus MedalQuests(InterpCallContext* c)
{
    constexpr std::uint32_t kMedalTableType = 3785, kWordArrayType = 17;
    const auto* r = ResolveArgumentHandleAs<BigBattleMedalRecord>(c, 1, kMedalTableType);
    const InterpValue* variable = r != nullptr ? ResolveArgumentReference(c, 2) : nullptr;
    const ScriptObject* o = variable != nullptr ? ReferenceTable::Instance().Lookup(variable->AsInt()) : nullptr;
    if (o == nullptr || o->typeId != kWordArrayType || o->payload == nullptr) return NativeStatus::Error;
    Buffer<std::uint32_t> quests;
    for (const auto& node : r->medalsByQuest)
        if (!quests.Add(node.key)) return NativeStatus::Error;
    static_cast<WordBuffer*>(o->payload)->values = quests;
    return ReturnFromNative(c);
}

NativeStatus KeyframeDuration(InterpCallContext* c)
{
    const gmKeyframe* k = ResolveArgumentHandleAs<gmKeyframe>(c, 1, 424);
    return k != nullptr ? ReturnFloat(c, k->duration) : NativeStatus::Error;
}

// The duration is the keyframe's fourth word: the shared fourth-word setter keeps the
// script's word bit for bit, as it does for a sphere's radius.
NativeStatus SetKeyframeDuration(InterpCallContext* c)
{
    gmKeyframe* k = ResolveArgumentHandleAs<gmKeyframe>(c, 1, 424);
    if (k == nullptr) return NativeStatus::Error;
    k->duration = std::bit_cast<float>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

NativeStatus TargetKind(InterpCallContext* c)
{
    const EntityTarget* t = ResolveArgumentHandleAs<EntityTarget>(c, 1, 3740);
    return t != nullptr ? ReturnInt(c, static_cast<std::int32_t>(t->GetKind())) : NativeStatus::Error;
}

// One flag argument stored in two flag bytes at once.
template <auto M1, auto M2> NativeStatus SetFlagPairOf(InterpCallContext* c)
{
    auto* r = Receiver<M1>(c);
    if (r == nullptr) return NativeStatus::Error;
    const bool on = InterpArgBool(c, 2);
    r->*M1 = on;
    r->*M2 = on;
    return ReturnFromNative(c);
}

// The word of slot 2 kept bit for bit in a float field.
template <auto M> NativeStatus SetFloatBitsOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    r->*M = std::bit_cast<float>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

using P = ProfessionInfo;
using C = ColoredTextRecord;
constexpr NativeRow kRows[] = {
    // Profession info: words A to E are the record's six values around the third and sixth,
    // which have their own natives; word F is the third number, which had only a getter.
    {0x01200005, &Checked<1, &GetArrayWordOf<&P::values, 0>>},
    {0x01200006, &Checked<2, &SetArrayWordOf<&P::values, 0>>},
    {0x01200007, &Checked<1, &GetArrayWordOf<&P::values, 1>>},
    {0x01200008, &Checked<2, &SetArrayWordOf<&P::values, 1>>},
    {0x0120000B, &Checked<1, &GetArrayWordOf<&P::values, 3>>},
    {0x0120000C, &Checked<2, &SetArrayWordOf<&P::values, 3>>},
    {0x0120000D, &Checked<1, &GetArrayWordOf<&P::values, 4>>},
    {0x0120000E, &Checked<2, &SetArrayWordOf<&P::values, 4>>},
    {0x0120000F, &Checked<1, &GetArrayWordOf<&P::values, 5>>},
    {0x01200015, &Checked<1, &GetArrayWordOf<&P::values, 2>>},
    {0x0120001F, &Checked<2, &SetWordOf<&P::number3>>},
    // Recipe ingredient: first, third value and word A after the id and the total.
    {0x012B0005, &Checked<1, &GetWordOf<&RecipeIngredient::id>>},
    {0x012B0009, &Checked<1, &GetWordOf<&RecipeIngredient::current>>},
    {0x012B000A, &Checked<2, &SetWordOf<&RecipeIngredient::current>>},
    {0x012B0007, &Checked<1, &GetWordOf<&RecipeIngredient::extra>>},
    {0x012B0008, &Checked<2, &SetWordOf<&RecipeIngredient::extra>>},
    {0x012C0004, &Checked<2, &SetFlagOf<&NamedLocation::flag3>>},
    // Coloured text.
    {0x01950001, &Checked<2, &SetColoredName>},
    {0x01950002, &Checked<1, &ColoredName>},
    {0x01950003, &Checked<2, &SetObjectOf<&C::color, interp_natives::kColorType>>},
    {0x01950004, &Checked<1, &GetObjectOf<&C::color, interp_natives::kColorType>>},
    {0x01950006, &Checked<1, &GetFloatOf<&C::x2>>},
    {0x01950007, &Checked<2, &SetFloatOf<&C::x1>>},
    {0x01950009, &Checked<2, &SetWordOf<&C::w1>>},
    {0x0195000B, &Checked<2, &SetFloatOf<&C::x3>>},
    {0x0195000C, &Checked<1, &GetFloatOf<&C::x3>>},
    {0x0195000D, &Checked<2, &SetFlagOf<&C::flag>>},
    {0x0195000E, &Checked<1, &GetFlagOf<&C::flag>>},
    {0x01950005, &Checked<2, &SetFloatBitsOf<&C::x2>>},
    {0x01950008, &Checked<1, &GetFloatOf<&C::x1>>},
    {0x0195000A, &Checked<1, &GetWordOf<&C::w1>>},
    // Named id: its label and data word.
    {0x01960003, &Checked<2, &SetInfoOf<&NamedIdRecord::name>>},
    {0x01960009, &Checked<2, &SetWordOf<&NamedIdRecord::w1>>},
    // First words of the dual-text and id-flag records; the dual-text record's first word is
    // also what the set-type native shared with the entity description writes.
    {0x01980001, &Checked<1, &GetWordOf<&DualTextRecord::w1>>},
    {0x01980002, &Checked<2, &SetWordOf<&DualTextRecord::w1>>},
    {0x0198000F, &Checked<2, &SetWordOf<&DualTextRecord::w1>>},
    {0x019B0003, &Checked<1, &GetWordOf<&IdFlagRecord::w1>>},
    {0x019B0007, &Checked<2, &SetWordOf<&IdFlagRecord::w1>>},
    // Leading and second ids, second words and the further words of the small records whose
    // natives share the generic accessors.
    {0x01960002, &Checked<1, &GetId64Of<&NamedIdRecord::id>>},
    {0x01960005, &Checked<2, &SetWordOf<&NamedIdRecord::w2>>},
    {0x01960007, &Checked<2, &SetWordOf<&NamedIdRecord::w3>>},
    {0x01960008, &Checked<1, &GetWordOf<&NamedIdRecord::w2>>},
    {0x0198000A, &Checked<2, &SetFlagPairOf<&DualTextRecord::f1, &DualTextRecord::f2>>},
    {0x01980012, &Checked<2, &SetFlagPairOf<&DualTextRecord::f3, &DualTextRecord::f4>>},
    {0x019B0004, &Checked<1, &GetWordOf<&IdFlagRecord::w2>>},
    {0x019B0005, &Checked<1, &GetId64Of<&IdFlagRecord::id>>},
    {0x019B0008, &Checked<2, &SetWordOf<&IdFlagRecord::w2>>},
    {0x01B00006, &Checked<1, &GetId64Of<&TargetReference::id>>},
    {0x01C60002, &Checked<1, &GetId64Of<&Shortcut::id>>},
    {0x01D10001, &Checked<1, &GetWordOf<&CalendarTime::seconds>>},
    {0x01D10002, &Checked<1, &GetWordOf<&CalendarTime::minutes>>},
    // Description choices.
    {0x01880003, &Checked<1, &GetObjectOf<&DescriptionChoice::choice, kDataIDPairType>>},
    {0x01880004, &Checked<2, &SetObjectOf<&DescriptionChoice::choice, kDataIDPairType>>},
    {0x018B0001, &Checked<1, &ClearChoices>},
    {0x018B0002, &Checked<3, &AppendChoice>},
    // Word-flag record: its first and third words.
    {0x01CB0004, &Checked<1, &GetWordOf<&ScriptRecord459::word1>>},
    {0x01CB0006, &Checked<1, &GetWordOf<&ScriptRecord459::word3>>},
    {0x01CB0002, &Checked<1, &GetWordOf<&ScriptRecord459::word1>>},
    // The encounter summary's code word and instance (the summary's other natives live with it).
    {0x0A390011, &Checked<2, &SetWordOf<&PrivateEncounterSummary::code>>},
    {0x0A390012, &Checked<1, &GetWordOf<&PrivateEncounterSummary::code>>},
    {0x0A390018, &Checked<3, &SetId64Of<&PrivateEncounterSummary::instance>>},
    {0x09AF0010, &Checked<2, &HasPointsUnder>},
    // The StringInfo members: each call hands out a new object holding a copy.
    {0x01200001, &Checked<1, &GetInfoOf<&ProfessionInfo::title>>},
    {0x01200011, &Checked<1, &GetInfoOf<&ProfessionInfo::text2>>},
    {0x01200013, &Checked<1, &GetInfoOf<&ProfessionInfo::text3>>},
    {0x01210003, &Checked<1, &GetInfoOf<&Recipe::text1>>},
    {0x01210036, &Checked<1, &GetInfoOf<&Recipe::text2>>},
    {0x01210016, &Checked<1, &GetInfoOf<&Recipe::text3>>},
    {0x0121001A, &Checked<1, &GetInfoOf<&Recipe::text4>>},
    {0x01220003, &Checked<1, &GetInfoOf<&ScriptRecord290::text>>},
    {0x012B0001, &Checked<1, &GetInfoOf<&RecipeIngredient::text>>},
    {0x08EB0003, &Checked<1, &GetInfoOf<&ScriptRecord2283::text>>},
    {0x01200017, &Checked<2, &AddRecipe>},
    {0x012C0009, &Checked<2, &SetLocationCounters>},
    // Lettered accessors of records that carry one field of their kind.
    {0x01220004, &Checked<2, &SetInfoOf<&ScriptRecord290::text>>},
    {0x08EB0004, &Checked<2, &SetInfoOf<&ScriptRecord2283::text>>},
    {0x0189000B, &Checked<3, &SetId64Of<&AuctionListing::owner>>},
    {0x01910004, &Checked<1, &ArrayCount<IdValueArray, 401>>},
    {0x07A90001, &Checked<1, &ArrayCount<NamedValueArray, 1961>>},
    {0x07EF0001, &Checked<1, &ArrayCount<PropertyEntryArray, 2031>>},
    {0x08010001, &Checked<1, &ArrayCount<ValuePairArray, 2049>>},
    {0x01A8000D, &Checked<1, &KeyframeDuration>},
    {0x01A8000E, &Checked<2, &SetKeyframeDuration>},
    {0x07AF0006, &Checked<2, &SetWordOf<&NamedTriple::first>>},
    {0x0E600007, &Checked<2, &SetArrayWordOf<&ScriptRecord3680::words, 0>>},
    {0x0E9C0005, &Checked<1, &TargetKind>},
    {0x01C70001, &Checked<14, &SetDualTextFields>},
    {0x01C70003, &Checked<3, &SetId64Of<&ScriptRecord455::object>>},
    {0x01C70002, &Checked<2, &SetArrayWordOf<&ScriptRecord455::words, 0>>},
    {0x01C70004, &Checked<2, &SetWordOf<&ScriptRecord455::word>>},
    {0x0EC90003, &Checked<3, &MedalQuests>},
};

} // namespace game_record_field_natives

std::span<const interp_natives::NativeRow> GameRecordFieldNativeRows()
{
    return game_record_field_natives::kRows;
}
