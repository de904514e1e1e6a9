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
#include "core/math/Vec3.h"
#include "core/string/RefWString.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpList.h"

class PropertyValue;
class ScriptRecord379;

using WordKeySet = HashTable<HashSetNode<std::uint32_t>>;
using IdKeySet = HashTable<HashSetNode<std::uint64_t>>;
using WordMap = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;
using IdKeyWordMap = HashTable<HashMapNode<std::uint64_t, std::uint32_t>>;
using WordKeyIdMap = HashTable<HashMapNode<std::uint32_t, std::uint64_t>>;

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
