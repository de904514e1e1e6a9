#include "engine/shared/interp/natives/math/PlaceNatives.h"

#include "core/container/Buffer.h"
#include "core/container/List.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/interp/containers/ContainerConversions.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/places/PlacesTable.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/segment/SegmentTable.h"

namespace place_natives {

using namespace interp_natives;

InterpHandleList* TextListArg(InterpCallContext* c)
{
    return ResolveArgumentHandleAs<InterpHandleList>(c, 1, kHandleListType);
}

HandleBuffer* ArrayArg(InterpCallContext* c, std::uint32_t slot)
{
    return ResolveArgumentHandleAs<HandleBuffer>(c, slot, kHandleArrayType);
}

// Parses the tokens into the position; a refused text leaves its message in the string.
template <class Tokens> NativeStatus ParseInto(InterpCallContext* c, const Tokens& tokens)
{
    Position* position = ResolveArgumentHandleAs<Position>(c, 2, kPositionType);
    RefWString* message = ResolveStringArg(c, 3);
    if (position == nullptr || message == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Position::ParseWideTokens(tokens, *position, message));
}

NativeStatus ParseList(InterpCallContext* c)
{
    const InterpHandleList* list = TextListArg(c);
    if (list == nullptr) return NativeStatus::Error;
    List<RefWString> tokens;
    MarshalTextListToEngine(*list, tokens);
    return ParseInto(c, tokens);
}

NativeStatus ParseArray(InterpCallContext* c)
{
    const HandleBuffer* array = ArrayArg(c, 1);
    if (array == nullptr) return NativeStatus::Error;
    Buffer<RefWString> tokens;
    for (const ScriptHandle handle : array->values) {
        if (const InterpString* text = ResolveRecord<InterpString>(handle, kStringType)) tokens.Add(text->text);
    }
    return ParseInto(c, tokens);
}

NativeStatus HasInstance(InterpCallContext* c)
{
    const InterpHandleList* list = TextListArg(c);
    if (list == nullptr) return NativeStatus::Error;
    List<RefWString> tokens;
    MarshalTextListToEngine(*list, tokens);
    return ReturnBool(c, Position::HasInstanceToken(tokens));
}

NativeStatus UsageText(InterpCallContext* c) { return ReturnNewString(c, Position::GetUsageWText()); }

// The landblocks along the line from this position to the other join the array's locations.
NativeStatus BlocksAlongLine(InterpCallContext* c)
{
    const Position* from = ResolveArgumentHandleAs<Position>(c, 1, kPositionType);
    const Position* to = ResolveArgumentHandleAs<Position>(c, 2, kPositionType);
    HandleBuffer* array = ArrayArg(c, 3);
    if (from == nullptr || to == nullptr || array == nullptr) return NativeStatus::Error;
    if (!from->IsLocationValid() || !to->IsLocationValid() || from->cell != to->cell || from->instance != to->instance)
        return ReturnBool(c, false);
    Buffer<CellLocation> known;
    MarshalCellLocationsToEngine(array->values, known);
    CellLocationList list;
    for (const CellLocation& location : known) list.Add(location);
    if (!CollectBlocksAlongSegment(*from, *to, list)) return ReturnBool(c, false);
    Buffer<CellLocation> collected;
    for (std::uint32_t i = 0; i < list.Count(); ++i) collected.Add(list[i]);
    MarshalCellLocationsToScript(collected, array->values);
    return ReturnBool(c, true);
}

// A table that cannot be loaded is a data error of the table's source.
void ReportMissingTable(std::uint32_t key, const char* source)
{
    DID did = InvalidDID;
    LookupMappedDID(did, key, PlacesTable::kMapTable);
    const DataErrorRecord record(did, source, 0);
    (void)record;
}

// The script map "this" (value type 138) becomes a copy of the loaded table's map, texts to
// records (each entry's position and its extra field): the map goes to an engine table, the
// table is refilled from the database table, and the result comes back as new text and
// record objects. A table that cannot be loaded leaves the map as it was and answers false.
template <class Table, class Record, auto kRecordField, auto kEntryField>
NativeStatus CopyLoadedTable(InterpCallContext* c, const char* source,
                             int (*toEngine)(InterpHashMap138&, HashTable<HashMapNode<RefWString, Record>>&),
                             bool (*toScript)(const HashTable<HashMapNode<RefWString, Record>>&, InterpHashMap138&))
{
    InterpHashMap138* map = ResolveArgumentHandleAs<InterpHashMap138>(c, 1, kScriptMapType);
    if (map == nullptr) return NativeStatus::Error;
    Table* table = Table::Acquire();
    if (table == nullptr) {
        ReportMissingTable(Table::kMappedKey, source);
        return ReturnBool(c, false);
    }
    HashTable<HashMapNode<RefWString, Record>> records;
    toEngine(*map, records);
    records.Clear();
    records.Rehash(table->GetMap().BucketCount());
    for (auto it = table->GetMap().Begin(); it != table->GetMap().End(); ++it) {
        Record record;
        record.position = it->position;
        record.*kRecordField = (*it).*kEntryField;
        if (!records.Contains(it->key)) records.Insert(it->key, record);
    }
    table->Release();
    toScript(records, *map);
    return ReturnBool(c, true);
}

NativeStatus PlacesMap(InterpCallContext* c)
{
    return CopyLoadedTable<PlacesTable, PlacesPoint, &PlacesPoint::word, &PlaceEntry::area>(
        c, "src/engine/shared/places/PlacesTable", &MarshalPlacesPointMapToEngine, &MarshalPlacesPointMapToScript);
}
NativeStatus SegmentsMap(InterpCallContext* c)
{
    return CopyLoadedTable<SegmentTable, PlacesMarker, &PlacesMarker::value, &SegmentEntry::templateId>(
        c, "src/engine/shared/segment/SegmentTable", &MarshalPlacesMarkerMapToEngine, &MarshalPlacesMarkerMapToScript);
}

// Slot 1 names a place or segment of the loaded table; its position is copied into slot 2's.
template <bool (*Find)(const RefWString&, Position&)> NativeStatus FindNamedPosition(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    Position* position = ResolveArgumentHandleAs<Position>(c, 2, kPositionType);
    if (name == nullptr || position == nullptr) return NativeStatus::Error;
    const RefWString held = *name;
    return ReturnBool(c, Find(held, *position));
}

// Slot 1 names an entry; its word (a place's area) or 64-bit id (a segment's template) goes
// to the variable the reference in slots 2-3 names, which keeps its value when the name is
// unknown.
NativeStatus PlaceArea(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    if (name == nullptr) return NativeStatus::Error;
    const RefWString held = *name;
    return ReadIntoReference<property_kinds::UInt>(
        c, 2, [&held](std::uint32_t& out) { return PlacesTable::GetArea(held, out); });
}

NativeStatus SegmentTemplate(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    if (name == nullptr) return NativeStatus::Error;
    const RefWString held = *name;
    return ReadIntoReference<property_kinds::Bits64>(
        c, 2, [&held](std::uint64_t& out) { return SegmentTable::GetTemplateID(held, out); });
}

template <void (*Dump)(RefWString& out)> NativeStatus Listing(InterpCallContext* c)
{
    RefWString text;
    Dump(text);
    return ReturnNewString(c, text);
}

constexpr NativeRow kPlaceRows[] = {
    {MakeNativeId(164, 3), &Checked<3, &ParseList>},
    {MakeNativeId(164, 4), &Checked<3, &ParseArray>},
    {MakeNativeId(164, 5), &Checked<1, &HasInstance>},
    {MakeNativeId(164, 6), &UsageText},
    {MakeNativeId(164, 13), &Checked<3, &BlocksAlongLine>},
    {MakeNativeId(156, 1), &Checked<2, &FindNamedPosition<&PlacesTable::GetPosition>>},
    {MakeNativeId(156, 2), &Checked<3, &PlaceArea>},
    {MakeNativeId(188, 1), &Checked<2, &FindNamedPosition<&SegmentTable::GetPosition>>},
    {MakeNativeId(188, 2), &Checked<3, &SegmentTemplate>},
    {MakeNativeId(156, 3), &Listing<&PlacesTable::Dump>},
    {MakeNativeId(156, 4), &Checked<1, &PlacesMap>},
    {MakeNativeId(188, 3), &Listing<&SegmentTable::Dump>},
    {MakeNativeId(188, 4), &Checked<1, &SegmentsMap>},
};

} // namespace place_natives

std::span<const interp_natives::NativeRow> interp_natives::PlaceNativeRows() { return place_natives::kPlaceRows; }
