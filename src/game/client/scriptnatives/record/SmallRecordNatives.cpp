// The small game record natives: battle results (class 3346), object targets (3740), records
// of words and times (1990), time-stamped property records and their list (2032, 2031), word
// pairs and their list (2050, 2049), dated values (3181), note batches (2052) and the keyed
// encounter selection (2745).
#include <string>

#include "game/client/records/PanelListRecords.h"
#include "game/client/records/encounter/EncounterFilter.h"
#include "game/client/records/encounter/EncounterSelection.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/text/DebugTexts.h"
#include "game/client/records/text/ScriptTextRecords.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "game/client/scriptnatives/record/RecordMemberNatives.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Format.h"

// Supplies natives for a group of small records, again as a table of ids and functions. Plain
// fields are served by the member templates, which find a record's class number through these
// specializations, while descriptions, comparisons, lists and the encounter selection have
// functions of their own. Those functions share one pattern: resolve the receiver, then the other
// handles, return an error on the first null, and only then act. Text built from 8-bit strings
// leaves through ReturnNarrowText, which widens it for the script.
template <> inline constexpr std::uint32_t record_members::kRecordValueType<GameRecord3346> = 3346;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<TimedEntryRecord> = 1990;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<PropertyEntry> = 2032;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<ValuePair> = 2050;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<PropertyDataEntry> = 3181;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<MusicNoteBatch> = 2052;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<EncounterSelection> = 2745;

namespace game_small_record_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;
using namespace record_members;

// EntityTarget has no specialization above because none of its rows use the member templates;
// Target passes this number to the lookup itself.
constexpr std::uint32_t kEntityTargetType = 3740;
// The list classes sit one below their item classes: 2031 holds items of 2032, and 2049 items of
// 2050. The table passes these numbers as template arguments, so list type, item type and number
// have to be kept matching there.
constexpr std::uint32_t kPropertyEntryListType = 2031;
constexpr std::uint32_t kValuePairListType = 2049;
// The enumerations the texts name their values from.
constexpr DID kBattleStateNames = 0x1000010F;
constexpr DID kTeamNames = 0x100000F4;

// "Name [0x%08x]", "<Unknown value> [0x%08x]" for a value the mapper does not name.
std::string NamedValueText(DID mapper, std::uint32_t value)
{
    // EnumValueText takes the value first and the mapper second, the reverse of this function.
    // Both are plain numbers in the calls here, so swapped arguments are easy to overlook.
    const RefString text = debug_texts::EnumValueText(value, mapper);
    return std::string(text.CStr(), text.Length());
}

// The 8-bit texts of these records are widened from the system code page.
NativeStatus ReturnNarrowText(InterpCallContext* c, const std::string& text)
{
    std::u16string wide;
    // The page is fixed at 1252, the Windows Western European one, so a given byte widens to the
    // same character whatever the machine's own setting.
    platform::MultiByteToWide(1252, text, wide);
    // Only a pointer is handed over, without a length, so the returned string ends at the first
    // zero unit.
    return interp_natives::ReturnNewString(c, RefWString(wide.c_str()));
}


// The entry's description appended to the referenced string.
NativeStatus AppendDatedText(InterpCallContext* c)
{
    // The entry is the receiver and the string to extend is a reference starting at slot 2. The
    // reference is looked up only when the entry resolved, so a null target stands for either
    // failure.
    const PropertyDataEntry* r = Receiver<&PropertyDataEntry::time>(c);
    RefWString* target = r != nullptr ? game_record_natives::ReferencedString(c, 2) : nullptr;
    if (target == nullptr) return NativeStatus::Error;
    // The joined text is built in a separate buffer. The script's string is replaced only after
    // the length test below, so a refused call leaves it as it was.
    std::u16string all(target->GetView());
    all += r->Describe().GetView();
    // The limit counts 16-bit units of the whole result, old text included, and a result of
    // exactly the limit is still accepted.
    if (all.size() > kMaxRepeatedTextUnits) return NativeStatus::Error;
    *target = RefWString(all.c_str());
    return ReturnFromNative(c);
}

