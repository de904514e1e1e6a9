// Class 213: scripts build visual descriptions (which parts an object shows, in which part
// sets, at which scale), load them from the archives and combine them. Part sets are the
// description's parts, set 2 its root part; a part's data is what it keeps for one appearance
// table.
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/natives/service/VisualPartData.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/objdesc/appearance/AppearanceMapRecord.h"

namespace {

// Serves script calls on visual descriptions by resolving argument handles to native objects and
// passing the work to VisualDesc. Appearance data takes a second step through g_visualPartData,
// the one piece of state shared here, which converts between script objects and AppearanceInfo or
// VisualPart. An argument that does not resolve ends a native with Error, while an operation that
// finds or changes nothing is reported to the script as false. The part data access therefore has
// to be installed before scripts can move appearance data in or out.
const VisualPartData* g_visualPartData = nullptr;

constexpr std::uint32_t kAppearanceMapType = 33;

AppearanceMapRecord* AppearanceMapOf(const ScriptObject& object)
{
    // The type id is compared before the cast because payload carries no type of its own. The
    // three overrides below rely on the null result to turn away objects of any other type.
    return object.typeId == kAppearanceMapType ? static_cast<AppearanceMapRecord*>(object.payload) : nullptr;
}

// A map holds one chosen key per table; a part keeps a key-to-weight map per table. Reading
// gives the part the table's one modifier; writing keeps the first modifier of the part's
// data, so data with one key per table goes back and forth unchanged.
class AppearanceMapPartData final : public VisualPartData {
public:
    bool Read(const ScriptObject& object, std::uint32_t tableId, AppearanceInfo& out) const override
    {
        const AppearanceMapRecord* map = AppearanceMapOf(object);
        AppearanceModifier modifier;
        if (map == nullptr || !map->modifiers.Get(tableId, modifier)) return false;
        // The clear comes after the lookup has succeeded, so a failed read leaves out as the
        // caller had it. Without it, keys already in out would remain beside the one from the map.
        out.values.Clear();
        return out.Set(modifier.key, modifier.weight);
    }
    bool Write(ScriptObject& object, std::uint32_t tableId, const AppearanceInfo& data) const override
    {
        AppearanceMapRecord* map = AppearanceMapOf(object);
        if (map == nullptr) return false;
        Put(*map, tableId, data);
        return true;
    }
    bool WriteSet(ScriptObject& object, const VisualPart& set) const override
    {
        AppearanceMapRecord* map = AppearanceMapOf(object);
        if (map == nullptr) return false;
        // Tables left from an earlier set would otherwise survive next to the new ones. A set
        // without slots therefore leaves the map empty and still counts as success.
        map->modifiers.Clear();
        for (const VisualSlot& slot : set.slots) Put(*map, slot.tableId, slot.info);
        return true;
    }

private:
    static void Put(AppearanceMapRecord& map, std::uint32_t tableId, const AppearanceInfo& data)
    {
        // Empty data removes the table's entry, so a later Read for that table answers false
        // rather than giving back an old modifier. The test also guards the dereference of begin()
        // below.
        if (data.values.IsEmpty()) {
            map.modifiers.RemoveAndDelete(tableId);
            return;
        }
        // Only the first entry in iteration order is kept: data with two keys for one table comes
        // back from Read with a single key.
        const auto& first = *data.values.begin();
        map.modifiers.Set(tableId, AppearanceModifier{first.key, first.value});
    }
};

// It has no fields and lives as long as the program, so the pointer installed below stays valid
// without anyone owning it.
const AppearanceMapPartData g_appearanceMapPartData;

} // namespace

// Stores the pointer without taking ownership and replaces the previous one. The natives fetch it
// anew on every call, so a change takes effect from the next call, and null switches the
// conversions off.
void SetVisualPartData(const VisualPartData* access) noexcept { g_visualPartData = access; }
const VisualPartData* GetVisualPartData() noexcept { return g_visualPartData; }
void InstallAppearanceMapPartData() noexcept { SetVisualPartData(&g_appearanceMapPartData); }

