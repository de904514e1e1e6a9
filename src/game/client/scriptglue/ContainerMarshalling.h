// Copies between the native containers of game code and the script containers that hold the
// same core classes (a script array is a Buffer of handles, a script list a List, a script
// map a HashMap), and the set-to-text joins used to print sets.
//
// Toward the script, every element becomes a new interpreter object (a copy) entered in the
// reference table, its handle appended; the target's earlier handles are dropped and its
// storage kept. From the script, handles that are -1, free, without payload or of another
// value type are skipped, so the native target can be shorter than the source. A native
// element that cannot be stored is skipped; the copies never fail as a whole (true).
//
// Map copies: the exact ones (CopyKeySet, CopyWordMap) keep the source's bucket count; the
// ones sized by count rehash the target to the first prime not below the source's count.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/container/List.h"
#include "core/container/StringKeys.h"
#include "core/math/Vec3.h"
#include "core/string/RefWString.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/ContainerConversions.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"

class MemberData;
class PropertyValue;
class ScriptRecord379;

using WordKeySet = HashTable<HashSetNode<std::uint32_t>>;
using IdKeySet = HashTable<HashSetNode<std::uint64_t>>;
using WordMap = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;
using IdKeyWordMap = HashTable<HashMapNode<std::uint64_t, std::uint32_t>>;
using WordKeyIdMap = HashTable<HashMapNode<std::uint32_t, std::uint64_t>>;
using TextMap = HashTable<HashMapNode<RefWString, RefWString>>;
// A script map from handles to handles (value type 138).
using ScriptHandleMap = InterpHashMap138;

bool CopyWordList(const List<std::uint32_t>& source, List<std::uint32_t>& target);
bool CopyPairList(const List<std::uint64_t>& source, List<std::uint64_t>& target);

// Native records of type 379 <-> script array of record objects; copies by the record's assignment.
bool RecordsToScriptArray(const Buffer<ScriptRecord379>& source, Buffer<ScriptHandle>& target);
bool RecordsFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<ScriptRecord379>& target);
// Native texts <-> script array of text objects (type 225); texts are shared, not copied.
bool TextsToScriptArray(const Buffer<RefWString>& source, Buffer<ScriptHandle>& target);
bool TextsFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<RefWString>& target);
// Native triples <-> script array of vector objects (type 211).
bool TriplesToScriptArray(const Buffer<Vec3>& source, Buffer<ScriptHandle>& target);
bool TriplesFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<Vec3>& target);
// Script array of word lists (type 25) -> native word lists.
bool ListsFromScriptArray(const Buffer<ScriptHandle>& source, Buffer<List<std::uint32_t>>& target);
// Native property values <-> script list of property-value objects (type 39).
bool PropertyValuesToScriptList(const List<PropertyValue>& source, InterpHandleList& target);
bool PropertyValuesFromScriptList(const InterpHandleList& source, List<PropertyValue>& target);
// Native encounter members <-> script list of member objects (type 439), copied both ways.
bool RecordsToScriptList(const List<MemberData>& source, InterpHandleList& target);
bool RecordsFromScriptList(const InterpHandleList& source, List<MemberData>& target);

// Native text map -> script map: each key and value becomes a new text object (type 225) and
// the pair of handles is inserted. The target is cleared and sized for the source's count.
bool TextMapToScript(const TextMap& source, ScriptHandleMap& target);

// The element of a native map that a handle names: the payload when the handle is a live
// object of the type, else null. Texts are the string object's text.
template <class T> const T* ScriptMapElement(ScriptHandle handle, std::uint32_t typeId)
{
    return ResolveRecord<T>(handle, typeId);
}
template <> inline const RefWString* ScriptMapElement<RefWString>(ScriptHandle handle, std::uint32_t typeId)
{
    const InterpString* text = ResolveRecord<InterpString>(handle, typeId);
    return text != nullptr ? &text->text : nullptr;
}

// Script map -> native map of payloads: the target is cleared and sized for the source's
// count; a pair enters when its key names a live object of keyType and its value one of
// valueType, in the source's iteration order (a key already present keeps its first value).
template <class Key, class Value, class Traits>
bool HandleMapFromScript(ScriptHandleMap& source, std::uint32_t keyType, std::uint32_t valueType,
                         HashTable<HashMapNode<Key, Value>, Traits>& target)
{
    target.Clear();
    target.Rehash(PrimeBucketCountFor(source.Count()));
    for (auto it = source.Begin(); it != source.End(); ++it) {
        const Key* key = ScriptMapElement<Key>(it->key.handle, keyType);
        const Value* value = ScriptMapElement<Value>(it->value, valueType);
        if (key != nullptr && value != nullptr) target.Insert(*key, *value);
    }
    return true;
}

bool CopyKeySet(const WordKeySet& source, WordKeySet& target);
bool CopyWordMap(const WordMap& source, WordMap& target);
bool CopyWordMapByCount(const WordMap& source, WordMap& target);
bool CopyKeySetByCount(const WordKeySet& source, WordKeySet& target);
bool CopyIdKeySet(const IdKeySet& source, IdKeySet& target);
bool CopyIdKeyMap(const IdKeyWordMap& source, IdKeyWordMap& target);
bool CopyIdValueMap(const WordKeyIdMap& source, WordKeyIdMap& target);
// Every source key inserted; the target is neither cleared nor rehashed.
bool AddKeys(const WordKeySet& source, WordKeySet& target);

// "%04X:%04X:%04X:%04X " per id (high word's halves, then the low word's), in set order.
RefWString JoinInstanceIDSetText(const IdKeySet& ids);
// The text of each data id ("<INVALID_DID>" for the invalid id, empty for any other) and a
// space, in set order.
RefWString JoinDataIDSetText(const WordKeySet& ids);
// The text form of a data id number.
const char* DataIDText(std::uint32_t dataId) noexcept;
