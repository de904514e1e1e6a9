/*
 * Loads property collections from the database and answers typed inquiries on them. An id is first
 * turned into that of a type-50 collection, type-69 ids going through the shared resolver. The
 * object is then loaded with one reference, which either ends up in a DBPropertiesRef or is
 * released before the call returns. The templated typed reads convert into a local first, so a
 * refused conversion leaves the caller's output alone.
 */
#include "engine/shared/property/DBProperties.h"

#include "core/math/Vec3.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/MasterProperty.h"

namespace {

constexpr std::uint32_t kPropertyObjectType = 69;
PropertyObjectDIDResolver g_propertyObjectResolver = nullptr;

// Checks the object's own type code before the downcast, so an object of another type gives null.
// No reference is added or released here; that stays with the caller.
DBProperties* AsProperties(DBObject* object)
{
    if (object == nullptr) return nullptr;
    const std::uint32_t type = object->GetDataType();
    return type == DBProperties::kDataType || type == DBPropertiesAlt::kDataType ? static_cast<DBProperties*>(object)
                                                                                 : nullptr;
}

// The type-50 object of a DataID of type 50 or 69 (with one reference), else null.
DBProperties* LoadPropertiesObject(const DataID& id)
{
    DataID target = id;
    if (id.dataType == kPropertyObjectType) {
        // The type-69 object itself must load before its id is mapped. Nothing is read from it, so
        // its reference is given back at once.
        DBObject* own = GetDBObject(id);
        if (own == nullptr) return nullptr;
        own->Release();
        target = ResolvePropertyObjectDID(id);
    } else if (id.dataType != DBProperties::kDataType) {
        return nullptr;
    }
    if (!target.IsValid()) return nullptr;
    DBObject* object = GetDBObject(target);
    DBProperties* properties = AsProperties(object);
    // An object that AsProperties refused still carries the reference from GetDBObject, which is
    // given back here. An accepted object passes that reference to the caller.
    if (properties == nullptr && object != nullptr) object->Release();
    return properties;
}

} // namespace

void DBProperties::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    PropertyCollection::Serialize(archive);
}

void DBProperties::CollectDependencies(DataIDSet& set)
{
    PropertyCollection::CollectDependencies(set);
}

bool DBProperties::CopyTo(DBObject& target) const
{
    if (&target == this) return true;
    // The types must be equal: a type-41 object does not copy into a type-50 one, although both
    // share the layout. The match is also what makes the downcast below valid.
    if (target.GetDataType() != GetDataType()) return false;
    static_cast<DBProperties&>(target).Assign(*this);
    return true;
}

void SetPropertyObjectDIDResolver(PropertyObjectDIDResolver resolver) noexcept
{
    g_propertyObjectResolver = resolver;
}

DataID ResolvePropertyObjectDID(const DataID& id)
{
    // An installed resolver gets every id, whatever its type; the type check below belongs to the
    // default mapping alone.
    if (g_propertyObjectResolver != nullptr) return g_propertyObjectResolver(id);
    if (id.dataType != kPropertyObjectType) return DataID();
    const DID first = GetDataTypeDescriptor(DBProperties::kDataType).firstDID;
    // For example, id 0x7800000A keeps 0x0800000A after the mask, so the result is first +
    // 0x0900000A.
    return DataID::Raw(first + 0x01000000u + (id.did & 0x0FFFFFFFu), DBProperties::kDataType);
}

bool LoadDBProperties(const DataID& id, PropertyCollection& out)
{
    DBProperties* properties = LoadPropertiesObject(id);
    if (properties == nullptr) return false;
    // out may be the loaded object's own collection, in which case there is nothing to copy and
    // the self-assignment is skipped.
    if (static_cast<PropertyCollection*>(properties) != &out) out.Assign(*properties);
    properties->Release();
    return true;
}

