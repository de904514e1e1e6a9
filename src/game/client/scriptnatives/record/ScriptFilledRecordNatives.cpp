// The natives of records that game scripts fill for the UI: player list entries (class 435),
// fellowship listings (463), dual-id records (444; their first id is a game record id), text
// pairs (1936), the setters of the id-word (2160), named-word (3599) and dual-id-set (3845)
// records, and the origin and range of a range target filter (3906).
#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/interp/containers/ContainerConversions.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/records/social/SocialListRecords.h"
#include "game/client/scriptnatives/HeldObjectNatives.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "game/client/scriptnatives/record/RecordMemberNatives.h"
#include "game/client/targeting/TargetFilters.h"

// Builds a table that ties native ids to the functions that read and write records for scripts.
// Most rows are member templates such as SetWordOf, which get the record type from a member
// pointer and its class number from these specializations. Natives that fill several fields or
// convert a container are written by hand: they resolve the handles they need first, return an
// error if one fails, and write only after that. The specializations must stand before the table,
// since a template variable has to be specialized before its first use, and outside the natives'
// own namespace, which does not enclose record_members.
template <> inline constexpr std::uint32_t record_members::kRecordValueType<PlayerListEntry> = 435;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<FellowshipListing> = 463;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<DualIdRecord> = 444;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<TextPairRecord> = 1936;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<IdWordsRecord> = 2160;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<NamedWordsRecord> = 3599;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<DualIdSetRecord> = 3845;

namespace game_script_filled_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;
using namespace record_members;
using Entry = PlayerListEntry;
using Listing = FellowshipListing;

// The pair is given as an 8-byte script value of two words: the data-id pair value type.
constexpr std::uint32_t kWordPairType = 34;

// Fills two fields from one argument, which the one-field member templates cannot do. The member
// named in Receiver selects the record type, and the result points at the whole entry, so
// pairSecond is written through it too.
NativeStatus SetEntryPair(InterpCallContext* c)
{
    Entry* r = Receiver<&Entry::pairFirst>(c);
    // The pair in slot 2 is looked up only once the entry is known. A missing entry also leaves
    // pair null, so the single test below covers both failures and the entry is untouched in
    // either case.
    const DataIDPair* pair = r != nullptr ? ResolveArgumentHandleAs<DataIDPair>(c, 2, kWordPairType) : nullptr;
    if (pair == nullptr) return NativeStatus::Error;
    r->pairFirst = pair->did;
    r->pairSecond = pair->companion;
    return ReturnFromNative(c);
}

// --- Dual-id-set record ------------------------------------------------------------------------

constexpr std::uint32_t kWordSetType = 18;
// Value type that slot 2 of SetNumberedTexts must have. The map's values are themselves handles,
// so the texts behind them need a second lookup.
constexpr std::uint32_t kHandleMapType = 35;
// Value type that a handle stored inside that map must have to count as a text.
constexpr std::uint32_t kStringInfoType = 199;

// Stands in for Checked: the rows of SetTwoWords, SetNumberAndWord and SetBothSets are not wrapped
// in it, so their slot count is tested here, before a handle is read. The count includes the
// record in slot 1, so 3 means the record and two arguments. Null covers both too few slots and a
// handle of another class.
DualIdSetRecord* DualSets(InterpCallContext* c, std::uint32_t slots)
{
    return InterpHasArgumentSlots(c, slots) ? ResolveArgumentHandleAs<DualIdSetRecord>(c, 1, 3845) : nullptr;
}

// Two words from slots 2 and 3: word1 and word2, or (swapped) word5 and word4.
template <std::uint32_t DualIdSetRecord::*kFirst, std::uint32_t DualIdSetRecord::*kSecond>
NativeStatus SetTwoWords(InterpCallContext* c)
{
    DualIdSetRecord* r = DualSets(c, 3);
    if (r == nullptr) return NativeStatus::Error;
    // The target fields are template arguments, so a table row can hold this as a plain function
    // pointer. Slot 2 lands in the first one named and slot 3 in the second, which makes their
    // order in the row significant.
    r->*kFirst = InterpArgWord(c, 2);
    r->*kSecond = InterpArgWord(c, 3);
    return ReturnFromNative(c);
}

