/*
 * Connects interpreter calls to StringInfo objects and to the name filter. The table at the end
 * pairs native ids with handlers; most handlers are a small body plugged into a template that
 * finds the object in slot 1, stops with an error status when it does not resolve, runs the body
 * and sends the result back. Arguments are addressed by slot, and a 64-bit value fills two slots,
 * which moves the later ones up by one. Handles and strings are resolved before the body runs, so
 * a call ending in the error status has not modified the StringInfo.
 */
#include "engine/shared/interp/natives/text/StringInfoNatives.h"

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/db/DataIDSetSink.h"

namespace interp_natives {

namespace {

// The id and the C++ type must stay paired: ResolveArgumentHandleAs is given both, and
// AppendEntryValues writes through the WordBuffer pointer it gets back.
inline constexpr std::uint32_t kWordBufferType = 17;

// Null when slot 1 does not resolve to a StringInfo, so callers test the pointer before using it.
StringInfo* ThisInfo(InterpCallContext* c) { return ResolveArgumentHandleAs<StringInfo>(c, 1, kStringInfoType); }

// Runs Body on the StringInfo of "this"; status 3 when it does not resolve.
template <void (*Body)(InterpCallContext*, StringInfo&)> NativeStatus InfoSetter(InterpCallContext* c)
{
    StringInfo* info = ThisInfo(c);
    if (info == nullptr) return NativeStatus::Error;
    Body(c, *info);
    return ReturnFromNative(c);
}

// Test is a template argument, so each instantiation is a separate plain function that fits a
// table row without captured state.
template <bool (*Test)(const StringInfo&)> NativeStatus InfoTest(InterpCallContext* c)
{
    const StringInfo* info = ThisInfo(c);
    if (info == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Test(*info));
}

// Same shape as InfoTest, for bodies that build a text. A rendering that fails reaches the script
// as an empty string, not as an error status.
template <RefWString (*Text)(const StringInfo&)> NativeStatus InfoText(InterpCallContext* c)
{
    const StringInfo* info = ThisInfo(c);
    if (info == nullptr) return NativeStatus::Error;
    return ReturnNewString(c, Text(*info));
}

void SetTableStringVariable(InterpCallContext* c, StringInfo& info)
{
    info.SetTokenTableVariable(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4));
}
// Takes the same two value slots as SetUIntVariable; only the reading differs. With all 64 bits
// set this one passes -1, the unsigned one 18446744073709551615.
void SetIntVariable(InterpCallContext* c, StringInfo& info) { info.SetIntVariable(InterpArgWord(c, 2), InterpArgInt64(c, 3)); }
void SetTaggedIntVariable(InterpCallContext* c, StringInfo& info)
{
    // The 64-bit value fills slots 3 and 4, so the next argument is in slot 5, not 4.
    info.SetTaggedIntVariable(InterpArgWord(c, 2), InterpArgInt64(c, 3), InterpArgShort(c, 5), InterpArgWord(c, 6));
}
void SetUIntVariable(InterpCallContext* c, StringInfo& info) { info.SetUIntVariable(InterpArgWord(c, 2), InterpArgBits64(c, 3)); }
void SetTaggedNumberVariable(InterpCallContext* c, StringInfo& info)
{
    info.SetTaggedNumberVariable(InterpArgWord(c, 2), InterpArgBits64(c, 3), InterpArgShort(c, 5), InterpArgWord(c, 6));
}
void SetFloatVariable(InterpCallContext* c, StringInfo& info)
{
    // The cast keeps the low 16 bits of slot 5, so an argument of 65537 arrives as 1.
    info.SetFloatVariable(InterpArgWord(c, 2), InterpArgDouble(c, 3), static_cast<std::uint16_t>(InterpArgWord(c, 5)));
}
void SetTaggedFloatVariable(InterpCallContext* c, StringInfo& info)
{
    info.SetTaggedFloatVariable(InterpArgWord(c, 2), InterpArgDouble(c, 3), static_cast<std::uint16_t>(InterpArgWord(c, 5)),
                                InterpArgShort(c, 6), InterpArgWord(c, 7));
}
void SetToken(InterpCallContext* c, StringInfo& info) { info.SetToken(InterpArgWord(c, 2)); }
void SetTable(InterpCallContext* c, StringInfo& info) { info.SetTable(InterpArgWord(c, 2)); }
void SetTokenAndTable(InterpCallContext* c, StringInfo& info) { info.SetTokenAndTable(InterpArgWord(c, 2), InterpArgWord(c, 3)); }
void SetTokenAndTableID(InterpCallContext* c, StringInfo& info)
{
    info.SetTokenAndTableID(InterpArgWord(c, 2), InterpArgWord(c, 3));
}
// The context goes unused; the parameter is there because InfoSetter calls every body with the
// same signature.
void ClearInfo(InterpCallContext*, StringInfo& info) { info.ClearVariables(); }
// Slot 2 is read as an on/off flag, unlike AddGrammarTags, which takes a text of letters.
void SetGrammarTags(InterpCallContext* c, StringInfo& info) { info.MakePersonName(InterpArgBool(c, 2)); }
void SetEnumTextVariable(InterpCallContext* c, StringInfo& info)
{
    info.SetEnumVariable(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4));
}