DBPropertiesRef ResolveDBProperties(const DataID& id)
{
    DBPropertiesRef ref;
    // Adopt takes the loaded reference without adding another. It does not record a DID, so
    // GetDataID on the result gives InvalidDID.
    ref.Adopt(LoadPropertiesObject(id));
    return ref;
}

DBPropertiesRef* NewDBPropertiesRef(const DataID& id)
{
    DBPropertiesRef found = ResolveDBProperties(id);
    if (!found) return nullptr;
    // The copy adds its own reference and found gives its one back on return, so the new holder is
    // left with exactly one.
    return new (std::nothrow) DBPropertiesRef(found);
}

void SerializeDBPropertiesRef(DBPropertiesRef& ref, Archive& archive)
{
    // Takes the held object's own DID, not the one given to SetDataID: a holder set from a type-69
    // DID writes the DID of its collection.
    std::uint32_t did = ref ? ref.Get()->GetDID() : InvalidDID;
    if (archive.SerializeUInt32(did) == nullptr || archive.IsWriting() || did == InvalidDID) return;
    DBPropertiesRef resolved = ResolveDBProperties(DataID(did, 0));
    ref = resolved;
    if (!resolved) archive.SetError(E_FAIL);
}

bool RegisterPropertyTypes()
{
    struct Entry {
        std::uint32_t type;
        DBObject* (*create)();
    };
    static constexpr Entry kTypes[] = {
        {37, &MasterProperty::Create}, {50, &DBProperties::Create}, {41, &DBPropertiesAlt::Create}};
    bool ok = true;
    for (const Entry& entry : kTypes) {
        // The registration call stands before "&& ok", so one failure does not keep the later
        // types from being tried.
        if (GetTypeCacheOf(entry.type) == nullptr)
            ok = RegisterTypeCache(new DBTypeCache(entry.create, entry.type)) && ok;
    }
    return ok;
}

// ---------------------------------------------------------------- holder inquiries

namespace {

// The collection object of a DID loaded as type 50 (one reference), else null.
DBProperties* LoadCollection(DID did)
{
    if (did == InvalidDID) return nullptr;
    DBObject* object = GetDBObject(did, DBProperties::kDataType);
    DBProperties* properties = AsProperties(object);
    if (properties == nullptr && object != nullptr) object->Release();
    return properties;
}

// The typed form of an inquiry: out is written only for a value the getter accepts.
template <class T, class Getter> bool InqTyped(const DBPropertiesRef& ref, PropertyID id, T& out, Getter get)
{
    PropertyValue value;
    if (!ref.Inq(id, value)) return false;
    T read{};
    if (!(value.*get)(read)) return false;
    out = read;
    return true;
}

// The counterpart of InqTyped for a single call: InqDBProperty loads the collection and releases
// it again, so the value has to be copied out before it is converted.
template <class T, class Getter> bool InqDBTyped(DID did, PropertyID id, T& out, Getter get)
{
    PropertyValue value;
    if (!InqDBProperty(did, id, value)) return false;
    T read{};
    if (!(value.*get)(read)) return false;
    out = read;
    return true;
}

} // namespace

DID MapToPropertyObjectDID(DID did)
{
    if (DataTypeRegistry::GetTypeOfDID(did) != kPropertyObjectType) return InvalidDID;
    return ResolvePropertyObjectDID(DataID::Raw(did, kPropertyObjectType)).did;
}

bool DBPropertiesRef::SetDataID(DID did)
{
    // The DID is recorded before the load and stays recorded when nothing loads.
    m_did = did;
    DID load = did;
    if (did != InvalidDID && DataTypeRegistry::GetTypeOfDID(did) == kPropertyObjectType) {
        const DID mapped = MapToPropertyObjectDID(did);
        if (mapped != InvalidDID) load = mapped;
    }
    // A failed load passes null, which empties the holder instead of keeping the previous
    // collection.
    Adopt(LoadCollection(load));
    return m_object != nullptr;
}