// Separate from SetTwoWords because slot 2 is read as a float here. Reading it as a word would
// hand over a value of the wrong kind for number.
NativeStatus SetNumberAndWord(InterpCallContext* c)
{
    DualIdSetRecord* r = DualSets(c, 3);
    if (r == nullptr) return NativeStatus::Error;
    r->number = InterpArgFloat(c, 2);
    r->word3 = InterpArgWord(c, 3);
    return ReturnFromNative(c);
}

// Both sets become copies of the script sets in slots 2 and 3 (their bucket counts kept);
// nothing changes unless both resolve.
NativeStatus SetBothSets(InterpCallContext* c)
{
    DualIdSetRecord* r = DualSets(c, 3);
    const auto* a = r != nullptr ? ResolveArgumentHandleAs<InterpHashSet18>(c, 2, kWordSetType) : nullptr;
    // The three lookups form a chain: a stays null without r, and b stays null without a. Testing
    // b alone is therefore enough to know that all three pointers can be used.
    const auto* b = a != nullptr ? ResolveArgumentHandleAs<InterpHashSet18>(c, 3, kWordSetType) : nullptr;
    if (b == nullptr) return NativeStatus::Error;
    // Only the key of a source node is used, as a set has no value to carry over. The result of
    // InsertKey is passed back so that ReplaceTable learns whether the key went in.
    const auto addKey = [](WordKeyHashSet& t, const auto& node) { return t.InsertKey(node.key); };
    game_record_natives::ReplaceTable(r->setA, *a, addKey);
    game_record_natives::ReplaceTable(r->setB, *b, addKey);
    return ReturnFromNative(c);
}

// The named-word record's text map from a script map of keys to StringInfo objects; entries
// whose handle names no StringInfo are skipped.
NativeStatus SetNumberedTexts(InterpCallContext* c)
{
    auto* r = ResolveArgumentHandleAs<NamedWordsRecord>(c, 1, 3599);
    // This row has no Checked wrapper either, so the slot count is tested here, ahead of reading
    // slot 2. A failed record lookup, a short call and a wrong map type all end as a null map.
    const auto* map = r != nullptr && InterpHasArgumentSlots(c, 2)
                          ? ResolveArgumentHandleAs<InterpHashMap35>(c, 2, kHandleMapType)
                          : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    game_record_natives::ReplaceTable(r->texts, *map, [](NumberedTextMap& t, const auto& node) {
        const StringInfo* text = ResolveRecord<StringInfo>(node.value, kStringInfoType);
        // A skipped entry reports true, just as a stored one does, so ReplaceTable sees false only
        // when Set itself fails. With three entries of which one handle is stale, the other two
        // are still offered to Set.
        return text == nullptr || t.Set(node.key, *text);
    });
    return ReturnFromNative(c);
}

constexpr std::uint32_t kRangeFilterType = 3906;
// Has to agree with the constant of the same name in TargetingNatives.cpp, since both resolve
// handles to the same PlacedObject class.
constexpr std::uint32_t kPlacedObjectType = 423;

// Fetches the filter from slot 1 through HeldObjectArg, not through the record lookup used above.
// Null means the argument gave no such filter, and both setters below test for it.
TargetRangeFilter* RangeFilterOf(InterpCallContext* c)
{
    return HeldObjectArg<TargetRangeFilter>(c, 1, kRangeFilterType);
}

// Takes nothing but the position from the placed object; its radius, height and centre offset play
// no part in the origin.
NativeStatus SetRangeOrigin(InterpCallContext* c)
{
    TargetRangeFilter* filter = RangeFilterOf(c);
    const auto* placed = filter != nullptr ? ResolveArgumentHandleAs<PlacedObject>(c, 2, kPlacedObjectType) : nullptr;
    if (placed == nullptr) return NativeStatus::Error;
    filter->origin = placed->position;
    return ReturnFromNative(c);
}

