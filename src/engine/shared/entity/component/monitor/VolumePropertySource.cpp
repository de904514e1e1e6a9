/*
 * Answers property queries for an entity by asking an array of sub-sources in index order, where a
 * lower index has the higher priority. Their values come from collections lent by monitors, from
 * the landblock and cell the owner is in, and from the world source. Block and cell sub-sources
 * follow the owner's position once attached, swap their store or collection when the place changes
 * and report the differences. Observers sit in the component's own registry, while a forwarder per
 * sub-source carries changes up to it so that hidden values can be filtered out. Sub-sources are
 * attached at entity construction and dropped at destruction.
 */
#include "engine/shared/entity/component/monitor/VolumePropertySource.h"

#include <algorithm>

#include "core/object/ClassFactory.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyDump.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/physics/component/PhysicsComponent.h"

namespace {

// The collection object of data type 50 that the DataID names, from the database.
bool LoadFromDatabase(std::uint32_t dataID, PropertyCollection& out)
{
    // GetDBObject hands over a reference, so both outcomes after the null check reach Release. The
    // type is tested before the static_cast, and the values are copied out before the object is
    // let go.
    DBObject* object = GetDBObject(DataID(dataID, DBProperties::kDataType));
    if (object == nullptr) return false;
    const bool loaded = object->GetDataType() == DBProperties::kDataType;
    if (loaded) out.CopyValuesFrom(*static_cast<DBProperties*>(object), true);
    object->Release();
    return loaded;
}

// Process-wide hook: a replacement serves the monitor sources of all entities.
// SetLentPropertyLoader puts the database loader back when it is given an empty function.
LentPropertyLoader g_lentLoader = &LoadFromDatabase;

// The invalid DataID stands for a monitor that lends nothing and is turned away before the loader
// sees it. False means either that or a failed load, and Rebuild skips the monitor in both cases.
bool LoadLent(std::uint32_t dataID, PropertyCollection& out)
{
    return dataID != MonitorVolumePropertySource::kInvalidDataID && g_lentLoader && g_lentLoader(dataID, out);
}

bool SameValue(const PropertyValue& a, const PropertyValue& b)
{
    return a.Equals(b);
}

} // namespace

bool LoadPropertyCollectionByID(std::uint32_t dataID, PropertyCollection& out)
{
    return LoadLent(dataID, out);
}

void SetLentPropertyLoader(LentPropertyLoader loader)
{
    g_lentLoader = loader ? std::move(loader) : LentPropertyLoader(&LoadFromDatabase);
}

// The owner recorded here goes with each notification this sub-source sends, so derived classes
// call this before they start following the entity.
bool VolumeSubSource::Attach(WorldEntity* owner, std::uint32_t)
{
    m_owner = owner;
    return owner != nullptr;
}

bool VolumeSubSource::Detach(WorldEntity*, std::uint32_t)
{
    m_owner = nullptr;
    return true;
}

// Without a physics component nothing is followed and no first place is reported. Otherwise the
// current position is reported at once, because the listener hears only of later moves.
void VolumeSubSource::FollowOwner(WorldEntity* owner)
{
    PhysicsComponent* physics = GetPhysicsComponent(owner);
    if (physics == nullptr) return;
    physics->AddAttachment(&m_placeListener, nullptr);
    m_following = true;
    OnOwnerPlaceChanged(physics->currentPosition);
}

void VolumeSubSource::StopFollowing(WorldEntity* owner)
{
    // The flag keeps the removal to cases where FollowOwner really added the listener, so this may
    // be called for an owner without physics or a second time.
    if (PhysicsComponent* physics = m_following ? GetPhysicsComponent(owner) : nullptr)
        physics->RemoveAttachmentByValue(&m_placeListener);
    m_following = false;
}

// Registering the same observer for the same ID again succeeds without a second entry. The
// component relies on this, since it registers the same forwarder once for each of its own
// observers.
bool VolumeSubSource::AddListener(PropertyID id, PropertyObserver* observer)
{
    if (observer == nullptr) return false;
    if (!m_observers.IsListening(observer, id)) m_observers.AddListener(id, observer);
    return true;
}

