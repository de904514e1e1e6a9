// Natives of the records scripts keep about placed entities: the description record of a
// placed entity (script type 62), the placed-object record (63: a position with an upright
// cylinder) and the position snapshot (130). The three value types are contributed here.
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/entity/EntityScriptRecords.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"

namespace interp_natives {

namespace entity_snapshot_natives {

// These numbers are also the classes in the row keys below: 62 is 0x3E, 63 is 0x3F and 130 is
// 0x82.
inline constexpr std::uint32_t kDescRecordType = 62;
inline constexpr std::uint32_t kPlacedObjectType = 63;
inline constexpr std::uint32_t kPositionRecordType = 130;
// What 63.1 asks of the placed-object record: the topmost ancestor, as it stands now.
inline constexpr bool kDefaultUseRoot = true;
inline constexpr double kNow = -1.0;

// This helper and the two below pair a C++ type with a type number, and
// RegisterEntitySnapshotValueTypes must use the same pairs. Each gives null when slot 1 does not
// resolve, and the natives test for that before using the record.
EntityDescRecord* DescRecord(InterpCallContext* c) { return ResolveArgumentHandleAs<EntityDescRecord>(c, 1, kDescRecordType); }
PlacedObject* Placed(InterpCallContext* c) { return ResolveArgumentHandleAs<PlacedObject>(c, 1, kPlacedObjectType); }
PositionRecord* Snapshot(InterpCallContext* c) { return ResolveArgumentHandleAs<PositionRecord>(c, 1, kPositionRecordType); }
// Takes the slot as a parameter because slot 1 holds the record in this file and the entity comes
// in slot 2.
WorldEntity* EntityArg(InterpCallContext* c, std::uint32_t slot) { return static_cast<WorldEntity*>(ResolveArgumentEntity(c, slot)); }

// --- Description records (62) ------------------------------------------------------------

NativeStatus RecordText(InterpCallContext* c)
{
    const EntityDescRecord* r = DescRecord(c);
    // The record keeps narrow text, so each call converts it and returns a new wide string.
    return r == nullptr ? NativeStatus::Error : ReturnNewString(c, RefWString::FromAnsi(r->text.CStr()));
}

NativeStatus PropertyText(InterpCallContext* c)
{
    // Slot 2 is the property id and slot 3 the string that receives the text. Both handles are
    // resolved before anything is written, and the returned bool carries the outcome of the
    // lookup.
    const EntityDescRecord* r = DescRecord(c);
    RefWString* out = ResolveStringArg(c, 3);
    if (r == nullptr || out == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->properties.GetText(InterpArgWord(c, 2), *out));
}

// The member pointer picks the field at compile time: firstID for 62.3, secondID for 62.5. An end
// that was never set comes out as the invalid id, not as an Error.
template <InstanceID EntityDescRecord::*End> NativeStatus EndOf(InterpCallContext* c)
{
    const EntityDescRecord* r = DescRecord(c);
    return r == nullptr ? NativeStatus::Error : ReturnInt64(c, static_cast<std::int64_t>(r->*End));
}

NativeStatus RecordWord(InterpCallContext* c)
{
    const EntityDescRecord* r = DescRecord(c);
    return r == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(r->word));
}

NativeStatus OtherEnd(InterpCallContext* c)
{
    const EntityDescRecord* r = DescRecord(c);
    if (r == nullptr) return NativeStatus::Error;
    // The id fills slots 2 and 3. With ends 10 and 20, asking for 10 gives 20, and asking for 7
    // gives the invalid id with a normal return; Error is kept for a record that does not resolve.
    return ReturnInt64(c, static_cast<std::int64_t>(r->GetOtherEnd(InterpArgBits64(c, 2))));
}

NativeStatus RecordProperties(InterpCallContext* c)
{
    const EntityDescRecord* r = DescRecord(c);
    return r == nullptr ? NativeStatus::Error : ReturnNewValue(c, kPropertyCollectionType, &r->properties);
}

NativeStatus HasReference(InterpCallContext* c)
{
    const EntityDescRecord* r = DescRecord(c);
    // Tells only whether the reference word is nonzero; no native in this table returns the word
    // itself.
    return r == nullptr ? NativeStatus::Error : ReturnBool(c, r->referenceWord != 0);
}

// --- Placed-object records (63) ------------------------------------------------------------

// As the entity (or, with UseRoot, its topmost ancestor) stands now.
template <bool UseRoot> NativeStatus PlaceFromEntity(InterpCallContext* c)
{
    PlacedObject* p = Placed(c);
    WorldEntity* entity = EntityArg(c, 2);
    // Both handles are checked before the assignment below replaces the record, so a failed call
    // leaves its old contents in place.
    if (p == nullptr || entity == nullptr) return NativeStatus::Error;
    *p = PlacedObject::FromEntity(entity, UseRoot, kNow);
    return ReturnFromNative(c);
}

// The general form of the other two: slot 3 chooses the root when nonzero, and slots 4-5 hold the
// time as a double. Passing 1 and -1.0 matches 63.1; passing 0 and -1.0 matches 63.3.
NativeStatus PlaceFromEntityAt(InterpCallContext* c)
{
    PlacedObject* p = Placed(c);
    WorldEntity* entity = EntityArg(c, 2);
    if (p == nullptr || entity == nullptr) return NativeStatus::Error;
    *p = PlacedObject::FromEntity(entity, InterpArgWord(c, 3) != 0, InterpArgDouble(c, 4));
    return ReturnFromNative(c);
}

// This native and the four after it only read the record, so they answer with what the last fill
// stored, even if the entity has moved since.
NativeStatus PlacedPosition(InterpCallContext* c)
{
    const PlacedObject* p = Placed(c);
    return p == nullptr ? NativeStatus::Error : ReturnNewValue(c, kPositionType, &p->position);
}

NativeStatus PlacedCentreOffset(InterpCallContext* c)
{
    const PlacedObject* p = Placed(c);
    return p == nullptr ? NativeStatus::Error : ReturnNewValue(c, kVec3Type, &p->centreOffset);
}

NativeStatus PlacedRadius(InterpCallContext* c)
{
    const PlacedObject* p = Placed(c);
    return p == nullptr ? NativeStatus::Error : ReturnFloat(c, p->radius);
}

NativeStatus PlacedHeight(InterpCallContext* c)
{
    const PlacedObject* p = Placed(c);
    return p == nullptr ? NativeStatus::Error : ReturnFloat(c, p->height);
}

NativeStatus PlacedWord(InterpCallContext* c)
{
    const PlacedObject* p = Placed(c);
    // The cast keeps the bits, so a word of 0xFFFFFFFF reaches the script as -1.
    return p == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(p->word));
}

