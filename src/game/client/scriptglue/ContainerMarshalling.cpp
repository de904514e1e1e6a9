/*
 * Instantiates the header's converter templates for the concrete types that cross between game
 * code and scripts, and prints two kinds of key sets as text. The one-line converters only fix an
 * element type and a type id; the templates empty, size and fill the target. Going out, elements
 * are copied into objects entered in the reference table; coming back, handles are resolved
 * against the same type id, so a pair of converters must agree on it.
 */
#include "game/client/scriptglue/ContainerMarshalling.h"

#include <cstdio>
#include <string>

#include "engine/shared/interp/containers/ContainerConversions.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/records/plain/PlainScriptRecords.h"

namespace container_marshalling_detail {

constexpr std::uint32_t kWordListType = 25;
constexpr std::uint32_t kIdRecordType = 379;
constexpr std::uint32_t kPropertyValueType = 39;
constexpr std::uint32_t kVectorType = 211;
constexpr std::uint32_t kTextType = 225;
constexpr std::uint32_t kMemberType = 439;

} // namespace container_marshalling_detail

using namespace container_marshalling_detail;
using marshal_detail::EnterCopy;

bool CopyWordList(const List<std::uint32_t>& source, List<std::uint32_t>& target)
{
    // Source and target have one type here, so MarshalCopy first checks for the same object;
    // without that check, emptying the target would lose the words about to be copied.
    return MarshalCopy(source, target);
}

bool CopyWordList(const List<std::uint32_t>& source, InterpWordList& target)
{
    return MarshalCopy(source, target);
}

bool CopyPairList(const List<std::uint64_t>& source, List<std::uint64_t>& target)
{
    return MarshalCopy(source, target);
}

bool RecordsToScriptArray(const Buffer<ScriptRecord379>& source, Buffer<ScriptHandle>& target)
{
    return MarshalToHandles<kIdRecordType>(source, target);
}

bool RecordsFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<ScriptRecord379>& target)
{
    return MarshalFromHandles<ScriptRecord379, kIdRecordType>(source, target);
}

bool TextsToScriptArray(const Buffer<RefWString>& source, Buffer<ScriptHandle>& target)
{
    // RefWString picks the EnterCopy overload that wraps the text in an InterpString, because a
    // text object's payload is that struct and not a bare RefWString.
    return MarshalToHandles<kTextType>(source, target);
}

bool TextsFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<RefWString>& target)
{
    // The RefWString form of ScriptMapElement undoes that wrapping: it resolves an InterpString
    // and appends its text member.
    return MarshalFromHandles<RefWString, kTextType>(source, target);
}

bool TriplesToScriptArray(const Buffer<Vec3>& source, Buffer<ScriptHandle>& target)
{
    return MarshalToHandles<kVectorType>(source, target);
}

bool TriplesFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<Vec3>& target)
{
    return MarshalFromHandles<Vec3, kVectorType>(source, target);
}

bool ListsFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<List<std::uint32_t>>& target)
{
    // The handles are resolved as InterpWordList payloads, and the List inside each is what gets
    // appended, so an object of type 25 must carry that payload.
    return MarshalFromHandles<List<std::uint32_t>, kWordListType>(source, target);
}

bool PropertyValuesToScriptList(const List<PropertyValue>& source, InterpHandleList& target)
{
    // The list shapes ignore the count given to Reset: the target is only cleared and then grows
    // by PushBack.
    return MarshalToHandles<kPropertyValueType>(source, target);
}

bool PropertyValuesFromScriptList(const InterpHandleList& source, List<PropertyValue>& target)
{
    return MarshalFromHandles<PropertyValue, kPropertyValueType>(source, target);
}

bool RecordsToScriptList(const List<MemberData>& source, InterpHandleList& target)
{
    return MarshalToHandles<kMemberType>(source, target);
}

bool RecordsFromScriptList(const InterpHandleList& source, List<MemberData>& target)
{
    return MarshalFromHandles<MemberData, kMemberType>(source, target);
}