bool VolumeSubSource::RemoveAllListeners(PropertyObserver* observer)
{
    m_observers.RemoveListenerFromAll(observer);
    return true;
}

void VolumeSubSource::NotifyDifferences(const PropertyCollection* oldValues, const PropertyCollection* newValues)
{
    m_observers.NotifyDifferences(m_owner, oldValues, newValues);
}

// Passes the sub-source along as the reporter, because the component needs its slot to decide
// whether the change is visible. Until SetVolumeSource has run there is no component to tell and
// the event is dropped.
void VolumeSubSource::Forwarder::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (m_source->m_volume != nullptr) m_source->m_volume->OnSubSourcePropertyAdded(m_source, value);
}

void VolumeSubSource::Forwarder::OnPropertyChanged(void*, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    if (m_source->m_volume != nullptr) m_source->m_volume->OnSubSourcePropertyChanged(m_source, oldValue, newValue);
}

void VolumeSubSource::Forwarder::OnPropertyRemoved(void*, const PropertyValue& value)
{
    if (m_source->m_volume != nullptr) m_source->m_volume->OnSubSourcePropertyRemoved(m_source, value);
}

// A DataID that cannot be loaded leaves the monitor unrecorded. The invalid DataID is recorded
// without lending anything, so that UpdateMonitorData can give that monitor a collection later.
void MonitorVolumePropertySource::EnterMonitor(const MonitorID& monitor, std::uint32_t dataID)
{
    if (dataID != kInvalidDataID) {
        PropertyCollection loaded;
        if (!LoadLent(dataID, loaded)) return;
        // A real copy is needed, since the held collection is modified in place and the comparison
        // afterwards needs the earlier values.
        const PropertyCollection old = m_held ? *m_held : PropertyCollection();
        if (!m_held) m_held = std::make_unique<PropertyCollection>();
        m_held->CopyValuesFrom(loaded, true);
        NotifyDifferences(&old, m_held.get());
    }
    for (auto& [key, lent] : m_monitors) {
        if (key.SameMonitor(monitor)) {
            lent = dataID;
            return;
        }
    }
    m_monitors.emplace_back(monitor, dataID);
}

// Merges the lent collections in the order the monitors were recorded, so a later one replaces an
// equal ID of an earlier one. Returns null when no collection could be loaded.
std::unique_ptr<PropertyCollection> MonitorVolumePropertySource::Rebuild() const
{
    std::unique_ptr<PropertyCollection> merged;
    for (const auto& [key, dataID] : m_monitors) {
        PropertyCollection loaded;
        if (!LoadLent(dataID, loaded)) continue;
        if (!merged) merged = std::make_unique<PropertyCollection>();
        merged->CopyValuesFrom(loaded, true);
    }
    return merged;
}

// The lent IDs cannot simply be erased, because another monitor may lend them too. If A lends
// property 5 as 1 and B, entered later, lends it as 2, leaving B rebuilds from A alone and
// observers see 5 change from 2 to 1 instead of vanish.
void MonitorVolumePropertySource::LeaveMonitor(const MonitorID& monitor)
{
    std::uint32_t removed = kInvalidDataID;
    for (auto it = m_monitors.begin(); it != m_monitors.end(); ++it) {
        if (it->first.SameMonitor(monitor)) {
            removed = it->second;
            m_monitors.erase(it);
            break;
        }
    }
    // Covers both an unknown monitor and one that lent nothing; in neither case do the held values
    // depend on it.
    if (removed == kInvalidDataID) return;
    const PropertyCollection old = m_held ? *m_held : PropertyCollection();
    m_held = Rebuild();
    const PropertyCollection empty;
    NotifyDifferences(&old, m_held ? m_held.get() : &empty);
}

