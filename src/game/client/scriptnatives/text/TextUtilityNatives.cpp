// Wide-string utilities on a script string (class 3295), the indexed text map (3103), the vector
// comparison (class 2107), the text line buffer (3634), the id list record (3832), the id
// map list (3600) and the word-join rule index (3053).
#include <cmath>
#include <string>
#include <string_view>

#include "core/math/Vec3.h"
#include "core/time/Clock.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/text/ScriptText.h"
#include "game/client/records/battle/BattleStatRecords.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/records/text/ScriptTextRecords.h"
#include "game/client/records/text/WordJoinRuleIndex.h"
#include "game/client/scriptglue/GameContainerTransfer.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "game/client/text/TextUtilities.h"
#include "platform/crt/Utf16.h"

namespace game_text_natives {

using interp_natives::Checked;
using interp_natives::kHandleArrayType;
using interp_natives::kVec3Type;
using interp_natives::NativeRow;
using interp_natives::ResolveStringArg;

constexpr std::uint32_t kIndexedTextMapType = 3103;

NativeStatus FindIn(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    const RefWString* pattern = ResolveStringArg(c, 2);
    if (text == nullptr || pattern == nullptr) return NativeStatus::Error;
    return ReturnInt(c, game_text::FindText(*text, *pattern, InterpArgBool(c, 3)));
}

// The receiver is the piece, then the target by reference and the count. A count below 0, or
// a result longer than kMaxRepeatedTextUnits, is refused with the target unchanged.
template <bool kAppend> NativeStatus Repeat(InterpCallContext* c)
{
    const RefWString* piece = ResolveStringArg(c, 1);
    RefWString* target = game_record_natives::ReferencedString(c, 2);
    const std::int32_t count = InterpArgInt(c, 4);
    if (piece == nullptr || target == nullptr || count < 0) return NativeStatus::Error;
    const std::uint64_t added = std::uint64_t{piece->Length()} * static_cast<std::uint32_t>(count);
    if (added + target->Length() > kMaxRepeatedTextUnits) return NativeStatus::Error;
    // The receiver may be the target itself: repeat a copy.
    const RefWString copy = *piece;
    const auto count32 = static_cast<std::uint32_t>(count);
    const bool done = kAppend ? game_text::AppendRepeated(*target, count32, copy)
                              : game_text::PrependRepeated(*target, count32, copy);
    return done ? ReturnFromNative(c) : NativeStatus::Error;
}

// Compares the receiver from a start position with the other text over the other text's length:
// -1, 0 or 1 as the receiver's part sorts before, equal to or after it; with the flag the
// comparison is exact, otherwise both sides go through the fixed lower-case table. A start past
// the end compares an empty part; a negative start is refused.
NativeStatus CompareAt(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    const RefWString* other = ResolveStringArg(c, 2);
    const std::int32_t start = InterpArgInt(c, 3);
    if (text == nullptr || other == nullptr || start < 0) return NativeStatus::Error;
    const std::u16string_view all = text->GetView();
    const std::u16string_view rhs = other->GetView();
    const std::u16string_view lhs = static_cast<std::size_t>(start) < all.size()
                                        ? all.substr(static_cast<std::size_t>(start), rhs.size())
                                        : std::u16string_view();
    const bool exact = InterpArgBool(c, 4);
    for (std::size_t i = 0; i < lhs.size() && i < rhs.size(); ++i) {
        const char16_t a = exact ? lhs[i] : platform::ToLowerW(lhs[i]);
        const char16_t b = exact ? rhs[i] : platform::ToLowerW(rhs[i]);
        if (a != b) return ReturnInt(c, a < b ? -1 : 1);
    }
    return ReturnInt(c, lhs.size() == rhs.size() ? 0 : (lhs.size() < rhs.size() ? -1 : 1));
}

// The receiver is the prefix, then the text by reference.
NativeStatus IndentLinesOf(InterpCallContext* c)
{
    const RefWString* prefix = ResolveStringArg(c, 1);
    RefWString* target = game_record_natives::ReferencedString(c, 2);
    if (prefix == nullptr || target == nullptr) return NativeStatus::Error;
    const std::uint64_t lines = std::uint64_t{target->Length()} + 1;
    if (lines * (prefix->Length() + 1) > kMaxRepeatedTextUnits) return NativeStatus::Error;
    game_text::IndentLines(*target, RefWString(*prefix));
    return ReturnFromNative(c);
}

// The receiver, the level and the width: a new indented string.
NativeStatus Indented(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, game_text::IndentText(*text, InterpArgInt(c, 2), InterpArgInt(c, 3)));
}