// Natives whose second argument is a string.
template <void (*Body)(StringInfo&, const RefWString&)> NativeStatus InfoWithString(InterpCallContext* c)
{
    StringInfo* info = ThisInfo(c);
    const RefWString* text = ResolveStringArg(c, 2);
    // A string that does not resolve is an error, while an empty string is a valid argument and
    // reaches the body.
    if (info == nullptr || text == nullptr) return NativeStatus::Error;
    Body(*info, *text);
    return ReturnFromNative(c);
}
// Two native ids, 0x00C70012 and 0x00C70013, share this body, so a change here alters both.
void SetLiteral(StringInfo& info, const RefWString& text) { info.SetRawLiteral(text); }
void AddGrammarTags(StringInfo& info, const RefWString& letters) { info.MergeNameFlags(letters); }

// Written out in full because InfoWithString expects its string in slot 2, and here slot 2 holds
// the word that selects the variable and the string follows in slot 3.
NativeStatus SetStringVariable(InterpCallContext* c)
{
    StringInfo* info = ThisInfo(c);
    const RefWString* text = ResolveStringArg(c, 3);
    if (info == nullptr || text == nullptr) return NativeStatus::Error;
    info->SetStringVariable(InterpArgWord(c, 2), *text);
    return ReturnFromNative(c);
}

NativeStatus SetVariableStringInfo(InterpCallContext* c)
{
    StringInfo* info = ThisInfo(c);
    // The value must itself be a StringInfo; a handle to an object of another type ends the call
    // with the error status.
    const StringInfo* value = ResolveArgumentHandleAs<StringInfo>(c, 3, kStringInfoType);
    if (info == nullptr || value == nullptr) return NativeStatus::Error;
    const StringInfo copy(*value); // the value may be this StringInfo itself
    info->SetVariableStringInfo(InterpArgWord(c, 2), copy);
    return ReturnFromNative(c);
}