// Matches by owner alone, so all monitors of that entity switch to the new DataID together.
// Entries that already have it do not count as a change, which saves the reloading and comparing.
void MonitorVolumePropertySource::UpdateMonitorData(InstanceID owner, std::uint32_t dataID)
{
    bool changed = false;
    for (auto& [key, lent] : m_monitors) {
        if (key.owner == owner && lent != dataID) {
            lent = dataID;
            changed = true;
        }
    }
    if (!changed) return;
    const PropertyCollection old = m_held ? *m_held : PropertyCollection();
    m_held = Rebuild();
    // An empty merge is stored as null, so GetAll reports it the same way as having no collection.
    if (m_held && m_held->Count() == 0) m_held.reset();
    const PropertyCollection empty;
    NotifyDifferences(&old, m_held ? m_held.get() : &empty);
}

// Merges into the caller's collection without clearing it first, which lets the component layer
// several sources into one result.
bool HeldCollectionVolumeSource::GetAll(PropertyCollection& out)
{
    if (!m_held) return false;
    out.CopyValuesFrom(*m_held, true);
    return true;
}

RefString& MonitorVolumePropertySource::Describe(RefString& out)
{
    out = "Monitor properties:\n";
    if (!m_held || m_held->Count() == 0)
        out.Append("  No properties.\n");
    else
        out.AppendFormat("  %u properties.\n", m_held->Count());
    return out;
}

// The layout is a presence byte, the held collection, a table byte and, if the table is not empty,
// an index byte, the count and the entries. Reading takes the held values as stored: it neither
// rebuilds them from the DataIDs nor notifies observers.
void MonitorVolumePropertySource::SerializeProperties(Archive& archive)
{
    std::uint8_t present = m_held ? 1 : 0;
    if (!SerializeByteField(archive, present)) return;
    if (archive.IsReading()) m_held = present != 0 ? std::make_unique<PropertyCollection>() : nullptr;
    if (m_held) m_held->Serialize(archive);
    if (archive.IsInError()) return;
    std::uint8_t table = m_monitors.empty() ? 0 : 1;
    if (!SerializeByteField(archive, table)) return;
    if (archive.IsReading()) m_monitors.clear();
    if (table == 0) return;
    std::uint8_t index = 0; // 11 buckets: the table is small
    if (!SerializeByteField(archive, index)) return;
    // The index is only range-checked: 0 to 22 pass, and the entries are handled the same way for
    // each of them.
    if (index > 22) {
        archive.SetError(E_FAIL);
        return;
    }
    std::uint32_t count = static_cast<std::uint32_t>(m_monitors.size());
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // Bounds the allocation before the resize, as an entry takes more than one byte. With 40
        // bytes left, a count of 1000000 fails here instead of reserving memory for it.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        m_monitors.resize(count);
    }
    for (auto& [key, dataID] : m_monitors) {
        key.Serialize(archive);
        archive.SerializeUInt32(dataID);
        if (archive.IsInError()) return;
    }
}

// Both value sets are read around the switch, so observers get only real differences and the new
// store already answers when they are told. The pointer is stored without taking a reference here.
void DelegateVolumeSource::SetDelegate(PropertyStoreInterface* store)
{
    PropertyCollection oldValues;
    PropertyCollection newValues;
    if (m_delegate != nullptr) m_delegate->GetAll(oldValues);
    m_delegate = store;
    if (m_delegate != nullptr) m_delegate->GetAll(newValues);
    NotifyDifferences(&oldValues, &newValues);
}

// A missing old value means the property was added, a missing new value that it was removed; with
// both missing nothing is sent.
void DelegateVolumeSource::OnDelegateChanged(const PropertyValue* oldValue, const PropertyValue* newValue)
{
    if (oldValue != nullptr && newValue != nullptr)
        m_observers.NotifyChanged(m_owner, *oldValue, *newValue);
    else if (newValue != nullptr)
        m_observers.NotifyAdded(m_owner, *newValue);
    else if (oldValue != nullptr)
        m_observers.NotifyRemoved(m_owner, *oldValue);
}

RefString& DelegateVolumeSource::Describe(RefString& out)
{
    if (m_delegate != nullptr) return m_delegate->Describe(out);
    out = m_emptyText;
    return out;
}

