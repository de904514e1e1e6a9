/*
 * Builds a ValueTypeDescriptor for each type id in kBuilders, tying the id to the functions that
 * create, copy, destroy, hash, compare and save its payload. The builders start from ByValue or
 * Counted, Built() runs them once on first use, and FindEngineValueDescriptor and
 * RegisterEngineValueDescriptors both serve from that result. Most save functions work in both
 * directions: the archive's mode decides whether a field is written or filled, so the order of the
 * calls is the stored format. Payloads pass through the callbacks as void pointers, so an id must
 * always go with the one C++ type its builder names.
 */
#include "engine/shared/interp/values/EngineValueDescriptors.h"

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "core/math/FloatSerialize.h"
#include "core/math/Heading.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeContainers.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/creation/CellRequest.h"
#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/entity/EntityValueRecords.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"
#include "engine/shared/interp/property/PropertyLink.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/interp/values/PersistentObjectValue.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/places/PlacesRecords.h"
#include "engine/shared/objdesc/appearance/AppearanceMapRecord.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/position/UISaveLocations.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace engine_values_detail {

// --- Adapters ---------------------------------------------------------------------------

template <class T> void SaveOwn(T& value, Archive& archive)
{
    value.Serialize(archive);
}

template <class T, void (*Save)(T&, Archive&)> bool SerializeWith(void** payload, Archive& archive)
{
    // The argument is the address of the payload pointer, so both levels are tested. A missing
    // payload puts the archive in error, which also stops whoever checks the archive instead of
    // the result.
    if (payload == nullptr || *payload == nullptr) {
        archive.SetError(E_FAIL);
        return false;
    }
    Save(*static_cast<T*>(*payload), archive);
    // Save returns nothing, so success is read from the archive. An error left from an earlier
    // value therefore also gives false.
    return !archive.IsInError();
}

template <class T> void InitDefault(T&) {}

template <class T, void (*Init)(T&)> void* CreateWith()
{
    // A failed allocation gives null instead of throwing, and Init then has nothing to run on. T()
    // value-initialises, so plain members without an initialiser start at zero if T has no
    // constructor of its own.
    T* value = new (std::nothrow) T();
    if (value != nullptr) Init(*value);
    return value;
}

template <class T, void (*Init)(T&)> void* ConstructWithAt(void* storage)
{
    // Builds in storage the caller owns, which must have the size and alignment of T. Nothing is
    // allocated here, so such a value must be ended in place and not deleted.
    if (storage == nullptr) return nullptr;
    T* value = new (storage) T();
    Init(*value);
    return value;
}

// A payload made and copied by its constructors, ended by its destructor, saved by Save.
template <class T, void (*Save)(T&, Archive&) = &SaveOwn<T>, void (*Init)(T&) = &InitDefault<T>>
ValueTypeDescriptor ByValue(std::uint32_t typeId)
{
    ValueTypeDescriptor d;
    d.typeId = typeId;
    d.size = static_cast<std::int32_t>(sizeof(T));
    // Save and Init are template arguments, so each adapter is a plain function whose address fits
    // the descriptor without any extra state. Create allocates its payload while ConstructAt uses
    // given storage, and each needs the matching way of ending the value.
    d.Create = &CreateWith<T, Init>;
    d.Clone = &interp_detail::CloneValue<T>;
    d.Destroy = &interp_detail::DestroyValue<T>;
    d.ConstructAt = &ConstructWithAt<T, Init>;
    d.CopyConstructAt = &interp_detail::CopyConstructValueAt<T>;
    d.DestructAt = &interp_detail::DestructValueAt<T>;
    d.Serialize = &SerializeWith<T, Save>;
    return d;
}

// A `boxed` object with an intrusive count: made with one reference, never copied, released.
template <class T, void* (*Make)()> ValueTypeDescriptor Counted(std::uint32_t typeId)
{
    ValueTypeDescriptor d;
    d.typeId = typeId;
    d.size = static_cast<std::int32_t>(sizeof(T));
    d.boxed = 1;
    d.Create = Make;
    // Destroy gives up one reference, so an object that others still hold survives the script
    // value. Clone and the three in-place callbacks keep the descriptor's defaults.
    d.Destroy = &interp_detail::ReleaseObject<T>;
    d.Serialize = &SerializeWith<T, &SaveOwn<T>>;
    return d;
}

