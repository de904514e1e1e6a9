/*
 * Answers queries for world properties from two places, a collection of own values and a table
 * from property id to provider, and tells listeners about changes. Single lookups try the own
 * values first and then the provider table. The methods that alter own values do so before they
 * notify, so a listener that asks back meets the new state. Providers push their changes through
 * the Announce methods, which store nothing. The free functions at the end reach the source
 * through the service registry.
 */
#include "engine/shared/entity/property/WorldPropertySource.h"

#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDump.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

namespace world_property_source_detail {

// Property 2753 is a list of bags. In each bag 2752 names the class it is for, and 2751 is a
// nested collection with the override values.
constexpr PropertyID kClassOverrideList = 2753;
constexpr PropertyID kOverrideClass = 2752;
constexpr PropertyID kOverrideValues = 2751;

} // namespace world_property_source_detail

using namespace world_property_source_detail;

WorldPropertySource::~WorldPropertySource()
{
    UnregisterFromBlockChanges();
}

RefString& WorldPropertySource::Dump(RefString& out)
{
    PropertyCollection all;
    CollectAll(all);
    RefString text;
    if (all.IsEmpty())
        text.Assign("No properties.\n");
    else
        DumpCollection(all, text);
    out = RefString::FromFormat("World properties:\n%s", IndentDumpLines(text).CStr());
    return out;
}

bool WorldPropertySource::Has(PropertyID id)
{
    if (m_own.Contains(id)) return true;
    WorldPropertyProvider* const* provider = m_providers.FindValue(id);
    return provider != nullptr && (*provider)->Has(id);
}

bool WorldPropertySource::Remove(PropertyID id)
{
    // Only an own value can be removed; for an id that just a provider serves, the answer is
    // false. The value is kept here because listeners are told of it after it has left the
    // collection.
    PropertyValue removed;
    if (!m_own.Take(id, removed)) return false;
    m_listeners.NotifyRemoved(this, removed);
    return true;
}

bool WorldPropertySource::Inq(PropertyID id, PropertyValue& out)
{
    if (const PropertyValue* own = m_own.Find(id)) {
        out.Assign(*own);
        return true;
    }
    WorldPropertyProvider* const* provider = m_providers.FindValue(id);
    return provider != nullptr && (*provider)->Inq(id, out);
}

bool WorldPropertySource::CollectAll(PropertyCollection& out)
{
    out.CopyValuesFrom(m_own, true);
    for (auto it = m_providers.Begin(); it != m_providers.End(); ++it) {
        PropertyValue value;
        if (it->value->Inq(it->key, value)) out.Set(value);
    }
    return true;
}

bool WorldPropertySource::Set(const PropertyValue& value)
{
    const PropertyDefinition* definition = value.GetDefinition();
    if (definition == nullptr || value.HasFlag2() || value.IsTrait2One() ||
        definition->sourceKind != kPropertySourceVolume)
        return false;
    PropertyValue old;
    // Read before the store, and through Inq, so a provider's value counts as the old one. If a
    // provider gives 5, setting 7 reports a change from 5 to 7, while setting 5 stores an own
    // value and notifies nobody.
    const bool hadOld = Inq(value.GetPropertyID(), old);
    m_own.Set(value);
    if (!hadOld)
        m_listeners.NotifyAdded(this, value);
    else if (!old.Equals(value))
        m_listeners.NotifyChanged(this, old, value);
    return true;
}

bool WorldPropertySource::SetAll(const PropertyCollection& values)
{
    bool all = true;
    const auto& map = values.GetMap();
    // Set stands left of the && so that it runs even after a refusal: if the second of three
    // values is refused, the first and third are still stored and the answer is false.
    for (auto it = map.Begin(); it != map.End(); ++it)
        all = Set(it.GetNode()->value) && all;
    return all;
}

bool WorldPropertySource::AddListener(PropertyID id, PropertyObserver* observer)
{
    m_listeners.AddListener(id, observer);
    return true;
}

bool WorldPropertySource::RemoveAllListeners(PropertyObserver* observer)
{
    m_listeners.RemoveListenerFromAll(observer);
    return true;
}

bool WorldPropertySource::RemoveListener(PropertyID id, PropertyObserver* observer)
{
    m_listeners.RemoveListener(id, observer);
    return true;
}

bool WorldPropertySource::CopyOwnProperties(PropertyCollection& out)
{
    out = m_own;
    return true;
}

bool WorldPropertySource::CopyOwnPropertiesFiltered(PropertyCollection& out)
{
    out = m_own;
    // The ids are gathered first and removed afterwards, because removing during the walk would
    // disturb the map being walked.
    Buffer<PropertyID> drop;
    const auto& map = out.GetMap();
    for (auto it = map.Begin(); it != map.End(); ++it) {
        const PropertyValue& value = it.GetNode()->value;
        if (value.GetType() == PropertyType::String || !value.IsTrait3SixOrEight()) drop.Add(it.GetNode()->key);
    }
    for (std::uint32_t i = 0; i < drop.Count(); ++i)
        out.Remove(drop[i]);
    return true;
}