// Only the PropertySource interface is answered here, with a reference for the caller; other IDs
// go to the component base.
HRESULT VolumePropertySource::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == PropertySource::InterfaceId) {
        *out = static_cast<PropertySource*>(this);
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

// --- WorldVolumeSource ---------------------------------------------------------------------

WorldVolumeSource::WorldVolumeSource() : m_world(GetWorldPropertySource()) {}

// The Release balances the pointer obtained in the constructor and comes last, because the
// listener removal still uses the object.
WorldVolumeSource::~WorldVolumeSource()
{
    if (m_world == nullptr) return;
    // The world source outlives this sub-source: it must not keep calling the forwarder.
    m_world->RemoveAllListeners(GetForwarder());
    m_world->Release();
}

RefString& WorldVolumeSource::Describe(RefString& out)
{
    if (m_world == nullptr) {
        out = RefString("World properties:\nNo properties.\n");
        return out;
    }
    return m_world->Dump(out);
}

bool WorldVolumeSource::Has(PropertyID id)
{
    return m_world != nullptr && m_world->Has(id);
}

bool WorldVolumeSource::Inq(PropertyID id, PropertyValue& out)
{
    return m_world != nullptr && m_world->Inq(id, out);
}

bool WorldVolumeSource::GetAll(PropertyCollection& out)
{
    return m_world != nullptr && m_world->CollectAll(out);
}

// The observer is registered at the world source itself, bypassing this sub-source's own registry,
// so world changes reach the forwarder directly.
bool WorldVolumeSource::AddListener(PropertyID id, PropertyObserver* observer)
{
    return m_world != nullptr && m_world->AddListener(id, observer);
}

bool WorldVolumeSource::RemoveAllListeners(PropertyObserver* observer)
{
    return m_world != nullptr && m_world->RemoveAllListeners(observer);
}

VolumePropertySource::VolumePropertySource()
{
    m_sources[kMonitor] = std::make_unique<MonitorVolumePropertySource>();
    // The client is the only process, so its landblock instance sub-source is built here.
    m_sources[kBlockInstance] = std::make_unique<BlockVolumeSource>(BlockVolumeSource::Kind::Instance);
    m_sources[kCellClass] = std::make_unique<CellClassVolumeSource>();
    m_sources[kBlockClass] = std::make_unique<BlockVolumeSource>(BlockVolumeSource::Kind::Class);
    m_sources[kWorld] = std::make_unique<WorldVolumeSource>();
    // Slots may be empty, here and in the other loops over the array. The back pointer must be set
    // before a forwarder can deliver anything.
    for (auto& source : m_sources)
        if (source) source->SetVolumeSource(this);
}

VolumePropertySource::~VolumePropertySource() = default;

// The cast is unchecked, so whatever SetSubSource puts in the monitor slot must be of this type.
// Returns null once OnEntityDestruction has emptied the slots.
MonitorVolumePropertySource* VolumePropertySource::GetMonitorSource() const
{
    return static_cast<MonitorVolumePropertySource*>(m_sources[kMonitor].get());
}

// Replaces and destroys the previous occupant; a priority out of range discards the given source.
// Nothing is attached here, so install a source before OnEntityConstruction runs.
void VolumePropertySource::SetSubSource(std::uint32_t priority, std::unique_ptr<VolumeSubSource> source)
{
    if (priority >= m_sources.size()) return;
    m_sources[priority] = std::move(source);
    if (m_sources[priority]) m_sources[priority]->SetVolumeSource(this);
}

// The first entity set stays; later calls are ignored while one is present.
void VolumePropertySource::SetEntity(WorldEntity* entity)
{
    if (GetEntity() == nullptr) EntityComponentBase::SetEntity(entity);
}

// Fails for an entity other than the one given through SetEntity. Attaching runs from the lowest
// priority up, and the results of the single attaches are not examined.
void VolumePropertySource::OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&)
{
    if (entity != GetEntity()) {
        result = E_FAIL;
        return;
    }
    for (auto it = m_sources.rbegin(); it != m_sources.rend(); ++it)
        if (*it) (*it)->Attach(entity, 0);
    result = S_OK;
}