template <class T> std::uint32_t HashLocation(const void* payload, std::uint32_t bucketCount)
{
    // Avoids a modulo by zero for a table that has no buckets yet.
    if (bucketCount == 0) return 0;
    // The pointer goes through T first, so the compiler finds the CellLocation inside a Position
    // or CellPoint wherever it lies. Offsets stay out of the hash: EqualCellPoints accepts
    // slightly different offsets, and keys that compare equal must land in the same bucket.
    const CellLocation& location = *static_cast<const T*>(payload);
    return CellLocationValueHash(location) % bucketCount;
}

bool EqualLocations(const void* a, const void* b)
{
    return static_cast<const CellLocation*>(a)->SameFields(*static_cast<const CellLocation*>(b));
}

bool EqualPositions(const void* a, const void* b)
{
    return *static_cast<const Position*>(a) == *static_cast<const Position*>(b);
}

bool EqualCellPoints(const void* a, const void* b)
{
    return CellPointValueEquals(*static_cast<const CellPoint*>(a), *static_cast<const CellPoint*>(b));
}

std::uint32_t HashStringInfo(const void* payload, std::uint32_t bucketCount)
{
    return static_cast<const StringInfo*>(payload)->Hash(bucketCount);
}

bool EqualStringInfos(const void* a, const void* b)
{
    return *static_cast<const StringInfo*>(a) == *static_cast<const StringInfo*>(b);
}

// --- Saved forms ------------------------------------------------------------------------

void SaveLocation(CellLocation& location, Archive& archive)
{
    // Passed to ByValue in place of SaveOwn, so the location is stored through SerializeCompact.
    location.SerializeCompact(archive);
}
void SavePosition(Position& position, Archive& archive)
{
    position.SerializeCompact(archive);
}
void SaveCellPoint(CellPoint& point, Archive& archive)
{
    point.SerializeCompact(archive);
}

void SaveBoundingBox(BoundingBox& box, Archive& archive)
{
    box.min.Serialize(archive);
    box.max.Serialize(archive);
}

void SavePlane(Plane& plane, Archive& archive)
{
    plane.normal.Serialize(archive);
    SerializeFloat32(archive, plane.d);
}

void SaveSphere(BoundingSphere& sphere, Archive& archive)
{
    sphere.centre.Serialize(archive);
    SerializeFloat32(archive, sphere.radius);
}

void SaveRay(Ray& ray, Archive& archive)
{
    ray.origin.Serialize(archive);
    ray.direction.Serialize(archive);
    SerializeFloat32(archive, ray.length);
}

// A new ray reaches 10000 units.
void InitRay(Ray& ray)
{
    // CreateWith and ConstructWithAt run this right after construction. Copies do not pass through
    // it and keep the length of their source, and reading replaces it with the stored one.
    ray.length = 10000.0f;
}

void SaveDatStamp(DatStamp& stamp, Archive& archive)
{
    // One request serves both directions: the 16 bytes returned are filled when writing and
    // decoded when reading.
    std::uint8_t* p = archive.GetBytes(16);
    if (p == nullptr) return;
    if (archive.IsWriting())
        stamp.Store(p);
    else
        stamp.Load(p);
}

void SavePropertyValue(PropertyValue& value, Archive& archive)
{
    value.Serialize(archive);
}

void SaveBitSet(BitSet& set, Archive& archive)
{
    SerializeBitSet(archive, set);
}

