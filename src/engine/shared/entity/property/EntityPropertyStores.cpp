/*
 * Supplies the values behind an entity's own properties: one placement entry per instance, and one
 * shared store per class that is built on first request and then handed out from a cache. Reads go
 * through Collection(), where null means no data at all, as opposed to an empty collection. Stores
 * are reference counted, and the cache holds one reference of its own beside those of the callers.
 */
#include "engine/shared/entity/property/EntityPropertyStores.h"

#include <unordered_map>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyDump.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LBI.h"

namespace entity_property_stores_detail {

ClassOverrideReader g_overrideReader = nullptr;
// Both this switch and a reader are needed before ClassPropertySource::Inq looks at overrides.
bool g_overridesEnabled = false;

// The cache keeps one reference on each class's store, given back when the process ends.
struct ClassStoreCache {
    ~ClassStoreCache()
    {
        for (auto& [did, store] : stores)
            store->Release();
    }
    std::unordered_map<DID, ClassPropertySource*> stores;
};

std::unordered_map<DID, ClassPropertySource*>& ClassStores()
{
    static ClassStoreCache cache;
    return cache.stores;
}

// Adds the values of a default collection that the class lacks; false when it is missing.
bool AddDefaults(PropertyCollection& target, std::uint32_t key, std::uint32_t selector)
{
    DID did = InvalidDID;
    LookupMappedDID(did, key, selector);
    if (did == InvalidDID) return false;
    DBObject* object = GetDBObject(did, DBProperties::kDataType);
    auto* defaults = dynamic_cast<DBProperties*>(object);
    // The cast is null for a missing object and for one of the wrong type; only the second has a
    // reference to give back.
    if (defaults == nullptr) {
        if (object != nullptr) object->Release();
        return false;
    }
    // Fills gaps only, so values already in the target win over the defaults.
    target.AddMissingFrom(*defaults);
    defaults->Release();
    return true;
}

} // namespace entity_property_stores_detail

using namespace entity_property_stores_detail;

std::uint32_t ReadOnlyPropertyStore::Release() noexcept
{
    // The count is copied because the member no longer exists after the delete.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

RefString& ReadOnlyPropertyStore::Describe(RefString& out)
{
    PropertyCollection all;
    GetAll(all);
    if (all.IsEmpty()) {
        out.Assign("No properties.\n");
        return out;
    }
    DumpCollection(all, out);
    return out;
}

bool ReadOnlyPropertyStore::Has(PropertyID id)
{
    const PropertyCollection* collection = Collection();
    return collection != nullptr && collection->Contains(id);
}

bool ReadOnlyPropertyStore::Inq(PropertyID id, PropertyValue& out)
{
    const PropertyCollection* collection = Collection();
    if (collection == nullptr) return false;
    const PropertyValue* found = collection->Find(id);
    if (found == nullptr) return false;
    out.Assign(*found);
    return true;
}

// An empty collection answers true; false means there is no collection.
bool ReadOnlyPropertyStore::GetAll(PropertyCollection& out)
{
    const PropertyCollection* collection = Collection();
    if (collection == nullptr) return false;
    out.CopyValuesFrom(*collection, true);
    return true;
}

LBIPropertySource::~LBIPropertySource() = default;

bool LBIPropertySource::Load(WorldEntity* owner, DID placementDID, InstanceID id)
{
    m_owner = owner;
    // Cleared before loading, so a failed reload leaves the store answering nothing rather than
    // its former values.
    m_found = false;
    m_properties.Clear();
    LBI* lbi = GetDBObjectAs<LBI>(placementDID);
    if (lbi == nullptr) return false;
    m_found = lbi->FindInstanceProperties(id, m_properties);
    lbi->Release();
    return m_found;
}

bool ClassPropertySource::Load()
{
    const std::uint32_t type = DataTypeRegistry::GetTypeOfDID(m_classDID);
    std::uint32_t kind = 0;
    if (type == EntityDesc::kDataType)
        kind = 7;
    else if (type == kTemplateDescDataType)
        kind = 6;
    else
        return false;
    const EntityDesc blank(kind, m_classDID);
    blank.CollectInheritedProperties(m_properties);
    // The order sets the precedence: class values first, then the first default collection, then
    // the second. If either is missing the load fails, even though m_properties may already be
    // partly filled.
    return AddDefaults(m_properties, 6, 11) && AddDefaults(m_properties, 1, 11);
}

// Overrides are asked on each read and never stored in the collection, so switching them on or off
// takes effect at once. Has and GetAll read the class collection alone.
bool ClassPropertySource::Inq(PropertyID id, PropertyValue& out)
{
    if (g_overridesEnabled && g_overrideReader != nullptr && m_classDID != InvalidDID &&
        g_overrideReader(m_classDID, id, out))
        return true;
    return ReadOnlyPropertyStore::Inq(id, out);
}

ClassPropertySource* GetClassPropertySource(DID classDID)
{
    auto& stores = ClassStores();
    if (const auto found = stores.find(classDID); found != stores.end()) {
        found->second->AddRef();
        return found->second;
    }
    // The store starts with one reference. On success the cache keeps that one and the caller gets
    // a second; on failure the Release drops it to zero and deletes the store.
    auto* store = new ClassPropertySource(classDID);
    if (!store->Load()) {
        store->Release();
        return nullptr;
    }
    stores.emplace(classDID, store); // the cache's reference
    store->AddRef();
    return store;
}

// Gives back only the cache's references. A store still held by an entity lives on, and the next
// request for that class builds a separate one.
void ResetClassPropertySourcesForTesting()
{
    for (auto& [did, store] : ClassStores())
        store->Release();
    ClassStores().clear();
}

void SetClassOverrideReader(ClassOverrideReader reader)
{
    g_overrideReader = reader;
}
bool HasClassOverrideReader() noexcept { return g_overrideReader != nullptr; }

void SetClassOverridesEnabled(bool enabled)
{
    g_overridesEnabled = enabled;
}
