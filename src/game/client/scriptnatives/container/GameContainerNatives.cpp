// The game's small containers and records: text pairs (388), id arrays (401), keyed word
// lists (402), key counters (403), the map-notes bit set (407), id-or-data targets (432), timed
// tables (453), word records (459) and local time (465).
//
// Bit numbers, indices and sizes come from compiled scripts: they are compared unsigned (a
// negative bit is refused, not read before the set) and negative indices and sizes are refused.
#include <cstdio>
#include <string>

#include "core/string/RefString.h"
#include "core/time/Clock.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/containers/RecordArrays.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace game_container_natives {

using namespace game_record_natives;

// The script type under which CountsAsMap returns its InterpHashMap11.
constexpr std::uint32_t kScriptMapType = 11;

// --- Class 388 -------------------------------------------------------------------------------

NativeStatus SetTextPairOne(InterpCallContext* c)
{
    ScriptTextEntry* r = Self<ScriptTextEntry, 388>(c, 4);
    // Each argument is resolved only if the one before it was, so the single test of t1 below also
    // covers r.
    const StringInfo* t1 = r != nullptr ? StringInfoArg(c, 3) : nullptr;
    if (t1 == nullptr) return NativeStatus::Error;
    r->Set(InterpArgWord(c, 2), *t1, InterpArgWord(c, 4));
    return ReturnFromNative(c);
}

// The two-text form of SetTextPairOne. The lookups are chained, so a null t2 stands for any of the
// three failing, and the record is changed only once all of them are there.
NativeStatus SetTextPairBoth(InterpCallContext* c)
{
    ScriptTextEntry* r = Self<ScriptTextEntry, 388>(c, 5);
    const StringInfo* t1 = r != nullptr ? StringInfoArg(c, 3) : nullptr;
    const StringInfo* t2 = t1 != nullptr ? StringInfoArg(c, 4) : nullptr;
    if (t2 == nullptr) return NativeStatus::Error;
    r->Set(InterpArgWord(c, 2), *t1, *t2, InterpArgWord(c, 5));
    return ReturnFromNative(c);
}

// --- Class 401 -------------------------------------------------------------------------------

NativeStatus ResizeIdArray(InterpCallContext* c)
{
    IdValueArray* a = Self<IdValueArray, 401>(c, 2);
    if (a == nullptr) return NativeStatus::Error;
    // Read as signed so that a negative size can be seen: cast straight to unsigned, -1 would ask
    // for 4294967295 entries.
    const std::int32_t n = InterpArgInt(c, 2);
    // A negative size leaves the array as it is and the call still returns normally, not as an
    // error. Zero passes the test and reaches Resize.
    if (n >= 0) a->Resize(static_cast<std::uint32_t>(n));
    return ReturnFromNative(c);
}

NativeStatus SetIdEntry(InterpCallContext* c)
{
    IdValueArray* a = Self<IdValueArray, 401>(c, 5);
    if (a == nullptr) return NativeStatus::Error;
    // The id fills slots 4 and 5, hence the 5 given to Self. The index goes on as an unsigned
    // word, so -1 arrives as 4294967295, and the script is not told what became of the write.
    a->Set(InterpArgWord(c, 2), InterpArgWord(c, 3), ArgId(c, 4));
    return ReturnFromNative(c);
}

// Reads entry index into an int variable and an id variable; both keep their values for an
// index outside the array.
NativeStatus GetIdEntry(InterpCallContext* c)
{
    IdValueArray* a = Self<IdValueArray, 401>(c, 6);
    if (a == nullptr) return NativeStatus::Error;
    // Each reference takes two slots, 3 and 4 here, 5 and 6 for the id. The last argument is the
    // width of the variable behind it: one slot for the int, two for the 64-bit id.
    InterpValue* value = ResolveArgumentReference(c, 3, 1);
    InterpValue* id = ResolveArgumentReference(c, 5, 2);
    if (value == nullptr || id == nullptr) return NativeStatus::Error;
    // Get fills these locals, not the script's variables, so the variables are written only after
    // it has succeeded. The script gets no answer, so it cannot tell a miss from an entry equal to
    // the old values.
    std::uint32_t v = 0;
    InstanceID i = 0;
    if (a->Get(InterpArgWord(c, 2), v, i)) {
        *value = InterpValue::Make(v, InterpTag::Int);
        WriteTwoSlotBits(id, i, InterpTag::Int64);
    }
    return ReturnFromNative(c);
}

