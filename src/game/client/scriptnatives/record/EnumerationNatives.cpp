// The enumeration iterator (class 2760), the query parameter list (4067), the located record
// (3461) and the sample list (3911).
#include "game/client/records/EnumValueIterator.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptRecord3461.h"
#include "game/client/records/text/ScriptTextRecords.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "game/client/scriptnatives/record/RecordMemberNatives.h"

// Gives scripts four small record classes: an enumeration iterator, a parameter list that becomes
// query text, a record with a position, and a list of samples. Each handler written out here
// resolves slot 1 against its class's type id and returns an error if that fails, then works on
// the object. For the iterator, LoadMapper starts a walk, after which a script tests for the end,
// reads the value or its mask, and advances. Plain fields of the located record use the shared
// member templates instead.
template <> inline constexpr std::uint32_t record_members::kRecordValueType<ScriptRecord3461> = 3461;

namespace game_enumeration_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;
using namespace record_members;

// These ids are also the upper halves of the row ids below: 2760 is 0x0AC8, 4067 is 0x0FE3, 3461
// is 0x0D85 and 3911 is 0x0F47.
constexpr std::uint32_t kIteratorType = 2760;
constexpr std::uint32_t kQueryListType = 4067;
constexpr std::uint32_t kLocatedType = 3461;
constexpr std::uint32_t kSampleListType = 3911;

EnumValueIterator* Iterator(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<EnumValueIterator>(c, 1, kIteratorType);
}