// The forwarder belongs to the sub-source, so it is unregistered before the sub-source is
// destroyed; otherwise a store that lives on would call into freed memory. Afterwards the slots
// are empty, and lookups find nothing.
void VolumePropertySource::OnEntityDestruction(WorldEntity* entity, std::int32_t reason)
{
    for (auto it = m_sources.rbegin(); it != m_sources.rend(); ++it) {
        if (!*it) continue;
        (*it)->RemoveAllListeners((*it)->GetForwarder());
        (*it)->Detach(entity, static_cast<std::uint32_t>(reason));
        it->reset();
    }
}

// Empty slots leave no mark in the archive, so reader and writer must have the same slots filled.
// The loop stops serializing at the first error.
void VolumePropertySource::Serialize(Archive& archive)
{
    for (auto& source : m_sources)
        if (source && !archive.IsInError()) source->SerializeProperties(archive);
}

RefString& VolumePropertySource::Describe(RefString& out)
{
    out = "Volume properties:\n";
    for (auto& source : m_sources) {
        if (!source) continue;
        RefString part;
        source->Describe(part);
        out.Append("  ");
        out.AppendString(part);
    }
    return out;
}

bool VolumePropertySource::Has(PropertyID id)
{
    for (auto& source : m_sources)
        if (source && source->Has(id)) return true;
    return false;
}

// The first source that has the ID wins. If the cell class holds property 7 as 3 and the world
// holds it as 1, the answer is 3.
bool VolumePropertySource::Inq(PropertyID id, PropertyValue& out)
{
    for (auto& source : m_sources)
        if (source && source->Inq(id, out)) return true;
    return false;
}

// Stops at the first writable source that removes the ID. A lower source may still hold it, so the
// property can remain visible with another value.
bool VolumePropertySource::Remove(PropertyID id)
{
    for (auto& source : m_sources)
        if (source && source->IsWritable() && source->Remove(id)) return true;
    return false;
}

bool VolumePropertySource::Set(const PropertyValue& value)
{
    for (auto& source : m_sources)
        if (source && source->IsWritable() && source->Set(value)) return true;
    return false;
}

bool VolumePropertySource::SetAll(const PropertyCollection& values)
{
    for (auto& source : m_sources)
        if (source && source->IsWritable() && source->SetAll(values)) return true;
    return false;
}

// Merges into the given collection without clearing it. Because of the lent properties left out,
// Has and Inq can answer for an ID that is absent here.
bool VolumePropertySource::GetAll(PropertyCollection& out)
{
    // Lowest first, so higher priorities replace; lent properties stay out.
    for (std::size_t i = m_sources.size(); i-- > kBlockInstance;)
        if (m_sources[i]) m_sources[i]->GetAll(out);
    return true;
}

// Sub-sources get their own forwarders, not the observer, so each change passes the priority check
// before the observer hears of it.
bool VolumePropertySource::AddListener(PropertyID id, PropertyObserver* observer, bool notifyNow)
{
    if (observer == nullptr) return false;
    for (auto it = m_sources.rbegin(); it != m_sources.rend(); ++it)
        if (*it) (*it)->AddListener(id, (*it)->GetForwarder());
    m_observers.AddListener(id, observer);
    PropertyValue value;
    // The current value is delivered as an addition, and an ID without a value gives no call.
    if (notifyNow && Inq(id, value)) observer->OnPropertyAdded(GetEntity(), value);
    return true;
}

// Only the component's registry is touched. The forwarders stay registered, since other observers
// may still want the same ID.
bool VolumePropertySource::RemoveListener(PropertyID id, PropertyObserver* observer)
{
    m_observers.RemoveListener(id, observer);
    return true;
}

bool VolumePropertySource::RemoveAllListeners(PropertyObserver* observer)
{
    m_observers.RemoveListenerFromAll(observer);
    return true;
}

bool VolumePropertySource::GetListenedIDs(PropertyObserver* observer, Buffer<PropertyID>& out)
{
    return m_observers.GetListenedIDs(observer, out);
}

bool VolumePropertySource::IsListening(PropertyObserver* observer, PropertyID id)
{
    return m_observers.IsListening(observer, id);
}

