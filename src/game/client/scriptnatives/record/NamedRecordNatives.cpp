// Classes 1935 (DescribedRecord: a name, two further texts and words), 1960 (NamedRecord: an id
// and a name), 1961 (NamedRecordList) and 441 (RecordListHolder: a title, a subtitle and described records). An index outside the list, negative ones included, is
// ignored (a read then answers 0).
#include "game/client/records/PanelListRecords.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace named_record_natives {

using namespace game_record_natives;

// Binds the record type to its id in one place, so the handlers below cannot mismatch them. The
// rows of this file have no Checked wrapper; the number of argument slots a native needs goes in
// through slots instead, so a native that reads slot 2 must ask for at least 2.
ScriptRecord1935* Described(InterpCallContext* c, std::uint32_t slots = 1)
{
    return Self<ScriptRecord1935, 1935>(c, slots);
}

template <StringInfo ScriptRecord1935::*kText> NativeStatus GetDescribedText(InterpCallContext* c)
{
    ScriptRecord1935* r = Described(c);
    // The conditional keeps the field from being touched when the receiver did not resolve.
    return r != nullptr ? ReturnNewStringInfo(c, r->*kText) : NativeStatus::Error;
}

template <StringInfo ScriptRecord1935::*kText> NativeStatus SetDescribedText(InterpCallContext* c)
{
    ScriptRecord1935* r = Described(c, 2);
    // Slot 2 is looked at only after the receiver and the slot count have passed. Text is null if
    // either step fails, so the one test below covers both and the old text is kept on Error.
    const StringInfo* text = r != nullptr ? StringInfoArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    r->*kText = *text;
    return ReturnFromNative(c);
}

template <std::uint32_t ScriptRecord1935::*kWord> NativeStatus GetDescribedWord(InterpCallContext* c)
{
    ScriptRecord1935* r = Described(c);
    // The word is returned as a signed integer with its bits unchanged, so 0xFFFFFFFF reads as -1.
    return r != nullptr ? ReturnInt(c, static_cast<std::int32_t>(r->*kWord)) : NativeStatus::Error;
}

