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
//
// The converters are one family of three shapes over the container kinds (Buffer, List,
// HashTable, and the script containers over them):
//   - MarshalCopy: plain values; the target is emptied and sized once for the source's count,
//     then every source element (or key and value) is appended in source order;
//   - MarshalToHandles<TypeId>: each element becomes a new object of TypeId entered in the
//     reference table, whose handle is appended (map values become handles, keys are kept);
//   - MarshalFromHandles<Element, TypeId>: each handle that names a live object of TypeId
//     has a copy of its payload appended; any other handle is skipped.
// A script map keyed by handles (3261, with float values as words) crosses the other way
// round: the native keys become the objects, and back, the key objects' payloads the keys.
// A map target keeps the first value of a key. All of them answer true: an element that
// cannot be stored is skipped and the rest are still tried. The named converters below are
// instances of these.
#pragma once

#include <bit>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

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
#include "engine/shared/interp/containers/ValueSequences.h"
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

namespace marshal_detail {

// How a converter empties, sizes, fills and walks one container kind.
template <class C> struct Shape;

template <class T> struct Shape<Buffer<T>> {
    static std::uint32_t Count(const Buffer<T>& c) noexcept { return c.Count(); }
    static void Reset(Buffer<T>& c, std::uint32_t count)
    {
        c.Resize(0);
        if (c.Capacity() < count) c.SetCapacity(count);
    }
    template <class V> static void Append(Buffer<T>& c, V&& value) { c.Add(std::forward<V>(value)); }
    template <class F> static void ForEach(const Buffer<T>& c, F&& f)
    {
        for (const T& value : c)
            f(value);
    }
};

template <class T, bool H> struct Shape<ValueBuffer<T, H>> {
    static std::uint32_t Count(const ValueBuffer<T, H>& c) noexcept { return c.values.Count(); }
    static void Reset(ValueBuffer<T, H>& c, std::uint32_t count) { Shape<Buffer<T>>::Reset(c.values, count); }
    template <class V> static void Append(ValueBuffer<T, H>& c, V&& value) { c.values.Add(std::forward<V>(value)); }
    template <class F> static void ForEach(const ValueBuffer<T, H>& c, F&& f)
    {
        Shape<Buffer<T>>::ForEach(c.values, std::forward<F>(f));
    }
};

template <class T> struct Shape<List<T>> {
    static std::uint32_t Count(const List<T>& c) noexcept { return c.Count(); }
    static void Reset(List<T>& c, std::uint32_t) { c.Clear(); }
    template <class V> static void Append(List<T>& c, V&& value) { c.PushBack(std::forward<V>(value)); }
    template <class F> static void ForEach(const List<T>& c, F&& f)
    {
        for (auto* node = c.Head(); node != nullptr; node = node->next)
            f(node->value);
    }
};

template <class T, bool H> struct Shape<InterpList<T, H>> {
    static std::uint32_t Count(const InterpList<T, H>& c) noexcept { return c.Items().Count(); }
    static void Reset(InterpList<T, H>& c, std::uint32_t) { c.Clear(); }
    template <class V> static void Append(InterpList<T, H>& c, V&& value) { c.PushBack(std::forward<V>(value)); }
    template <class F> static void ForEach(const InterpList<T, H>& c, F&& f)
    {
        Shape<List<T>>::ForEach(c.Items(), std::forward<F>(f));
    }
};

template <class Node> inline constexpr bool kIsKeySet = !requires
{
    typename Node::ValueType;
};

// Maps walk as (key, value), key sets as (key).
template <class Node, class Traits> struct Shape<HashTable<Node, Traits>> {
    using Table = HashTable<Node, Traits>;
    static std::uint32_t Count(const Table& c) noexcept { return c.Count(); }
    static void Reset(Table& c, std::uint32_t count)
    {
        c.Clear();
        c.Rehash(PrimeBucketCountFor(count));
    }
    static void Append(Table& c, const typename Node::KeyType& key) { c.InsertKey(key); }
    template <class V> static void Append(Table& c, const typename Node::KeyType& key, V&& value)
    {
        c.Insert(key, std::forward<V>(value));
    }
    template <class F> static void ForEach(const Table& c, F&& f)
    {
        for (auto it = c.Begin(); it != c.End(); ++it) {
            if constexpr (kIsKeySet<Node>)
                f(it->key);
            else
                f(it->key, it->value);
        }
    }
};

template <class K, class V, bool H> struct Shape<InterpHashContainer<K, V, H>> {
    using Map = InterpHashContainer<K, V, H>;
    static std::uint32_t Count(const Map& c) noexcept { return c.Count(); }
    static void Reset(Map& c, std::uint32_t count)
    {
        c.Clear();
        c.Rehash(PrimeBucketCountFor(count));
    }
    static void Append(Map& c, const K& key) { c.InsertUnique(key); }
    template <class W> static void Append(Map& c, const K& key, W&& value) { c.InsertUnique(key, value); }
    template <class F> static void ForEach(const Map& c, F&& f)
    {
        for (auto it = c.Core().Begin(); it != c.Core().End(); ++it) {
            if constexpr (std::is_void_v<V>)
                f(it->key);
            else
                f(it->key, it->value);
        }
    }
};

// Names an object through a type that depends on a generic lambda's parameter, so a call in a
// branch only some sources reach is looked up when the lambda is instantiated, not when it is
// defined: clang rejects such a call early where no source of that shape exists.
template <class Dependent, class U> constexpr U& DependentOn(U& object) noexcept
{
    return object;
}

// Script maps whose keys are handles (value type 3261): the objects are the keys.
template <class C> inline constexpr bool kHandleKeyed = false;
template <class V, bool H> inline constexpr bool kHandleKeyed<InterpHashContainer<InterpHandleKey, V, H>> = true;

// A new object of the type copied from an element, entered in the reference table.
template <class T> ScriptHandle EnterCopy(std::uint32_t typeId, const T& element)
{
    return ReferenceTable::Instance().Add(InterpCreateObject(typeId, &element));
}
// Texts travel as the string object's payload.
inline ScriptHandle EnterCopy(std::uint32_t typeId, const RefWString& text)
{
    const InterpString payload{text};
    return ReferenceTable::Instance().Add(InterpCreateObject(typeId, &payload));
}

} // namespace marshal_detail