// --- Position snapshots (130) ---------------------------------------------------------------

NativeStatus ResetSnapshot(InterpCallContext* c)
{
    PositionRecord* r = Snapshot(c);
    if (r == nullptr) return NativeStatus::Error;
    // Leaves a default position, zero words and reach, and the invalid id; the script's handle
    // still refers to the same record.
    r->Reset();
    return ReturnFromNative(c);
}

NativeStatus SnapshotEntity(InterpCallContext* c)
{
    PositionRecord* r = Snapshot(c);
    WorldEntity* entity = EntityArg(c, 2);
    // FromEntity accepts null and would clear the id and reach, so testing here is what keeps the
    // old snapshot when the entity does not resolve.
    if (r == nullptr || entity == nullptr) return NativeStatus::Error;
    r->FromEntity(entity);
    return ReturnFromNative(c);
}

NativeStatus SnapshotPosition(InterpCallContext* c)
{
    PositionRecord* r = Snapshot(c);
    const Position* position = ResolveArgumentHandleAs<Position>(c, 2, kPositionType);
    if (r == nullptr || position == nullptr) return NativeStatus::Error;
    // The position is copied into the record, so later changes to the script's own value do not
    // reach it. The id, reach and words of an earlier entity snapshot are cleared by the same
    // call.
    r->FromPosition(*position);
    return ReturnFromNative(c);
}

// Slot counts include both halves of wide values: 62.6 needs 3 for a handle and a 64-bit id, and
// 63.2 needs 5 for two handles, a word and a double.
constexpr NativeRow kSnapshotRows[] = {
    {0x003E0001, Checked<1, RecordText>},
    {0x003E0002, Checked<3, PropertyText>},
    {0x003E0003, Checked<1, EndOf<&EntityDescRecord::firstID>>},
    {0x003E0004, Checked<1, RecordWord>},
    {0x003E0005, Checked<1, EndOf<&EntityDescRecord::secondID>>},
    {0x003E0006, Checked<3, OtherEnd>},
    {0x003E0007, Checked<1, RecordProperties>},
    {0x003E0008, Checked<1, HasReference>},
    {0x003F0001, Checked<2, PlaceFromEntity<kDefaultUseRoot>>},
    {0x003F0002, Checked<5, PlaceFromEntityAt>},
    {0x003F0003, Checked<2, PlaceFromEntity<false>>},
    {0x003F0004, Checked<1, PlacedPosition>},
    {0x003F0005, Checked<1, PlacedCentreOffset>},
    {0x003F0006, Checked<1, PlacedRadius>},
    {0x003F0007, Checked<1, PlacedHeight>},
    {0x003F0008, Checked<1, PlacedWord>},
    {0x00820001, Checked<1, ResetSnapshot>},
    {0x00820002, Checked<2, SnapshotEntity>},
    {0x00820003, Checked<2, SnapshotPosition>},
};

} // namespace entity_snapshot_natives

std::span<const NativeRow> EntitySnapshotNativeRows() { return entity_snapshot_natives::kSnapshotRows; }

void RegisterEntitySnapshotValueTypes()
{
    using namespace entity_snapshot_natives;
    // Each type must go with the number its resolving helper uses. Swapping two numbers would
    // still compile, but the natives would then treat one record's memory as another type.
    ContributeEngineValueType(MakeByValueDescriptor<EntityDescRecord>(kDescRecordType));
    ContributeEngineValueType(MakeByValueDescriptor<PlacedObject>(kPlacedObjectType));
    ContributeEngineValueType(MakeByValueDescriptor<PositionRecord>(kPositionRecordType));
}

} // namespace interp_natives