// A set of data ids: the index of its bucket count among the table primes, the entry count,
// each entry's id, flags and a variable-length extra (0; read and dropped), then the two
// masks. Entries are read with the masks cleared, so a stored set loads whole; a count the
// bytes left cannot hold fails the read before anything is changed.
void SaveDataIDSet(DataIDSet& set, Archive& archive)
{
    // Four bytes of id, four of flags and at least one for the variable-length extra.
    constexpr std::uint32_t kSmallestEntry = 9;
    // When reading, the index is only checked against the size of the prime table; the set is not
    // resized from it.
    std::uint8_t* indexByte = archive.GetBytes(1);
    if (indexByte == nullptr) return;
    std::uint32_t count = set.Count();
    if (archive.IsWriting()) {
        *indexByte = static_cast<std::uint8_t>(PrimeTableIndexFor(set.BucketCount()));
        WriteVarUInt(count, archive);
        set.ForEach([&](const DataIDSetNode& node) {
            std::uint32_t did = node.did;
            std::uint32_t flags = node.flags;
            std::uint32_t extra = 0;
            archive.SerializeUInt32(did);
            archive.SerializeUInt32(flags);
            WriteVarUInt(extra, archive);
        });
    } else {
        // Despite its name, WriteVarUInt follows the archive's direction, so here it replaces
        // count with the stored number.
        WriteVarUInt(count, archive);
        if (archive.IsInError()) return;
        // The product is taken in 64 bits because it could wrap in 32: 0x20000000 entries need
        // 4831838208 bytes, which would wrap to 536870912. With 17 bytes left, a count of 2 needs
        // 18 and is refused.
        if (*indexByte >= kPrimeTableSize || std::uint64_t{count} * kSmallestEntry > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        set.Clear();
        set.requiredMask = 0;
        set.excludedMask = 0;
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
            std::uint32_t did = 0, flags = 0, extra = 0;
            archive.SerializeUInt32(did);
            archive.SerializeUInt32(flags);
            WriteVarUInt(extra, archive);
            // Tested again after the three reads, so an entry cut short by the end of the data is
            // not added with partly default fields.
            if (!archive.IsInError()) set.Add(did, flags);
        }
    }
    WriteVarUInt(set.requiredMask, archive);
    WriteVarUInt(set.excludedMask, archive);
}

void* MakePFileNode()
{
    return PFileNode::Create();
}

void* MakeStateBlob()
{
    return new (std::nothrow) ScriptStateBlob();
}

using Builder = ValueTypeDescriptor (*)();

ValueTypeDescriptor Location161()
{
    ValueTypeDescriptor d = ByValue<CellLocation, &SaveLocation>(161);
    // Hash and Equals are set as a pair, here and in the builders below. Whoever changes one has
    // to keep the rule that equal values give equal hashes.
    d.Hash = &HashLocation<CellLocation>;
    d.Equals = &EqualLocations;
    return d;
}

ValueTypeDescriptor Position160()
{
    ValueTypeDescriptor d = ByValue<Position, &SavePosition>(160);
    d.Hash = &HashLocation<Position>;
    d.Equals = &EqualPositions;
    return d;
}

ValueTypeDescriptor CellPoint162()
{
    ValueTypeDescriptor d = ByValue<CellPoint, &SaveCellPoint>(162);
    d.Hash = &HashLocation<CellPoint>;
    d.Equals = &EqualCellPoints;
    return d;
}

ValueTypeDescriptor StringInfo199()
{
    ValueTypeDescriptor d = ByValue<StringInfo>(199);
    d.Hash = &HashStringInfo;
    d.Equals = &EqualStringInfos;
    return d;
}

// The registry keeps its entries' objects alive and follows them when an image is read.
ValueTypeDescriptor PropertyLink216()
{
    ValueTypeDescriptor d = ByValue<PropertyLink>(216);
    interp_detail::AddOptionalCallbacks<PropertyLink>(d);
    return d;
}

ValueTypeDescriptor InterpString225()
{
    ValueTypeDescriptor d = ByValue<InterpString>(225);
    d.Hash = &interp_detail::HashValue<InterpString>;
    d.Equals = &interp_detail::EqualValues<InterpString>;
    return d;
}