bool DBPropertiesRef::SetFromMappedDID(std::uint32_t key, std::uint32_t selector)
{
    // If the look-up leaves did untouched, SetDataID receives InvalidDID and the holder ends up
    // empty.
    DID did = InvalidDID;
    LookupMappedDID(did, key, selector);
    return SetDataID(did);
}

bool DBPropertiesRef::Has(PropertyID id) const
{
    return m_object != nullptr && m_object->Contains(id);
}

bool DBPropertiesRef::Inq(PropertyID id, PropertyValue& out) const
{
    const PropertyValue* stored = m_object != nullptr ? m_object->Find(id) : nullptr;
    if (stored == nullptr) return false;
    out.Assign(*stored);
    return true;
}

bool DBPropertiesRef::InqBool(PropertyID id, bool& out) const { return InqTyped(*this, id, out, &PropertyValue::GetBool); }
bool DBPropertiesRef::InqUInt(PropertyID id, std::uint32_t& out) const
{
    return InqTyped(*this, id, out, &PropertyValue::GetUInt);
}
bool DBPropertiesRef::InqEnum(PropertyID id, std::uint32_t& out) const
{
    return InqTyped(*this, id, out, &PropertyValue::GetEnum);
}
bool DBPropertiesRef::InqInt(PropertyID id, std::int32_t& out) const
{
    return InqTyped(*this, id, out, &PropertyValue::GetInt);
}
bool DBPropertiesRef::InqFloat(PropertyID id, float& out) const
{
    return InqTyped(*this, id, out, &PropertyValue::GetFloat);
}
bool DBPropertiesRef::InqVector(PropertyID id, Vec3& out) const
{
    return InqTyped(*this, id, out, &PropertyValue::GetVector3);
}

bool DBPropertiesRef::InqString(PropertyID id, RefWString& out) const
{
    PropertyValue value;
    if (!Inq(id, value)) return false;
    // GetText works directly on out instead of on a local, so unlike the other typed reads this
    // one can change out and still answer false.
    return value.GetText(out);
}

std::int32_t DBPropertiesRef::InqIntOr(PropertyID id, const std::int32_t& fallback) const
{
    // The fallback stands in for a missing or differently typed value only. A stored 0 is a
    // successful read and is returned as 0.
    std::int32_t value = fallback;
    return InqInt(id, value) ? value : fallback;
}

std::uint32_t DBPropertiesRef::InqUIntOr(PropertyID id, const std::uint32_t& fallback) const
{
    std::uint32_t value = fallback;
    return InqUInt(id, value) ? value : fallback;
}

std::uint32_t DBPropertiesRef::InqEnumOr(PropertyID id, const std::uint32_t& fallback) const
{
    std::uint32_t value = fallback;
    return InqEnum(id, value) ? value : fallback;
}

// ---------------------------------------------------------------- one-off inquiries

bool InqDBProperty(DID did, PropertyID id, PropertyValue& out)
{
    DBProperties* object = LoadCollection(MapToPropertyObjectDID(did));
    if (object == nullptr) return false;
    const PropertyValue* stored = object->Find(id);
    // The copy must come before the release, because stored points into the object, which may go
    // away with its last reference. Afterwards the pointer is only compared with null.
    if (stored != nullptr) out.Assign(*stored);
    object->Release();
    return stored != nullptr;
}

bool InqDBPropertyUInt(DID did, PropertyID id, std::uint32_t& out)
{
    return InqDBTyped(did, id, out, &PropertyValue::GetUInt);
}

bool InqDBPropertyEnum(DID did, PropertyID id, std::uint32_t& out)
{
    return InqDBTyped(did, id, out, &PropertyValue::GetEnum);
}

bool InqDBPropertyStringInfo(DID did, PropertyID id, StringInfo& out)
{
    PropertyValue value;
    return InqDBProperty(did, id, value) && value.GetStringInfo(out);
}
