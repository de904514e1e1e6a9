// Plain records read and written field by field: class 1942 (thirteen words, data ids and a
// flag), class 396 (two words), class 3710 (a list of word triples), class 411 (two words, an
// id, a flag and a word), class 406 (an id, a text, a word and a flag) and class 408 (words,
// flags, two texts, two doubles and an id). Several handlers are registered under more than
// one class where the same field sits at the same place.
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace plain_record_natives {

using namespace game_record_natives;

// Resolves the class-1942 receiver; slots is the number of argument slots the native needs, 1 for
// a getter and 2 where slot 2 is read as well.
ScriptRecord1942* Words(InterpCallContext* c, std::uint32_t slots = 1) { return Self<ScriptRecord1942, 1942>(c, slots); }

// Word n (1 to 13) of a class-1942 record; data ids 2 and 5 count as words.
std::uint32_t* WordOf(ScriptRecord1942& r, std::uint32_t n)
{
    // Words 1, 2, 3 and 13 are separate fields, so they are picked out before the pair arithmetic
    // below.
    switch (n) {
    case 1: return &r.idA;
    case 2: return &r.idB;
    case 3: return &r.word;
    case 13: return &r.word2;
    default: break;
    }
    // Number 4 is the record's flag and not a word, so it gives null, as do 0 and anything above
    // 13. The handlers dereference the result directly, so a row may only use 1 to 3 or 5 to 13.
    if (n < 5 || n > 12) return nullptr;
    // Words 5 to 12 lie in four pairs, the id first and then the value. Word 9 gives (9 - 5) / 2 =
    // 2 with remainder 0, so pairs[2].id; word 10 gives 5 / 2 = 2 with remainder 1, so
    // pairs[2].value.
    ScriptRecord1942::Pair& pair = r.pairs[(n - 5) / 2];
    return (n - 5) % 2 == 0 ? &pair.id : &pair.value;
}

template <std::uint32_t kWord> NativeStatus GetWord(InterpCallContext* c)
{
    ScriptRecord1942* r = Words(c);
    // WordOf is evaluated only for a resolved record, and kWord is a constant from the table, so
    // the script has no say in which word is read.
    return r != nullptr ? ReturnInt(c, static_cast<std::int32_t>(*WordOf(*r, kWord))) : NativeStatus::Error;
}

template <std::uint32_t kWord> NativeStatus SetWord(InterpCallContext* c)
{
    // Asks for two slots so that the value in slot 2 is known to be there before it is read.
    ScriptRecord1942* r = Words(c, 2);
    if (r == nullptr) return NativeStatus::Error;
    *WordOf(*r, kWord) = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

template <std::uint32_t kWord> NativeStatus DataIdSet(InterpCallContext* c)
{
    ScriptRecord1942* r = Words(c);
    // An id counts as set when it differs from the default data id, which is not a test against a
    // literal zero. Code that wants to unset one of these words has to store that default.
    return r != nullptr ? ReturnBool(c, *WordOf(*r, kWord) != GameDefaults::DefaultDataID()) : NativeStatus::Error;
}

NativeStatus WordsEqual(InterpCallContext* c)
{
    ScriptRecord1942* r = Words(c, 2);
    const ScriptRecord1942* other = r != nullptr ? ResolveArgumentHandleAs<ScriptRecord1942>(c, 2, 1942) : nullptr;
    if (other == nullptr) return NativeStatus::Error;
    // A record compared with itself is equal without looking at its fields; otherwise its
    // operator== decides.
    return ReturnBool(c, other == r || *other == *r);
}

// Shared by classes 1942 (word 1, data id 5, flag 4), 411 (word 5, flag) and 408 (word 1).
template <std::uint32_t kWord1942> NativeStatus SetSharedWord(InterpCallContext* c)
{
    // The count is tested here because Self resolves a single type, while this handler tries
    // several.
    if (!InterpHasArgumentSlots(c, 2)) return NativeStatus::Error;
    const std::uint32_t v = InterpArgWord(c, 2);
    // Class 1942 is tried first, for either value of kWord1942. The resolves that follow are
    // attempted only when this one gives null.
    if (ScriptRecord1942* r = ResolveArgumentHandleAs<ScriptRecord1942>(c, 1, 1942)) {
        *WordOf(*r, kWord1942) = v;
    } else if (IdFlagRecord* f = kWord1942 == 5 ? ResolveArgumentHandleAs<IdFlagRecord>(c, 1, 411) : nullptr) {
        // Possible only with kWord1942 equal to 5. The constant also limits what is accepted: the
        // instantiation for 5 takes records 1942 and 411, the one for 1 takes 1942 and 408.
        f->w3 = v;
    } else if (DualTextRecord* d = kWord1942 == 1 ? ResolveArgumentHandleAs<DualTextRecord>(c, 1, 408) : nullptr) {
        d->w1 = v;
    } else {
        // The handle is none of the types this instantiation accepts, and nothing has been
        // written.
        return NativeStatus::Error;
    }
    return ReturnFromNative(c);
}

// Returns the address of the flag so that the getter and the setter share one lookup across both
// classes. Null means that slot 1 holds neither type. The slot count is not tested in here.
bool* SharedFlag(InterpCallContext* c)
{
    if (ScriptRecord1942* r = ResolveArgumentHandleAs<ScriptRecord1942>(c, 1, 1942)) return &r->flag;
    if (IdFlagRecord* f = ResolveArgumentHandleAs<IdFlagRecord>(c, 1, 411)) return &f->flag;
    return nullptr;
}

NativeStatus GetSharedFlag(InterpCallContext* c)
{
    bool* flag = SharedFlag(c);
    return flag != nullptr ? ReturnBool(c, *flag) : NativeStatus::Error;
}

NativeStatus SetSharedFlag(InterpCallContext* c)
{
    // The count comes first because slot 2 is read below and SharedFlag looks at slot 1 alone.
    bool* flag = InterpHasArgumentSlots(c, 2) ? SharedFlag(c) : nullptr;
    if (flag == nullptr) return NativeStatus::Error;
    *flag = InterpArgBool(c, 2);
    return ReturnFromNative(c);
}

// --- Class 396 -------------------------------------------------------------------------------

template <std::uint32_t ScriptRecord396::*kWord> NativeStatus GetPairWord(InterpCallContext* c)
{
    ScriptRecord396* r = Self<ScriptRecord396, 396>(c);
    // The row selects the word through kWord; as with the other word getters, the bits are
    // returned as a signed integer.
    return r != nullptr ? ReturnInt(c, static_cast<std::int32_t>(r->*kWord)) : NativeStatus::Error;
}

template <std::uint32_t ScriptRecord396::*kWord> NativeStatus SetPairWord(InterpCallContext* c)
{
    ScriptRecord396* r = Self<ScriptRecord396, 396>(c, 2);
    if (r == nullptr) return NativeStatus::Error;
    // Reached with two slots present and the receiver resolved; the raw word is stored untested.
    r->*kWord = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

// --- Class 3710 ------------------------------------------------------------------------------

GameRecord3710* Triples(InterpCallContext* c, std::uint32_t slots)
{
    // There is no default for slots here, so each caller states its own need: 4 to append, 1 to
    // count.
    return Self<GameRecord3710, 3710>(c, slots);
}

// Three words from slots 2 to 4; a list that cannot grow stays as it was.
NativeStatus AppendTriple(InterpCallContext* c)
{
    GameRecord3710* r = Triples(c, 4);
    if (r == nullptr) return NativeStatus::Error;
    // Does not look for duplicates, so the same triple can be added repeatedly; AppendUniqueTriple
    // is the one that checks.
    r->Append(WordTriple{InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4)});
    return ReturnFromNative(c);
}

NativeStatus TripleCount(InterpCallContext* c)
{
    GameRecord3710* r = Triples(c, 1);
    return r != nullptr ? ReturnInt(c, static_cast<std::int32_t>(r->entries.Count())) : NativeStatus::Error;
}

// Appends unless an entry has the same first two words: 1 when appended, else 0.
NativeStatus AppendUniqueTriple(InterpCallContext* c)
{
    GameRecord3710* r = Triples(c, 4);
    if (r == nullptr) return NativeStatus::Error;
    const std::uint32_t first = InterpArgWord(c, 2), second = InterpArgWord(c, 3);
    // A linear scan over the first two words; the third is ignored. With (1, 2, 5) in the list,
    // adding (1, 2, 9) answers 0 and the stored 5 stays.
    for (const WordTriple& e : r->entries)
        if (e.word1 == first && e.word2 == second) return ReturnInt(c, 0);
    // A 0 also results when Append reports failure, so the script cannot tell a duplicate from a
    // list that could not grow.
    return ReturnInt(c, r->Append(WordTriple{first, second, InterpArgWord(c, 4)}) ? 1 : 0);
}

// --- Class 411 -------------------------------------------------------------------------------

template <bool kEqual> NativeStatus IdFlagCompare(InterpCallContext* c)
{
    IdFlagRecord* r = Self<IdFlagRecord, 411>(c, 2);
    const IdFlagRecord* other = r != nullptr ? ResolveArgumentHandleAs<IdFlagRecord>(c, 2, 411) : nullptr;
    if (other == nullptr) return NativeStatus::Error;
    // Comparing with kEqual lets one body serve as both equality and inequality. For a record
    // compared with itself the bracket is true, so the instantiation for true answers true and the
    // one for false answers false.
    return ReturnBool(c, (other == r || *other == *r) == kEqual);
}

// Also the Shortcut's id setter.
NativeStatus SetIdFlagId(InterpCallContext* c)
{
    // Three slots, although there is one argument besides the receiver: the id starts at slot 2
    // and the count leaves room for it to take two.
    IdFlagRecord* r = Self<IdFlagRecord, 411>(c, 3);
    if (r == nullptr) return NativeStatus::Error;
    r->id = ArgId(c, 2);
    return ReturnFromNative(c);
}

// --- Class 406 -------------------------------------------------------------------------------

NamedIdRecord* Named(InterpCallContext* c, std::uint32_t slots = 1) { return Self<NamedIdRecord, 406>(c, slots); }

NativeStatus SetNamedId(InterpCallContext* c)
{
    // The same count as in SetIdFlagId, for the receiver and an id starting at slot 2.
    NamedIdRecord* r = Named(c, 3);
    if (r == nullptr) return NativeStatus::Error;
    r->id = ArgId(c, 2);
    return ReturnFromNative(c);
}

NativeStatus NamedText(InterpCallContext* c)
{
    NamedIdRecord* r = Named(c);
    // Reads the name as a StringInfo, unlike the class 408 texts, which are RefWString and go
    // through ReturnNewString.
    return r != nullptr ? ReturnNewStringInfo(c, r->name) : NativeStatus::Error;
}

NativeStatus NamedWord(InterpCallContext* c)
{
    NamedIdRecord* r = Named(c);
    // Returned with its bits unchanged, so a word with the top bit set appears negative to the
    // script.
    return r != nullptr ? ReturnInt(c, static_cast<std::int32_t>(r->w1)) : NativeStatus::Error;
}

NativeStatus SetNamedFlag(InterpCallContext* c)
{
    NamedIdRecord* r = Named(c, 2);
    if (r == nullptr) return NativeStatus::Error;
    // This flag is stored as a number, not a bool, and is reduced to exactly 1 or 0 here.
    r->flag = InterpArgBool(c, 2) ? 1 : 0;
    return ReturnFromNative(c);
}

// --- Class 408 -------------------------------------------------------------------------------

DualTextRecord* Dual(InterpCallContext* c, std::uint32_t slots = 1) { return Self<DualTextRecord, 408>(c, slots); }

template <RefWString DualTextRecord::*kText> NativeStatus GetDualText(InterpCallContext* c)
{
    DualTextRecord* r = Dual(c);
    // An unresolved receiver gives Error, not an empty string.
    return r != nullptr ? interp_natives::ReturnNewString(c, r->*kText) : NativeStatus::Error;
}

// The text is shared, not copied.
template <RefWString DualTextRecord::*kText> NativeStatus SetDualText(InterpCallContext* c)
{
    DualTextRecord* r = Dual(c, 2);
    // Resolved only after the receiver has passed, so a null text covers both failures and the
    // field keeps its old string.
    const RefWString* text = r != nullptr ? interp_natives::ResolveStringArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    r->*kText = *text;
    return ReturnFromNative(c);
}

template <std::uint32_t DualTextRecord::*kWord> NativeStatus SetDualWord(InterpCallContext* c)
{
    DualTextRecord* r = Dual(c, 2);
    if (r == nullptr) return NativeStatus::Error;
    // Serves the words named in the rows; w1 is written by SetSharedWord<1> instead, which also
    // accepts class 1942.
    r->*kWord = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

template <bool DualTextRecord::*kFlag> NativeStatus GetDualFlag(InterpCallContext* c)
{
    DualTextRecord* r = Dual(c);
    // Works on this class alone, whereas SharedFlag serves classes 1942 and 411.
    return r != nullptr ? ReturnBool(c, r->*kFlag) : NativeStatus::Error;
}

template <bool DualTextRecord::*kFlag> NativeStatus SetDualFlag(InterpCallContext* c)
{
    DualTextRecord* r = Dual(c, 2);
    if (r == nullptr) return NativeStatus::Error;
    // Written after the two-slot count and the receiver have passed, so a refused call leaves the
    // flag as it was.
    r->*kFlag = InterpArgBool(c, 2);
    return ReturnFromNative(c);
}

NativeStatus CopyDual(InterpCallContext* c)
{
    DualTextRecord* r = Dual(c, 2);
    const DualTextRecord* from = r != nullptr ? ResolveArgumentHandleAs<DualTextRecord>(c, 2, 408) : nullptr;
    if (from == nullptr) return NativeStatus::Error;
    // Slot 1 is the destination and slot 2 the source. The whole record is assigned, its id and
    // both texts included, and copying a record onto itself is skipped.
    if (from != r) *r = *from;
    return ReturnFromNative(c);
}

// The first argument lands in the second double and the second in the first.
NativeStatus SetDualDoubles(InterpCallContext* c)
{
    // Five slots: the receiver, then two doubles of two slots each, starting at 2 and 4. A call
    // with 1.0 and 2.0 leaves d2 at 1.0 and d1 at 2.0.
    DualTextRecord* r = Dual(c, 5);
    if (r == nullptr) return NativeStatus::Error;
    r->d2 = InterpArgDouble(c, 2);
    r->d1 = InterpArgDouble(c, 4);
    return ReturnFromNative(c);
}

NativeStatus SetDualId(InterpCallContext* c)
{
    DualTextRecord* r = Dual(c, 3);
    if (r == nullptr) return NativeStatus::Error;
    // Replaces the id alone; the words, flags, texts and doubles are left as they are.
    r->id = ArgId(c, 2);
    return ReturnFromNative(c);
}

// The upper half of an id is the class number, so 0x0796 is 1942 and 0x019B is 411. The shared
// handlers stand under two classes each, and since they resolve by the record's type, either id
// works on either record. The rows are not in ascending order, so code that searches this table
// directly cannot count on sorted ids. The rows carry no slot count; each handler sees to that
// itself.
constexpr NativeRow kRows[] = {
    {0x07960001, &GetWord<2>},
    {0x07960002, &SetWord<2>},
    {0x07960003, &GetWord<3>},
    {0x07960004, &SetWord<3>},
    {0x07960005, &GetWord<7>},
    {0x07960007, &GetWord<8>},
    {0x07960008, &SetWord<8>},
    {0x0796000B, &GetWord<10>},
    {0x0796000D, &GetWord<11>},
    {0x07960011, &GetWord<5>},
    {0x07960013, &GetWord<6>},
    {0x07960015, &GetWord<1>},
    {0x07960022, &SetWord<13>},
    {0x0E7E0001, &AppendTriple},
    {0x0E7E0002, &TripleCount},
    {0x0E7E0003, &AppendUniqueTriple},
    {0x018C0001, &SetPairWord<&ScriptRecord396::word1>},
    {0x018C0002, &GetPairWord<&ScriptRecord396::word1>},
    {0x018C0003, &SetPairWord<&ScriptRecord396::word2>},
    {0x018C0004, &GetPairWord<&ScriptRecord396::word2>},
    {0x07960006, &SetWord<7>},
    {0x07960009, &GetWord<9>},
    {0x0796000A, &SetWord<9>},
    {0x0796000C, &SetWord<10>},
    {0x0796000E, &SetWord<11>},
    {0x0796000F, &GetWord<12>},
    {0x07960010, &SetWord<12>},
    {0x07960012, &SetSharedWord<5>},
    {0x019B000A, &SetSharedWord<5>},
    {0x07960014, &SetWord<6>},
    {0x07960016, &SetSharedWord<1>},
    {0x0198000D, &SetSharedWord<1>},
    {0x07960017, &DataIdSet<2>},
    {0x07960018, &DataIdSet<5>},
    {0x07960021, &GetWord<13>},
    {0x07960023, &WordsEqual},
    {0x07960026, &GetSharedFlag},
    {0x019B000C, &GetSharedFlag},
    {0x07960027, &SetSharedFlag},
    {0x019B000B, &SetSharedFlag},
    {0x019B0001, &IdFlagCompare<true>},
    {0x019B0002, &IdFlagCompare<false>},
    {0x019B0009, &SetIdFlagId},
    {0x01960001, &SetNamedId},
    {0x01960004, &NamedText},
    {0x0196000A, &NamedWord},
    {0x0196000B, &SetNamedFlag},
    {0x01980003, &GetDualText<&DualTextRecord::text1>},
    {0x01980004, &SetDualText<&DualTextRecord::text1>},
    {0x01980006, &SetDualWord<&DualTextRecord::w4>},
    {0x01980007, &GetDualText<&DualTextRecord::text2>},
    {0x01980008, &SetDualText<&DualTextRecord::text2>},
    {0x0198000B, &CopyDual},
    {0x0198000C, &SetDualDoubles},
    {0x0198000E, &SetDualId},
    {0x01980011, &GetDualFlag<&DualTextRecord::f2>},
    {0x01980013, &GetDualFlag<&DualTextRecord::f3>},
    {0x01980015, &SetDualFlag<&DualTextRecord::f3>},
    {0x01980016, &SetDualFlag<&DualTextRecord::f4>},
    {0x01980018, &SetDualWord<&DualTextRecord::w2>},
};

} // namespace plain_record_natives

// The span refers to a table with static storage, so it remains valid after the call returns.
std::span<const interp_natives::NativeRow> PlainRecordNativeRows()
{
    return plain_record_natives::kRows;
}
