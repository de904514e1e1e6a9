// The map point natives: the map point record (class 2478) and the map point registry (2479).
#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/map/LocationStore.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/natives/record/GameRecordNativeSupport.h"
#include "game/client/scriptglue/natives/record/NamedGameRecordNatives.h"

namespace game_map_point_natives {

using game_record_natives::kPropertyValueType;
using game_record_natives::PropertyValueArg;
using interp_natives::Checked;
using interp_natives::kHandleListType;
using interp_natives::NativeRow;

// Gives scripts access to single map points and to the store that keeps points, entries, records
// and indexed word lists under keys. Natives that store turn a script list or property value into
// native values and pass them to the store; natives that read look a key up and fill an object the
// script supplied. A failed handle gives NativeStatus::Error, while an absent key is an ordinary
// false that leaves the script's object unchanged. AppendValues is the shared way back from native
// values to script handles.
constexpr std::uint32_t kPointType = 2478;
constexpr std::uint32_t kRegistryType = 2479;
constexpr std::uint32_t kWordListType = 25;

// Every store native starts here, with the store in slot 1; null means the handle did not resolve
// to class 2479.
LocationStore* Registry(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<LocationStore>(c, 1, kRegistryType);
}
// The slot differs between natives because a flag may stand before or after the list in the
// script's arguments.
InterpHandleList* ScriptListArg(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<InterpHandleList>(c, slot, kHandleListType);
}

// Appends a new property value object per value; the list keeps its earlier handles.
void AppendValues(InterpHandleList& target, const PropertyValue* values, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        const ScriptHandle h = interp_natives::NewValueObject(kPropertyValueType, &values[i]);
        // A value whose object could not be created is skipped, so the list may grow by fewer than
        // count handles.
        if (h != kNullScriptHandle) target.PushBack(h);
    }
}

NativeStatus ReadPoint(InterpCallContext* c)
{
    auto* point = ResolveArgumentHandleAs<LocationPoint>(c, 1, kPointType);
    const PropertyValue* value = PropertyValueArg(c, 2);
    // Both arguments are tested before the point is touched, so a failed call leaves it as it was.
    if (point == nullptr || value == nullptr) return NativeStatus::Error;
    point->ReadFrom(*value);
    return ReturnFromNative(c);
}

NativeStatus PointAsValue(InterpCallContext* c)
{
    const auto* point = ResolveArgumentHandleAs<LocationPoint>(c, 1, kPointType);
    if (point == nullptr) return NativeStatus::Error;
    // The converted value is a local, so it has to stay in scope until ReturnNewValue has used its
    // address.
    const PropertyValue value = point->ToPropertyValue();
    return interp_natives::ReturnNewValue(c, kPropertyValueType, &value);
}

// key, script list of property values, flag.
NativeStatus MergePoints(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    const InterpHandleList* source = ScriptListArg(c, 3);
    if (r == nullptr || source == nullptr) return NativeStatus::Error;
    // The script's list holds handles to property values, so the values behind them are gathered
    // into a native list before the store sees them.
    List<PropertyValue> values;
    PropertyValuesFromScriptList(*source, values);
    r->MergePoints(InterpArgWord(c, 2), values);
    return ReturnFromNative(c);
}

// key, flag, script list: the key's points appended as property values.
NativeStatus AppendPoints(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    // The flag takes slot 3 here, which moves the list to slot 4; in MergePoints the list comes
    // first, in slot 3.
    InterpHandleList* target = ScriptListArg(c, 4);
    if (r == nullptr || target == nullptr) return NativeStatus::Error;
    const LocationStore::PointList* points = r->FindPoints(InterpArgWord(c, 2));
    // Only an absent key gives false. A key that is present with no points gives true and appends
    // nothing.
    if (points == nullptr) return ReturnBool(c, false);
    for (const StoredLocationPoint& stored : *points) {
        // Points are kept as records, not as property values, so each is converted and appended on
        // its own. Entries and records are already property values and go over as a whole array.
        const PropertyValue value = stored.point.ToPropertyValue();
        AppendValues(*target, &value, 1);
    }
    return ReturnBool(c, true);
}

// key1, key2, script list, flag.
NativeStatus StoreEntries(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    // The list is in slot 4 because two keys come before it.
    const InterpHandleList* source = ScriptListArg(c, 4);
    if (r == nullptr || source == nullptr) return NativeStatus::Error;
    List<PropertyValue> values;
    PropertyValuesFromScriptList(*source, values);
    r->StoreEntries(InterpArgWord(c, 2), InterpArgWord(c, 3), values);
    return ReturnFromNative(c);
}

// key1, key2, flag, script list.
NativeStatus AppendEntries(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    InterpHandleList* target = ScriptListArg(c, 5);
    if (r == nullptr || target == nullptr) return NativeStatus::Error;
    // Both keys together select one array of values; if there is none, the script's list is left
    // as it was.
    const LocationStore::ValueArray* found = r->FindEntries(InterpArgWord(c, 2), InterpArgWord(c, 3));
    if (found == nullptr) return ReturnBool(c, false);
    // The values lie next to each other in the array, so a pointer to the first and the count are
    // enough.
    AppendValues(*target, found->begin(), found->Count());
    return ReturnBool(c, true);
}

