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

template <class T> bool CopyList(const List<T>& source, List<T>& target)
{
    if (&source == &target) return true;
    target.Clear();
    for (auto* node = source.Head(); node != nullptr; node = node->next) target.PushBack(node->value);
    return true;
}

ScriptHandle EnterCopy(std::uint32_t typeId, const void* payload)
{
    return ReferenceTable::Instance().Add(InterpCreateObject(typeId, payload));
}

// Cleared, sized for the source's count, then every source node in iteration order.
template <class Map> bool CopyMapByCount(const Map& source, Map& target)
{
    if (&source == &target) return true;
    target.Clear();
    target.Rehash(PrimeBucketCountFor(source.Count()));
    for (auto it = source.Begin(); it != source.End(); ++it) {
        auto* node = new (std::nothrow) typename Map::NodeType(*it.GetNode());
        if (node == nullptr) continue;
        node->next = nullptr;
        target.InsertNode(node);
    }
    return true;
}

// Cleared, then a new object copied from each element, head to tail.
template <class T> bool ListToScript(std::uint32_t typeId, const List<T>& source, InterpHandleList& target)
{
    target.Clear();
    for (auto* node = source.Head(); node != nullptr; node = node->next) {
        const ScriptHandle handle = EnterCopy(typeId, &node->value);
        if (handle != kNullScriptHandle) target.PushBack(handle);
    }
    return true;
}

// Cleared, then a copy of each live payload of the type, in the script list's order.
template <class T> bool ListFromScript(std::uint32_t typeId, const InterpHandleList& source, List<T>& target)
{
    target.Clear();
    for (auto* node = source.Head(); node != nullptr; node = node->next)
        if (const T* value = ResolveRecord<T>(node->value, typeId)) target.PushBack(*value);
    return true;
}

} // namespace container_marshalling_detail

using namespace container_marshalling_detail;

bool CopyWordList(const List<std::uint32_t>& source, List<std::uint32_t>& target)
{
    return CopyList(source, target);
}

bool CopyPairList(const List<std::uint64_t>& source, List<std::uint64_t>& target)
{
    return CopyList(source, target);
}

bool RecordsToScriptArray(const Buffer<ScriptRecord379>& source, Buffer<ScriptHandle>& target)
{
    return MarshalRecordsToScript(kIdRecordType, source, target);
}

bool RecordsFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<ScriptRecord379>& target)
{
    return MarshalRecordsToEngine(kIdRecordType, source, target);
}

bool TextsToScriptArray(const Buffer<RefWString>& source, Buffer<ScriptHandle>& target)
{
    target.Resize(0);
    if (target.Capacity() < source.Count()) target.SetCapacity(source.Count());
    for (const RefWString& text : source) {
        const InterpString payload{text};
        const ScriptHandle handle = EnterCopy(kTextType, &payload);
        if (handle != kNullScriptHandle) target.Add(handle);
    }
    return true;
}

bool TextsFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<RefWString>& target)
{
    target.Resize(0);
    if (target.Capacity() < source.Count()) target.SetCapacity(source.Count());
    for (ScriptHandle handle : source)
        if (const InterpString* text = ResolveRecord<InterpString>(handle, kTextType)) target.Add(text->text);
    return true;
}

bool TriplesToScriptArray(const Buffer<Vec3>& source, Buffer<ScriptHandle>& target)
{
    return MarshalRecordsToScript(kVectorType, source, target);
}

bool TriplesFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<Vec3>& target)
{
    return MarshalRecordsToEngine(kVectorType, source, target);
}

bool ListsFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<List<std::uint32_t>>& target)
{
    target.Resize(0);
    if (target.Capacity() < source.Count()) target.SetCapacity(source.Count());
    for (ScriptHandle handle : source)
        if (const InterpWordList* list = ResolveRecord<InterpWordList>(handle, kWordListType)) target.Add(list->Items());
    return true;
}

bool PropertyValuesToScriptList(const List<PropertyValue>& source, InterpHandleList& target)
{
    return ListToScript(kPropertyValueType, source, target);
}

bool PropertyValuesFromScriptList(const InterpHandleList& source, List<PropertyValue>& target)
{
    return ListFromScript(kPropertyValueType, source, target);
}

bool RecordsToScriptList(const List<MemberData>& source, InterpHandleList& target)
{
    return ListToScript(kMemberType, source, target);
}

bool RecordsFromScriptList(const InterpHandleList& source, List<MemberData>& target)
{
    return ListFromScript(kMemberType, source, target);
}

bool TextMapToScript(const TextMap& source, ScriptHandleMap& target)
{
    target.Clear();
    target.Rehash(PrimeBucketCountFor(source.Count()));
    for (auto it = source.Begin(); it != source.End(); ++it) {
        const InterpString key{it->key};
        const InterpString value{it->value};
        const ScriptHandle keyHandle = EnterCopy(kTextType, &key);
        const ScriptHandle valueHandle = EnterCopy(kTextType, &value);
        if (keyHandle != kNullScriptHandle && valueHandle != kNullScriptHandle)
            target.InsertUnique(InterpHandleKey(keyHandle), valueHandle);
    }
    return true;
}

bool CopyKeySet(const WordKeySet& source, WordKeySet& target)
{
    target.Assign(source);
    return true;
}

bool CopyWordMap(const WordMap& source, WordMap& target)
{
    target.Assign(source);
    return true;
}

bool CopyWordMapByCount(const WordMap& source, WordMap& target) { return CopyMapByCount(source, target); }
bool CopyKeySetByCount(const WordKeySet& source, WordKeySet& target) { return CopyMapByCount(source, target); }
bool CopyIdKeySet(const IdKeySet& source, IdKeySet& target) { return CopyMapByCount(source, target); }
bool CopyIdKeyMap(const IdKeyWordMap& source, IdKeyWordMap& target) { return CopyMapByCount(source, target); }
bool CopyIdValueMap(const WordKeyIdMap& source, WordKeyIdMap& target) { return CopyMapByCount(source, target); }

bool AddKeys(const WordKeySet& source, WordKeySet& target)
{
    if (&source == &target) return true;
    for (auto it = source.Begin(); it != source.End(); ++it) target.InsertKey(it.GetNode()->key);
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
        text += ' ';
    }
    return RefWString::FromAnsi(text.c_str());
}