namespace visual_desc_natives {

using interp_natives::Checked;
using interp_natives::kVec3Type;
using interp_natives::NativeRow;
using interp_natives::ReturnNewValue;

// 213 is 0xD5, the upper half of every id in the row table below.
constexpr std::uint32_t kVisualDescType = 213;
constexpr std::uint32_t kLayerListType = 80;

// Slot 1 is the receiver; CombineWith passes 2 to get its second operand. Null means the handle
// did not resolve to a description, and callers must test for it before use.
VisualDesc* Desc(InterpCallContext* c, std::uint32_t slot = 1)
{
    return ResolveArgumentHandleAs<VisualDesc>(c, slot, kVisualDescType);
}

// Checks only that an object with a payload is there, not its type. The installed VisualPartData
// decides which types it accepts, so an object of the wrong type leads to false, not Error.
ScriptObject* ObjectAt(InterpCallContext* c, std::uint32_t slot)
{
    ScriptObject* object = ReferenceTable::Instance().Lookup(InterpArgHandle(c, slot));
    return object != nullptr && object->payload != nullptr ? object : nullptr;
}

// The object held by the variable a reference argument names, when it is of the type.
ScriptObject* OutObject(InterpCallContext* c, std::uint32_t slot, std::uint32_t typeId)
{
    // Two steps are needed: the argument leads to a script variable, and that variable's integer
    // is the handle to look up. The variable must already hold an object of the type, as none is
    // created here. The type test is what lets CopyLayers and Load cast the payload directly.
    const InterpValue* variable = ResolveArgumentReference(c, slot);
    if (variable == nullptr) return nullptr;
    ScriptObject* object = ReferenceTable::Instance().Lookup(variable->AsInt());
    return object != nullptr && object->payload != nullptr && object->typeId == typeId ? object : nullptr;
}

NativeStatus Reset(InterpCallContext* c)
{
    VisualDesc* desc = Desc(c);
    if (desc == nullptr) return NativeStatus::Error;
    desc->Reset();
    return ReturnFromNative(c);
}

NativeStatus IsEmpty(InterpCallContext* c)
{
    const VisualDesc* desc = Desc(c);
    return desc == nullptr ? NativeStatus::Error : ReturnBool(c, desc->IsEmpty());
}

// Slots are the description, the set, the table and the data object. The data is read into a local
// AppearanceInfo first, so the description is not touched when the object has nothing for that
// table.
NativeStatus AddPartData(InterpCallContext* c)
{
    VisualDesc* desc = Desc(c);
    const ScriptObject* data = ObjectAt(c, 4);
    if (desc == nullptr || data == nullptr) return NativeStatus::Error;
    const VisualPartData* access = GetVisualPartData();
    AppearanceInfo info;
    const std::uint32_t table = InterpArgWord(c, 3);
    if (access == nullptr || !access->Read(*data, table, info)) return ReturnBool(c, false);
    return ReturnBool(c, desc->AddPartData(InterpArgWord(c, 2), table, info));
}

// The data of part `part` in set `set` into the object in dataSlot.
NativeStatus FindPartDataIn(InterpCallContext* c, std::uint32_t set, std::uint32_t part, std::uint32_t dataSlot)
{
    const VisualDesc* desc = Desc(c);
    ScriptObject* data = ObjectAt(c, dataSlot);
    if (desc == nullptr || data == nullptr) return NativeStatus::Error;
    const VisualPartData* access = GetVisualPartData();
    AppearanceInfo info;
    if (access == nullptr || !desc->FindPartData(set, part, info)) return ReturnBool(c, false);
    return ReturnBool(c, access->Write(*data, part, info));
}

NativeStatus FindPartData(InterpCallContext* c)
{
    return FindPartDataIn(c, InterpArgWord(c, 2), InterpArgWord(c, 3), 4);
}

NativeStatus FindBuiltInPartData(InterpCallContext* c)
{
    // With the set fixed to the root part, the remaining arguments move down one slot: the table
    // is in 2 and the object in 3, against 3 and 4 in FindPartData.
    return FindPartDataIn(c, VisualPart::kRootPartID, InterpArgWord(c, 2), 3);
}

// The operation is a template argument, so each instance is a plain function that fits in the row
// table. Identity is judged on the resolved pointers, which also catches two different handles to
// the same description.
template <bool (VisualDesc::*Op)(const VisualDesc&)> NativeStatus CombineWith(InterpCallContext* c)
{
    VisualDesc* desc = Desc(c);
    const VisualDesc* other = Desc(c, 2);
    if (desc == nullptr || other == nullptr) return NativeStatus::Error;
    // Combining a description with itself works from a copy, so no walk sees its own edits.
    if (other == desc) {
        const VisualDesc copy(*other);
        return ReturnBool(c, (desc->*Op)(copy));
    }
    return ReturnBool(c, (desc->*Op)(*other));
}

NativeStatus Scale(InterpCallContext* c)
{
    const VisualDesc* desc = Desc(c);
    return desc == nullptr ? NativeStatus::Error : ReturnNewValue(c, kVec3Type, &desc->scale);
}

NativeStatus SetScale(InterpCallContext* c)
{
    VisualDesc* desc = Desc(c);
    const Vec3* scale = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type);
    // Both arguments are checked before the assignment, so a bad vector leaves the old scale in
    // place.
    if (desc == nullptr || scale == nullptr) return NativeStatus::Error;
    desc->scale = *scale;
    return ReturnFromNative(c);
}