// The handle in HandleSlot must name some object; it is not used further.
template <std::uint32_t HandleSlot, bool StoreToken> NativeStatus CheckedHandleOnly(InterpCallContext* c)
{
    StringInfo* info = ThisInfo(c);
    if (info == nullptr || ResolveArgumentHandle(c, HandleSlot) == nullptr) return NativeStatus::Error;
    // Reached only once the handle has resolved, so a bad handle in slot 3 also keeps the token in
    // slot 2 from being stored.
    if constexpr (StoreToken) info->SetToken(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// On failure a fresh empty text is returned instead of the local one, so anything GetText wrote
// before giving up is dropped.
RefWString RenderedText(const StringInfo& info, bool keepTags)
{
    RefWString text;
    if (!info.GetText(text, keepTags)) return RefWString();
    return text;
}
RefWString TextWithoutTags(const StringInfo& info) { return RenderedText(info, false); }
RefWString TextWithTags(const StringInfo& info) { return RenderedText(info, true); }
RefWString DebugText(const StringInfo& info)
{
    RefWString text;
    info.GetDebugText(text, true);
    return text;
}

// Unlike the natives built on TextWithoutTags, this one tells the script whether rendering worked:
// an empty target with true is an empty text, with false a failure.
NativeStatus RenderInto(InterpCallContext* c)
{
    const StringInfo* info = ThisInfo(c);
    RefWString* target = ResolveStringArg(c, 2);
    if (info == nullptr || target == nullptr) return NativeStatus::Error;
    // Rendering goes to a local text, so the script's string is assigned once, with the finished
    // text or with an empty one, and does not keep its old content on failure.
    RefWString text;
    const bool ok = info->GetText(text, false);
    *target = ok ? text : RefWString();
    return ReturnBool(c, ok);
}

NativeStatus GetLiteralText(InterpCallContext* c)
{
    const StringInfo* info = ThisInfo(c);
    if (info == nullptr) return NativeStatus::Error;
    // Starts empty, so the script gets an empty string if GetLiteralText writes nothing. A false
    // flag in slot 2 skips that call and hands over the stored literal as it is.
    RefWString text;
    if (InterpArgBool(c, 2)) {
        info->GetLiteralText(text, true);
    } else {
        text = info->GetRawLiteral();
    }
    return ReturnNewString(c, text);
}

bool IsLiteral(const StringInfo& info) { return info.IsLiteral(); }
bool HasToken(const StringInfo& info) { return info.GetToken() != 0; }
// The marker for no table is kInvalidDID, whereas a missing token is 0, so the two tests compare
// with different values.
bool HasTable(const StringInfo& info) { return info.GetTable() != kInvalidDID; }
// Both parts are needed: a token of 5 with a table of kInvalidDID answers false.
bool HasTokenAndTable(const StringInfo& info) { return HasToken(info) && HasTable(info); }
bool Resolves(const StringInfo& info) { return info.Resolve(true, false); }
bool IsEmptyInfo(const StringInfo& info) { return info.IsEmpty(); }
bool EntryFlag(const StringInfo& info) { return info.GetEntryFlag(); }

// One body serves both comparisons: for two equal objects the inner test is true, so Equal = true
// returns true and Equal = false returns false.
template <bool Equal> NativeStatus CompareInfos(InterpCallContext* c)
{
    const StringInfo* info = ThisInfo(c);
    const StringInfo* other = ResolveArgumentHandleAs<StringInfo>(c, 2, kStringInfoType);
    if (info == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, (*info == *other) == Equal);
}

NativeStatus CollectDataIDs(InterpCallContext* c)
{
    const StringInfo* info = ThisInfo(c);
    DataIDSet* set = ResolveArgumentHandleAs<DataIDSet>(c, 2, kDataIDSetType);
    if (info == nullptr || set == nullptr) return NativeStatus::Error;
    // The sink wraps the script's set for the length of this call, so GatherDependencies works on
    // the sink and needs no knowledge of script containers.
    DataIDSetSink sink(*set);
    info->GatherDependencies(sink);
    return ReturnFromNative(c);
}

NativeStatus AppendEntryValues(InterpCallContext* c)
{
    const StringInfo* info = ThisInfo(c);
    WordBuffer* array = ResolveArgumentHandleAs<WordBuffer>(c, 2, kWordBufferType);
    if (info == nullptr || array == nullptr) return NativeStatus::Error;
    // The buffer's own storage is passed, so the values land directly in the script's array;
    // nothing is cleared here beforehand.
    info->GetVariableHashes(array->values);
    return ReturnFromNative(c);
}

NativeStatus EntryListContains(InterpCallContext* c)
{
    const StringInfo* info = ThisInfo(c);
    if (info == nullptr) return NativeStatus::Error;
    return ReturnBool(c, info->HasVariable(InterpArgWord(c, 2)));
}

NativeStatus TableDataID(InterpCallContext* c)
{
    const StringInfo* info = ThisInfo(c);
    if (info == nullptr) return NativeStatus::Error;
    // Scripts get the id as a signed number with the same 32 bits, so 0x80000001 shows as
    // -2147483647. Without a table the answer is kInvalidDID in that form.
    return ReturnInt(c, static_cast<std::int32_t>(info->GetTable()));
}

// Class 201: "this" is the text to check, the matched word goes into the second string.
NativeStatus CheckNameText(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    RefWString* matched = ResolveStringArg(c, 3);
    if (text == nullptr || matched == nullptr) return NativeStatus::Error;
    // The script may pass one string as both the text and the output. The check reads this copy,
    // so writing the matched word cannot change the text under test.
    const RefWString checked = *text;
    const std::int32_t result = NameFilterSystem::CheckTabooName(checked, InterpArgWord(c, 2), *matched, InterpArgWord(c, 4));
    return ReturnInt(c, result);
}

// The upper 16 bits of an id are the class and the lower 16 the native's number: 0x00C70010 is
// class 199, native 16. The number given to Checked is the highest slot the handler uses;
// SetTaggedFloatVariable has 7, since its double covers slots 3 and 4. Both must change together
// when a handler gains an argument.
constexpr NativeRow kStringInfoRows[] = {
    {0x00C70001, &Checked<4, &InfoSetter<&SetTableStringVariable>>},
    {0x00C70002, &Checked<3, &SetStringVariable>},
    {0x00C70003, &Checked<4, &InfoSetter<&SetIntVariable>>},
    {0x00C70004, &Checked<6, &InfoSetter<&SetTaggedIntVariable>>},
    {0x00C70005, &Checked<4, &InfoSetter<&SetUIntVariable>>},
    {0x00C70006, &Checked<6, &InfoSetter<&SetTaggedNumberVariable>>},
    {0x00C70007, &Checked<5, &InfoSetter<&SetFloatVariable>>},
    {0x00C70008, &Checked<7, &InfoSetter<&SetTaggedFloatVariable>>},
    {0x00C70009, &Checked<3, &SetVariableStringInfo>},
    {0x00C7000A, &Checked<2, &InfoSetter<&SetToken>>},
    {0x00C7000B, &Checked<2, &InfoSetter<&SetTable>>},
    {0x00C7000C, &Checked<3, &InfoSetter<&SetTokenAndTable>>},
    {0x00C7000D, &Checked<2, &CheckedHandleOnly<2, false>>},
    {0x00C7000E, &Checked<3, &CheckedHandleOnly<3, true>>},
    {0x00C7000F, &Checked<3, &InfoSetter<&SetTokenAndTableID>>},
    {0x00C70010, &Checked<1, &InfoText<&TextWithoutTags>>},
    {0x00C70011, &Checked<2, &RenderInto>},
    {0x00C70012, &Checked<2, &InfoWithString<&SetLiteral>>},
    {0x00C70013, &Checked<2, &InfoWithString<&SetLiteral>>},
    {0x00C70014, &Checked<2, &GetLiteralText>},
    {0x00C70015, &Checked<1, &InfoTest<&IsLiteral>>},
    {0x00C70016, &Checked<1, &InfoTest<&HasToken>>},
    {0x00C70017, &Checked<1, &InfoTest<&HasTable>>},
    {0x00C70018, &Checked<1, &InfoTest<&HasTokenAndTable>>},
    {0x00C70019, &Checked<1, &InfoTest<&Resolves>>},
    {0x00C7001A, &Checked<1, &InfoTest<&IsEmptyInfo>>},
    {0x00C7001B, &Checked<1, &InfoText<&DebugText>>},
    {0x00C7001C, &Checked<1, &InfoSetter<&ClearInfo>>},
    {0x00C7001D, &Checked<2, &CompareInfos<true>>},
    {0x00C7001E, &Checked<2, &CompareInfos<false>>},
    {0x00C7001F, &Checked<2, &CollectDataIDs>},
    {0x00C70020, &Checked<2, &AppendEntryValues>},
    {0x00C70021, &Checked<1, &InfoText<&TextWithTags>>},
    {0x00C70022, &Checked<2, &InfoSetter<&SetGrammarTags>>},
    {0x00C70023, &Checked<2, &InfoWithString<&AddGrammarTags>>},
    {0x00C70025, &Checked<1, &TableDataID>},
    {0x00C7002A, &Checked<1, &InfoTest<&EntryFlag>>},
    {0x00C7002B, &Checked<2, &EntryListContains>},
    {0x00C7002C, &Checked<4, &InfoSetter<&SetEnumTextVariable>>},
    {0x00C90001, &Checked<4, &CheckNameText>},
};

} // namespace

// The span points into a constant table with static lifetime, so it stays valid after the call.
std::span<const NativeRow> StringInfoNativeRows() { return kStringInfoRows; }

} // namespace interp_natives