// Table order.
constexpr Builder kBuilders[] = {
    [] { return ByValue<ContextMenu>(2); },
    [] { return ByValue<ContextMenuItem>(3); },
    [] { return ByValue<EntityParamBlock>(21); },
    [] { return ByValue<AppearanceMapRecord>(33); },
    [] { return ByValue<DataIDPair>(34); },
    [] { return ByValue<CellRequest>(44); },
    [] { return ByValue<DualInstanceRecord>(47); },
    [] { return ByValue<PositionedObject>(56); },
    [] { return ByValue<MonitorRequestRecord>(73); },
    [] { return ByValue<PlacesPoint>(154); },
    [] { return ByValue<ResolvedPosition>(155); },
    [] { return ByValue<EntityParamBlockEx>(159); },
    [] { return ByValue<PlacesMarker>(186); },
    [] { return ByValue<PhysicsResultHolder>(187); },
    [] { return ByValue<ResolvedPositionEx>(202); },
    [] { return ByValue<LinkedPosition>(2208); },
    [] { return ByValue<PropertyValue, &SavePropertyValue>(39); },
    [] { return ByValue<BoundingBox, &SaveBoundingBox>(41); },
    [] { return ByValue<DBObjectRef, &SerializeDBObjectRef>(52); },
    [] { return ByValue<BitSet, &SaveBitSet>(57); },
    [] { return ByValue<InterfaceValue>(64); },
    [] { return ByValue<InterfaceValue>(65); },
    [] { return ByValue<TextDataParserValue>(71); },
    [] { return ByValue<Frame>(72); },
    [] { return ByValue<Heading>(76); },
    [] { return ByValue<VisualLayerList>(80); },
    [] { return ByValue<PlacesTableValue>(156); },
    [] { return ByValue<Plane, &SavePlane>(157); },
    &Position160,
    &Location161,
    &CellPoint162,
    [] { return ByValue<PropertyCollection>(166); },
    [] { return ByValue<DataIDSet, &SaveDataIDSet>(172); },
    [] { return ByValue<Quaternion>(173); },
    [] { return ByValue<Ray, &SaveRay, &InitRay>(177); },
    [] { return ByValue<Color>(181); },
    [] { return ByValue<SegmentTableValue>(188); },
    [] { return ByValue<BoundingSphere, &SaveSphere>(191); },
    &StringInfo199,
    [] { return ByValue<DatStamp, &SaveDatStamp>(208); },
    [] { return ByValue<UISaveLocations>(210); },
    [] { return ByValue<Vec3>(211); },
    [] { return ByValue<VisualDesc>(213); },
    &PropertyLink216,
    &InterpString225,
    [] { return ByValue<InterfaceValue>(2506); },
    [] { return ByValue<CallIdentityValue>(2788); },
    [] { return Counted<PFileNode, &MakePFileNode>(70); },
    [] { return Counted<ScriptStateBlob, &MakeStateBlob>(142); },
};

// Holds the finished descriptors in table order, descriptors[i] coming from kBuilders[i]. The
// array takes its size from kBuilders, so a new type needs only a new entry there.
struct BuiltDescriptors {
    std::array<ValueTypeDescriptor, std::size(kBuilders)> descriptors;
    BuiltDescriptors()
    {
        for (std::size_t i = 0; i < std::size(kBuilders); ++i) descriptors[i] = kBuilders[i]();
    }
};

const BuiltDescriptors& Built()
{
    // A function-local static is built on the first call, even if that comes from another static
    // initialiser, and concurrent first calls wait for it. It then stays in place, so pointers
    // into it remain valid until the program shuts down.
    static const BuiltDescriptors built;
    return built;
}

} // namespace engine_values_detail

std::uint32_t CellLocationValueHash(const CellLocation& location) noexcept
{
    // Region 1, block 2 and 3, instance 4 and cell 5 give 0x01020309: each step shifts by one
    // byte, and instance and cell are added together in the lowest. Instance 5 with cell 4
    // therefore collides with it, which Equals has to sort out. Only the low eight bits of the
    // region survive the three shifts.
    std::uint32_t h = static_cast<std::uint32_t>(location.region);
    h = (h << 8) + location.blockX;
    h = (h << 8) + location.blockY;
    h = (h << 8) + std::uint32_t{location.instance} + std::uint32_t{location.cell};
    return h;
}