// Produces a heading and four indented lines, with a newline after the last. The two words are
// shown by name through their own enumerations, so passing the wrong mapper would print a name
// that belongs to another value.
NativeStatus DescribeBattle(InterpCallContext* c)
{
    const GameRecord3346* r = Receiver<&GameRecord3346::word1>(c);
    if (r == nullptr) return NativeStatus::Error;
    std::string text = "MPBattleData:";
    text += "\n  State: " + NamedValueText(kBattleStateNames, r->word1);
    text += "\n  Winning Team: " + NamedValueText(kTeamNames, r->word2);
    // %lf prints six decimals, so a start time of 12.5 appears as 12.500000. The time is shown as
    // the raw number, not as a calendar date.
    text += "\n  Start Time: " + platform::MsFormatToString("%lf", r->time1);
    text += "\n  End Time: " + platform::MsFormatToString("%lf", r->time2);
    text += "\n";
    return ReturnNarrowText(c, text);
}

// The slot is a parameter because TargetEquals needs a second target from slot 2; the other
// callers pass 1. Null means the handle did not resolve to this class, and the callers turn it
// into an error.
EntityTarget* Target(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<EntityTarget>(c, slot, kEntityTargetType);
}

// kind, id (two slots).
NativeStatus SetTarget(InterpCallContext* c)
{
    EntityTarget* t = Target(c, 1);
    if (t == nullptr) return NativeStatus::Error;
    // The kind is one word in slot 2 and the id is 64 bits starting at slot 3, which is why the
    // row asks for four slots. Both go in through one call, so a script cannot change the kind and
    // leave the old id behind.
    t->Set(InterpArgWord(c, 2), InterpArgBits64(c, 3));
    return ReturnFromNative(c);
}

NativeStatus TargetId(InterpCallContext* c)
{
    EntityTarget* t = Target(c, 1);
    if (t == nullptr) return NativeStatus::Error;
    // The Int64 tag marks the result as a full 64-bit value; a word result would lose the upper
    // half of the id.
    return ReturnFromNative(c, t->GetId(), InterpTag::Int64);
}

// Compares the contents of the two targets, not their handles, so two separate records can be
// equal. An argument that does not resolve is an error and not an answer of false.
NativeStatus TargetEquals(InterpCallContext* c)
{
    EntityTarget* t = Target(c, 1);
    const EntityTarget* other = t != nullptr ? Target(c, 2) : nullptr;
    if (other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, *t == *other);
}

NativeStatus TargetText(InterpCallContext* c)
{
    EntityTarget* t = Target(c, 1);
    if (t == nullptr) return NativeStatus::Error;
    const RefString text = t->ToString();
    return ReturnNarrowText(c, std::string(text.CStr(), text.Length()));
}

// Empties the list in slot 1 and leaves the list object itself in place, so the script's handle to
// it can go on being used.
template <class List, class Item, std::uint32_t kListType> NativeStatus ClearItems(InterpCallContext* c)
{
    List* list = ResolveArgumentHandleAs<List>(c, 1, kListType);
    if (list == nullptr) return NativeStatus::Error;
    list->Clear();
    return ReturnFromNative(c);
}

// A copy of the record in slot 2 is appended; nothing when the list cannot grow.
template <class List, class Item, std::uint32_t kListType> NativeStatus AppendItem(InterpCallContext* c)
{
    List* list = ResolveArgumentHandleAs<List>(c, 1, kListType);
    // The item's class number comes from kRecordValueType while the list's comes from the template
    // argument, so an item type used here needs a specialization at the top.
    const Item* item = list != nullptr ? ResolveArgumentHandleAs<Item>(c, 2, kRecordValueType<Item>) : nullptr;
    if (item == nullptr) return NativeStatus::Error;
    // The outcome of Append is not passed on: the script gets a normal return whether or not the
    // list grew.
    list->Append(*item);
    return ReturnFromNative(c);
}

// index, record: the element copied into the record; false (record kept) for an index that is
// not below the count, negative ones included.
NativeStatus PairAt(InterpCallContext* c)
{
    auto* list = ResolveArgumentHandleAs<ValuePairArray>(c, 1, kValuePairListType);
    ValuePair* out = list != nullptr ? ResolveArgumentHandleAs<ValuePair>(c, 3, kRecordValueType<ValuePair>) : nullptr;
    if (out == nullptr) return NativeStatus::Error;
    // The index is read as an unsigned word. In a list of three, indexes 0 to 2 succeed, while -1
    // arrives as 4294967295 and is therefore not below the count.
    return ReturnBool(c, list->Get(InterpArgWord(c, 2), *out));
}

// The sense is negative: true means that no option is set. The separate getter for option returns
// the stored word itself, without this interpretation.
NativeStatus HasNoOption(InterpCallContext* c)
{
    EncounterSelection* r = Receiver<&EncounterSelection::option>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->HasNoOption());
}

