/*
 * Turns script calls into reads and writes of record fields with a few handler templates instead
 * of one function per field. A field is described by a small struct that names its record class,
 * its C++ type and an expression reaching it; a handler template takes that struct, resolves the
 * record in slot 1 by the class's type id, and reads or writes through Of. Operations that need
 * several arguments or a record's own method are written out after the fields. A constant table
 * pairs native ids with handlers, and RegisterGameRecordAccessorNatives passes its rows to the
 * registry one by one.
 */
#include "game/client/scriptnatives/record/GameRecordAccessorNatives.h"

#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptEffectRecord.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/records/social/SocialGroupRecord.h"
#include "game/client/records/text/TwoTextRecord.h"
#include "game/client/scriptglue/GameNativeRegistry.h"

namespace game_record_accessors {

using interp_natives::Checked;
using interp_natives::NativeRow;

// The value type of each record class the accessors serve.
template <class R> constexpr std::uint32_t kRecordType = 0;
// The primary template gives 0, so a record class without a line here would still compile and be
// looked up under type 0. The specialization has to come before the class is used in a handler.
// The value is also the upper half of the ids in the class's rows: Recipe is 0x0121, so its first
// row is 0x01210004.
template <> constexpr std::uint32_t kRecordType<ProfessionInfo> = 0x0120;
template <> constexpr std::uint32_t kRecordType<Recipe> = 0x0121;
template <> constexpr std::uint32_t kRecordType<RecipeIngredient> = 0x012B;
template <> constexpr std::uint32_t kRecordType<NamedLocation> = 0x012C;
template <> constexpr std::uint32_t kRecordType<ScriptQueryResult> = 0x012D;
template <> constexpr std::uint32_t kRecordType<SocialGroupRecord> = 0x0169;
template <> constexpr std::uint32_t kRecordType<SocialGroupMember> = 0x016A;
template <> constexpr std::uint32_t kRecordType<SocialGroupRank> = 0x016B;
template <> constexpr std::uint32_t kRecordType<ScriptRecord379> = 0x017B;
template <> constexpr std::uint32_t kRecordType<ScriptRecord1935> = 0x078F;
template <> constexpr std::uint32_t kRecordType<LinkedObjectRecord> = 0x095D;
template <> constexpr std::uint32_t kRecordType<ScriptEntityPoint> = 0x0182;
template <> constexpr std::uint32_t kRecordType<ScriptQuerySelection> = 0x070A;
template <> constexpr std::uint32_t kRecordType<GameRecord3346> = 0x0D12;
template <> constexpr std::uint32_t kRecordType<TwoTextRecord> = 0x0E21;
// This id comes from a named constant, while the rows spell it out as 0x0FDF, so the two have to
// agree.
template <> constexpr std::uint32_t kRecordType<ScriptEffectRecord> = kScriptEffectRecordType;

// Resolves the receiver in slot 1. The result is null when the slot does not give an object of the
// class's type, and each handler below tests for that before it does anything else. A field struct
// has an alias that is also called Record; the handlers call this function with the class which
// that alias names.
template <class R> R* Record(InterpCallContext* c) { return ResolveArgumentHandleAs<R>(c, 1, kRecordType<R>); }

// A field of the table: the record class, the field's type and how it is reached.
#define QORIN_RECORD_FIELD(Name, R, T, expr)                                                                           \
    struct Name {                                                                                                      \
        using Record = R;                                                                                              \
        using Type = T;                                                                                                \
        static T& Of(R& r) { return expr; }                                                                            \
    };

// --- Accessor templates -----------------------------------------------------------------

template <class F> NativeStatus GetWord(InterpCallContext* c)
{
    // F brings the class to resolve, so the same body serves unrelated records: with P_number1 it
    // looks for a ProfessionInfo, with S_word6 for a ScriptRecord379.
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    // Script integers are signed, so a word above 0x7FFFFFFF comes out negative: 0xFFFFFFFF is
    // returned as -1. The bits are unchanged, and writing -1 back through SetWord stores the same
    // word.
    return ReturnInt(c, static_cast<std::int32_t>(F::Of(*r)));
}
// Stores the word of slot 2 after converting it to the field's own integer type, so one handler
// covers 32-bit words, bytes and the signed category of the effect record. It also serves word
// fields that hold a float, since the bits are stored without numeric conversion.
template <class F> NativeStatus SetWord(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    // For the byte fields the conversion keeps the low eight bits: 0x1FF is stored as 0xFF. For a
    // float held as bits, 1.0 arrives as 0x3F800000 and is stored as that word.
    F::Of(*r) = static_cast<typename F::Type>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}
// Answers through ReturnInt rather than ReturnBool, so the flag reaches the script as the integer
// 1 or 0.
template <class F> NativeStatus GetFlag(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnInt(c, F::Of(*r) ? 1 : 0);
}
// Reads slot 2 through InterpArgBool rather than as a word, so what counts as true is decided
// there.
template <class F> NativeStatus SetFlag(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    F::Of(*r) = InterpArgBool(c, 2);
    return ReturnFromNative(c);
}
// For fields declared float. Fields that keep a float's bits in a word go through GetFloatBits
// instead, because passing the word as a float would convert the integer and change the value.
template <class F> NativeStatus GetFloat(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, F::Of(*r));
}
// Pairs with GetFloat on the two amounts of a recipe. A word field given to this handler would
// take the truncated number and lose the bits: 1.5 would be stored as 1.
template <class F> NativeStatus SetFloat(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    F::Of(*r) = InterpArgFloat(c, 2);
    return ReturnFromNative(c);
}
// A float kept as its bits in a word field: tag Float out, the bits as they came in.
template <class F> NativeStatus GetFloatBits(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The word is tagged as a float without being converted: 0x3F800000 reaches the script as 1.0,
    // while ReturnInt would hand over the integer 1065353216. Make gets the field's word as it is,
    // with no float arithmetic on the way.
    return ReturnFromNative(c, InterpValue::Make(F::Of(*r), InterpTag::Float));
}
// Returns an id as one 64-bit value. In the table it serves the entity point's id; the other id
// fields have just setters here, and the getter for LinkedObjectRecord's object stands in the
// entity info table.
template <class F> NativeStatus GetId64(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The cast passes on all 64 bits together with the tag; the 32-bit path through ReturnInt
    // would drop the upper half.
    return ReturnFromNative(c, static_cast<std::uint64_t>(F::Of(*r)), InterpTag::Int64);
}
// An id fills two argument slots, 2 and 3, so the rows for this handler count three with the
// receiver.
template <class F> NativeStatus SetId64(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    F::Of(*r) = InterpArgBits64(c, 2);
    return ReturnFromNative(c);
}
// A copy of the object in slot 2 (StringInfo or Position).
template <class F, std::uint32_t ObjectType> NativeStatus SetCopy(InterpCallContext* c)
{
    // Both handles are resolved before the assignment, so a bad receiver, or an object of the
    // wrong type in slot 2, returns an error with the field unchanged.
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    // ObjectType and the field's Type describe the same class twice, once as a type id and once in
    // C++, and have to match. That is why the wrappers below fix the id or derive it from the
    // field, and why the rows name the wrappers and not SetCopy.
    const auto* value = ResolveArgumentHandleAs<typename F::Type>(c, 2, ObjectType);
    if (value == nullptr) return NativeStatus::Error;
    F::Of(*r) = *value;
    return ReturnFromNative(c);
}
// Takes a StringInfo object, so it fits fields of that type. Fields declared RefWString, such as
// M_text1 or FX_name, need SetString, which reads a string object instead.
template <class F> NativeStatus SetText(InterpCallContext* c) { return SetCopy<F, interp_natives::kStringInfoType>(c); }
// A copy of a record object of the field's own record type.
template <class F> NativeStatus SetRecord(InterpCallContext* c)
{
    // The type id comes from the field's own class, so the two cannot drift apart: M_rank is a
    // SocialGroupRank, which gives 0x016B. A field whose class has no kRecordType line would be
    // looked up under 0.
    return SetCopy<F, kRecordType<typename F::Type>>(c);
}
// The text of the string object in slot 2, shared.
template <class F> NativeStatus SetString(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    // A null result fails the call, so a wrong argument does not blank the field.
    const RefWString* text = interp_natives::ResolveStringArg(c, 2);
    if (text == nullptr) return NativeStatus::Error;
    F::Of(*r) = *text;
    return ReturnFromNative(c);
}
template <class F> NativeStatus SetPosition(InterpCallContext* c) { return SetCopy<F, interp_natives::kPositionType>(c); }