// Goes through the filter's own method of the same name instead of assigning a field, so the
// filter decides how the range is kept. That is also why no generic setter fits this row.
NativeStatus SetRange(InterpCallContext* c)
{
    TargetRangeFilter* filter = RangeFilterOf(c);
    if (filter == nullptr) return NativeStatus::Error;
    filter->SetRange(InterpArgFloat(c, 2));
    return ReturnFromNative(c);
}

// The upper 16 bits of an id are the class number: 0x0870 is 2160 and 0x01B3 is 435. The number
// given to Checked counts argument slots including the receiver, so a getter needs 1, a one-word
// setter 2 and a 64-bit id setter 3, because the id spans two slots. A native listed without
// Checked must test its own slots. Rows are not sorted by id, so nothing may rely on their order.
constexpr NativeRow kRows[] = {
    {0x08700002, &Checked<2, &SetWordOf<&IdWordsRecord::word1>>},
    {0x08700003, &Checked<2, &SetWordOf<&IdWordsRecord::word2>>},
    {0x08700008, &Checked<2, &SetWordOf<&IdWordsRecord::id1>>},
    {0x08700004, &Checked<2, &SetWordOf<&IdWordsRecord::word3>>},
    {0x08700005, &Checked<2, &SetWordOf<&IdWordsRecord::word4>>},
    {0x08700006, &Checked<2, &SetWordOf<&IdWordsRecord::word5>>},
    {0x08700007, &Checked<2, &SetFlagOf<&IdWordsRecord::flag>>},
    {0x0870000D, &Checked<2, &SetWordOf<&IdWordsRecord::word7>>},
    {0x0870000E, &Checked<2, &SetWordOf<&IdWordsRecord::id3>>},
    {0x0870000F, &Checked<2, &SetWordOf<&IdWordsRecord::word6>>},
    {0x0E0F000C, &SetNumberedTexts},
    {0x0E0F0006, &Checked<2, &SetInfoOf<&NamedWordsRecord::text2>>},
    {0x0E0F0007, &Checked<2, &SetWordOf<&NamedWordsRecord::word5>>},
    {0x0E0F0011, &Checked<2, &SetWordOf<&NamedWordsRecord::word6>>},
    {0x0E0F0009, &Checked<2, &SetWordOf<&NamedWordsRecord::word7>>},
    {0x0E0F000A, &Checked<2, &SetInfoOf<&NamedWordsRecord::text3>>},
    {0x0E0F000B, &Checked<2, &SetWordOf<&NamedWordsRecord::word8>>},
    {0x0E0F000F, &Checked<2, &SetWordOf<&NamedWordsRecord::word9>>},
    {0x0E0F000D, &Checked<2, &SetWordOf<&NamedWordsRecord::word10>>},
    {0x0E0F0010, &Checked<2, &SetWordOf<&NamedWordsRecord::word11>>},
    {0x0F050003, &SetTwoWords<&DualIdSetRecord::word1, &DualIdSetRecord::word2>},
    {0x0F050005, &Checked<2, &SetFlagOf<&DualIdSetRecord::flagA>>},
    {0x0F050006, &SetBothSets},
    {0x0F050007, &Checked<2, &SetFlagOf<&DualIdSetRecord::flagB>>},
    {0x0F050008, &Checked<2, &SetFlagOf<&DualIdSetRecord::flagC>>},
    {0x0F05000A, &SetNumberAndWord},
    {0x0F05000B, &SetTwoWords<&DualIdSetRecord::word5, &DualIdSetRecord::word4>},
    {0x0E0F0001, &Checked<2, &SetWordOf<&NamedWordsRecord::word1>>},
    {0x0E0F0002, &Checked<2, &SetWordOf<&NamedWordsRecord::word2>>},
    {0x0E0F0003, &Checked<2, &SetWordOf<&NamedWordsRecord::word3>>},
    {0x0E0F0004, &Checked<2, &SetInfoOf<&NamedWordsRecord::name>>},
    {0x0E0F0005, &Checked<2, &SetWordOf<&NamedWordsRecord::wordAfterName>>},
    {0x0F050001, &Checked<2, &SetWordOf<&DualIdSetRecord::word0>>},
    {0x0F050009, &Checked<2, &SetInfoOf<&DualIdSetRecord::text>>},
    {0x0F420001, &Checked<2, &SetRangeOrigin>},
    {0x0F420002, &Checked<2, &SetRange>},

    {0x01B30001, &Checked<2, &SetInfoOf<&Entry::name>>},
    {0x01B30002, &Checked<2, &SetInfoOf<&Entry::text2>>},
    {0x01B30003, &Checked<3, &SetId64Of<&Entry::player>>},
    {0x01B30004, &Checked<2, &SetEntryPair>},
    {0x01B30005, &Checked<2, &SetWordOf<&Entry::word1>>},
    {0x01B30006, &Checked<2, &SetInfoOf<&Entry::text3>>},
    {0x01B30007, &Checked<2, &SetFlagOf<&Entry::flagA>>},
    {0x01B30008, &Checked<2, &SetFlagOf<&Entry::flagB>>},
    {0x01B30009, &Checked<2, &SetFlagOf<&Entry::flagC>>},
    {0x01B3000A, &Checked<2, &SetWordOf<&Entry::valueA>>},
    {0x01B3000B, &Checked<2, &SetWordOf<&Entry::word2>>},
    {0x01B3000C, &Checked<2, &SetWordOf<&Entry::valueB>>},

    {0x01CF0001, &Checked<2, &SetInfoOf<&Listing::name>>},
    {0x01CF0002, &Checked<1, &GetInfoOf<&Listing::name>>},
    {0x01CF0003, &Checked<3, &SetId64Of<&Listing::player>>},
    {0x01CF0004, &Checked<1, &GetId64Of<&Listing::player>>},
    {0x01CF0005, &Checked<2, &SetWordListOf<&Listing::values>>},
    {0x01CF0006, &Checked<1, &GetWordListOf<&Listing::values>>},
    {0x01CF0007, &Checked<2, &SetWordOf<&Listing::numberA>>},
    {0x01CF0008, &Checked<1, &GetWordOf<&Listing::numberA>>},
    {0x01CF0009, &Checked<2, &SetWordOf<&Listing::numberB>>},
    {0x01CF000A, &Checked<1, &GetWordOf<&Listing::numberB>>},
    {0x01CF000B, &Checked<2, &SetInfoOf<&Listing::text>>},
    {0x01CF000C, &Checked<1, &GetInfoOf<&Listing::text>>},
    {0x01CF000D, &Checked<2, &SetWordOf<&Listing::valueA>>},
    {0x01CF000E, &Checked<1, &GetWordOf<&Listing::valueA>>},
    {0x01CF000F, &Checked<2, &SetWordOf<&Listing::word>>},
    {0x01CF0010, &Checked<1, &GetWordOf<&Listing::word>>},
    {0x01CF0011, &Checked<2, &SetWordOf<&Listing::valueB>>},
    {0x01CF0012, &Checked<1, &GetWordOf<&Listing::valueB>>},

    {0x01BC0003, &Checked<1, &GetWordOf<&DualIdRecord::number>>},
    {0x01BC0004, &Checked<2, &SetWordOf<&DualIdRecord::number>>},
    {0x01BC0005, &Checked<1, &GetWordOf<&DualIdRecord::secondID>>},
    {0x01BC0006, &Checked<2, &SetWordOf<&DualIdRecord::secondID>>},

    {0x07900001, &Checked<2, &SetInfoOf<&TextPairRecord::firstText>>},
    {0x07900002, &Checked<2, &SetInfoOf<&TextPairRecord::secondText>>},
    {0x07900003, &Checked<2, &SetWordOf<&TextPairRecord::firstNumber>>},
    {0x07900004, &Checked<2, &SetWordOf<&TextPairRecord::secondNumber>>},
    {0x07900005, &Checked<1, &GetWordOf<&TextPairRecord::extraID>>},
    {0x07900006, &Checked<2, &SetWordOf<&TextPairRecord::extraID>>},
};

} // namespace game_script_filled_natives

// The span points into the constant table, which lives as long as the program, so the caller owns
// nothing and may keep it.
std::span<const interp_natives::NativeRow> GameScriptFilledRecordNativeRows()
{
    return game_script_filled_natives::kRows;
}
