/*
 * Connects native ids to functions that report a script's message or work on two program-wide
 * category sets. A message row resolves the text in slot 1, converts it to a narrow line and
 * passes it to the reporting function fixed as a template argument. A category row tests the
 * script's set against a global one, replaces the global one, or hands the script a new object
 * made from it. Both sets are reached only through their two accessor functions.
 */
#include "engine/shared/interp/natives/text/ScriptDiagnosticsNatives.h"

#include "core/log/Diagnostic.h"

namespace interp_natives {

namespace {

BitSet* ThisSet(InterpCallContext* c) { return ResolveArgumentHandleAs<BitSet>(c, 1, kBitSetType); }

// Bit 1 lets everything through; otherwise every category this set names must be on.
NativeStatus FirstSetAllows(InterpCallContext* c)
{
    const BitSet* set = ThisSet(c);
    if (set == nullptr) return NativeStatus::Error;
    return ReturnBool(c, set->Test(1) || BitSet::IsSubsetOf(*set, FirstDiagnosticCategorySet()));
}

// Unlike the first set's test, no bit overrides the result here: bit 1 is checked like the other
// categories.
NativeStatus SecondSetAllows(InterpCallContext* c)
{
    const BitSet* set = ThisSet(c);
    if (set == nullptr) return NativeStatus::Error;
    return ReturnBool(c, BitSet::IsSubsetOf(*set, SecondDiagnosticCategorySet()));
}

template <BitSet& (*Global)()> NativeStatus SetGlobal(InterpCallContext* c)
{
    const BitSet* set = ThisSet(c);
    if (set == nullptr) return NativeStatus::Error;
    // The whole set is replaced, not merged, so categories missing from the script's set are
    // switched off.
    Global() = *set;
    return ReturnFromNative(c);
}

// Reads no argument, which is why its rows go without the Checked wrapper. A null handle from the
// object creation is turned into an error.
template <BitSet& (*Global)()> NativeStatus CopyGlobal(InterpCallContext* c)
{
    const ScriptHandle handle = NewValueObject(kBitSetType, &Global());
    return handle == kNullScriptHandle ? NativeStatus::Error : ReturnHandle(c, handle);
}

using Reporter = void (*)(const char* text);

// Reports the message of "this" (an InterpString) through Report, with a final newline.
template <Reporter Report> NativeStatus ReportMessage(InterpCallContext* c)
{
    const RefWString* message = ResolveStringArg(c, 1);
    if (message == nullptr) return NativeStatus::Error;
    const RefWString held = *message; // one reference for the duration of the call
    // The converted line stays in a named local so that the pointer given to Report is valid until
    // Report returns.
    const RefString text = RefString::FromWideAnsiLine(held.CStr());
    Report(text.CStr());
    return ReturnFromNative(c);
}

// The members that only convert the message (or build a location nobody reads).
void ReportNothing(const char*) {}

// Binds the output number at compile time, which gives the function the one-parameter shape that
// Reporter demands.
template <int Output> void ReportOutput(const char* text) { ReportScriptOutput(Output, text); }

constexpr NativeRow kDiagnosticsRows[] = {
    {0x00DE0001, &Checked<1, &FirstSetAllows>},
    {0x00DE0002, &Checked<1, &SecondSetAllows>},
    {0x00DE0005, &Checked<1, &SetGlobal<&FirstDiagnosticCategorySet>>},
    {0x00DE0006, &Checked<1, &SetGlobal<&SecondDiagnosticCategorySet>>},
    {0x00DE0009, &CopyGlobal<&FirstDiagnosticCategorySet>},
    {0x00DE000A, &CopyGlobal<&SecondDiagnosticCategorySet>},
    {0x00DE000B, &Checked<1, &ReportMessage<&ReportNothing>>},
    {0x00DE000C, &Checked<1, &ReportMessage<&ReportOutput<0>>>},
    {0x00DE000D, &Checked<1, &ReportMessage<&ReportNothing>>},
    {0x00DE000E, &Checked<1, &ReportMessage<&ReportOutput<1>>>},
    {0x00DE000F, &Checked<1, &ReportMessage<&ReportOutput<2>>>},
    {0x00DE0010, &Checked<1, &ReportMessage<&ReportOutput<3>>>},
    {0x00DE0012, &Checked<1, &ReportMessage<&ReportScriptError>>},
    {0x00DE0013, &Checked<1, &ReportMessage<&ReportScriptWarning>>},
    {0x00DE0014, &Checked<1, &ReportMessage<&ReportDataError>>},
    {0x00DE0015, &Checked<1, &ReportMessage<&ReportDataWarning>>},
    {0x00DE0016, &Checked<1, &ReportMessage<&ReportNothing>>},
    {0x00DE0017, &Checked<1, &ReportMessage<&ReportNothing>>},
    {0x00DE0018, &Checked<1, &ReportMessage<&ReportNothing>>},
    {0x00DE0019, &Checked<1, &ReportMessage<&ReportNothing>>},
};

} // namespace

BitSet& FirstDiagnosticCategorySet()
{
    // Built on the first call, so the set can be used during static initialisation of other code.
    static BitSet set;
    return set;
}

BitSet& SecondDiagnosticCategorySet()
{
    static BitSet set;
    return set;
}

void ResetDiagnosticCategorySetsForTesting()
{
    // Assigns into the existing objects, so references taken earlier stay valid.
    FirstDiagnosticCategorySet() = BitSet();
    SecondDiagnosticCategorySet() = BitSet();
}

std::span<const NativeRow> ScriptDiagnosticsNativeRows() { return kDiagnosticsRows; }

} // namespace interp_natives