// Buffer fields.
template <class F> NativeStatus ClearList(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The buffer stays part of the record, so a script can clear a list and then fill it again, as
    // it can with a recipe's ingredients.
    F::Of(*r).Clear();
    return ReturnFromNative(c);
}
// The count is returned as a signed script integer, and an empty list gives 0. In the table it
// serves the second ingredient list of a recipe.
template <class F> NativeStatus CountList(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(F::Of(*r).Count()));
}
// Whether the word was new is not reported; the script gets a plain return either way. The table
// uses it for the two id lists of a recipe.
template <class F> NativeStatus AddUniqueWord(InterpCallContext* c)
{
    auto* r = Record<typename F::Record>(c);
    if (r == nullptr) return NativeStatus::Error;
    F::Of(*r).AddUnique(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// --- The fields ---------------------------------------------------------------------------

QORIN_RECORD_FIELD(P_title, ProfessionInfo, StringInfo, r.title)
QORIN_RECORD_FIELD(P_number1, ProfessionInfo, std::uint32_t, r.number1)
QORIN_RECORD_FIELD(P_records, ProfessionInfo, Buffer<Recipe>, r.records)
QORIN_RECORD_FIELD(P_value3, ProfessionInfo, std::uint32_t, r.values[2])
QORIN_RECORD_FIELD(P_value6, ProfessionInfo, std::uint32_t, r.values[5])
QORIN_RECORD_FIELD(P_text2, ProfessionInfo, StringInfo, r.text2)
QORIN_RECORD_FIELD(P_text3, ProfessionInfo, StringInfo, r.text3)
QORIN_RECORD_FIELD(P_number2, ProfessionInfo, std::uint32_t, r.number2)
QORIN_RECORD_FIELD(P_number3, ProfessionInfo, std::uint32_t, r.number3)
QORIN_RECORD_FIELD(P_number4, ProfessionInfo, std::uint32_t, r.number4)
QORIN_RECORD_FIELD(P_flag, ProfessionInfo, bool, r.flag)

QORIN_RECORD_FIELD(R_text1, Recipe, StringInfo, r.text1)
QORIN_RECORD_FIELD(R_text2, Recipe, StringInfo, r.text2)
QORIN_RECORD_FIELD(R_text3, Recipe, StringInfo, r.text3)
QORIN_RECORD_FIELD(R_text4, Recipe, StringInfo, r.text4)
QORIN_RECORD_FIELD(R_number1, Recipe, std::uint32_t, r.number1)
QORIN_RECORD_FIELD(R_number2, Recipe, std::uint32_t, r.number2)
QORIN_RECORD_FIELD(R_number3, Recipe, std::uint32_t, r.number3)
QORIN_RECORD_FIELD(R_number4, Recipe, std::uint32_t, r.number4)
QORIN_RECORD_FIELD(R_number5, Recipe, std::uint32_t, r.number5)
QORIN_RECORD_FIELD(R_number6, Recipe, std::uint32_t, r.number6)
QORIN_RECORD_FIELD(R_number7, Recipe, std::uint32_t, r.number7)
QORIN_RECORD_FIELD(R_number8, Recipe, std::uint32_t, r.number8)
QORIN_RECORD_FIELD(R_number9, Recipe, std::uint32_t, r.number9)
QORIN_RECORD_FIELD(R_number10, Recipe, std::uint32_t, r.number10)
QORIN_RECORD_FIELD(R_flag1, Recipe, bool, r.flag1)
QORIN_RECORD_FIELD(R_flag2, Recipe, bool, r.flag2)
QORIN_RECORD_FIELD(R_flag3, Recipe, bool, r.flag3)
QORIN_RECORD_FIELD(R_flag4, Recipe, bool, r.flag4)
QORIN_RECORD_FIELD(R_amount1, Recipe, float, r.amount1)
QORIN_RECORD_FIELD(R_amount2, Recipe, float, r.amount2)
QORIN_RECORD_FIELD(R_entries1, Recipe, Buffer<RecipeIngredient>, r.entries1)
QORIN_RECORD_FIELD(R_entries2, Recipe, Buffer<RecipeIngredient>, r.entries2)
QORIN_RECORD_FIELD(R_ids1, Recipe, Buffer<std::uint32_t>, r.ids1)
QORIN_RECORD_FIELD(R_ids2, Recipe, Buffer<std::uint32_t>, r.ids2)
QORIN_RECORD_FIELD(R_byte1, Recipe, std::uint8_t, r.unsavedBytes[0])
QORIN_RECORD_FIELD(R_byte2, Recipe, std::uint8_t, r.unsavedBytes[1])
QORIN_RECORD_FIELD(R_intWord, Recipe, std::uint32_t, r.unsavedWords[0])
// The float word keeps the script's bits as they came.
QORIN_RECORD_FIELD(R_floatWord, Recipe, std::uint32_t, r.unsavedWords[1])

QORIN_RECORD_FIELD(I_text, RecipeIngredient, StringInfo, r.text)
QORIN_RECORD_FIELD(I_id, RecipeIngredient, std::uint32_t, r.id)
QORIN_RECORD_FIELD(I_total, RecipeIngredient, std::uint32_t, r.total)

QORIN_RECORD_FIELD(L_name, NamedLocation, StringInfo, r.name)
QORIN_RECORD_FIELD(L_word1, NamedLocation, std::uint32_t, r.word1)
QORIN_RECORD_FIELD(L_word2, NamedLocation, std::uint32_t, r.word2)
QORIN_RECORD_FIELD(L_flag1, NamedLocation, bool, r.flag1)
QORIN_RECORD_FIELD(L_flag2, NamedLocation, bool, r.flag2)
QORIN_RECORD_FIELD(L_position, NamedLocation, Position, r.position)
QORIN_RECORD_FIELD(L_word3, NamedLocation, std::uint32_t, r.word3)
QORIN_RECORD_FIELD(L_id1, NamedLocation, InstanceID, r.id1)
QORIN_RECORD_FIELD(L_id2, NamedLocation, InstanceID, r.id2)
QORIN_RECORD_FIELD(L_word4, NamedLocation, std::uint32_t, r.word4)

QORIN_RECORD_FIELD(Q_owner, ScriptQueryResult, InstanceID, r.owner)

QORIN_RECORD_FIELD(SG_groupId, SocialGroupRecord, InstanceID, r.groupId)
QORIN_RECORD_FIELD(SG_id1, SocialGroupRecord, InstanceID, r.ids[0])
QORIN_RECORD_FIELD(SG_id2, SocialGroupRecord, InstanceID, r.ids[1])
QORIN_RECORD_FIELD(SG_word1, SocialGroupRecord, std::uint32_t, r.words1[0])
QORIN_RECORD_FIELD(SG_word2, SocialGroupRecord, std::uint32_t, r.words1[1])
QORIN_RECORD_FIELD(SG_word3, SocialGroupRecord, std::uint32_t, r.words1[2])
QORIN_RECORD_FIELD(SG_flag1, SocialGroupRecord, bool, r.flags[0])
QORIN_RECORD_FIELD(SG_flag2, SocialGroupRecord, bool, r.flags[1])
QORIN_RECORD_FIELD(SG_word4, SocialGroupRecord, std::uint32_t, r.words2[0])
QORIN_RECORD_FIELD(SG_wordC, SocialGroupRecord, std::uint32_t, r.words2[1])
QORIN_RECORD_FIELD(SG_name, SocialGroupRecord, StringInfo, r.name)
QORIN_RECORD_FIELD(SG_text2, SocialGroupRecord, StringInfo, r.text2)

QORIN_RECORD_FIELD(M_memberId, SocialGroupMember, InstanceID, r.memberId)
QORIN_RECORD_FIELD(M_rank, SocialGroupMember, SocialGroupRank, r.rank)
QORIN_RECORD_FIELD(M_word1, SocialGroupMember, std::uint32_t, r.words[0])
QORIN_RECORD_FIELD(M_word2, SocialGroupMember, std::uint32_t, r.words[1])
QORIN_RECORD_FIELD(M_word3, SocialGroupMember, std::uint32_t, r.words[2])
QORIN_RECORD_FIELD(M_word4, SocialGroupMember, std::uint32_t, r.words[3])
QORIN_RECORD_FIELD(M_word5, SocialGroupMember, std::uint32_t, r.words[4])
QORIN_RECORD_FIELD(M_word6, SocialGroupMember, std::uint32_t, r.words[5])
QORIN_RECORD_FIELD(M_name, SocialGroupMember, StringInfo, r.name)
QORIN_RECORD_FIELD(M_flag1, SocialGroupMember, bool, r.flags[0])
QORIN_RECORD_FIELD(M_flag2, SocialGroupMember, bool, r.flags[1])
QORIN_RECORD_FIELD(M_flag3, SocialGroupMember, bool, r.flags[2])
QORIN_RECORD_FIELD(M_flag4, SocialGroupMember, bool, r.flags[3])
QORIN_RECORD_FIELD(M_groupWord, SocialGroupMember, std::uint32_t, r.groupWord)
QORIN_RECORD_FIELD(M_text1, SocialGroupMember, RefWString, r.text1)
QORIN_RECORD_FIELD(M_text2, SocialGroupMember, RefWString, r.text2)

QORIN_RECORD_FIELD(K_name, SocialGroupRank, StringInfo, r.name)
QORIN_RECORD_FIELD(K_word, SocialGroupRank, std::uint32_t, r.word)

QORIN_RECORD_FIELD(N_word1, ScriptRecord1935, std::uint32_t, r.word1)

QORIN_RECORD_FIELD(O_object, LinkedObjectRecord, InstanceID, r.object)
QORIN_RECORD_FIELD(O_word1, LinkedObjectRecord, std::uint32_t, r.word1)

QORIN_RECORD_FIELD(S_word1, ScriptRecord379, std::uint32_t, r.word1)
QORIN_RECORD_FIELD(S_word2, ScriptRecord379, std::uint32_t, r.word2)
QORIN_RECORD_FIELD(S_word3, ScriptRecord379, std::uint32_t, r.word3)
QORIN_RECORD_FIELD(S_word4, ScriptRecord379, std::uint32_t, r.word4)
QORIN_RECORD_FIELD(S_flag1, ScriptRecord379, bool, r.flag1)
QORIN_RECORD_FIELD(S_word5, ScriptRecord379, std::uint32_t, r.word5)
QORIN_RECORD_FIELD(S_flag2, ScriptRecord379, bool, r.flag2)
QORIN_RECORD_FIELD(S_flag3, ScriptRecord379, bool, r.flag3)
QORIN_RECORD_FIELD(S_word6, ScriptRecord379, std::uint32_t, r.word6)

// The point's first word is its block word (set through the shared block native); the three
// floats (kept as their bits) and the int follow it.
QORIN_RECORD_FIELD(FX_id, ScriptEffectRecord, std::uint32_t, r.id)
QORIN_RECORD_FIELD(FX_data, ScriptEffectRecord, std::uint32_t, r.second)
QORIN_RECORD_FIELD(FX_valid, ScriptEffectRecord, bool, r.valid)
QORIN_RECORD_FIELD(FX_curable, ScriptEffectRecord, bool, r.curable)
QORIN_RECORD_FIELD(FX_debuff, ScriptEffectRecord, bool, r.debuff)
QORIN_RECORD_FIELD(FX_name, ScriptEffectRecord, RefWString, r.name)
QORIN_RECORD_FIELD(FX_description, ScriptEffectRecord, RefWString, r.description)
QORIN_RECORD_FIELD(FX_icon, ScriptEffectRecord, std::uint32_t, r.icon)
QORIN_RECORD_FIELD(FX_category, ScriptEffectRecord, std::int32_t, r.category)
QORIN_RECORD_FIELD(FX_dispellable, ScriptEffectRecord, bool, r.dispellable)
QORIN_RECORD_FIELD(E_block, ScriptEntityPoint, std::uint32_t, r.words[0])
QORIN_RECORD_FIELD(E_a, ScriptEntityPoint, std::uint32_t, r.words[1])
QORIN_RECORD_FIELD(E_b, ScriptEntityPoint, std::uint32_t, r.words[2])
QORIN_RECORD_FIELD(E_c, ScriptEntityPoint, std::uint32_t, r.words[3])
// The point's one integer field is its kind word, the key the point cache files it under and the
// vital displays route it by; its five leading words are floats.
QORIN_RECORD_FIELD(E_kind, ScriptEntityPoint, std::uint32_t, r.last)
QORIN_RECORD_FIELD(E_id, ScriptEntityPoint, InstanceID, r.id)

QORIN_RECORD_FIELD(G_word1, GameRecord3346, std::uint32_t, r.word1)
QORIN_RECORD_FIELD(G_word2, GameRecord3346, std::uint32_t, r.word2)

QORIN_RECORD_FIELD(T_first, TwoTextRecord, StringInfo, r.first)
QORIN_RECORD_FIELD(T_second, TwoTextRecord, StringInfo, r.second)

#undef QORIN_RECORD_FIELD

// --- Operations of their own ----------------------------------------------------------------

// Name, item, required, available (and for an optional ingredient the critical chance bonus).
template <bool Optional> NativeStatus AppendIngredient(InterpCallContext* c)
{
    Recipe* r = Record<Recipe>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The name is resolved before the recipe is changed, so a call without a StringInfo in slot 2
    // adds nothing.
    const StringInfo* text = ResolveArgumentHandleAs<StringInfo>(c, 2, interp_natives::kStringInfoType);
    if (text == nullptr) return NativeStatus::Error;
    // Optional is a template constant, so each instantiation takes one fixed branch. The required
    // form reads slots 3 to 5 and its row counts five; the optional form also reads slot 6 and its
    // row counts six. Swapping the counts would let the optional form read a slot its row does not
    // claim.
    if (Optional) {
        r->AddOptionalIngredient(*text, InterpArgWord(c, 3), InterpArgWord(c, 4), InterpArgWord(c, 5),
                                 InterpArgWord(c, 6));
    } else {
        r->AddIngredient(*text, InterpArgWord(c, 3), InterpArgWord(c, 4), InterpArgWord(c, 5));
    }
    return ReturnFromNative(c);
}

// Takes the same five slots as a required ingredient: the recipe, a StringInfo and three words.
// What becomes of them is decided by the recipe's own method, and the script gets no value back.
NativeStatus SetIngredientPack(InterpCallContext* c)
{
    Recipe* r = Record<Recipe>(c);
    if (r == nullptr) return NativeStatus::Error;
    const StringInfo* text = ResolveArgumentHandleAs<StringInfo>(c, 2, interp_natives::kStringInfoType);
    if (text == nullptr) return NativeStatus::Error;
    r->SetIngredientPack(*text, InterpArgWord(c, 3), InterpArgWord(c, 4), InterpArgWord(c, 5));
    return ReturnFromNative(c);
}

// Takes nothing besides the recipe, so a script cannot choose a value here. The flag4 field also
// has a plain setter, row 0x01210027, which writes it without going through this method.
NativeStatus MarkFourthFlag(InterpCallContext* c)
{
    Recipe* r = Record<Recipe>(c);
    if (r == nullptr) return NativeStatus::Error;
    r->MarkFourthFlag();
    return ReturnFromNative(c);
}

// Key (id64), record object of value type 300: inserted unless the key is present.
NativeStatus InsertEntry(InterpCallContext* c)
{
    ScriptQueryResult* r = Record<ScriptQueryResult>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The key takes slots 2 and 3, which puts the entry object in slot 4 and makes the row count
    // four.
    const NamedLocation* entry = ResolveArgumentHandleAs<NamedLocation>(c, 4, kRecordType<NamedLocation>);
    if (entry == nullptr) return NativeStatus::Error;
    // The key comes from the arguments and not from the ids inside the entry, so the script has to
    // pass the one it wants. The answer tells it whether the entry went in: false means the key
    // was already taken.
    return ReturnBool(c, r->AddEntry(InterpArgBits64(c, 2), *entry));
}

// Adds or removes one id in the list of a query result. Both forms read the same three slots and
// return no value, so a script is not told if an added id was already there or a removed one was
// missing.
template <bool Add> NativeStatus ChangeIdList(InterpCallContext* c)
{
    ScriptQueryResult* r = Record<ScriptQueryResult>(c);
    if (r == nullptr) return NativeStatus::Error;
    const InstanceID id = InterpArgBits64(c, 2);
    // A plain if on a constant still compiles both branches in each instantiation, so both calls
    // have to stay valid even where one is not taken.
    if (Add) {
        r->ids.AddId(id);
    } else {
        r->ids.RemoveId(id);
    }
    return ReturnFromNative(c);
}

// A copy of the member in slot 2, kept under its own id unless that id is present.
NativeStatus AddGroupMember(InterpCallContext* c)
{
    SocialGroupRecord* r = Record<SocialGroupRecord>(c);
    if (r == nullptr) return NativeStatus::Error;
    const auto* member = ResolveArgumentHandleAs<SocialGroupMember>(c, 2, kRecordType<SocialGroupMember>);
    if (member == nullptr) return NativeStatus::Error;
    // The key is read from the member itself, so a script has to set the member's id, and the
    // other fields it wants kept, before this call. The group holds a copy, and later writes to
    // the script's object do not reach it. The answer is false when the group already has a member
    // with that id.
    return ReturnBool(c, r->AddMember(member->memberId, *member));
}

// Files the rank under its own rankId. Unlike AddGroupMember it gives no answer, so a script
// cannot tell from the call whether the group already had a rank with that id.
NativeStatus AddGroupRank(InterpCallContext* c)
{
    SocialGroupRecord* r = Record<SocialGroupRecord>(c);
    if (r == nullptr) return NativeStatus::Error;
    const auto* rank = ResolveArgumentHandleAs<SocialGroupRank>(c, 2, kRecordType<SocialGroupRank>);
    if (rank == nullptr) return NativeStatus::Error;
    r->SetRank(rank->rankId, *rank);
    return ReturnFromNative(c);
}

// Works like ChangeIdList but on a ScriptQuerySelection, whose own Choose and Unchoose do the
// work. Row 0x070A0003 is the adding form and 0x070A0004 the removing one.
template <bool Add> NativeStatus ChangeIdSet(InterpCallContext* c)
{
    ScriptQuerySelection* r = Record<ScriptQuerySelection>(c);
    if (r == nullptr) return NativeStatus::Error;
    const InstanceID id = InterpArgBits64(c, 2);
    if (Add) {
        r->Choose(id);
    } else {
        r->Unchoose(id);
    }
    return ReturnFromNative(c);
}

// --- The table ------------------------------------------------------------------------------

// Slots read: the record, then 1 for a word, float, flag or object, 2 for an id64.
constexpr NativeRow kRows[] = {
    // ProfessionInfo (0x0120)
    {0x01200002, &Checked<2, &SetText<P_title>>},
    {0x01200003, &Checked<1, &GetWord<P_number1>>},
    {0x01200004, &Checked<2, &SetWord<P_number1>>},
    {0x01200009, &Checked<1, &GetWord<P_value3>>},
    {0x0120000A, &Checked<2, &SetWord<P_value3>>},
    {0x01200010, &Checked<2, &SetWord<P_value6>>},
    {0x01200012, &Checked<2, &SetText<P_text2>>},
    {0x01200014, &Checked<2, &SetText<P_text3>>},
    {0x01200016, &Checked<1, &ClearList<P_records>>},
    {0x0120001A, &Checked<1, &GetWord<P_number2>>},
    {0x0120001B, &Checked<2, &SetWord<P_number2>>},
    {0x0120001C, &Checked<1, &GetWord<P_number4>>},
    {0x0120001D, &Checked<2, &SetWord<P_number4>>},
    {0x0120001E, &Checked<1, &GetWord<P_number3>>},
    {0x01200020, &Checked<1, &GetFlag<P_flag>>},
    {0x01200021, &Checked<2, &SetFlag<P_flag>>},
    // Recipe (0x0121)
    {0x01210004, &Checked<2, &SetText<R_text1>>},
    {0x01210005, &Checked<1, &GetWord<R_number1>>},
    {0x01210006, &Checked<2, &SetWord<R_number1>>},
    {0x01210007, &Checked<1, &GetWord<R_number2>>},
    {0x01210008, &Checked<2, &SetWord<R_number2>>},
    {0x01210009, &Checked<1, &GetWord<R_number3>>},
    {0x0121000A, &Checked<2, &SetWord<R_number3>>},
    {0x0121000B, &Checked<1, &GetFlag<R_flag1>>},
    {0x0121000C, &Checked<2, &SetFlag<R_flag1>>},
    {0x0121000F, &Checked<1, &GetWord<R_number5>>},
    {0x01210010, &Checked<2, &SetWord<R_number5>>},
    {0x01210011, &Checked<1, &GetWord<R_number6>>},
    {0x01210012, &Checked<2, &SetWord<R_number6>>},
    {0x01210013, &Checked<1, &GetWord<R_number7>>},
    {0x01210014, &Checked<2, &SetWord<R_number7>>},
    {0x01210015, &Checked<2, &SetWord<R_number4>>},
    {0x01210017, &Checked<2, &SetText<R_text3>>},
    {0x01210018, &Checked<1, &GetFlag<R_flag2>>},
    {0x01210019, &Checked<2, &SetFlag<R_flag2>>},
    {0x0121001B, &Checked<2, &SetText<R_text4>>},
    {0x0121001C, &Checked<1, &GetFlag<R_flag3>>},
    {0x0121001D, &Checked<2, &SetFlag<R_flag3>>},
    {0x0121001E, &Checked<1, &GetFloat<R_amount1>>},
    {0x0121001F, &Checked<2, &SetFloat<R_amount1>>},
    {0x01210020, &Checked<1, &GetFloat<R_amount2>>},
    {0x01210021, &Checked<2, &SetFloat<R_amount2>>},
    {0x01210024, &Checked<1, &GetWord<R_number8>>},
    {0x01210025, &Checked<2, &SetWord<R_number8>>},
    {0x01210026, &Checked<1, &GetFlag<R_flag4>>},
    {0x01210027, &Checked<2, &SetFlag<R_flag4>>},
    {0x01210029, &Checked<1, &CountList<R_entries2>>},
    {0x0121002A, &Checked<1, &ClearList<R_entries1>>},
    {0x0121002B, &Checked<1, &ClearList<R_entries2>>},
    {0x0121002C, &Checked<5, &AppendIngredient<false>>},
    {0x0121002D, &Checked<6, &AppendIngredient<true>>},
    {0x0121002E, &Checked<2, &SetWord<R_byte1>>},
    {0x0121002F, &Checked<2, &SetWord<R_floatWord>>},
    {0x01210031, &Checked<2, &SetWord<R_byte2>>},
    {0x01210032, &Checked<2, &SetWord<R_intWord>>},
    {0x01210033, &Checked<5, &SetIngredientPack>},
    {0x01210037, &Checked<2, &SetText<R_text2>>},
    {0x01210038, &Checked<1, &GetWord<R_number9>>},
    {0x01210039, &Checked<2, &SetWord<R_number9>>},
    {0x0121003A, &Checked<1, &GetWord<R_number10>>},
    {0x0121003B, &Checked<2, &SetWord<R_number10>>},
    {0x0121003C, &Checked<2, &AddUniqueWord<R_ids1>>},
    {0x0121003D, &Checked<2, &AddUniqueWord<R_ids2>>},
    {0x0121003E, &Checked<1, &MarkFourthFlag>},
    // RecipeIngredient (0x012B)
    {0x012B0002, &Checked<2, &SetText<I_text>>},
    {0x012B0003, &Checked<1, &GetWord<I_id>>},
    {0x012B0004, &Checked<2, &SetWord<I_id>>},
    {0x012B0006, &Checked<2, &SetWord<I_total>>},
    // NamedLocation (0x012C)
    {0x012C0001, &Checked<2, &SetText<L_name>>},
    {0x012C0002, &Checked<2, &SetWord<L_word1>>},
    {0x012C0005, &Checked<2, &SetPosition<L_position>>},
    {0x012C0006, &Checked<2, &SetWord<L_word3>>},
    {0x012C0007, &Checked<3, &SetId64<L_id1>>},
    {0x012C0008, &Checked<3, &SetId64<L_id2>>},
    {0x012C000B, &Checked<2, &SetFlag<L_flag1>>},
    {0x012C000C, &Checked<2, &SetFlag<L_flag2>>},
    {0x012C0011, &Checked<2, &SetWord<L_word4>>},
    {0x012C0003, &Checked<2, &SetWord<L_word2>>},
    // ScriptQueryResult (0x012D)
    {0x012D0001, &Checked<3, &SetId64<Q_owner>>},
    {0x012D0004, &Checked<3, &SetId64<Q_owner>>},
    {0x012D0002, &Checked<4, &InsertEntry>},
    {0x012D0005, &Checked<3, &ChangeIdList<true>>},
    {0x012D0006, &Checked<3, &ChangeIdList<false>>},
    // SocialGroupRecord (0x0169)
    {0x01690001, &Checked<3, &SetId64<SG_groupId>>},
    {0x01690004, &Checked<3, &SetId64<SG_id1>>},
    {0x01690005, &Checked<3, &SetId64<SG_id2>>},
    {0x01690006, &Checked<2, &SetWord<SG_word1>>},
    {0x01690007, &Checked<2, &SetWord<SG_word2>>},
    {0x01690008, &Checked<2, &SetWord<SG_word3>>},
    {0x01690009, &Checked<2, &SetFlag<SG_flag1>>},
    {0x0169000A, &Checked<2, &AddGroupMember>},
    {0x0169000B, &Checked<2, &AddGroupRank>},
    {0x01690002, &Checked<2, &SetText<SG_name>>},
    {0x01690003, &Checked<2, &SetText<SG_text2>>},
    {0x0169000F, &Checked<2, &SetWord<SG_word4>>},
    {0x01690010, &Checked<2, &SetFlag<SG_flag2>>},
    {0x01690011, &Checked<2, &SetWord<SG_word4>>},
    {0x0169000C, &Checked<2, &SetWord<SG_wordC>>},
    // SocialGroupMember (0x016A)
    {0x016A0001, &Checked<3, &SetId64<M_memberId>>},
    {0x016A0003, &Checked<2, &SetRecord<M_rank>>},
    {0x016A0004, &Checked<2, &SetWord<M_word1>>},
    {0x016A0005, &Checked<2, &SetWord<M_word2>>},
    {0x016A0006, &Checked<2, &SetWord<M_word3>>},
    {0x016A0007, &Checked<2, &SetWord<M_word4>>},
    {0x016A0008, &Checked<2, &SetFlag<M_flag1>>},
    {0x016A0009, &Checked<2, &SetFlag<M_flag2>>},
    {0x016A000A, &Checked<2, &SetFlag<M_flag3>>},
    {0x016A000B, &Checked<2, &SetWord<M_word5>>},
    {0x016A000C, &Checked<2, &SetWord<M_groupWord>>},
    {0x016A000E, &Checked<2, &SetFlag<M_flag4>>},
    {0x016A000F, &Checked<2, &SetString<M_text1>>},
    {0x016A0010, &Checked<2, &SetString<M_text2>>},
    {0x016A0002, &Checked<2, &SetText<M_name>>},
    {0x016A000D, &Checked<2, &SetWord<M_word6>>},
    // SocialGroupRank (0x016B)
    {0x016B0002, &Checked<2, &SetText<K_name>>},
    {0x016B0004, &Checked<2, &SetWord<K_word>>},
    {0x016B0001, &Checked<2, &SetWord<K_word>>},
    {0x016B0003, &Checked<2, &SetWord<K_word>>},
    // ScriptRecord379 (0x017B)
    {0x017B0003, &Checked<1, &GetWord<S_word1>>},
    {0x017B0005, &Checked<1, &GetWord<S_word2>>},
    {0x017B0007, &Checked<1, &GetWord<S_word3>>},
    {0x017B0009, &Checked<1, &GetWord<S_word4>>},
    {0x017B000A, &Checked<2, &SetWord<S_word4>>},
    {0x017B000B, &Checked<1, &GetFlag<S_flag1>>},
    {0x017B000C, &Checked<2, &SetFlag<S_flag1>>},
    {0x017B000D, &Checked<1, &GetWord<S_word5>>},
    {0x017B000F, &Checked<1, &GetFlag<S_flag2>>},
    {0x017B0010, &Checked<2, &SetFlag<S_flag2>>},
    {0x017B0011, &Checked<1, &GetFlag<S_flag3>>},
    {0x017B0012, &Checked<2, &SetFlag<S_flag3>>},
    {0x017B0004, &Checked<2, &SetWord<S_word1>>},
    {0x017B0006, &Checked<2, &SetWord<S_word2>>},
    {0x017B0008, &Checked<2, &SetWord<S_word3>>},
    {0x017B000E, &Checked<2, &SetWord<S_word5>>},
    {0x017B0013, &Checked<1, &GetWord<S_word6>>},
    {0x017B0014, &Checked<2, &SetWord<S_word6>>},
    // ScriptEntityPoint (0x0182)
    {0x01820004, &Checked<2, &SetWord<E_kind>>},
    {0x01820005, &Checked<2, &SetWord<E_a>>},
    {0x01820007, &Checked<2, &SetWord<E_c>>},
    {0x0182000C, &Checked<1, &GetFloatBits<E_a>>},
    {0x0182000D, &Checked<1, &GetFloatBits<E_b>>},
    {0x0182000E, &Checked<1, &GetFloatBits<E_c>>},
    {0x01820001, &Checked<2, &SetWord<E_block>>},
    {0x01820002, &Checked<2, &SetWord<E_a>>},
    {0x01820006, &Checked<2, &SetWord<E_c>>},
    {0x01820008, &Checked<1, &GetFloatBits<E_block>>},
    {0x01820009, &Checked<1, &GetFloatBits<E_a>>},
    {0x01820003, &Checked<3, &SetId64<E_id>>},
    {0x0182000A, &Checked<1, &GetId64<E_id>>},
    // ScriptRecord1935 (0x078F)
    {0x078F0009, &Checked<1, &GetWord<N_word1>>},
    {0x078F000A, &Checked<2, &SetWord<N_word1>>},
    // LinkedObjectRecord (0x095D)
    {0x095D0001, &Checked<3, &SetId64<O_object>>},
    {0x095D0002, &Checked<2, &SetWord<O_word1>>},
    // ScriptQuerySelection (0x070A)
    {0x070A0003, &Checked<3, &ChangeIdSet<true>>},
    {0x070A0004, &Checked<3, &ChangeIdSet<false>>},
    // GameRecord3346 (0x0D12)
    {0x0D120001, &Checked<1, &GetWord<G_word1>>},
    {0x0D120003, &Checked<1, &GetWord<G_word2>>},
    // TwoTextRecord (0x0E21)
    {0x0E210001, &Checked<2, &SetText<T_first>>},
    {0x0E210002, &Checked<2, &SetText<T_second>>},
    // ScriptEffectRecord (0x0FDF)
    {0x0FDF0001, &Checked<2, &SetWord<FX_id>>},
    {0x0FDF0002, &Checked<2, &SetWord<FX_data>>},
    {0x0FDF0003, &Checked<2, &SetFlag<FX_valid>>},
    {0x0FDF0004, &Checked<2, &SetFlag<FX_curable>>},
    {0x0FDF0005, &Checked<2, &SetFlag<FX_debuff>>},
    {0x0FDF0006, &Checked<2, &SetString<FX_name>>},
    {0x0FDF0007, &Checked<2, &SetString<FX_description>>},
    {0x0FDF0008, &Checked<2, &SetWord<FX_icon>>},
    {0x0FDF0009, &Checked<2, &SetWord<FX_category>>},
    {0x0FDF000A, &Checked<2, &SetFlag<FX_dispellable>>},
    {0x0FDF000B, &Checked<1, &GetWord<FX_id>>},
    {0x0FDF000C, &Checked<1, &GetFlag<FX_valid>>},
};

} // namespace game_record_accessors

// The rows have static storage, so the span stays valid for the life of the program. More than one
// id may lead to the same handler: 0x012D0001 and 0x012D0004 both set the owner of a query result,
// so a row is identified by its id and not by its handler. Rows are not sorted either; 0x012C0003
// comes after 0x012C0011.
std::span<const interp_natives::NativeRow> GameRecordAccessorNativeRows()
{
    return game_record_accessors::kRows;
}

// Offers each row to the registry and returns how many were turned down, so 0 means the whole
// table was taken. The entity info, enumeration and info block tables have row functions of their
// own, which this one does not call.
std::uint32_t RegisterGameRecordAccessorNatives()
{
    std::uint32_t refused = 0;
    for (const interp_natives::NativeRow& row : GameRecordAccessorNativeRows()) {
        // A true answer adds 0 and a false one adds 1. The loop goes on after a refusal, so one id
        // that is turned down does not keep the rows after it from being offered; with two
        // refusals the result is 2.
        refused += ContributeGameNative(row.id, row.handler) ? 0 : 1;
    }
    return refused;
}
