#include "engine/shared/property/DBProperties.h"

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/MasterProperty.h"

namespace {

constexpr std::uint32_t kPropertyObjectType = 69;
PropertyObjectDIDResolver g_propertyObjectResolver = nullptr;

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
    if (g_propertyObjectResolver != nullptr) return g_propertyObjectResolver(id);
    if (id.dataType != kPropertyObjectType) return DataID();
    const DID first = GetDataTypeDescriptor(DBProperties::kDataType).firstDID;
    return DataID::Raw(first + 0x01000000u + (id.did & 0x0FFFFFFFu), DBProperties::kDataType);
}

bool LoadDBProperties(const DataID& id, PropertyCollection& out)
{
    DBProperties* properties = LoadPropertiesObject(id);
    if (properties == nullptr) return false;
    if (static_cast<PropertyCollection*>(properties) != &out) out.Assign(*properties);
    properties->Release();
    return true;
}

DBPropertiesRef ResolveDBProperties(const DataID& id)
{
    DBPropertiesRef ref;
    ref.Adopt(LoadPropertiesObject(id));
    return ref;
}

DBPropertiesRef* NewDBPropertiesRef(const DataID& id)
{
    DBPropertiesRef found = ResolveDBProperties(id);
    if (!found) return nullptr;
    return new (std::nothrow) DBPropertiesRef(found);
}

void SerializeDBPropertiesRef(DBPropertiesRef& ref, Archive& archive)
{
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
        if (GetTypeCacheOf(entry.type) == nullptr)
            ok = RegisterTypeCache(new DBTypeCache(entry.create, entry.type)) && ok;
    }
    return ok;
}