bool WorldPropertySource::ReplaceOwnProperties(const PropertyCollection& values)
{
    PropertyCollection before;
    CollectAll(before);
    m_own = values;
    PropertyCollection after;
    CollectAll(after);
    m_listeners.NotifyDifferences(this, &before, &after);
    return true;
}

bool WorldPropertySource::AddProvider(WorldPropertyProvider* provider)
{
    if (provider == nullptr) return false;
    // The ids are read once, here, so an id the provider starts to serve later is not picked up.
    // The table keeps the bare pointer: the provider must stay alive while its ids are entered.
    Buffer<PropertyID> ids;
    provider->GetPropertyIDs(ids);
    for (std::uint32_t i = 0; i < ids.Count(); ++i)
        if (!m_providers.Contains(ids[i])) m_providers.Insert(ids[i], provider);
    return true;
}

bool WorldPropertySource::RemoveProvider(WorldPropertyProvider* provider)
{
    if (provider == nullptr) return false;
    Buffer<PropertyID> ids;
    provider->GetPropertyIDs(ids);
    for (std::uint32_t i = 0; i < ids.Count(); ++i)
        m_providers.RemoveAndDelete(ids[i]);
    return true;
}

void WorldPropertySource::AnnounceAdded(const PropertyValue& value)
{
    if (!m_own.Contains(value.GetPropertyID())) m_listeners.NotifyAdded(this, value);
}

void WorldPropertySource::AnnounceChanged(const PropertyValue& oldValue, const PropertyValue& newValue)
{
    if (!m_own.Contains(newValue.GetPropertyID())) m_listeners.NotifyChanged(this, oldValue, newValue);
}

void WorldPropertySource::AnnounceRemoved(const PropertyValue& value)
{
    if (!m_own.Contains(value.GetPropertyID())) m_listeners.NotifyRemoved(this, value);
}

void WorldPropertySource::RegisterForBlockChanges()
{
    if (m_registered) return;
    InterfaceHolder<BlockStateService> service;
    GetServiceByGuid(service, BlockStateService::ClassId);
    if (service) service->AddListener(this);
    m_registered = true;
}

void WorldPropertySource::UnregisterFromBlockChanges()
{
    if (!m_registered) return;
    InterfaceHolder<BlockStateService> service;
    GetServiceByGuid(service, BlockStateService::ClassId);
    if (service) service->RemoveListener(this);
    // Cleared, unlike a flag that stays set: a source detached and attached again (a second
    // start of the service finds it registered) must hear block changes again.
    m_registered = false;
}

WorldPropertySource* GetWorldPropertySource()
{
    InterfaceHolder<IUnknown> service;
    GetServiceByGuid(service, WorldPropertySource::ServiceId);
    if (!service) return nullptr;
    void* raw = nullptr;
    // QueryInterface adds the reference that passes to the caller, who must release it; the holder
    // gives back only its own.
    if (FAILED(service->QueryInterface(WorldPropertySource::InterfaceId, &raw)) || raw == nullptr) return nullptr;
    return static_cast<WorldPropertySource*>(raw);
}

// Finds the bag for the class and looks the id up in that bag's values. With one bag for class 10
// and a second for class 20, a query for class 20 passes over the first and searches only the
// second.
bool InqWorldClassOverride(DID classDID, PropertyID id, PropertyValue& out)
{
    WorldPropertySource* world = GetWorldPropertySource();
    if (world == nullptr) return false;
    PropertyValue list;
    bool found = false;
    if (world->Inq(kClassOverrideList, list)) {
        const PropertyPayload* payload = list.GetPayload();
        const Buffer<PropertyValue>* bags = payload != nullptr ? payload->GetElements() : nullptr;
        for (std::uint32_t i = 0; bags != nullptr && i < bags->Count(); ++i) {
            const PropertyCollection* bag = (*bags)[i].GetSubCollection();
            std::uint32_t bagClass = 0;
            if (bag == nullptr || !bag->GetUInt(kOverrideClass, bagClass) || bagClass != classDID) continue;
            // Only the first bag of the class counts.
            const PropertyValue* values = bag->Find(kOverrideValues);
            const PropertyCollection* overrides = values != nullptr ? values->GetSubCollection() : nullptr;
            found = overrides != nullptr && overrides->Get(id, out);
            break;
        }
    }
    // Gives back the reference from GetWorldPropertySource. The loop ends with break, not return,
    // so that this line is reached.
    world->Release();
    return found;
}