NativeStatus Stripped(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    if (text == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, game_text::StripMarkup(*text));
}

// The receiver is the separator, then the array of strings: a new string of them joined.
NativeStatus Joined(InterpCallContext* c)
{
    const RefWString* separator = ResolveStringArg(c, 1);
    const auto* array = separator != nullptr ? ResolveArgumentHandleAs<HandleBuffer>(c, 2, kHandleArrayType) : nullptr;
    if (array == nullptr) return NativeStatus::Error;
    Buffer<RefWString> pieces;
    if (!TextsFromScript(*array, pieces)) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, game_text::JoinTextList(pieces, *separator));
}

// A new string of the receiver's first n UTF-16 units (all of it when shorter); negative n is
// refused.
NativeStatus Leading(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    const std::int32_t n = InterpArgInt(c, 2);
    if (text == nullptr || n < 0) return NativeStatus::Error;
    const std::u16string out(text->GetView().substr(0, static_cast<std::size_t>(n)));
    return interp_natives::ReturnNewString(c, RefWString(out.c_str()));
}

// The receiver, the separator characters, then the array variable by reference: the pieces
// as new strings.
NativeStatus Split(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    const RefWString* separators = ResolveStringArg(c, 2);
    const InterpValue* variable = ResolveArgumentReference(c, 3);
    const ScriptObject* object = variable != nullptr ? ReferenceTable::Instance().Lookup(variable->AsInt()) : nullptr;
    if (text == nullptr || separators == nullptr || object == nullptr || object->typeId != kHandleArrayType ||
        object->payload == nullptr)
        return NativeStatus::Error;
    Buffer<RefWString> pieces;
    game_text::SplitText(*text, *separators, pieces);
    if (!TextsToScript(pieces, *static_cast<HandleBuffer*>(object->payload))) return NativeStatus::Error;
    return ReturnFromNative(c);
}

NativeStatus StoreIndexedText(InterpCallContext* c)
{
    auto* map = ResolveArgumentHandleAs<EnumNameOverrides>(c, 1, kIndexedTextMapType);
    const RefWString* text = ResolveStringArg(c, 3);
    if (map == nullptr || text == nullptr) return NativeStatus::Error;
    map->SetName(InterpArgWord(c, 2), *text);
    return ReturnFromNative(c);
}

NativeStatus DumpIndexedText(InterpCallContext* c)
{
    auto* map = ResolveArgumentHandleAs<EnumNameOverrides>(c, 1, kIndexedTextMapType);
    if (map == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, map->Dump());
}

NativeStatus VectorsClose(InterpCallContext* c)
{
    const Vec3* a = ResolveArgumentHandleAs<Vec3>(c, 1, kVec3Type);
    const Vec3* b = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type);
    if (a == nullptr || b == nullptr) return NativeStatus::Error;
    constexpr float kTolerance = 0.001f;
    return ReturnBool(c, std::fabs(a->x - b->x) < kTolerance && std::fabs(a->y - b->y) < kTolerance &&
                             std::fabs(a->z - b->z) < kTolerance);
}

constexpr std::uint32_t kTextBufferType = 3634;
constexpr std::uint32_t kIdListType = 3832;
constexpr std::uint32_t kLongWordArrayType = 104;
constexpr std::uint32_t kIdMapListType = 3600;
constexpr std::uint32_t kStatMapType = 3621;

TextBuilder* TextBuffer(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<TextBuilder>(c, 1, kTextBufferType);
}

