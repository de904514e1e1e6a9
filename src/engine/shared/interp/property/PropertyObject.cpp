/*
 * Turns a script data id into its property table and answers inquiries from it.
 * RegisterScriptPropertyObjects installs two callbacks, one creating a PropertyObject for a data
 * id and the other deleting it. Inq first lets InqOverride search the world table through
 * g_propertyServices, then falls back to m_table. The override switch and the services pointer are
 * process-wide, and unless both are set inquiries see the object's own table alone.
 */
#include "engine/shared/interp/property/PropertyObject.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/property/ScriptPropertyServices.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyArrayCursor.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

bool g_useWorldOverrides = false;
// Borrowed pointer: it is stored and used here but never deleted, so its owner must keep it alive
// while it is set.
ScriptPropertyServices* g_propertyServices = nullptr;

void* BindPropertyObject(std::uint32_t did)
{
    auto* object = new PropertyObject();
    object->Load(did); // a missing property object leaves an empty holder: inquiries answer false
    return object;
}

void UnbindPropertyObject(void* bound)
{
    delete static_cast<PropertyObject*>(bound);
}

} // namespace

DID GetEntityTypeDID(DID did)
{
    constexpr std::uint32_t kEntityTypeDataType = 57;
    if (did == InvalidDID) return InvalidDID;
    const std::uint32_t type = DataTypeRegistry::GetTypeOfDID(did);
    if (type == kEntityTypeDataType) return did;
    if (type != kScriptDataType) return InvalidDID;
    PropertyObject object;
    PropertyValue value;
    std::uint32_t entityType = 0;
    // Inq consults the overrides too, so an enabled world override can change the type found here.
    // A stored type of 0 counts as no type.
    if (!object.Load(did) || !object.Inq(kEntityTypeProperty, value) || !value.GetUInt(entityType) || entityType == 0)
        return InvalidDID;
    return entityType;
}

void SetScriptPropertyServices(ScriptPropertyServices* services)
{
    g_propertyServices = services;
}

ScriptPropertyServices* GetScriptPropertyServices()
{
    return g_propertyServices;
}

DID ResolvePropertyObjectDID(DID id69)
{
    if (id69 == InvalidDID || DataTypeRegistry::GetTypeOfDID(id69) != kScriptDataType) {
        return InvalidDID;
    }
    // Bit 24 marks the property object that belongs to a script data id: low bits 0x123 give the
    // type-50 base plus 0x1000123.
    return DataTypeRegistry::GetBaseDID(kPropertyObjectType) + (id69 & 0x0FFFFFFFu) + 0x1000000u;
}

DID ResolveScriptDataDID(DID id50)
{
    if (id50 == InvalidDID || DataTypeRegistry::GetTypeOfDID(id50) != kPropertyObjectType) {
        return InvalidDID;
    }
    const std::uint32_t x = id50 & 0x07FFFFFFu;
    // Without the mark the id belongs to no script data object. With it, 0x1000123 loses bit 24
    // and gives the type-69 base plus 0x123.
    if ((x & 0x1000000u) == 0) {
        return InvalidDID;
    }
    return DataTypeRegistry::GetBaseDID(kScriptDataType) + (x & ~0x1000000u);
}

bool PropertyObject::Load(DID id69)
{
    Release();
    // Kept even when loading fails, so InqOverride can still match the id for an object without a
    // table.
    m_id69 = id69;
    const DID id50 = ResolvePropertyObjectDID(id69);
    if (id50 == InvalidDID) {
        return false;
    }
    DBObject* object = GetDBObject(id50, kPropertyObjectType);
    m_table = dynamic_cast<DBProperties*>(object);
    if (m_table == nullptr && object != nullptr) {
        // An object of another class never reaches m_table, so Release() would not give its
        // reference back; that happens here.
        object->Release();
    }
    if (m_table == nullptr) {
        // The failure point's record; nothing consumes it.
        const DataErrorRecord record(id69, "src/engine/shared/interp/property/PropertyObject", 26);
        (void)record;
    }
    return m_table != nullptr;
}

void PropertyObject::Release()
{
    if (m_table != nullptr) {
        m_table->Release();
        // Nulling the pointer makes a repeated Release, such as the destructor's after an explicit
        // one, do nothing.
        m_table = nullptr;
    }
}

bool PropertyObject::Has(PropertyID id) const
{
    // Looks in the object's own table only; overrides are not consulted.
    return m_table != nullptr && m_table->Find(id) != nullptr;
}

bool PropertyObject::InqOverride(PropertyID id, PropertyValue& out) const
{
    if (!g_useWorldOverrides || m_id69 == InvalidDID || g_propertyServices == nullptr) {
        return false;
    }
    PropertyValue table;
    if (!g_propertyServices->InqWorldProperty(kWorldOverrideTable, table)) {
        return false;
    }
    PropertyArrayCursor cursor(table);
    cursor.Enter();
    for (; cursor.IsAtElement(); cursor.Next()) {
        const PropertyValue* element = cursor.GetCurrentAddress();
        const PropertyCollection* members = element != nullptr ? element->GetSubCollection() : nullptr;
        std::uint32_t target = 0;
        // Elements that are not structures, or that lack a target id, are passed over like those
        // for other objects.
        if (members == nullptr || !members->GetUInt(kOverrideTargetDID, target) || target != m_id69) {
            continue;
        }
        // The first entry for this object decides: found there, or not overridden at all.
        PropertyValue values;
        // The collection is reached through values, which therefore has to outlive the Get below.
        const PropertyCollection* overrides =
            members->Get(kOverrideValues, values) ? values.GetSubCollection() : nullptr;
        return overrides != nullptr && overrides->Get(id, out);
    }
    return false;
}

bool PropertyObject::Inq(PropertyID id, PropertyValue& out) const
{
    // An override wins over the stored value, and it can answer even when m_table is null.
    if (InqOverride(id, out)) {
        return true;
    }
    const PropertyValue* stored = m_table != nullptr ? m_table->Find(id) : nullptr;
    if (stored == nullptr) {
        return false;
    }
    out.Assign(*stored);
    return true;
}

void PropertyObject::SetUseWorldOverrides(bool on) noexcept
{
    g_useWorldOverrides = on;
}

bool PropertyObject::UsesWorldOverrides() noexcept
{
    return g_useWorldOverrides;
}

void RegisterScriptPropertyObjects()
{
    InterpSetDataObjectBinding(&BindPropertyObject, &UnbindPropertyObject);
}