// --- Class 402 -------------------------------------------------------------------------------

// key, tag, then a script array of word lists: a new entry with copies of them. Handles that
// name no word list are skipped; an entry that cannot be stored is not appended.
NativeStatus AppendKeyedLists(InterpCallContext* c)
{
    // The script type of the handle array in slot 4; it has to belong to HandleBuffer, the type
    // the handle is resolved as.
    constexpr std::uint32_t kHandleArrayType = 176;
    KeyedListArray* r = Self<KeyedListArray, 402>(c, 4);
    // Stays null when the record did not resolve, so the one test below covers both the record and
    // the array.
    const auto* handles = r != nullptr ? ResolveArgumentHandleAs<HandleBuffer>(c, 4, kHandleArrayType) : nullptr;
    if (handles == nullptr) return NativeStatus::Error;
    // The lists are gathered here first and handed to Append in one call, so the record is not
    // touched while the handles are being read.
    Buffer<List<std::uint32_t>> lists;
    ListsFromScriptArray(handles->values, lists);
    r->Append(InterpArgWord(c, 2), InterpArgWord(c, 3), lists);
    return ReturnFromNative(c);
}

NativeStatus ClearKeyedLists(InterpCallContext* c)
{
    KeyedListArray* r = Self<KeyedListArray, 402>(c);
    if (r == nullptr) return NativeStatus::Error;
    r->Clear();
    return ReturnFromNative(c);
}

// --- Class 403 -------------------------------------------------------------------------------

NativeStatus AddCount(InterpCallContext* c)
{
    // Slot 2 is the key and slot 3 the amount, both passed as unsigned words: a script's -1
    // arrives as 4294967295.
    CounterTable* t = Self<CounterTable, 403>(c, 3);
    if (t == nullptr) return NativeStatus::Error;
    t->Add(InterpArgWord(c, 2), InterpArgWord(c, 3));
    return ReturnFromNative(c);
}

// Builds a separate map from the counters, so what the script does with the result does not reach
// the table.
NativeStatus CountsAsMap(InterpCallContext* c)
{
    CounterTable* t = Self<CounterTable, 403>(c);
    if (t == nullptr) return NativeStatus::Error;
    // Starts with as many buckets as the table it copies.
    InterpHashMap11 map(t->counts.BucketCount());
    for (const auto& node : t->counts) {
        // One entry that cannot be stored gives up the whole result with an error, so a script
        // does not take a partial map for the full one.
        if (!map.Set(node.key, node.value)) return NativeStatus::Error;
    }
    return interp_natives::ReturnNewValue(c, kScriptMapType, &map);
}

NativeStatus ClearCounts(InterpCallContext* c)
{
    CounterTable* t = Self<CounterTable, 403>(c);
    if (t == nullptr) return NativeStatus::Error;
    t->Clear();
    return ReturnFromNative(c);
}

// --- Class 407 -------------------------------------------------------------------------------

NativeStatus IsDiscovered(InterpCallContext* c)
{
    DiscoveredMapNotes* n = Self<DiscoveredMapNotes, 407>(c, 2);
    return n != nullptr ? ReturnBool(c, n->IsDiscovered(InterpArgWord(c, 2))) : NativeStatus::Error;
}

NativeStatus MarkDiscovered(InterpCallContext* c)
{
    DiscoveredMapNotes* n = Self<DiscoveredMapNotes, 407>(c, 2);
    // The record's own answer goes back to the script; an error status is kept for a handle that
    // does not resolve.
    return n != nullptr ? ReturnBool(c, n->MarkDiscovered(InterpArgWord(c, 2))) : NativeStatus::Error;
}

NativeStatus ClearNotes(InterpCallContext* c)
{
    DiscoveredMapNotes* n = Self<DiscoveredMapNotes, 407>(c);
    if (n == nullptr) return NativeStatus::Error;
    n->Clear();
    return ReturnFromNative(c);
}

NativeStatus DescribeNotes(InterpCallContext* c)
{
    DiscoveredMapNotes* n = Self<DiscoveredMapNotes, 407>(c);
    // The text is made for this call and returned as a new script string.
    return n != nullptr ? interp_natives::ReturnNewString(c, n->GetDebugText()) : NativeStatus::Error;
}