// Turns an addition or removal in one sub-source into what an observer of the whole stack sees.
// With property 7 as 1 in the world, a cell class adding it as 3 is reported as a change from 1 to
// 3, and removing it again as a change from 3 to 1. Only when no lower source has the ID does it
// become a real addition or removal.
void VolumePropertySource::Uncover(VolumeSubSource* reporter, const PropertyValue& value, bool added)
{
    const PropertyID id = value.GetPropertyID();
    bool after = false;
    for (auto& source : m_sources) {
        if (!source) continue;
        if (source.get() == reporter) {
            after = true;
            continue;
        }
        if (!after) {
            if (source->Has(id)) return; // hidden by a higher priority
            continue;
        }
        PropertyValue lower;
        if (source->Inq(id, lower)) {
            // Covering or uncovering an equal value changes nothing for observers, so nothing is
            // sent.
            if (SameValue(lower, value)) return;
            if (added)
                m_observers.NotifyChanged(GetEntity(), lower, value);
            else
                m_observers.NotifyChanged(GetEntity(), value, lower);
            return;
        }
    }
    if (added)
        m_observers.NotifyAdded(GetEntity(), value);
    else
        m_observers.NotifyRemoved(GetEntity(), value);
}

void VolumePropertySource::OnSubSourcePropertyAdded(VolumeSubSource* reporter, const PropertyValue& value)
{
    Uncover(reporter, value, true);
}

void VolumePropertySource::OnSubSourcePropertyRemoved(VolumeSubSource* reporter, const PropertyValue& value)
{
    Uncover(reporter, value, false);
}

// Lower sources do not matter here, as the reporter hides them before and after. The walk ends
// silently at a higher source that has the ID.
void VolumePropertySource::OnSubSourcePropertyChanged(VolumeSubSource* reporter, const PropertyValue& oldValue,
                                                      const PropertyValue& newValue)
{
    for (auto& source : m_sources) {
        if (!source) continue;
        if (source.get() == reporter) {
            m_observers.NotifyChanged(GetEntity(), oldValue, newValue);
            return;
        }
        if (source->Has(newValue.GetPropertyID())) return;
    }
}

void RegisterVolumePropertySource()
{
    RegisterClassFactoryOnce<VolumePropertySource>(VolumePropertySource::ClassId);
}

// --- BlockVolumeSource --------------------------------------------------------------------------

namespace {

// Yields null for a missing entity, a missing component or one of another type, so callers can
// test the result alone.
ListenerComponent* NoticeHubOf(WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<ListenerComponent*>(entity->GetComponent(kComponentListener)) : nullptr;
}

} // namespace

BlockVolumeSource::~BlockVolumeSource()
{
    // A source dropped while still attached must not stay among its owner's listeners.
    if (ListenerComponent* hub = NoticeHubOf(GetOwner())) hub->RemoveListener(&m_stateListener);
    // Releases the held store and takes the remembered observers off it.
    Replace(nullptr);
}

