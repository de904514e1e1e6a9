// Converters between script containers (arrays, lists and maps of handles, the 64-bit set) and
// the plain engine containers engine operations take and fill.
//
// Toward the engine, a converter copies the records the script's handles name into an engine
// container: handles that are -1, free, without payload or naming an object of another value
// type are skipped, so the engine container may be shorter and keeps the script's order.
// Toward the script, it makes one new object per engine record (a copy), enters it in the
// reference table and stores its handle; handles the script container held before are
// dropped, their objects left to whatever else refers to them. Converters never fail as a
// whole: what cannot be stored is dropped, and the result is true.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/container/List.h"
#include "core/container/StringKeys.h"
#include "core/string/RefWString.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/places/PlacesRecords.h"

class StringInfo;
class CellLocation;
class PropertyCollection;

// The payload of the object a handle names when it is of the value type; null otherwise.
template <class Record> const Record* ResolveRecord(ScriptHandle handle, std::uint32_t typeId)
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(handle);
    if (object == nullptr || object->payload == nullptr || object->typeId != typeId) return nullptr;
    return static_cast<const Record*>(object->payload);
}

// Script array of handles -> engine array of records.
template <class Record>
bool MarshalRecordsToEngine(std::uint32_t typeId, const Buffer<ScriptHandle>& source, Buffer<Record>& target)
{
    target.Resize(0, true);
    if (target.Capacity() < source.Count()) target.SetCapacity(source.Count());
    for (ScriptHandle handle : source)
        if (const Record* record = ResolveRecord<Record>(handle, typeId)) target.Add(*record);
    return true;
}

// Engine array of records -> script array of handles of new objects.
template <class Record>
bool MarshalRecordsToScript(std::uint32_t typeId, const Buffer<Record>& source, Buffer<ScriptHandle>& target)
{
    target.Resize(0);
    if (target.Capacity() < source.Count()) target.SetCapacity(source.Count());
    for (const Record& record : source) {
        const ScriptHandle handle = ReferenceTable::Instance().Add(InterpCreateObject(typeId, &record));
        if (handle != kNullScriptHandle) target.Add(handle);
    }
    return true;
}

bool MarshalStringInfosToEngine(const Buffer<ScriptHandle>& source, Buffer<StringInfo>& target);
bool MarshalStringInfosToScript(const Buffer<StringInfo>& source, Buffer<ScriptHandle>& target);
bool MarshalCellLocationsToEngine(const Buffer<ScriptHandle>& source, Buffer<CellLocation>& target);
bool MarshalCellLocationsToScript(const Buffer<CellLocation>& source, Buffer<ScriptHandle>& target);

// Script list of text objects -> engine list of texts (each shares the object's text).
bool MarshalTextListToEngine(const InterpHandleList& source, List<RefWString>& target);

// Engine set of 64-bit values -> script set (type 105): cleared, sized for the engine set's
// count, then every value in the engine set's iteration order.
template <class EngineSet> bool MarshalInt64SetToScript(const EngineSet& source, InterpHashSet105& target)
{
    target.Clear();
    target.Rehash(source.Count());
    for (auto it = source.Begin(); it != source.End(); ++it)
        target.InsertUnique(static_cast<std::uint64_t>(it->key));
    return true;
}

// Engine tables of named places: a place's text (shared with the script's text object, so
// one more reference rather than a copy) -> its record.
using PlacesPointTable = HashTable<HashMapNode<RefWString, PlacesPoint>>;
using PlacesMarkerTable = HashTable<HashMapNode<RefWString, PlacesMarker>>;

// Script map of texts to records (value type 138, values of type 154 or 186) -> engine table:
// cleared and rehashed to the script map's bucket count; a pair enters only when both handles
// name objects of their types, and of two equal texts the one met first stays. Answers 1.
int MarshalPlacesPointMapToEngine(InterpHashMap138& source, PlacesPointTable& target);
int MarshalPlacesMarkerMapToEngine(InterpHashMap138& source, PlacesMarkerTable& target);
// Engine table -> script map: cleared and rehashed to the table's bucket count; each entry
// becomes a new text object and a new record object, inserted as a pair of handles.
bool MarshalPlacesPointMapToScript(const PlacesPointTable& source, InterpHashMap138& target);
bool MarshalPlacesMarkerMapToScript(const PlacesMarkerTable& source, InterpHashMap138& target);

// A copy of the pointed collection, or an empty one for null.
void PropertyCollectionFromPointer(const PropertyCollection* source, PropertyCollection& out);