bool TextMapToScript(const TextMap& source, ScriptHandleMap& target)
{
    target.Clear();
    // Sized before the loop, so the buckets are chosen once for the source's count.
    target.Rehash(PrimeBucketCountFor(source.Count()));
    for (auto it = source.Begin(); it != source.End(); ++it) {
        const ScriptHandle keyHandle = EnterCopy(kTextType, it->key);
        const ScriptHandle valueHandle = EnterCopy(kTextType, it->value);
        // A pair goes in only when both objects were entered; if either handle is null the pair is
        // left out and the loop goes on with the next one.
        if (keyHandle != kNullScriptHandle && valueHandle != kNullScriptHandle)
            target.InsertUnique(InterpHandleKey(keyHandle), valueHandle);
    }
    return true;
}

bool CopyKeySet(const WordKeySet& source, WordKeySet& target)
{
    // Assign takes over the source's table layout, unlike CopyKeySetByCount, which clears,
    // rehashes and inserts key by key. Code that relies on the same iteration order in both sets
    // should use this form.
    target.Assign(source);
    return true;
}

bool CopyWordMap(const WordMap& source, WordMap& target)
{
    target.Assign(source);
    return true;
}

bool CopyWordMapByCount(const WordMap& source, WordMap& target)
{
    return MarshalCopy(source, target);
}
bool CopyKeySetByCount(const WordKeySet& source, WordKeySet& target)
{
    return MarshalCopy(source, target);
}
bool CopyIdKeySet(const IdKeySet& source, IdKeySet& target)
{
    return MarshalCopy(source, target);
}
bool CopyIdKeyMap(const IdKeyWordMap& source, IdKeyWordMap& target)
{
    return MarshalCopy(source, target);
}
bool CopyIdValueMap(const WordKeyIdMap& source, WordKeyIdMap& target)
{
    return MarshalCopy(source, target);
}

bool AddKeys(const WordKeySet& source, WordKeySet& target)
{
    // Adding a set to itself would insert into the table being walked, and could add nothing new
    // anyway.
    if (&source == &target) return true;
    for (auto it = source.Begin(); it != source.End(); ++it)
        target.InsertKey(it.GetNode()->key);
    return true;
}

bool AddKeys(InterpHashSet18& source, InterpHashSet18& target)
{
    if (&source == &target) return true;
    for (auto it = source.Begin(); it != source.End(); ++it)
        target.InsertUnique(it->key);
    return true;
}

RefWString JoinInstanceIDSetText(const IdKeySet& ids)
{
    std::string text;
    for (auto it = ids.Begin(); it != ids.End(); ++it) {
        const std::uint64_t id = it.GetNode()->key;
        const auto high = static_cast<std::uint32_t>(id >> 32);
        const auto low = static_cast<std::uint32_t>(id);
        char part[24];
        // Id 0x0001000200030004 splits into high 0x00010002 and low 0x00030004 and prints as
        // "0001:0002:0003:0004 ". That is 20 characters plus the terminator, so it fits the 24 of
        // part. The space stays after the last id too, and an empty set gives an empty text.
        std::snprintf(part, sizeof part, "%04X:%04X:%04X:%04X ", high >> 16, high & 0xFFFFu, low >> 16, low & 0xFFFFu);
        text += part;
    }
    return RefWString::FromAnsi(text.c_str());
}

const char* DataIDText(std::uint32_t dataId) noexcept
{
    return dataId == 0 ? "<INVALID_DID>" : "";
}

RefWString JoinDataIDSetText(const WordKeySet& ids)
{
    std::string text;
    for (auto it = ids.Begin(); it != ids.End(); ++it) {
        text += DataIDText(it.GetNode()->key);
        // The space is added whatever the id's text was, so the ids 0 and 5, in that order, give
        // "<INVALID_DID>" followed by two spaces.
        text += ' ';
    }
    return RefWString::FromAnsi(text.c_str());
}