// The element a handle names: the payload when the handle is a live object of the type, else
// null. Texts are the string object's text, word lists the script list's words.
template <class T> const T* ScriptMapElement(ScriptHandle handle, std::uint32_t typeId)
{
    return ResolveRecord<T>(handle, typeId);
}
template <> inline const RefWString* ScriptMapElement<RefWString>(ScriptHandle handle, std::uint32_t typeId)
{
    const InterpString* text = ResolveRecord<InterpString>(handle, typeId);
    return text != nullptr ? &text->text : nullptr;
}
template <>
inline const List<std::uint32_t>* ScriptMapElement<List<std::uint32_t>>(ScriptHandle handle, std::uint32_t typeId)
{
    const InterpWordList* list = ResolveRecord<InterpWordList>(handle, typeId);
    return list != nullptr ? &list->Items() : nullptr;
}

template <class Source, class Target> bool MarshalCopy(const Source& source, Target& target)
{
    using S = marshal_detail::Shape<Source>;
    using T = marshal_detail::Shape<Target>;
    if constexpr (std::is_same_v<Source, Target>) {
        if (&source == &target) return true;
    }
    T::Reset(target, S::Count(source));
    S::ForEach(source, [&target](const auto&... entry) { T::Append(target, entry...); });
    return true;
}

template <std::uint32_t TypeId, class Source, class Target> bool MarshalToHandles(const Source& source, Target& target)
{
    using S = marshal_detail::Shape<Source>;
    using T = marshal_detail::Shape<Target>;
    T::Reset(target, S::Count(source));
    S::ForEach(source, [&target](const auto& first, const auto&... value) {
        if constexpr (marshal_detail::kHandleKeyed<Target>) {
            // The key becomes the object; the float value travels as its bits.
            const ScriptHandle handle = marshal_detail::EnterCopy(TypeId, first);
            if (handle != kNullScriptHandle)
                T::Append(target, InterpHandleKey(handle), std::bit_cast<std::uint32_t>(value)...);
        } else if constexpr (sizeof...(value) == 0) {
            const ScriptHandle handle = marshal_detail::EnterCopy(TypeId, first);
            if (handle != kNullScriptHandle) T::Append(target, handle);
        } else {
            const ScriptHandle handle = marshal_detail::EnterCopy(TypeId, value...);
            if (handle != kNullScriptHandle) T::Append(target, first, handle);
        }
    });
    return true;
}

template <class Element, std::uint32_t TypeId, class Source, class Target>
bool MarshalFromHandles(const Source& source, Target& target)
{
    using S = marshal_detail::Shape<Source>;
    using T = marshal_detail::Shape<Target>;
    T::Reset(target, S::Count(source));
    S::ForEach(source, [&target](const auto& first, const auto&... handle) {
        if constexpr (marshal_detail::kHandleKeyed<Source>) {
            // Keys name the objects; a key equal to one already taken keeps the first value.
            if (const Element* element = ScriptMapElement<Element>(first.handle, TypeId))
                T::Append(target, *element, std::bit_cast<float>(handle)...);
        } else if constexpr (sizeof...(handle) == 0) {
            if (const Element* element = ScriptMapElement<Element>(first, TypeId))
                T::Append(marshal_detail::DependentOn<decltype(first)>(target), *element);
        } else {
            if (const Element* element = ScriptMapElement<Element>(handle..., TypeId))
                T::Append(target, first, *element);
        }
    });
    return true;
}

bool CopyWordList(const List<std::uint32_t>& source, List<std::uint32_t>& target);
// Into a script word list, which it replaces.
bool CopyWordList(const List<std::uint32_t>& source, InterpWordList& target);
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
// Between script key sets (which iterate only when not const); a key already there stays
// single, one that cannot be stored is dropped.
bool AddKeys(InterpHashSet18& source, InterpHashSet18& target);

// "%04X:%04X:%04X:%04X " per id (high word's halves, then the low word's), in set order.
RefWString JoinInstanceIDSetText(const IdKeySet& ids);
// The text of each data id ("<INVALID_DID>" for the invalid id, empty for any other) and a
// space, in set order.
RefWString JoinDataIDSetText(const WordKeySet& ids);
// The text form of a data id number.
const char* DataIDText(std::uint32_t dataId) noexcept;