// --- Class 432 -------------------------------------------------------------------------------

TargetReference* Target(InterpCallContext* c, std::uint32_t slots = 1) { return Self<TargetReference, 432>(c, slots); }

NativeStatus ResetTarget(InterpCallContext* c)
{
    TargetReference* t = Target(c);
    if (t == nullptr) return NativeStatus::Error;
    t->Reset();
    return ReturnFromNative(c);
}

// Needs 3 slots although it has one argument after the handle, since the id fills slots 2 and 3.
NativeStatus SetTargetId(InterpCallContext* c)
{
    TargetReference* t = Target(c, 3);
    if (t == nullptr) return NativeStatus::Error;
    t->SetId(ArgId(c, 2));
    return ReturnFromNative(c);
}

// The data id is a single word, so 2 slots are enough here.
NativeStatus SetTargetData(InterpCallContext* c)
{
    TargetReference* t = Target(c, 2);
    if (t == nullptr) return NativeStatus::Error;
    t->SetNumber(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

NativeStatus SetTargetBoth(InterpCallContext* c)
{
    TargetReference* t = Target(c, 4);
    if (t == nullptr) return NativeStatus::Error;
    // The id takes slots 2 and 3, which puts the data id in slot 4. Both halves go to the record
    // in one call.
    t->Set(ArgId(c, 2), InterpArgWord(c, 4));
    return ReturnFromNative(c);
}

// What a target holds, asked of its id and data id by one of the record predicates.
template <bool (*Holds)(std::uint64_t, std::uint32_t, std::uint64_t)> NativeStatus TargetHolds(InterpCallContext* c)
{
    TargetReference* t = Target(c);
    if (t == nullptr) return NativeStatus::Error;
    // The predicates are told which id means no object through their third argument, the same
    // constant the two natives below compare with.
    return ReturnBool(c, Holds(t->id, t->number, kInvalidEntityInstanceID));
}

// A data id without an object id.
NativeStatus TargetHasDataOnly(InterpCallContext* c)
{
    TargetReference* t = Target(c);
    if (t == nullptr) return NativeStatus::Error;
    // A data id of 0 counts as none. With no object id, 5 gives true and 0 gives false; with an
    // object id the answer is false whatever the data id.
    return ReturnBool(c, t->id == kInvalidEntityInstanceID && t->number != 0);
}

NativeStatus TargetIsSet(InterpCallContext* c)
{
    TargetReference* t = Target(c);
    if (t == nullptr) return NativeStatus::Error;
    // Either half is enough, so this is false only when the id is the invalid one and the data id
    // is 0.
    return ReturnBool(c, t->id != kInvalidEntityInstanceID || t->number != 0);
}

// --- Class 453 -------------------------------------------------------------------------------

ScorePad* Pad(InterpCallContext* c, std::uint32_t slots = 1) { return Self<ScorePad, 453>(c, slots); }
// The script type of the list GetPadKeys appends to; it has to belong to InterpWordList, the type
// the handle is resolved as.
constexpr std::uint32_t kPadKeyListType = 25;

NativeStatus AssignPad(InterpCallContext* c)
{
    ScorePad* p = Pad(c, 2);
    // The source must be a pad too, since it is resolved with the same type number. It is looked
    // up only once the destination is known, so one null test covers both.
    const ScorePad* from = p != nullptr ? ResolveArgumentHandleAs<ScorePad>(c, 2, 453) : nullptr;
    if (from == nullptr) return NativeStatus::Error;
    p->Assign(*from);
    return ReturnFromNative(c);
}

NativeStatus PadStartCountdown(InterpCallContext* c)
{
    ScorePad* p = Pad(c, 2);
    if (p == nullptr) return NativeStatus::Error;
    p->StartCountdown(InterpArgFloat(c, 2));
    return ReturnFromNative(c);
}

NativeStatus PadHasDeadline(InterpCallContext* c)
{
    ScorePad* p = Pad(c);
    return p != nullptr ? ReturnBool(c, p->HasDeadline()) : NativeStatus::Error;
}

NativeStatus PadGetDeadline(InterpCallContext* c)
{
    ScorePad* p = Pad(c, 3);
    InterpValue* variable = p != nullptr ? ResolveArgumentReference(c, 2, 2) : nullptr;
    if (variable == nullptr) return NativeStatus::Error;
    // The variable is written whether or not there is a deadline, and its old value is not read:
    // if GetDeadline leaves this local alone, the script's variable becomes 0.0.
    double deadline = 0.0;
    const bool set = p->GetDeadline(deadline);
    // A double fills two slots, so its bits are stored as a pair, tagged Time and not Int64.
    WriteTwoSlotBits(variable, DoubleToBits(deadline), InterpTag::Time);
    return ReturnBool(c, set);
}

NativeStatus GetPadFlag(InterpCallContext* c)
{
    ScorePad* p = Pad(c);
    return p != nullptr ? ReturnBool(c, p->flag) : NativeStatus::Error;
}

NativeStatus SetPadFlag(InterpCallContext* c)
{
    ScorePad* p = Pad(c, 2);
    if (p == nullptr) return NativeStatus::Error;
    p->flag = InterpArgBool(c, 2);
    return ReturnFromNative(c);
}

// Answers with the value alone. A script that has to know whether the key exists uses
// PadTryGetCounter or PadHasCounter.
NativeStatus PadGetCounter(InterpCallContext* c)
{
    ScorePad* p = Pad(c, 2);
    if (p == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(p->GetCounter(InterpArgWord(c, 2))));
}

NativeStatus PadTryGetCounter(InterpCallContext* c)
{
    ScorePad* p = Pad(c, 4);
    InterpValue* variable = p != nullptr ? ResolveArgumentReference(c, 3, 1) : nullptr;
    if (variable == nullptr) return NativeStatus::Error;
    // Starts from the variable's old value, so a lookup that leaves v alone writes the same word
    // back. The variable is tagged Int either way, and the bool answer is what tells a script
    // whether the key was found.
    std::uint32_t v = variable->value;
    const bool found = p->TryGetCounter(InterpArgWord(c, 2), v);
    *variable = InterpValue::Make(v, InterpTag::Int);
    return ReturnBool(c, found);
}

NativeStatus PadHasCounter(InterpCallContext* c)
{
    ScorePad* p = Pad(c, 2);
    return p != nullptr ? ReturnBool(c, p->HasCounter(InterpArgWord(c, 2))) : NativeStatus::Error;
}

// The value is handed on as an unsigned word, and the bool from SetCounter becomes the script's
// answer. A false therefore comes from the pad, while a bad handle ends in an error.
NativeStatus PadSetCounter(InterpCallContext* c)
{
    ScorePad* p = Pad(c, 3);
    return p != nullptr ? ReturnBool(c, p->SetCounter(InterpArgWord(c, 2), InterpArgWord(c, 3))) : NativeStatus::Error;
}

// The amount is an unsigned word as well, so a script's -1 reaches AddToCounter as 4294967295.
NativeStatus PadAddToCounter(InterpCallContext* c)
{
    ScorePad* p = Pad(c, 3);
    return p != nullptr ? ReturnBool(c, p->AddToCounter(InterpArgWord(c, 2), InterpArgWord(c, 3))) : NativeStatus::Error;
}

NativeStatus PadRemoveCounter(InterpCallContext* c)
{
    ScorePad* p = Pad(c, 2);
    return p != nullptr ? ReturnBool(c, p->RemoveCounter(InterpArgWord(c, 2))) : NativeStatus::Error;
}

// The keys are appended to a script word list (type 25), the list scripts keep keys in; what
// the list held before stays and counts for the answer. A key that cannot be appended ends the
// copy with the keys appended so far.
NativeStatus GetPadKeys(InterpCallContext* c)
{
    ScorePad* p = Pad(c, 2);
    InterpWordList* list = p != nullptr ? ResolveArgumentHandleAs<InterpWordList>(c, 2, kPadKeyListType) : nullptr;
    if (list == nullptr) return NativeStatus::Error;
    for (const auto& node : p->counters)
        if (!list->PushBack(node.key)) break;
    // Asks the list, not the pad: a list that came in with two keys still gives true for a pad
    // without counters. A script that wants to know about the pad has to pass an empty list.
    return ReturnBool(c, list->Count() != 0);
}

// --- Class 459 -------------------------------------------------------------------------------

NativeStatus SetWordFlag(InterpCallContext* c)
{
    // All the fields are assigned below, so nothing of an earlier call is left in these five. Of
    // them, the natives of this class read back only flag and word2.
    ScriptRecord459* r = Self<ScriptRecord459, 459>(c, 6);
    if (r == nullptr) return NativeStatus::Error;
    r->word1 = InterpArgWord(c, 2);
    r->word2 = InterpArgWord(c, 3);
    r->word3 = InterpArgWord(c, 4);
    r->flag = InterpArgBool(c, 5);
    r->word4 = InterpArgWord(c, 6);
    return ReturnFromNative(c);
}

NativeStatus WordFlag(InterpCallContext* c)
{
    ScriptRecord459* r = Self<ScriptRecord459, 459>(c);
    return r != nullptr ? ReturnBool(c, r->flag) : NativeStatus::Error;
}

NativeStatus WordTwo(InterpCallContext* c)
{
    ScriptRecord459* r = Self<ScriptRecord459, 459>(c);
    return r != nullptr ? ReturnInt(c, static_cast<std::int32_t>(r->word2)) : NativeStatus::Error;
}

// --- Class 465 -------------------------------------------------------------------------------

NativeStatus DaylightSaving(InterpCallContext* c)
{
    CalendarTime* t = Self<CalendarTime, 465>(c);
    // Reads the flag the record holds and works nothing out from the clock, so the answer is as
    // current as the last fill, for which scripts have FillLocalTime.
    return t != nullptr ? ReturnBool(c, t->daylightSaving) : NativeStatus::Error;
}

NativeStatus FillLocalTime(InterpCallContext* c)
{
    CalendarTime* t = Self<CalendarTime, 465>(c, 2);
    if (t == nullptr) return NativeStatus::Error;
    // The time is one signed 32-bit word from slot 2, so a negative number is passed on as
    // negative.
    t->SetFromTime(InterpArgInt(c, 2));
    return ReturnFromNative(c);
}

// The upper half of an id is the class in hex: 0x0184 is 388, 0x01B0 is 432 and 0x01C5 is 453, the
// number the native also gives to Self. The rows have no slot count, because these natives pass it
// to Self; a native that reads one more argument needs a larger count there.
constexpr NativeRow kRows[] = {
    {0x01840001, &SetTextPairOne},
    {0x01840002, &SetTextPairBoth},
    {0x01910003, &ResizeIdArray},
    {0x01910005, &SetIdEntry},
    {0x01910006, &GetIdEntry},
    {0x01920001, &AppendKeyedLists},
    {0x01920002, &ClearKeyedLists},
    {0x01930001, &AddCount},
    {0x01930002, &CountsAsMap},
    {0x01930003, &ClearCounts},
    {0x01970001, &IsDiscovered},
    {0x01970002, &MarkDiscovered},
    {0x01970003, &ClearNotes},
    {0x01970004, &DescribeNotes},
    {0x01B00001, &ResetTarget},
    {0x01B00002, &SetTargetId},
    {0x01B00003, &SetTargetData},
    {0x01B00004, &TargetHolds<&RecordHasIdWithoutValue>},
    {0x01B00005, &TargetHasDataOnly},
    {0x01B00008, &TargetIsSet},
    {0x01B0000A, &TargetHolds<&RecordHasIdAndValue>},
    {0x01B0000B, &SetTargetBoth},
    {0x01C50001, &AssignPad},
    {0x01C50002, &PadStartCountdown},
    {0x01C50003, &PadHasDeadline},
    {0x01C50005, &PadGetDeadline},
    {0x01C50006, &GetPadFlag},
    {0x01C50007, &SetPadFlag},
    {0x01C50008, &PadGetCounter},
    {0x01C50009, &PadTryGetCounter},
    {0x01C5000A, &PadHasCounter},
    {0x01C5000B, &PadSetCounter},
    {0x01C5000C, &PadAddToCounter},
    {0x01C5000D, &GetPadKeys},
    {0x01C5000E, &PadRemoveCounter},
    {0x01CB0001, &SetWordFlag},
    {0x01CB0003, &WordTwo},
    {0x01CB0005, &WordFlag},
    {0x01D10009, &DaylightSaving},
    {0x01D1000A, &FillLocalTime},
};

} // namespace game_container_natives

// The rows are a constexpr array at namespace scope, so the caller may keep the span for the whole
// run.
std::span<const interp_natives::NativeRow> GameContainerNativeRows()
{
    return game_container_natives::kRows;
}