// key1, key2, index, flag, property value: the index is checked against the entry count.
NativeStatus EntryAt(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    PropertyValue* target = PropertyValueArg(c, 6);
    if (r == nullptr || target == nullptr) return NativeStatus::Error;
    const LocationStore::ValueArray* found = r->FindEntries(InterpArgWord(c, 2), InterpArgWord(c, 3));
    // Read as an unsigned word, so a script's -1 becomes 0xFFFFFFFF and the one upper bound test
    // below rejects negative indexes too.
    const std::uint32_t index = InterpArgWord(c, 4);
    // The null test must come first because Count() needs an array. With three entries, indexes 0
    // to 2 succeed and 3 gives false.
    if (found == nullptr || index >= found->Count()) return ReturnBool(c, false);
    // The entry is assigned into the property value the script passed in, so no new object is
    // made; on false that value keeps its content.
    target->Assign((*found)[index]);
    return ReturnBool(c, true);
}

NativeStatus HasEntries(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    if (r == nullptr) return NativeStatus::Error;
    // Tests the first key only, so true does not promise that AppendEntries finds anything for a
    // particular second key.
    return ReturnBool(c, r->entries.Contains(InterpArgWord(c, 2)));
}

NativeStatus Compact(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    if (r == nullptr) return NativeStatus::Error;
    r->Compact();
    return ReturnFromNative(c);
}

// key, nested property value, two flags.
NativeStatus StoreRecords(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    // The value in slot 3 is passed on whole; taking the nested parts out of it is left to
    // StoreRecords in the store.
    const PropertyValue* nested = PropertyValueArg(c, 3);
    if (r == nullptr || nested == nullptr) return NativeStatus::Error;
    r->StoreRecords(InterpArgWord(c, 2), *nested);
    return ReturnFromNative(c);
}

// key, flag, script list.
NativeStatus AppendRecords(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    InterpHandleList* target = ScriptListArg(c, 4);
    if (r == nullptr || target == nullptr) return NativeStatus::Error;
    // Records are found by one key, unlike entries, which need two.
    const LocationStore::ValueArray* found = r->FindRecords(InterpArgWord(c, 2));
    if (found == nullptr) return ReturnBool(c, false);
    AppendValues(*target, found->begin(), found->Count());
    return ReturnBool(c, true);
}

NativeStatus HasRecords(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->records.Contains(InterpArgWord(c, 2)));
}

// index, key, value: nothing for an index outside the seven tables (negative ones included).
NativeStatus AddIndexed(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    if (r == nullptr) return NativeStatus::Error;
    r->AddIndexed(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4));
    return ReturnFromNative(c);
}

// index, key, script list: the list becomes a copy of the table's list; false (list kept) for an
// index outside the tables or an absent key.
NativeStatus CopyIndexed(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    InterpWordList* target = ResolveArgumentHandleAs<InterpWordList>(c, 4, kWordListType);
    if (r == nullptr || target == nullptr) return NativeStatus::Error;
    const List<std::uint32_t>* source = r->FindIndexed(InterpArgWord(c, 2), InterpArgWord(c, 3));
    if (source == nullptr) return ReturnBool(c, false);
    // The copy is completed before the target changes. If an element cannot be added halfway, the
    // script gets false and its list is still intact, the same outcome as for an absent key.
    InterpWordList copy;
    for (auto* n = source->Head(); n != nullptr; n = n->next)
        if (!copy.PushBack(n->value)) return ReturnBool(c, false);
    // Assign replaces the earlier content, whereas the natives named Append add to it.
    target->Assign(copy);
    return ReturnBool(c, true);
}

NativeStatus NoOperation(InterpCallContext* c)
{
    // The receiver is still checked, so a bad handle is an error even though there is nothing to
    // do.
    if (Registry(c) == nullptr) return NativeStatus::Error;
    return ReturnFromNative(c);
}

// Ids starting 0x09AE take a map point as receiver and those starting 0x09AF take the store. Each
// slot count must cover the last slot its native reads: EntryAt finds its target in slot 6 and is
// checked for six.
constexpr NativeRow kRows[] = {
    {0x09AE0001, &Checked<2, &ReadPoint>},     {0x09AE0002, &Checked<1, &PointAsValue>},
    {0x09AF0001, &Checked<4, &MergePoints>},   {0x09AF0007, &Checked<4, &AppendPoints>},
    {0x09AF0008, &Checked<5, &StoreEntries>},  {0x09AF0009, &Checked<5, &AppendEntries>},
    {0x09AF000A, &Checked<4, &AddIndexed>},    {0x09AF000B, &Checked<4, &CopyIndexed>},
    {0x09AF000C, &Checked<1, &NoOperation>},   {0x09AF000D, &Checked<2, &HasEntries>},
    {0x09AF000E, &Checked<1, &Compact>},       {0x09AF000F, &Checked<6, &EntryAt>},
    {0x09AF0011, &Checked<5, &StoreRecords>},  {0x09AF0012, &Checked<4, &AppendRecords>},
    {0x09AF0013, &Checked<2, &HasRecords>},
};

} // namespace game_map_point_natives

std::span<const interp_natives::NativeRow> GameLocationStoreNativeRows()
{
    return game_map_point_natives::kRows;
}
