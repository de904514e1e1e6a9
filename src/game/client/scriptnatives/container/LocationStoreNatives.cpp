// The location natives: the location point (class 2478) and the location store (2479).
#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/map/LocationStore.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace game_map_point_natives {

using game_record_natives::kPropertyValueType;
using game_record_natives::PropertyValueArg;
using interp_natives::Checked;
using interp_natives::kHandleListType;
using interp_natives::NativeRow;

// These ids pair by hand with the C++ types named at each resolve call: 2478 goes with
// LocationPoint and 2479 with LocationStore. Change the id and the type argument together, since
// nothing here ties one to the other.
constexpr std::uint32_t kPointType = 2478;
constexpr std::uint32_t kRegistryType = 2479;
// A list of plain words, unlike the handle lists that the other natives here fill with objects.
// Only GetCategory takes one.
constexpr std::uint32_t kWordListType = 25;

// The store is the receiver in slot 1, so a native's own arguments start at slot 2. The result is
// null when the handle does not resolve, and each caller turns that into an error.
LocationStore* Registry(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<LocationStore>(c, 1, kRegistryType);
}
// The slot is a parameter because the ignored flag comes after the list in AddPoints but before it
// in GetPoints, which puts the list at 3 in one and 4 in the other.
InterpHandleList* ScriptListArg(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<InterpHandleList>(c, slot, kHandleListType);
}

// Appends a new property value object per value; the list keeps its earlier handles.
void AppendValues(InterpHandleList& target, const PropertyValue* values, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        const ScriptHandle h = interp_natives::NewValueObject(kPropertyValueType, &values[i]);
        // A value whose object could not be made is skipped, so the list can grow by fewer handles
        // than there were values: three values with one failure add two handles. The caller is not
        // told.
        if (h != kNullScriptHandle) target.PushBack(h);
    }
}

// Overwrites the script's existing point from the property value. Both arguments are checked
// first, so a bad value leaves the point alone.
NativeStatus ReadPoint(InterpCallContext* c)
{
    auto* point = ResolveArgumentHandleAs<LocationPoint>(c, 1, kPointType);
    const PropertyValue* value = PropertyValueArg(c, 2);
    if (point == nullptr || value == nullptr) return NativeStatus::Error;
    point->FromProperty(*value);
    return ReturnFromNative(c);
}

// The reverse of ReadPoint: the script gets a new object of the property value type, not a handle
// to the point.
NativeStatus PointAsValue(InterpCallContext* c)
{
    const auto* point = ResolveArgumentHandleAs<LocationPoint>(c, 1, kPointType);
    if (point == nullptr) return NativeStatus::Error;
    const PropertyValue value = point->ToPropertyValue();
    return interp_natives::ReturnNewValue(c, kPropertyValueType, &value);
}

// Appends a property value object per value; the list keeps its earlier handles.
void AppendValueList(InterpHandleList& target, const List<PropertyValue>& values)
{
    // The list is linked, not contiguous, so each node's value is handed over as an array of one.
    for (auto* n = values.Head(); n != nullptr; n = n->next)
        AppendValues(target, &n->value, 1);
}

// key, script list of point property forms, ignored flag.
NativeStatus AddPoints(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    const InterpHandleList* source = ScriptListArg(c, 3);
    if (r == nullptr || source == nullptr) return NativeStatus::Error;
    // The store takes property values rather than script handles, so the list is unpacked into a
    // local one first. The script's own list is only read.
    List<PropertyValue> values;
    PropertyValuesFromScriptList(*source, values);
    r->AddPoints(InterpArgWord(c, 2), values);
    return ReturnFromNative(c);
}

// key, ignored flag, script list: the key's points appended as property values.
NativeStatus GetPoints(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    InterpHandleList* target = ScriptListArg(c, 4);
    if (r == nullptr || target == nullptr) return NativeStatus::Error;
    List<PropertyValue> values;
    // The store fills a local list, and the script's list is touched only after success. A false
    // answer therefore leaves the target exactly as it was.
    if (!r->GetPoints(InterpArgWord(c, 2), values)) return ReturnBool(c, false);
    AppendValueList(*target, values);
    return ReturnBool(c, true);
}

// key1, key2, script list of entry-list arrays, ignored flag.
NativeStatus AddEntryLists(InterpCallContext* c)
{
    // Works like AddPoints, but two keys in slots 2 and 3 move the script list to slot 4.
    LocationStore* r = Registry(c);
    const InterpHandleList* source = ScriptListArg(c, 4);
    if (r == nullptr || source == nullptr) return NativeStatus::Error;
    List<PropertyValue> values;
    PropertyValuesFromScriptList(*source, values);
    r->AddEntryLists(InterpArgWord(c, 2), InterpArgWord(c, 3), values);
    return ReturnFromNative(c);
}

// key1, key2, ignored flag, script list.
NativeStatus GetEntryLists(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    InterpHandleList* target = ScriptListArg(c, 5);
    if (r == nullptr || target == nullptr) return NativeStatus::Error;
    List<PropertyValue> values;
    // Both keys must be given in the same order as to AddEntryLists. As in GetPoints, false comes
    // back before anything is appended.
    if (!r->GetEntryLists(InterpArgWord(c, 2), InterpArgWord(c, 3), values)) return ReturnBool(c, false);
    AppendValueList(*target, values);
    return ReturnBool(c, true);
}