template <std::uint32_t ScriptRecord1935::*kWord> NativeStatus SetDescribedWord(InterpCallContext* c)
{
    ScriptRecord1935* r = Described(c, 2);
    if (r == nullptr) return NativeStatus::Error;
    // Stored as a raw word; no range is enforced here.
    r->*kWord = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

NativeStatus GetName(InterpCallContext* c)
{
    NamedValue* r = Self<NamedValue, 1960>(c);
    return r != nullptr ? ReturnNewStringInfo(c, r->name) : NativeStatus::Error;
}

// Changes the name and leaves the id alone; no handler in this file sets the id of a single
// record.
NativeStatus SetName(InterpCallContext* c)
{
    NamedValue* r = Self<NamedValue, 1960>(c, 2);
    const StringInfo* text = r != nullptr ? StringInfoArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    r->name = *text;
    return ReturnFromNative(c);
}

NativeStatus ClearList(InterpCallContext* c)
{
    NamedValueArray* list = Self<NamedValueArray, 1961>(c);
    if (list == nullptr) return NativeStatus::Error;
    // Runs only on a resolved list. The records a script appended earlier are separate objects
    // with handles of their own and are not touched here.
    list->Clear();
    return ReturnFromNative(c);
}

NativeStatus AppendRecord(InterpCallContext* c)
{
    NamedValueArray* list = Self<NamedValueArray, 1961>(c, 2);
    // The type id is that of a single record, 1960, not of the list. A handle of another type must
    // end in Error before the list changes.
    const NamedValue* record = list != nullptr ? ResolveArgumentHandleAs<NamedValue>(c, 2, 1960) : nullptr;
    if (record == nullptr) return NativeStatus::Error;
    // The call returns normally whatever Append did, so the script is told nothing about a list
    // that did not grow.
    list->Append(*record);
    return ReturnFromNative(c);
}

NativeStatus SetEntryName(InterpCallContext* c)
{
    NamedValueArray* list = Self<NamedValueArray, 1961>(c, 3);
    const StringInfo* text = list != nullptr ? StringInfoArg(c, 3) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    // The range test is left to SetName, and the index is passed unsigned, so -1 arrives as
    // 0xFFFFFFFF, beyond the last entry. The native still returns normally then, unlike
    // ElementSetName of the lists 1969 and 2051, which answers Error.
    list->SetName(InterpArgWord(c, 2), *text);
    return ReturnFromNative(c);
}

NativeStatus EntryId(InterpCallContext* c)
{
    NamedValueArray* list = Self<NamedValueArray, 1961>(c, 2);
    // Error means a bad receiver here, not a bad index. Since an index outside the list reads as
    // 0, a script cannot tell it from an entry whose stored value is 0.
    return list != nullptr ? ReturnInt(c, static_cast<std::int32_t>(list->GetValue(InterpArgWord(c, 2))))
                           : NativeStatus::Error;
}

// The counterpart of Described for class 441, with the same rule for slots.
RecordListHolder* Group(InterpCallContext* c, std::uint32_t slots = 1) { return Self<RecordListHolder, 441>(c, slots); }

template <StringInfo RecordListHolder::*kText> NativeStatus GetGroupText(InterpCallContext* c)
{
    RecordListHolder* g = Group(c);
    return g != nullptr ? ReturnNewStringInfo(c, g->*kText) : NativeStatus::Error;
}

template <StringInfo RecordListHolder::*kText> NativeStatus SetGroupText(InterpCallContext* c)
{
    RecordListHolder* g = Group(c, 2);
    const StringInfo* text = g != nullptr ? StringInfoArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    // Reached only when both the holder and the text resolved. The row chooses through kText
    // whether the title or the subtitle is replaced.
    g->*kText = *text;
    return ReturnFromNative(c);
}

NativeStatus GroupCount(InterpCallContext* c)
{
    RecordListHolder* g = Group(c);
    // The count is returned as a signed integer; an unresolved holder gives Error, not 0, so the
    // script can tell it from an empty one.
    return g != nullptr ? ReturnInt(c, static_cast<std::int32_t>(g->GetEntryCount())) : NativeStatus::Error;
}

NativeStatus ClearGroup(InterpCallContext* c)
{
    RecordListHolder* g = Group(c);
    if (g == nullptr) return NativeStatus::Error;
    // Works on the entries; neither text field is assigned here.
    g->ClearEntries();
    return ReturnFromNative(c);
}

// Nothing is appended when the array cannot grow.
NativeStatus AppendToGroup(InterpCallContext* c)
{
    RecordListHolder* g = Group(c, 2);
    // Expects the type that Described resolves, so a script can fill in a record with the setters
    // above and then append it.
    const ScriptRecord1935* record = g != nullptr ? ResolveArgumentHandleAs<ScriptRecord1935>(c, 2, 1935) : nullptr;
    if (record == nullptr) return NativeStatus::Error;
    g->AppendEntry(*record);
    return ReturnFromNative(c);
}

// The upper half of each id is the class number: 0x01B9 is 441, 0x078F is 1935, 0x07A8 is 1960 and
// 0x07A9 is 1961. A further text or word field of the same records needs no new handler, just rows
// that name the member.
constexpr NativeRow kRows[] = {
    {0x01B90003, &GetGroupText<&RecordListHolder::title>},
    {0x01B90004, &SetGroupText<&RecordListHolder::title>},
    {0x01B90005, &GetGroupText<&RecordListHolder::subtitle>},
    {0x01B90006, &SetGroupText<&RecordListHolder::subtitle>},
    {0x01B90007, &GroupCount},
    {0x01B90008, &ClearGroup},
    {0x01B90009, &AppendToGroup},
    {0x078F0003, &GetDescribedText<&ScriptRecord1935::name>},
    {0x078F0004, &SetDescribedText<&ScriptRecord1935::name>},
    {0x078F0005, &GetDescribedText<&ScriptRecord1935::text2>},
    {0x078F0006, &SetDescribedText<&ScriptRecord1935::text2>},
    {0x078F0007, &GetDescribedText<&ScriptRecord1935::text3>},
    {0x078F0008, &SetDescribedText<&ScriptRecord1935::text3>},
    {0x078F000B, &GetDescribedWord<&ScriptRecord1935::word2>},
    {0x078F000C, &SetDescribedWord<&ScriptRecord1935::word2>},
    {0x078F000D, &GetDescribedWord<&ScriptRecord1935::word3>},
    {0x078F000E, &SetDescribedWord<&ScriptRecord1935::word3>},
    {0x078F000F, &GetDescribedWord<&ScriptRecord1935::word4>},
    {0x078F0010, &SetDescribedWord<&ScriptRecord1935::word4>},
    {0x07A80003, &GetName},    {0x07A80004, &SetName},      {0x07A90002, &ClearList},
    {0x07A90003, &AppendRecord}, {0x07A90005, &SetEntryName}, {0x07A90006, &EntryId},
};

} // namespace named_record_natives

// Stands outside the namespace so that it can be called by its plain name. The span refers to a
// table with static storage and never dangles.
std::span<const interp_natives::NativeRow> NamedRecordNativeRows()
{
    return named_record_natives::kRows;
}