// The selection takes the attribute values the filter (slot 2) accepts.
NativeStatus TakeAttributeValues(InterpCallContext* c)
{
    EncounterSelection* r = Receiver<&EncounterSelection::option>(c);
    // 2715 is the class number of the filter. It is written out here because this is the one place
    // in the table's natives that takes an EncounterFilter.
    const auto* filter = r != nullptr ? ResolveArgumentHandleAs<EncounterFilter>(c, 2, 2715) : nullptr;
    if (filter == nullptr) return NativeStatus::Error;
    r->TakeAttributeValues(*filter);
    return ReturnFromNative(c);
}

// Takes no value from the script, and no row in this table turns the flag off again.
NativeStatus MarkReady(InterpCallContext* c)
{
    EncounterSelection* r = Receiver<&EncounterSelection::ready>(c);
    if (r == nullptr) return NativeStatus::Error;
    r->SetReady();
    return ReturnFromNative(c);
}

NativeStatus AddPlayer(InterpCallContext* c)
{
    EncounterSelection* r = Receiver<&EncounterSelection::players>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The player id is 64 bits wide and fills slots 2 and 3, hence the three slots in its row. The
    // result of AddPlayer goes back to the script, so a player who was not added shows up as false
    // and not as an error.
    return ReturnBool(c, r->AddPlayer(InterpArgBits64(c, 2)));
}

// The record's second flag and last word; its first flag reads as 0 or 1.
NativeStatus NoteBatchFlag1(InterpCallContext* c)
{
    MusicNoteBatch* r = Receiver<&MusicNoteBatch::flagA>(c);
    if (r == nullptr) return NativeStatus::Error;
    // Returned as an integer and not through ReturnBool. This is the only one of the batch's three
    // rows that reads; the other two set flagB and word.
    return ReturnInt(c, r->flagA ? 1 : 0);
}

using Battle = GameRecord3346;
using Times = TimedEntryRecord;