NativeStatus LoadMapper(InterpCallContext* c)
{
    EnumValueIterator* it = Iterator(c);
    if (it == nullptr) return NativeStatus::Error;
    it->Init(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// One body serves both questions. At the end the true form answers true and the false form answers
// false; before the end the answers swap, so a script can loop on the false form directly.
template <bool kAtEnd> NativeStatus IsAtEnd(InterpCallContext* c)
{
    EnumValueIterator* it = Iterator(c);
    if (it == nullptr) return NativeStatus::Error;
    return ReturnBool(c, it->IsAtEnd() == kAtEnd);
}

// Moves the iterator and returns no value, so a script learns whether another value exists by
// asking IsAtEnd afterwards.
NativeStatus Advance(InterpCallContext* c)
{
    EnumValueIterator* it = Iterator(c);
    if (it == nullptr) return NativeStatus::Error;
    it->Next();
    return ReturnFromNative(c);
}

NativeStatus CurrentValue(InterpCallContext* c)
{
    EnumValueIterator* it = Iterator(c);
    if (it == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(it->Value()));
}

NativeStatus CurrentBit(InterpCallContext* c)
{
    EnumValueIterator* it = Iterator(c);
    if (it == nullptr) return NativeStatus::Error;
    // ValueAsMask is static and gets just the value, so it works without the iterator's state.
    return ReturnInt(c, static_cast<std::int32_t>(EnumValueIterator::ValueAsMask(it->Value())));
}

WebLinkParameters* QueryList(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<WebLinkParameters>(c, 1, kQueryListType);
}

NativeStatus AddParameter(InterpCallContext* c)
{
    WebLinkParameters* list = QueryList(c);
    // Slot 3 is resolved only when the list was, so a null value stands for either failure and the
    // list is not touched.
    const RefWString* value = list != nullptr ? interp_natives::ResolveStringArg(c, 3) : nullptr;
    if (value == nullptr) return NativeStatus::Error;
    list->AddParameter(InterpArgWord(c, 2), *value);
    return ReturnFromNative(c);
}

NativeStatus QueryText(InterpCallContext* c)
{
    WebLinkParameters* list = QueryList(c);
    if (list == nullptr) return NativeStatus::Error;
    // This handler does not itself empty the list, so a script may add more parameters and ask
    // again.
    return interp_natives::ReturnNewString(c, list->BuildQuery());
}

ScriptRecord3461* Located(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<ScriptRecord3461>(c, 1, kLocatedType);
}

NativeStatus SetSecondId(InterpCallContext* c)
{
    ScriptRecord3461* r = Located(c);
    if (r == nullptr) return NativeStatus::Error;
    r->SetSecondId(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

NativeStatus GetSecondId(InterpCallContext* c)
{
    ScriptRecord3461* r = Located(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(r->GetSecondId()));
}

NativeStatus HasWord4(InterpCallContext* c)
{
    ScriptRecord3461* r = Located(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->HasWord4());
}

NativeStatus CopyPositionOut(InterpCallContext* c)
{
    ScriptRecord3461* r = Located(c);
    // The result goes into a Position object the script already holds in slot 2 instead of a new
    // one; the target is resolved before anything is written.
    Position* target = r != nullptr ? ResolveArgumentHandleAs<Position>(c, 2, interp_natives::kPositionType) : nullptr;
    if (target == nullptr) return NativeStatus::Error;
    *target = r->position;
    return ReturnFromNative(c);
}

NativeStatus HasValidCell(InterpCallContext* c)
{
    ScriptRecord3461* r = Located(c);
    if (r == nullptr) return NativeStatus::Error;
    // The qualified name picks the CellLocation check, so the answer is about the cell part of the
    // position even if Position has an IsValid of its own.
    return ReturnBool(c, r->position.CellLocation::IsValid());
}

// id (two slots), a, b, time (two slots).
NativeStatus AppendSample(InterpCallContext* c)
{
    auto* list = ResolveArgumentHandleAs<ScriptRecord3911>(c, 1, kSampleListType);
    if (list == nullptr) return NativeStatus::Error;
    // The id fills slots 2 and 3, the floats 4 and 5 and the double 6 and 7, which with the
    // receiver makes the 7 in this handler's row.
    list->Append(InterpArgBits64(c, 2), InterpArgFloat(c, 4), InterpArgFloat(c, 5), InterpArgDouble(c, 6));
    return ReturnFromNative(c);
}

NativeStatus CountSamples(InterpCallContext* c)
{
    auto* list = ResolveArgumentHandleAs<ScriptRecord3911>(c, 1, kSampleListType);
    if (list == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(list->entries.Count()));
}

// The rows are not in id order (0x0D850002 stands before 0x0D850001), so code that searches them
// cannot assume a sorted table.
constexpr NativeRow kRows[] = {
    {0x0AC80001, &Checked<2, &LoadMapper>},
    {0x0AC80002, &Checked<1, &IsAtEnd<true>>},
    {0x0AC80003, &Checked<1, &IsAtEnd<false>>},
    {0x0AC80004, &Checked<1, &Advance>},
    {0x0AC80005, &Checked<1, &CurrentValue>},
    {0x0AC80006, &Checked<1, &CurrentBit>},
    {0x0FE30001, &Checked<1, &QueryText>},
    {0x0FE30002, &Checked<3, &AddParameter>},
    {0x0D850002, &Checked<1, &GetWordOf<&ScriptRecord3461::word4>>},
    {0x0D850001, &Checked<2, &SetWordOf<&ScriptRecord3461::word4>>},
    {0x0D850006, &Checked<2, &SetWordOf<&ScriptRecord3461::firstId>>},
    {0x0D850007, &Checked<1, &GetWordOf<&ScriptRecord3461::firstId>>},
    {0x0D850008, &Checked<2, &SetWordOf<&ScriptRecord3461::word3>>},
    {0x0D850009, &Checked<1, &GetWordOf<&ScriptRecord3461::word3>>},
    {0x0D85000A, &Checked<1, &HasWord4>},
    {0x0D85000B, &Checked<2, &SetSecondId>},
    {0x0D85000C, &Checked<1, &GetSecondId>},
    {0x0D85000E, &Checked<2, &SetFlagOf<&ScriptRecord3461::flag>>},
    {0x0D85000F, &Checked<1, &GetFlagOf<&ScriptRecord3461::flag>>},
    {0x0D850010, &Checked<3, &SetId64Of<&ScriptRecord3461::objectId>>},
    {0x0D850011, &Checked<1, &GetId64Of<&ScriptRecord3461::objectId>>},
    {0x0D850012, &Checked<2, &SetPositionOf<&ScriptRecord3461::position>>},
    {0x0D850013, &Checked<1, &GetPositionOf<&ScriptRecord3461::position>>},
    {0x0D850014, &Checked<2, &CopyPositionOut>},
    {0x0D850015, &Checked<1, &HasValidCell>},
    {0x0F470001, &Checked<7, &AppendSample>},
    {0x0F470002, &Checked<1, &CountSamples>},
};

} // namespace game_enumeration_natives

std::span<const interp_natives::NativeRow> GameEnumerationNativeRows()
{
    return game_enumeration_natives::kRows;
}