bool CellPointValueEquals(const CellPoint& a, const CellPoint& b) noexcept
{
    if (!a.SameFields(b)) return false;
    // The difference is taken in single precision, as the offsets are stored.
    const float dx = a.offset.x - b.offset.x;
    const float dy = a.offset.y - b.offset.y;
    const float dz = a.offset.z - b.offset.z;
    // Each axis is tested on its own, with the limit included. The relation is not transitive:
    // offsets 0, 0.00015 and 0.0003 match their neighbours, but the first does not match the last.
    // A NaN difference fails the test, so such points are never equal.
    constexpr float kTolerance = 0.0002f;
    return std::fabs(dx) <= kTolerance && std::fabs(dy) <= kTolerance && std::fabs(dz) <= kTolerance;
}

void SerializeDBObjectRef(DBObjectRef& reference, Archive& archive)
{
    DID id = InvalidDID;
    // An empty reference is written as InvalidDID, so the id is present in the stream in either
    // case.
    if (archive.IsWriting() && reference) id = reference.Get()->GetDID();
    // Ends three cases at once: a failed archive, a finished write, and a stored InvalidDID. The
    // last is no error and returns before Attach, so a newly created reference stays empty.
    if (archive.SerializeUInt32(id) == nullptr || archive.IsWriting() || id == InvalidDID) return;
    // The id comes from outside: only a property object, or the script data object that
    // names one, may be loaded through it.
    DID target = InvalidDID;
    const std::uint32_t type = DataTypeRegistry::GetTypeOfDID(id);
    if (type == kScriptDataType)
        target = ResolvePropertyObjectDID(id);
    else if (type == DBObjectRef::kPropertyCollectionType)
        target = id;
    DBObject* object = target != InvalidDID ? GetDBObject(target, DBObjectRef::kPropertyCollectionType) : nullptr;
    // The type is checked once more on the object itself, since the checks above looked only at
    // ids. A mismatch gives back the reference GetDBObject returned.
    if (object != nullptr && object->GetDataType() != DBObjectRef::kPropertyCollectionType) {
        object->Release();
        object = nullptr;
    }
    reference.Attach(object);
    // Any id other than InvalidDID has to lead to a property collection. If it does not, the
    // reference is now empty and the read fails, instead of passing as a reference that was stored
    // empty.
    if (!reference) archive.SetError(E_FAIL);
}

void CallIdentityValue::Serialize(Archive& archive)
{
    // The identity is stored as raw bytes with no length in front, so the size of id.bytes is part
    // of the format. If the archive cannot supply them, id keeps its value.
    std::uint8_t* p = archive.GetBytes(static_cast<std::uint32_t>(id.bytes.size()));
    if (p == nullptr) return;
    if (archive.IsWriting())
        std::memcpy(p, id.bytes.data(), id.bytes.size());
    else
        std::memcpy(id.bytes.data(), p, id.bytes.size());
}

void InterpString::Serialize(Archive& archive)
{
    archive.SerializeWString(text);
}

const ValueTypeDescriptor* FindEngineValueDescriptor(std::uint32_t typeId)
{
    // Id 0 means no type, here and in the registration below.
    if (typeId == 0) return nullptr;
    for (const ValueTypeDescriptor& d : engine_values_detail::Built().descriptors) {
        // The pointer refers to the static table, so callers may keep it but must not free it.
        if (d.typeId == typeId) return &d;
    }
    return nullptr;
}

void RegisterEngineValueDescriptors()
{
    // Persistent object types are contributed separately at the end and are not in Built(), so
    // FindEngineValueDescriptor does not find them through this table.
    for (const ValueTypeDescriptor& d : engine_values_detail::Built().descriptors) {
        if (d.typeId != 0) ContributeEngineValueType(d);
    }
    RegisterPersistentObjectDescriptors();
}

HRESULT EngineValueTypeRegistrar::QueryInterface(REFIID iid, void** out)
{
    // With nowhere to store an answer, this is reported apart from an unknown id, for which *out
    // is set to null so that the caller sees no stale pointer.
    if (out == nullptr) return E_POINTER;
    if (iid == IID_ValueTypeRegistrar || iid == IID_Base) {
        *out = static_cast<ValueTypeRegistrar*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