NativeStatus AppendLineText(InterpCallContext* c)
{
    TextBuilder* b = TextBuffer(c);
    const RefWString* text = b != nullptr ? ResolveStringArg(c, 2) : nullptr;
    if (text == nullptr) return NativeStatus::Error;
    b->Append(*text);
    return ReturnFromNative(c);
}

NativeStatus ResetLines(InterpCallContext* c)
{
    TextBuilder* b = TextBuffer(c);
    if (b == nullptr) return NativeStatus::Error;
    b->Reset();
    return ReturnFromNative(c);
}

// The counter is the number of characters the buffer holds.
template <bool kAskEmpty> NativeStatus LineCount(InterpCallContext* c)
{
    TextBuilder* b = TextBuffer(c);
    if (b == nullptr) return NativeStatus::Error;
    if (kAskEmpty) return ReturnBool(c, b->GetTotalLength() == 0);
    return ReturnInt(c, static_cast<std::int32_t>(b->GetTotalLength()));
}

NativeStatus JoinedLines(InterpCallContext* c)
{
    TextBuilder* b = TextBuffer(c);
    if (b == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, b->ToText());
}

// id (two slots): whether the list holds it, and whether it is anything but the sole id.
template <bool kSole> NativeStatus AskId(InterpCallContext* c)
{
    auto* r = ResolveArgumentHandleAs<TimedProgress>(c, 1, kIdListType);
    if (r == nullptr) return NativeStatus::Error;
    const InstanceID id = InterpArgBits64(c, 2);
    return ReturnBool(c, kSole ? r->IsNotSoleId(id) : r->FindId(id) >= 0);
}

// rate, start and end, then an array of 64-bit ids: the record starts over from this frame.
NativeStatus StartProgress(InterpCallContext* c)
{
    auto* r = ResolveArgumentHandleAs<TimedProgress>(c, 1, kIdListType);
    const auto* ids = r != nullptr ? ResolveArgumentHandleAs<LongWordBuffer>(c, 5, kLongWordArrayType) : nullptr;
    if (ids == nullptr) return NativeStatus::Error;
    r->Start(InterpArgFloat(c, 2), InterpArgFloat(c, 3), InterpArgFloat(c, 4), ids->values,
             FrameTimeSeconds.load(std::memory_order_relaxed));
    return ReturnFromNative(c);
}

// id (two slots), map: an entry with a copy of the map is appended.
NativeStatus AppendIdMap(InterpCallContext* c)
{
    auto* r = ResolveArgumentHandleAs<BattleStatUpdateBlob>(c, 1, kIdMapListType);
    const auto* map = r != nullptr ? ResolveArgumentHandleAs<BattleStatData>(c, 4, kStatMapType) : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    r->Add(InterpArgBits64(c, 2), *map);
    return ReturnFromNative(c);
}

NativeStatus IdMapListEmpty(InterpCallContext* c)
{
    auto* r = ResolveArgumentHandleAs<BattleStatUpdateBlob>(c, 1, kIdMapListType);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->IsEmpty());
}

NativeStatus IdMapListText(InterpCallContext* c)
{
    auto* r = ResolveArgumentHandleAs<BattleStatUpdateBlob>(c, 1, kIdMapListType);
    if (r == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, r->GetDebugText());
}

constexpr std::uint32_t kWordJoinType = 3053;

HandleBuffer* ReferencedTextArray(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return game_record_natives::ReferencedObject<HandleBuffer>(c, slot, kHandleArrayType);
}

// first and second by reference, then the matched and replaced arrays of strings: the arrays
// are read as texts before the match and written back after it.
NativeStatus ApplyWordJoin(InterpCallContext* c)
{
    const auto* index = ResolveArgumentHandleAs<WordJoinRuleIndex>(c, 1, kWordJoinType);
    RefWString* first = game_record_natives::ReferencedString(c, 2);
    RefWString* second = game_record_natives::ReferencedString(c, 4);
    HandleBuffer* matchedArray = ReferencedTextArray(c, 6);
    HandleBuffer* replacedArray = ReferencedTextArray(c, 8);
    if (index == nullptr || first == nullptr || second == nullptr || matchedArray == nullptr ||
        replacedArray == nullptr)
        return NativeStatus::Error;
    Buffer<RefWString> matched, replaced;
    TextsFromScript(*matchedArray, matched);
    TextsFromScript(*replacedArray, replaced);
    const bool applied = index->Apply(*first, *second, matched, replaced);
    if (applied) {
        TextsToScript(matched, *matchedArray);
        TextsToScript(replaced, *replacedArray);
    }
    return ReturnBool(c, applied);
}

