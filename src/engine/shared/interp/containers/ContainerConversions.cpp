/*
 * Binds the generic record converters to concrete value types and adds converters for text lists,
 * maps of places and property collections. Toward the engine, each handle is resolved through the
 * reference table and its payload copied out; toward the script, each record becomes a new object
 * whose handle is stored. The map converters share two templates, one per direction, and the
 * public functions supply the type id that matches the record class.
 */
#include "engine/shared/interp/containers/ContainerConversions.h"

#include <type_traits>

#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

// ResolveRecord compares these ids with an object's typeId before it casts the payload. Each id
// must therefore stay paired with its payload class: a wrong one either skips the intended objects
// or casts a payload to the wrong class.
constexpr std::uint32_t kStringInfoType = 199;
constexpr std::uint32_t kCellLocationType = 161;
constexpr std::uint32_t kInterpStringType = 225;
constexpr std::uint32_t kPlacesPointType = 154;
constexpr std::uint32_t kPlacesMarkerType = 186;

// Record is deduced from the table's node, while valueType arrives separately as a number; the
// caller must pass the id whose payload is that Record.
template <class Table> int PlacesMapToEngine(std::uint32_t valueType, InterpHashMap138& source, Table& target)
{
    using Record = std::remove_cvref_t<decltype(target.Begin()->value)>;
    target.Clear();
    target.Rehash(source.BucketCount());
    for (auto it = source.Begin(); it != source.End(); ++it) {
        const InterpString* key = ResolveRecord<InterpString>(it->key.handle, kInterpStringType);
        const Record* value = ResolveRecord<Record>(it->value, valueType);
        // The Contains test makes the first pair met win when two key objects hold equal text.
        if (key != nullptr && value != nullptr && !target.Contains(key->text)) target.Insert(key->text, *value);
    }
    return 1;
}

template <class Table> bool PlacesMapToScript(std::uint32_t valueType, const Table& source, InterpHashMap138& target)
{
    target.Clear();
    target.Rehash(source.BucketCount());
    ReferenceTable& references = ReferenceTable::Instance();
    for (auto it = source.Begin(); it != source.End(); ++it) {
        const InterpString key{it->key};
        const ScriptHandle keyHandle = references.Add(InterpCreateObject(kInterpStringType, &key));
        const ScriptHandle valueHandle = references.Add(InterpCreateObject(valueType, &it->value));
        // A pair is stored only when both objects received handles, so the script map never holds
        // a null key or value from here.
        if (keyHandle != kNullScriptHandle && valueHandle != kNullScriptHandle)
            target.InsertUnique(InterpHandleKey(keyHandle), valueHandle);
    }
    return true;
}

} // namespace

bool MarshalStringInfosToEngine(const Buffer<ScriptHandle>& source, Buffer<StringInfo>& target)
{
    // The record class comes from the target buffer, so the id is the only part chosen here.
    return MarshalRecordsToEngine(kStringInfoType, source, target);
}

bool MarshalStringInfosToScript(const Buffer<StringInfo>& source, Buffer<ScriptHandle>& target)
{
    return MarshalRecordsToScript(kStringInfoType, source, target);
}

bool MarshalCellLocationsToEngine(const Buffer<ScriptHandle>& source, Buffer<CellLocation>& target)
{
    return MarshalRecordsToEngine(kCellLocationType, source, target);
}

bool MarshalCellLocationsToScript(const Buffer<CellLocation>& source, Buffer<ScriptHandle>& target)
{
    return MarshalRecordsToScript(kCellLocationType, source, target);
}

bool MarshalTextListToEngine(const InterpHandleList& source, List<RefWString>& target)
{
    target.Clear();
    // Unresolved nodes leave no gap: for handles 5, -1, 9, where 5 and 9 name text objects, the
    // target receives two texts, and the second is at position 1 rather than 2.
    for (auto* node = source.Head(); node != nullptr; node = node->next)
        if (const InterpString* text = ResolveRecord<InterpString>(node->value, kInterpStringType))
            target.PushBack(text->text);
    return true;
}

void PropertyCollectionFromPointer(const PropertyCollection* source, PropertyCollection& out)
{
    // Both branches assign, so earlier contents of out do not survive a null source.
    if (source != nullptr)
        out = *source;
    else
        out = PropertyCollection();
}

int MarshalPlacesPointMapToEngine(InterpHashMap138& source, PlacesPointTable& target)
{
    return PlacesMapToEngine(kPlacesPointType, source, target);
}

int MarshalPlacesMarkerMapToEngine(InterpHashMap138& source, PlacesMarkerTable& target)
{
    return PlacesMapToEngine(kPlacesMarkerType, source, target);
}

bool MarshalPlacesPointMapToScript(const PlacesPointTable& source, InterpHashMap138& target)
{
    return PlacesMapToScript(kPlacesPointType, source, target);
}

bool MarshalPlacesMarkerMapToScript(const PlacesMarkerTable& source, InterpHashMap138& target)
{
    return PlacesMapToScript(kPlacesMarkerType, source, target);
}