HRESULT VolumeSubSource::PlaceListener::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == AttachmentListener::InterfaceId || iid == IUnknown::InterfaceId) {
        *out = static_cast<AttachmentListener*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Looks the block up again at the owner's present position, which catches a store that changed
// although the owner did not move.
bool BlockVolumeSource::StateListener::OnDataNotice()
{
    if (WorldEntity* owner = m_source.GetOwner()) m_source.OnBlockChanged(GetEntityPosition(owner));
    return true;
}

bool BlockVolumeSource::Attach(WorldEntity* owner, std::uint32_t word)
{
    if (!VolumeSubSource::Attach(owner, word)) return false;
    FollowOwner(owner);
    if (ListenerComponent* hub = NoticeHubOf(owner)) hub->AddListener(&m_stateListener);
    return true;
}

// Both listeners go first, so no notice can bring a store back after Replace has dropped it. The
// store is dropped without reporting removals.
bool BlockVolumeSource::Detach(WorldEntity* owner, std::uint32_t word)
{
    if (ListenerComponent* hub = NoticeHubOf(owner)) hub->RemoveListener(&m_stateListener);
    StopFollowing(owner);
    Replace(nullptr);
    return VolumeSubSource::Detach(owner, word);
}

// The result is borrowed: Replace takes its own reference. Null stands for an invalid place, a
// missing locator or a landblock that was not found.
BlockPropertySource* BlockVolumeSource::Locate(const CellLocation& location) const
{
    LandblockPropertyLocator* locator = GetLandblockPropertyLocator();
    BlockInstanceProperties* instance = nullptr;
    BlockClassProperties* klass = nullptr;
    if (!location.IsLocationValid() || locator == nullptr || !locator->FindLandblock(location, instance, klass)) return nullptr;
    if (m_kind == Kind::Instance) return instance;
    return klass;
}

// Swaps the store and moves the remembered observers with it, but tells nobody; OnBlockChanged
// does the reporting. The early return also matters for lifetime, since releasing the same store
// before adding a reference could destroy it.
void BlockVolumeSource::Replace(BlockPropertySource* store)
{
    if (store == m_delegate) return;
    if (m_delegate != nullptr) {
        for (const auto& [id, observer] : m_storeListeners)
            m_delegate->RemoveAllListeners(observer);
        m_delegate->Release();
    }
    m_delegate = store;
    if (m_delegate == nullptr) return;
    m_delegate->AddRef();
    for (const auto& [id, observer] : m_storeListeners)
        m_delegate->AddListener(id, observer);
}

// Moving within one landblock finds the same store and ends early. The old values are read before
// Replace, which may give up the last reference to the old store.
void BlockVolumeSource::OnBlockChanged(const CellLocation& location)
{
    BlockPropertySource* store = Locate(location);
    if (store == m_delegate) return;
    PropertyCollection oldValues;
    PropertyCollection newValues;
    if (m_delegate != nullptr) m_delegate->GetAll(oldValues);
    if (store != nullptr) store->GetAll(newValues);
    Replace(store);
    NotifyDifferences(&oldValues, &newValues);
}

// Only the instance kind also listens at the store itself. The class kind reports just the
// differences found when the block changes. Pairs are remembered even without a store, so that
// Replace can register them later.
bool BlockVolumeSource::AddListener(PropertyID id, PropertyObserver* observer)
{
    if (!VolumeSubSource::AddListener(id, observer)) return false;
    if (m_kind != Kind::Instance) return true;
    const std::pair<PropertyID, PropertyObserver*> entry{id, observer};
    if (std::find(m_storeListeners.begin(), m_storeListeners.end(), entry) != m_storeListeners.end()) return true;
    m_storeListeners.push_back(entry);
    if (m_delegate != nullptr) m_delegate->AddListener(id, observer);
    return true;
}

bool BlockVolumeSource::RemoveAllListeners(PropertyObserver* observer)
{
    VolumeSubSource::RemoveAllListeners(observer);
    const auto gone = std::remove_if(m_storeListeners.begin(), m_storeListeners.end(),
                                     [observer](const auto& entry) { return entry.second == observer; });
    // This test has to come before the erase, which invalidates the iterator it compares.
    if (gone != m_storeListeners.end() && m_delegate != nullptr) m_delegate->RemoveAllListeners(observer);
    m_storeListeners.erase(gone, m_storeListeners.end());
    return true;
}

// When reading, a temporary object takes in the archived data only to learn its location. The
// store then used is the one Locate finds there, or none, and the values read are discarded with
// the temporary.
void BlockVolumeSource::SerializeProperties(Archive& archive)
{
    std::uint8_t present = m_delegate != nullptr ? 1 : 0;
    if (!SerializeByteField(archive, present)) return;
    if (present == 0) {
        if (archive.IsReading()) Replace(nullptr);
        return;
    }
    if (!archive.IsReading()) {
        m_delegate->SerializeProperties(archive);
        return;
    }
    BlockPropertySource* read = nullptr;
    if (m_kind == Kind::Instance) {
        BlockInstanceProperties* instance = nullptr;
        CreateBlockInstanceProperties(&instance);
        read = instance;
    } else {
        BlockClassProperties* klass = nullptr;
        CreateBlockClassProperties(&klass);
        read = klass;
    }
    if (read == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    read->SerializeProperties(archive);
    // After a failed read the location cannot be relied on, so the previous store stays.
    if (!archive.IsInError()) Replace(Locate(*read->GetLocation()));
    read->Release();
}

RefString& BlockVolumeSource::Describe(RefString& out)
{
    if (m_delegate != nullptr) return m_delegate->Describe(out);
    out = m_kind == Kind::Instance ? "Block instance properties:\nNo properties (not in the world).\n"
                                   : "Block class properties:\nNo properties (not in the world).\n";
    return out;
}

bool BlockVolumeSource::Has(PropertyID id)
{
    return m_delegate != nullptr && m_delegate->Has(id);
}

bool BlockVolumeSource::Remove(PropertyID id)
{
    return m_delegate != nullptr && m_delegate->Remove(id);
}

bool BlockVolumeSource::Inq(PropertyID id, PropertyValue& out)
{
    return m_delegate != nullptr && m_delegate->Inq(id, out);
}

bool BlockVolumeSource::GetAll(PropertyCollection& out)
{
    return m_delegate != nullptr && m_delegate->GetAll(out);
}

bool BlockVolumeSource::Set(const PropertyValue& value)
{
    return m_delegate != nullptr && m_delegate->Set(value);
}

bool BlockVolumeSource::SetAll(const PropertyCollection& values)
{
    return m_delegate != nullptr && m_delegate->SetAll(values);
}

// --- CellClassVolumeSource ----------------------------------------------------------------------

bool CellClassVolumeSource::Attach(WorldEntity* owner, std::uint32_t word)
{
    if (!VolumeSubSource::Attach(owner, word)) return false;
    FollowOwner(owner);
    return true;
}

bool CellClassVolumeSource::Detach(WorldEntity* owner, std::uint32_t word)
{
    StopFollowing(owner);
    return VolumeSubSource::Detach(owner, word);
}

// Builds a new collection for each place, even outside the world, so the inside/outside property
// is present whenever a place has been reported.
void CellClassVolumeSource::OnCellChanged(const CellLocation& location)
{
    auto fresh = std::make_unique<PropertyCollection>();
    const std::uint32_t where = !location.IsLocationValid() ? kNotInWorld : (location.cell == CellOutside ? kOutside : kInside);
    // The place is only stored where the property is declared with the tristate type; the
    // property is present either way.
    PropertyValue place;
    if (!place.InitForProperty(kInsideOutside)) place = PropertyValue(kInsideOutside);
    if (place.GetType() == PropertyType::Tristate) place.SetWord(where);
    fresh->Set(place);
    LandblockPropertyLocator* locator = GetLandblockPropertyLocator();
    // Cell 1 counts as inside but gets no cell lookup. Cell values are copied last and so replace
    // an equal ID already set, the place included.
    if (where == kInside && location.cell != 1 && locator != nullptr)
        if (const PropertyCollection* cell = locator->FindCellProperties(location)) fresh->CopyValuesFrom(*cell, true);
    // The new collection is in position before observers are told, so one that queries back sees
    // the new values, while the old ones live on locally for the comparison.
    std::unique_ptr<PropertyCollection> old = std::move(m_held);
    m_held = std::move(fresh);
    const PropertyCollection empty;
    NotifyDifferences(old ? old.get() : &empty, m_held.get());
}

// Reading replaces the collection without notifying observers; an absent one leaves null, and
// lookups must cope with that until the next cell change.
void CellClassVolumeSource::SerializeProperties(Archive& archive)
{
    std::uint8_t present = m_held ? 1 : 0;
    if (!SerializeByteField(archive, present)) return;
    if (archive.IsReading()) m_held = present != 0 ? std::make_unique<PropertyCollection>() : nullptr;
    if (m_held) m_held->Serialize(archive);
}

RefString& CellClassVolumeSource::Describe(RefString& out)
{
    if (!m_held || m_held->Count() == 0) {
        out = "Cell class properties:\nNo properties.\n";
        return out;
    }
    RefString text;
    DumpCollection(*m_held, text);
    out.Format("Cell class properties:\n%s\n", IndentDumpLines(text).CStr());
    return out;
}
