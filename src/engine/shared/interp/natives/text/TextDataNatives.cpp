/*
 * Gives scripts three sets of operations: building and reading PFileNode trees (class 70), moving
 * object graphs and raw values through the archive of a ScriptStateBlob (class 142), and the path,
 * number, duration and date helpers of script_text (class 171). Handlers first resolve their
 * handles, strings and references and return an error status when one is missing; a conversion
 * that fails is an ordinary false result. The blob natives share one archive cursor, so values
 * come back correctly only when read in the order and widths in which they were written.
 */
#include "engine/shared/interp/natives/text/TextDataNatives.h"

#include <cstring>

#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/natives/text/ScriptText.h"

namespace interp_natives {

namespace {

// Parent chains of script-built trees are data: adding a node under one of its own
// descendants would make a cycle, so the walk up is bounded and a cycle refused.
inline constexpr std::uint32_t kMaxNodeDepth = 4096;

// Null when slot 1 does not resolve to a PFileNode, so callers test it before use.
PFileNode* ThisNode(InterpCallContext* c) { return ResolveArgumentHandleAs<PFileNode>(c, 1, kPFileNodeType); }

// Climbs from the intended parent towards the root looking for the child. With R above A above B,
// adding R under B visits B, A and R and is refused. The walk starts at the parent itself, so
// adding a node to itself is refused as well.
bool WouldMakeCycle(const PFileNode* parent, const PFileNode* child)
{
    std::uint32_t depth = 0;
    for (const PFileNode* n = parent; n != nullptr; n = n->GetParent()) {
        // A chain of 4096 nodes, parent included, still passes; a 4097th node counts as a cycle.
        // The limit also ends the walk if the chain already loops.
        if (n == child || ++depth > kMaxNodeDepth) return true;
    }
    return false;
}

NativeStatus NodeAddChild(InterpCallContext* c)
{
    PFileNode* node = ThisNode(c);
    if (node == nullptr) return NativeStatus::Error;
    // A null handle is accepted and adds nothing, while a non-null handle that does not resolve to
    // a node is an error.
    if (InterpArgHandle(c, 2) != kNullScriptHandle) {
        PFileNode* child = ResolveArgumentHandleAs<PFileNode>(c, 2, kPFileNodeType);
        if (child == nullptr) return NativeStatus::Error;
        // A refused child is skipped and the call still returns normally, so the script is not
        // told that the tree stayed the same.
        if (!WouldMakeCycle(node, child)) node->AddChildRef(child);
    }
    return ReturnFromNative(c);
}

NativeStatus NodeChildCount(InterpCallContext* c)
{
    const PFileNode* node = ThisNode(c);
    if (node == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(node->GetChildCount()));
}

NativeStatus NodeIsNamed(InterpCallContext* c)
{
    PFileNode* node = ThisNode(c);
    const RefWString* name = ResolveStringArg(c, 2);
    if (node == nullptr || name == nullptr) return NativeStatus::Error;
    return ReturnBool(c, node->IsNamed(name->CStr()));
}

template <bool Error> NativeStatus NodeReport(InterpCallContext* c)
{
    PFileNode* node = ThisNode(c);
    const RefWString* message = ResolveStringArg(c, 2);
    if (node == nullptr || message == nullptr) return NativeStatus::Error;
    // The report methods take a RefString, so the script's wide text is converted once, before the
    // branch.
    const RefString text = RefString::FromWide(*message, 0);
    if (Error) {
        node->ReportError(text);
    } else {
        node->ReportWarning(text);
    }
    return ReturnFromNative(c);
}

// Shared frame of the one-word setters: the body runs only with a resolved node and reads its
// value from slot 2.
template <void (*Set)(InterpCallContext*, PFileNode&)> NativeStatus NodeSetter(InterpCallContext* c)
{
    PFileNode* node = ThisNode(c);
    if (node == nullptr) return NativeStatus::Error;
    Set(c, *node);
    return ReturnFromNative(c);
}
// The value class chosen here fixes the kind that ReadTyped compares later: a node set through
// SetSigned is copied when read as Int32Value and converted when read as FloatValue.
void SetSigned(InterpCallContext* c, PFileNode& n) { n.EmplaceValue<Int32Value>(InterpArgInt(c, 2)); }
void SetUnsigned(InterpCallContext* c, PFileNode& n) { n.EmplaceValue<UInt32Value>(InterpArgWord(c, 2)); }
void SetBool(InterpCallContext* c, PFileNode& n) { n.EmplaceValue<BoolValue>(InterpArgBool(c, 2)); }
void SetReal(InterpCallContext* c, PFileNode& n) { n.EmplaceValue<FloatValue>(InterpArgFloat(c, 2)); }

NativeStatus NodeSetText(InterpCallContext* c)
{
    PFileNode* node = ThisNode(c);
    const RefWString* text = ResolveStringArg(c, 2);
    if (node == nullptr || text == nullptr) return NativeStatus::Error;
    node->SetText(RefString::FromWide(*text, 0));
    return ReturnFromNative(c);
}

// The node's value as V: copied when it has that kind, else converted; a converted value
// replaces the node's, so later reads find the kind directly.
template <class V> bool ReadTyped(PFileNode& node, typename V::ValueType& out)
{
    if (node.GetKind() == V::kKind) {
        // The downcast is valid only because the kind was compared just before; it must not move
        // out of this branch.
        out = static_cast<const V*>(node.GetValue())->Get();
        return true;
    }
    // Conversion works on a separate object, so a failed one leaves both the node's value and out
    // untouched.
    V converted;
    if (!converted.AssignFrom(*node.GetValue())) return false;
    out = converted.Get();
    // A read can therefore change the node. Reading a float node as Int32Value leaves an integer
    // there if the conversion succeeds, and a later float read starts from that integer, not from
    // the first value.
    node.SetValue(converted);
    return true;
}

// The word the read puts in the referenced variable, and its tag.
template <class V> InterpValue ReadResult(const InterpValue& old, bool ok, typename V::ValueType value)
{
    // When the read fails, the old word stays but the tag is still set to the requested type: a
    // variable holding integer 7 keeps the bits 0x00000007 and is now tagged Float.
    if constexpr (std::is_same_v<V, FloatValue>) {
        return ok ? InterpValue::MakeFloat(value) : InterpValue::Make(old.value, InterpTag::Float);
    } else {
        std::uint32_t word = 0;
        if constexpr (std::is_same_v<V, BoolValue>) {
            // Written out as exactly 1 or 0, the word form a truth value has in an Int-tagged
            // variable.
            word = value ? 1u : 0u;
        } else {
            // Signed and unsigned values share the Int tag and keep their bits, so -1 is stored as
            // 0xFFFFFFFF.
            word = static_cast<std::uint32_t>(value);
        }
        return InterpValue::Make(ok ? word : old.value, InterpTag::Int);
    }
}

enum class ReadSource { Own, Leaf, Child };

// Own: reference in slots 2-3. Leaf: the same, of GetLeafValue. Child: index in slot 2,
// reference in slots 3-4.
template <class V, ReadSource Source> NativeStatus NodeRead(InterpCallContext* c)
{
    PFileNode* node = ThisNode(c);
    // The child index takes slot 2 in the Child form and pushes the reference up to slot 3.
    const std::uint32_t refSlot = Source == ReadSource::Child ? 3 : 2;
    InterpValue* target = ResolveArgumentReference(c, refSlot);
    if (node == nullptr || target == nullptr) return NativeStatus::Error;
    PFileNode* source = node;
    if constexpr (Source == ReadSource::Leaf) source = node->GetLeafValue();
    if constexpr (Source == ReadSource::Child) source = node->GetChild(InterpArgWord(c, 2));
    typename V::ValueType value{};
    // A missing leaf or child gives false, not the error status; the null test comes first because
    // ReadTyped needs a real node.
    const bool ok = source != nullptr && ReadTyped<V>(*source, value);
    *target = ReadResult<V>(*target, ok, value);
    return ReturnBool(c, ok);
}

// --- Class 142: saved-state blobs --------------------------------------------------------

ScriptStateBlob* ThisBlob(InterpCallContext* c) { return ResolveArgumentHandleAs<ScriptStateBlob>(c, 1, kStateBlobType); }

NativeStatus BlobSaveGraph(InterpCallContext* c)
{
    ScriptStateBlob* blob = ThisBlob(c);
    if (blob == nullptr) return NativeStatus::Error;
    // A graph goes only into a blob being written; a blob being read is left as it is.
    if (blob->GetArchive().IsWriting()) SaveObjectGraph(InterpArgHandle(c, 2), blob->GetArchive());
    return ReturnFromNative(c);
}

// A blob that is not being read gives the null handle and the call still returns normally, the
// counterpart of BlobSaveGraph doing nothing on a blob being read.
NativeStatus BlobLoadGraph(InterpCallContext* c)
{
    ScriptStateBlob* blob = ThisBlob(c);
    if (blob == nullptr) return NativeStatus::Error;
    Archive& archive = blob->GetArchive();
    const ScriptHandle root =
        archive.IsReading() ? LoadObjectGraph(archive, nullptr, InterpArgBool(c, 2)) : kNullScriptHandle;
    return ReturnHandle(c, root);
}

// Takes Bytes at the cursor; when writing, stores the argument's bits there.
template <std::uint32_t Bytes> NativeStatus BlobPut(InterpCallContext* c)
{
    ScriptStateBlob* blob = ThisBlob(c);
    if (blob == nullptr) return NativeStatus::Error;
    // A 4-byte value sits in slot 2 alone, an 8-byte one in slots 2 and 3. The bits are stored
    // without numeric conversion, so one handler serves integers and floating-point values of the
    // same width.
    const std::uint64_t bits = Bytes == 4 ? InterpArgWord(c, 2) : InterpArgBits64(c, 2);
    Archive& archive = blob->GetArchive();
    // Done in both modes: a put on a blob being read still takes these bytes but leaves their
    // content alone.
    std::uint8_t* p = archive.GetBytes(Bytes);
    if (p != nullptr && archive.IsWriting()) {
        // Lowest byte first, whatever the machine's own order: 0x11223344 is stored as 44 33 22
        // 11. BlobTake must use the same order.
        for (std::uint32_t i = 0; i < Bytes; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return ReturnFromNative(c);
}

// Takes Bytes at the cursor: reading gives them, writing stores 0 and gives 0.
template <std::uint32_t Bytes> std::uint64_t BlobTake(Archive& archive)
{
    std::uint8_t* p = archive.GetBytes(Bytes);
    // A stored 0 and bytes that could not be had give the same answer, so the value alone does not
    // tell them apart.
    if (p == nullptr) return 0;
    if (archive.IsWriting()) {
        // The bytes taken are now part of the blob, so they are given a defined value instead of
        // whatever the buffer held.
        std::memset(p, 0, Bytes);
        return 0;
    }
    std::uint64_t bits = 0;
    // The byte is widened to 64 bits before the shift; as a plain int, shifts of 32 and more would
    // be undefined. The bytes 44 33 22 11 give 0x11223344.
    for (std::uint32_t i = 0; i < Bytes; ++i) bits |= std::uint64_t{p[i]} << (8 * i);
    return bits;
}

NativeStatus BlobGetInt(InterpCallContext* c)
{
    ScriptStateBlob* blob = ThisBlob(c);
    if (blob == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(BlobTake<4>(blob->GetArchive())));
}
NativeStatus BlobGetReal(InterpCallContext* c)
{
    ScriptStateBlob* blob = ThisBlob(c);
    if (blob == nullptr) return NativeStatus::Error;
    // The four bytes are tagged as Float without conversion, so stored bits of 0x3F800000 come
    // back as 1.0. Going through ReturnInt would give the script the integer 1065353216.
    return ReturnFromNative(c, InterpValue::Make(static_cast<std::uint32_t>(BlobTake<4>(blob->GetArchive())), InterpTag::Float));
}
NativeStatus BlobGetInt64(InterpCallContext* c)
{
    ScriptStateBlob* blob = ThisBlob(c);
    if (blob == nullptr) return NativeStatus::Error;
    // Differs from BlobGetDouble only in the tag; both hand over the same 64 raw bits.
    return ReturnFromNative(c, BlobTake<8>(blob->GetArchive()), InterpTag::Int64);
}
NativeStatus BlobGetDouble(InterpCallContext* c)
{
    ScriptStateBlob* blob = ThisBlob(c);
    if (blob == nullptr) return NativeStatus::Error;
    return ReturnFromNative(c, BlobTake<8>(blob->GetArchive()), InterpTag::Double);
}

NativeStatus BlobHasBytesLeft(InterpCallContext* c)
{
    ScriptStateBlob* blob = ThisBlob(c);
    if (blob == nullptr) return NativeStatus::Error;
    return ReturnBool(c, blob->GetArchive().GetBytesLeft() > 0);
}

NativeStatus BlobErrorFlag(InterpCallContext* c)
{
    ScriptStateBlob* blob = ThisBlob(c);
    if (blob == nullptr) return NativeStatus::Error;
    return ReturnInt(c, blob->GetArchive().IsInError() ? 1 : 0);
}

NativeStatus BlobBeginRead(InterpCallContext* c)
{
    ScriptStateBlob* blob = ThisBlob(c);
    if (blob == nullptr) return NativeStatus::Error;
    blob->BeginRead();
    // Set after BeginRead, so the flag applies to the archive in the state from which the
    // following gets will read.
    blob->GetArchive().SetFlags(Archive::kFlagCompact);
    return ReturnFromNative(c);
}

// --- Class 171: free text functions (slot 1 is the first argument) -----------------------

NativeStatus CurrentDirectory(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    // The folder is fetched into a local text and copied only on success, so a failure leaves the
    // script's string unchanged.
    RefWString folder;
    const bool ok = script_text::GetCurrentDirectoryText(folder);
    if (ok) *s = folder;
    return ReturnBool(c, ok);
}

NativeStatus PathSeparators(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    // The script's string is edited in place, and the true returned afterwards does not say
    // whether anything changed.
    script_text::SetPathSeparators(*s, InterpArgBool(c, 2));
    return ReturnBool(c, true);
}

// One frame for the number checks. The ids 0x00AB0007 and 0x00AB0008 both use IsDoubleText, so
// 1e300 passes under either, though it is beyond the range of a 32-bit float.
template <bool (*Test)(const RefWString&)> NativeStatus NumberCheck(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Test(*s));
}

NativeStatus DurationText(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    *s = script_text::FormatDurationText(InterpArgDouble(c, 2));
    return ReturnBool(c, true);
}

NativeStatus CTimeText(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    RefWString text;
    // A negative time is before 1970 and gives false, in which case the script's string keeps its
    // old text.
    const bool ok = script_text::FormatCTime32(InterpArgInt(c, 2), text);
    if (ok) *s = text;
    return ReturnBool(c, ok);
}

NativeStatus ParseDuration(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    // The last argument asks for a reference covering two slots, because the result is a 64-bit
    // double.
    InterpValue* target = ResolveArgumentReference(c, 2, 2);
    if (s == nullptr || target == nullptr) return NativeStatus::Error;
    double seconds = 0.0;
    const bool ok = script_text::ParseDurationText(*s, seconds);
    // The double's bits are split over both slots under the Time tag: the text 1m 5s stores 65.0.
    // A text that does not parse leaves the variable as it was.
    if (ok) WriteTwoSlotBits(target, DoubleToBits(seconds), InterpTag::Time);
    return ReturnBool(c, ok);
}

NativeStatus ParseDate(InterpCallContext* c)
{
    const RefWString* s = ResolveStringArg(c, 1);
    // One slot is enough here, unlike in ParseDuration, since the parsed date is a 32-bit integer.
    InterpValue* target = ResolveArgumentReference(c, 2);
    if (s == nullptr || target == nullptr) return NativeStatus::Error;
    std::int32_t time = 0;
    const bool ok = script_text::ParseDateText(*s, time);
    if (ok) *target = InterpValue::MakeInt(time);
    return ReturnBool(c, ok);
}

NativeStatus RemoveExtension(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    script_text::RemovePathExtension(*s);
    return ReturnBool(c, true);
}

NativeStatus ReplaceExtension(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    const RefWString* extension = ResolveStringArg(c, 2);
    if (s == nullptr || extension == nullptr) return NativeStatus::Error;
    const RefWString ext = *extension; // may be the path itself
    // False can come with a changed path, because the old extension is removed before the test:
    // dir/.txt becomes dir/, which ends with a separator and gets no extension.
    return ReturnBool(c, script_text::ReplacePathExtension(*s, ext));
}

NativeStatus RemoveFileName(InterpCallContext* c)
{
    RefWString* s = ResolveStringArg(c, 1);
    if (s == nullptr) return NativeStatus::Error;
    script_text::RemovePathFileName(*s);
    return ReturnBool(c, true);
}

// Ids combine class and number: 0x0046 is class 70, 0x008E class 142 and 0x00AB class 171. The
// count for Checked is the highest slot used, with references and 64-bit values taking two:
// NodeRead needs 3, or 4 in its Child form, where the index comes first.
constexpr NativeRow kTextDataRows[] = {
    {0x00460002, &Checked<2, &NodeAddChild>},
    {0x00460004, &Checked<1, &NodeChildCount>},
    {0x00460005, &Checked<2, &NodeIsNamed>},
    {0x00460006, &Checked<2, &NodeReport<true>>},
    {0x00460007, &Checked<2, &NodeReport<false>>},
    {0x00460008, &Checked<2, &NodeSetter<&SetSigned>>},
    {0x00460009, &Checked<2, &NodeSetter<&SetUnsigned>>},
    {0x0046000A, &Checked<2, &NodeSetter<&SetBool>>},
    {0x0046000B, &Checked<2, &NodeSetter<&SetReal>>},
    {0x0046000C, &Checked<2, &NodeSetText>},
    {0x0046000D, &Checked<3, &NodeRead<Int32Value, ReadSource::Own>>},
    {0x0046000E, &Checked<3, &NodeRead<UInt32Value, ReadSource::Own>>},
    {0x0046000F, &Checked<3, &NodeRead<BoolValue, ReadSource::Own>>},
    {0x00460010, &Checked<3, &NodeRead<FloatValue, ReadSource::Own>>},
    {0x00460012, &Checked<3, &NodeRead<Int32Value, ReadSource::Leaf>>},
    {0x00460013, &Checked<3, &NodeRead<UInt32Value, ReadSource::Leaf>>},
    {0x00460014, &Checked<3, &NodeRead<BoolValue, ReadSource::Leaf>>},
    {0x00460015, &Checked<3, &NodeRead<FloatValue, ReadSource::Leaf>>},
    {0x00460018, &Checked<4, &NodeRead<BoolValue, ReadSource::Child>>},
    {0x00460019, &Checked<4, &NodeRead<UInt32Value, ReadSource::Child>>},
    {0x0046001A, &Checked<4, &NodeRead<Int32Value, ReadSource::Child>>},
    {0x0046001B, &Checked<4, &NodeRead<FloatValue, ReadSource::Child>>},
    {0x008E0001, &Checked<2, &BlobSaveGraph>},
    {0x008E0002, &Checked<2, &BlobPut<4>>},
    {0x008E0003, &Checked<3, &BlobPut<8>>},
    {0x008E0004, &Checked<2, &BlobPut<4>>},
    {0x008E0005, &Checked<3, &BlobPut<8>>},
    {0x008E0006, &Checked<2, &BlobLoadGraph>},
    {0x008E0007, &Checked<1, &BlobGetInt>},
    {0x008E0008, &Checked<1, &BlobGetInt64>},
    {0x008E0009, &Checked<1, &BlobGetReal>},
    {0x008E000A, &Checked<1, &BlobGetDouble>},
    {0x008E000B, &Checked<1, &BlobHasBytesLeft>},
    {0x008E000C, &Checked<1, &BlobErrorFlag>},
    {0x008E000D, &Checked<1, &BlobBeginRead>},
    {0x00AB0001, &Checked<1, &CurrentDirectory>},
    {0x00AB0002, &Checked<2, &PathSeparators>},
    {0x00AB0003, &Checked<1, &NumberCheck<&script_text::IsInt32Text>>},
    {0x00AB0004, &Checked<1, &NumberCheck<&script_text::IsUInt32Text>>},
    {0x00AB0005, &Checked<1, &NumberCheck<&script_text::IsInt64Text>>},
    {0x00AB0006, &Checked<1, &NumberCheck<&script_text::IsUInt64Text>>},
    {0x00AB0007, &Checked<1, &NumberCheck<&script_text::IsDoubleText>>},
    {0x00AB0008, &Checked<1, &NumberCheck<&script_text::IsDoubleText>>},
    {0x00AB0009, &Checked<3, &DurationText>},
    {0x00AB000A, &Checked<2, &CTimeText>},
    {0x00AB000B, &Checked<3, &ParseDuration>},
    {0x00AB000C, &Checked<3, &ParseDate>},
    {0x00AB000D, &Checked<1, &RemoveExtension>},
    {0x00AB000E, &Checked<2, &ReplaceExtension>},
    {0x00AB000F, &Checked<1, &RemoveFileName>},
};

} // namespace

// Refers to the constant table above, which has static lifetime, so no copy is made.
std::span<const NativeRow> TextDataNativeRows() { return kTextDataRows; }

} // namespace interp_natives