// key1, key2, index, ignored flag, property value: a negative index names no list.
NativeStatus GetEntryList(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    // The result goes straight into the script's property value, with no list in between, so this
    // object must exist before the call.
    PropertyValue* target = PropertyValueArg(c, 6);
    if (r == nullptr || target == nullptr) return NativeStatus::Error;
    // The word is read as signed so that a script's -1, which arrives as 0xFFFFFFFF, reaches the
    // store as -1 and not as a huge index.
    const auto index = static_cast<std::int32_t>(InterpArgWord(c, 4));
    return ReturnBool(c, r->GetEntryList(InterpArgWord(c, 2), InterpArgWord(c, 3), index, *target));
}

// Asks about the first key alone; the second key that the entry list natives take plays no part
// here.
NativeStatus HasEntryKey(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->HasEntryKey(InterpArgWord(c, 2)));
}

NativeStatus Prune(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    if (r == nullptr) return NativeStatus::Error;
    r->Prune();
    return ReturnFromNative(c);
}

// key, array of objects, flag, ignored flag.
NativeStatus AddTaggedLocations(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    const PropertyValue* array = PropertyValueArg(c, 3);
    if (r == nullptr || array == nullptr) return NativeStatus::Error;
    // The flag is a whole word and any nonzero value counts as true, so 2 means the same as 1. The
    // array is passed on as one property value, not unpacked as AddPoints does with its list.
    r->AddTaggedLocations(InterpArgWord(c, 2), *array, InterpArgWord(c, 4) != 0);
    return ReturnFromNative(c);
}

// key, ignored flag, script list.
NativeStatus GetTaggedLocations(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    InterpHandleList* target = ScriptListArg(c, 4);
    if (r == nullptr || target == nullptr) return NativeStatus::Error;
    List<PropertyValue> values;
    // Uses the slots and the append rule of GetPoints, but reads what AddTaggedLocations stored.
    if (!r->GetTaggedLocations(InterpArgWord(c, 2), values)) return ReturnBool(c, false);
    AppendValueList(*target, values);
    return ReturnBool(c, true);
}

// The counterpart of HasEntryKey for the keys of the tagged locations.
NativeStatus HasTaggedKey(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->HasTaggedKey(InterpArgWord(c, 2)));
}

// index, key, value: nothing for an index outside the seven categories (negative ones included).
NativeStatus AddToCategory(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    if (r == nullptr) return NativeStatus::Error;
    // The index is passed as an unsigned word, so a script's -1 becomes 4294967295 and falls
    // outside the categories like any other index that is too large. The script gets no sign that
    // nothing was added.
    r->AddToCategory(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4));
    return ReturnFromNative(c);
}

// index, key, script list: the list becomes a copy of the category's list; false (list kept)
// for an index outside the categories or an absent key.
NativeStatus GetCategory(InterpCallContext* c)
{
    LocationStore* r = Registry(c);
    // Must be a word list of type 25; a handle list in this slot is an error.
    InterpWordList* target = ResolveArgumentHandleAs<InterpWordList>(c, 4, kWordListType);
    if (r == nullptr || target == nullptr) return NativeStatus::Error;
    const List<std::uint32_t>* source = r->FindCategory(InterpArgWord(c, 2), InterpArgWord(c, 3));
    // Only a null pointer means there is no such list. A list that is found but empty goes on to
    // the copy below.
    if (source == nullptr) return ReturnBool(c, false);
    // The copy's own result is the answer, so false can also come from this step and not just from
    // the lookup.
    return ReturnBool(c, CopyWordList(*source, *target));
}

// Changes nothing, yet still demands a valid store, so a call on a bad handle fails as it does for
// the other natives of the class.
NativeStatus NoOperation(InterpCallContext* c)
{
    if (Registry(c) == nullptr) return NativeStatus::Error;
    return ReturnFromNative(c);
}

// The upper half of each number is the class id in hexadecimal: 0x09AE is 2478 and 0x09AF is 2479.
// The template number is the count of slots, receiver and ignored flags included, so AddPoints has
// 4 although it reads only slots 1 to 3. Keep it in step with the slots a native reads.
constexpr NativeRow kRows[] = {
    {0x09AE0001, &Checked<2, &ReadPoint>},
    {0x09AE0002, &Checked<1, &PointAsValue>},
    {0x09AF0001, &Checked<4, &AddPoints>},
    {0x09AF0007, &Checked<4, &GetPoints>},
    {0x09AF0008, &Checked<5, &AddEntryLists>},
    {0x09AF0009, &Checked<5, &GetEntryLists>},
    {0x09AF000A, &Checked<4, &AddToCategory>},
    {0x09AF000B, &Checked<4, &GetCategory>},
    {0x09AF000C, &Checked<1, &NoOperation>},
    {0x09AF000D, &Checked<2, &HasEntryKey>},
    {0x09AF000E, &Checked<1, &Prune>},
    {0x09AF000F, &Checked<6, &GetEntryList>},
    {0x09AF0011, &Checked<5, &AddTaggedLocations>},
    {0x09AF0012, &Checked<4, &GetTaggedLocations>},
    {0x09AF0013, &Checked<2, &HasTaggedKey>},
};

} // namespace game_map_point_natives

// The span points at a constant table with static lifetime, so callers may hold on to it.
std::span<const interp_natives::NativeRow> GameLocationStoreNativeRows()
{
    return game_map_point_natives::kRows;
}