// Upper id halves are class numbers here as well: 0x0D12 is 3346 and 0x0AB9 is 2745. Every row
// goes through Checked, and the functions above count no slots themselves, so a new row needs the
// right number. Times and 64-bit ids take two slots, which gives their setters 3 and SetTarget 4.
// The group labels do not always match the C++ type names, so go by the member pointer in the row.
constexpr NativeRow kRows[] = {
    // MPBattleData
    {0x0D120002, &Checked<2, &SetWordOf<&Battle::word1>>},
    {0x0D120004, &Checked<2, &SetWordOf<&Battle::word2>>},
    {0x0D120005, &Checked<1, &GetTimeOf<&Battle::time1>>},
    {0x0D120006, &Checked<1, &GetTimeOf<&Battle::time2>>},
    {0x0D120007, &Checked<3, &SetTimeOf<&Battle::time1>>},
    {0x0D120008, &Checked<3, &SetTimeOf<&Battle::time2>>},
    {0x0D12000D, &Checked<1, &DescribeBattle>},
    // EntityTarget
    {0x0E9C0003, &Checked<4, &SetTarget>},
    {0x0E9C0006, &Checked<1, &TargetId>},
    {0x0E9C0007, &Checked<2, &TargetEquals>},
    {0x0E9C0008, &Checked<1, &TargetText>},
    // TimeValuesRecord
    {0x07C60001, &Checked<2, &SetWordOf<&Times::a>>},
    {0x07C60007, &Checked<2, &SetWordOf<&Times::b>>},
    {0x07C60013, &Checked<2, &SetWordOf<&Times::c>>},
    {0x07C60016, &Checked<1, &GetWordOf<&Times::d>>},
    {0x07C60003, &Checked<3, &SetTimeOf<&Times::t1>>},
    {0x07C60004, &Checked<1, &GetTimeOf<&Times::t1>>},
    {0x07C60005, &Checked<3, &SetTimeOf<&Times::t2>>},
    {0x07C60006, &Checked<1, &GetTimeOf<&Times::t2>>},
    {0x07C60019, &Checked<3, &SetTimeOf<&Times::t3>>},
    {0x07C6001A, &Checked<1, &GetTimeOf<&Times::t3>>},
    {0x07C60011, &Checked<2, &SetFlagOf<&Times::f1>>},
    {0x07C60012, &Checked<1, &GetFlagOf<&Times::f1>>},
    {0x07C6001C, &Checked<2, &SetFlagOf<&Times::f2>>},
    // TimedPropertyRecord
    {0x07F0000A, &Checked<3, &SetId64Of<&PropertyEntry::sourceId>>},
    {0x07F00009, &Checked<1, &GetId64Of<&PropertyEntry::sourceId>>},
    {0x07F0000D, &Checked<1, &GetValueOf<&PropertyEntry::value>>},
    {0x07F0000E, &Checked<2, &SetValueOf<&PropertyEntry::value>>},
    {0x07F0000F, &Checked<1, &GetTimeOf<&PropertyEntry::number>>},
    {0x07F00010, &Checked<3, &SetTimeOf<&PropertyEntry::number>>},
    {0x07F00011, &Checked<1, &GetId64Of<&PropertyEntry::targetId>>},
    {0x07F00012, &Checked<3, &SetId64Of<&PropertyEntry::targetId>>},
    // TimedPropertyRecordList and IdWordsRecordList
    {0x07EF0002, &Checked<1, &ClearItems<PropertyEntryArray, PropertyEntry, kPropertyEntryListType>>},
    {0x07EF0003, &Checked<2, &AppendItem<PropertyEntryArray, PropertyEntry, kPropertyEntryListType>>},
    {0x08010002, &Checked<1, &ClearItems<ValuePairArray, ValuePair, kValuePairListType>>},
    {0x08010003, &Checked<2, &AppendItem<ValuePairArray, ValuePair, kValuePairListType>>},
    {0x08010004, &Checked<3, &PairAt>},
    // IdWordsRecord
    {0x08020002, &Checked<2, &SetWordOf<&ValuePair::first>>},
    {0x08020003, &Checked<1, &GetWordOf<&ValuePair::second>>},
    {0x08020004, &Checked<2, &SetWordOf<&ValuePair::second>>},
    {0x08020005, &Checked<1, &GetId64Of<&ValuePair::id>>},
    {0x08020006, &Checked<3, &SetId64Of<&ValuePair::id>>},
    // DatedValueEntry
    {0x0C6D0004, &Checked<1, &GetWordOf<&PropertyDataEntry::time>>},
    {0x0C6D0001, &Checked<2, &SetWordOf<&PropertyDataEntry::kind>>},
    {0x0C6D0002, &Checked<1, &GetWordOf<&PropertyDataEntry::kind>>},
    {0x0C6D0003, &Checked<2, &SetWordOf<&PropertyDataEntry::time>>},
    {0x0C6D0005, &Checked<2, &SetValueOf<&PropertyDataEntry::value>>},
    {0x0C6D0006, &Checked<1, &GetValueOf<&PropertyDataEntry::value>>},
    {0x0C6D0007, &Checked<3, &AppendDatedText>},
    // FlagPairRecord
    {0x08040001, &Checked<2, &SetFlagOf<&MusicNoteBatch::flagB>>},
    {0x08040002, &Checked<2, &SetWordOf<&MusicNoteBatch::word>>},
    {0x08040003, &Checked<1, &NoteBatchFlag1>},
    // KeyedLookupRecord
    {0x0AB90001, &Checked<1, &GetWordOf<&EncounterSelection::encounter>>},
    {0x0AB90002, &Checked<2, &SetWordOf<&EncounterSelection::encounter>>},
    {0x0AB90003, &Checked<1, &HasNoOption>},
    {0x0AB90005, &Checked<2, &SetWordOf<&EncounterSelection::option>>},
    {0x0AB90006, &Checked<1, &GetWordOf<&EncounterSelection::option>>},
    {0x0AB90007, &Checked<2, &TakeAttributeValues>},
    {0x0AB90009, &Checked<2, &SetWordOf<&EncounterSelection::count>>},
    {0x0AB9000A, &Checked<1, &MarkReady>},
    {0x0AB9000B, &Checked<3, &AddPlayer>},
    // Lettered accessors of the timed entry and the value pair.
    {0x07C60002, &Checked<1, &GetWordOf<&TimedEntryRecord::a>>},
    {0x07C60008, &Checked<1, &GetWordOf<&TimedEntryRecord::b>>},
    {0x07C60014, &Checked<1, &GetWordOf<&TimedEntryRecord::c>>},
    {0x07C60015, &Checked<2, &SetWordOf<&TimedEntryRecord::d>>},
    {0x08020001, &Checked<1, &GetWordOf<&ValuePair::first>>},
};

} // namespace game_small_record_natives

// Exposes the table outside its namespace as a view of constant data; no copy is made and there is
// nothing to release.
std::span<const interp_natives::NativeRow> GameSmallRecordNativeRows()
{
    return game_small_record_natives::kRows;
}