NativeStatus CopyPartSet(InterpCallContext* c)
{
    const VisualDesc* desc = Desc(c);
    const InterpValue* variable = ResolveArgumentReference(c, 3);
    if (desc == nullptr || variable == nullptr) return NativeStatus::Error;
    // The lookup is written out instead of using OutObject because the accepted type is known only
    // to the installed access. A missing object is an Error, whereas an object of another type
    // makes WriteSet answer false.
    ScriptObject* target = ReferenceTable::Instance().Lookup(variable->AsInt());
    if (target == nullptr || target->payload == nullptr) return NativeStatus::Error;
    const VisualPart* set = desc->FindPart(InterpArgWord(c, 2));
    const VisualPartData* access = GetVisualPartData();
    if (set == nullptr || access == nullptr) return ReturnBool(c, false);
    return ReturnBool(c, access->WriteSet(*target, *set));
}

// The image layers the description shows, its ancestors' first.
NativeStatus CopyLayers(InterpCallContext* c)
{
    const VisualDesc* desc = Desc(c);
    ScriptObject* target = OutObject(c, 2, kLayerListType);
    if (desc == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, desc->GetLayers(*static_cast<VisualLayerList*>(target->payload)));
}

NativeStatus Load(InterpCallContext* c)
{
    // There is no receiver: slot 1 is the id to load, and the reference in slot 2 names the
    // description to be filled.
    ScriptObject* target = OutObject(c, 2, kVisualDescType);
    if (target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, VisualDesc::LoadInto(InterpArgWord(c, 1), *static_cast<VisualDesc*>(target->payload)));
}

// The count given to Checked equals the last argument slot in use. A reference takes two slots, so
// CopyPartSet needs 4: the description, the set and two for the variable. Keep the count in step
// when a native's arguments change.
const NativeRow kVisualDescRows[] = {
    {0x00D50001, &Checked<1, &Reset>},
    {0x00D50002, &Checked<1, &IsEmpty>},
    {0x00D50003, &Checked<4, &AddPartData>},
    {0x00D50004, &Checked<4, &FindPartData>},
    {0x00D50005, &Checked<2, &CombineWith<&VisualDesc::Merge>>},
    {0x00D50006, &Checked<2, &CombineWith<&VisualDesc::Combine>>},
    {0x00D50007, &Checked<2, &CombineWith<&VisualDesc::Subtract>>},
    {0x00D50008, &Checked<1, &Scale>},
    {0x00D50009, &Checked<2, &SetScale>},
    {0x00D5000A, &Checked<4, &CopyPartSet>},
    {0x00D5000B, &Checked<3, &FindBuiltInPartData>},
    {0x00D5000C, &Checked<3, &CopyLayers>},
    {0x00D5000D, &Checked<3, &Load>},
};

} // namespace visual_desc_natives

namespace interp_natives {

std::vector<NativeRow> VisualDescNativeRows()
{
    return {std::begin(visual_desc_natives::kVisualDescRows), std::end(visual_desc_natives::kVisualDescRows)};
}

} // namespace interp_natives