NativeStatus EmptyWordJoinText(InterpCallContext* c)
{
    if (ResolveArgumentHandleAs<WordJoinRuleIndex>(c, 1, kWordJoinType) == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, RefWString());
}

// Builds the index from the rule list held by a property collection under the given property,
// or by a property value that is itself the list. The int variable the reference names gets
// the number of list elements; the result is Build's (false when any rule was faulty).
NativeStatus BuildWordJoin(InterpCallContext* c)
{
    using game_record_natives::kPropertyCollectionType;
    using game_record_natives::kPropertyValueType;
    auto* index = ResolveArgumentHandleAs<WordJoinRuleIndex>(c, 1, kWordJoinType);
    const ScriptObject* holder = index != nullptr ? ReferenceTable::Instance().Lookup(InterpArgHandle(c, 2)) : nullptr;
    if (holder == nullptr || holder->payload == nullptr ||
        (holder->typeId != kPropertyValueType && holder->typeId != kPropertyCollectionType))
        return NativeStatus::Error;
    InterpValue* variable = ResolveArgumentReference(c, 4);
    if (variable == nullptr) return NativeStatus::Error;
    PropertyValue list;
    if (holder->typeId == kPropertyValueType)
        list = *static_cast<const PropertyValue*>(holder->payload);
    else
        static_cast<const PropertyCollection*>(holder->payload)->Get(InterpArgWord(c, 3), list);
    std::uint32_t count = 0;
    if (list.GetType() == PropertyType::Array) list.GetArraySize(count);
    const bool built = index->Build(list);
    *variable = InterpValue::Make(count, InterpTag::Int);
    return ReturnBool(c, built);
}

constexpr NativeRow kRows[] = {
    {0x0BED0001, &Checked<9, &ApplyWordJoin>},
    {0x0BED0002, &Checked<1, &EmptyWordJoinText>},
    {0x0BED0003, &Checked<5, &BuildWordJoin>},
    {0x0E320001, &Checked<1, &JoinedLines>},
    {0x0E320002, &Checked<1, &LineCount<false>>},
    {0x0E320003, &Checked<2, &AppendLineText>},
    {0x0E320004, &Checked<1, &ResetLines>},
    {0x0E320005, &Checked<1, &LineCount<true>>},
    {0x0EF80001, &Checked<5, &StartProgress>},
    {0x0EF80002, &Checked<3, &AskId<false>>},
    {0x0EF80003, &Checked<3, &AskId<true>>},
    {0x0E100001, &Checked<1, &IdMapListText>},
    {0x0E100002, &Checked<4, &AppendIdMap>},
    {0x0E100003, &Checked<1, &IdMapListEmpty>},
    {0x0CDF0002, &Checked<4, &Split>},
    {0x0CDF0004, &Checked<4, &Repeat<false>>},
    {0x0CDF0005, &Checked<4, &Repeat<true>>},
    {0x0CDF0008, &Checked<3, &FindIn>},
    {0x0CDF0003, &Checked<4, &CompareAt>},
    {0x0CDF0006, &Checked<3, &IndentLinesOf>},
    {0x0CDF0007, &Checked<3, &Indented>},
    {0x0CDF0009, &Checked<1, &Stripped>},
    {0x0CDF000A, &Checked<2, &Joined>},
    {0x0CDF000B, &Checked<2, &Leading>},
    {0x0C1F0002, &Checked<1, &DumpIndexedText>},
    {0x0C1F0003, &Checked<3, &StoreIndexedText>},
    {0x083B0002, &Checked<2, &VectorsClose>},
};

} // namespace game_text_natives

std::span<const interp_natives::NativeRow> GameTextNativeRows()
{
    return game_text_natives::kRows;
}
