// VolumePropertySource: the entity component of type 26, source of the properties an entity
// has because of where it is.
//
// Five sub-sources answer in a fixed priority: what monitors the entity is inside lend it
// (0), its landblock's instance properties (1), its cell's class properties (2), its
// landblock's class properties (3) and the world's properties (4). A read takes the first
// sub-source that has the property; a write goes to the first writable one that takes it.
// Changes reported by a sub-source pass a priority filter: a change hidden by a higher
// sub-source is not told, and a value that disappears uncovers the lower one as a change.
//
// MonitorVolumePropertySource is the priority-0 sub-source: it records the monitors the
// entity is inside with the DataID each lends and keeps the merged lent collection (the
// monitor entered last wins). DelegateVolumeSource serves the other priorities over whatever
// store the landblock, cell or world owner installs (none: nothing to answer). Main thread
// only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/physics/component/KeyedListenerSet.h"
#include "engine/shared/physics/monitor/MonitorTypes.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyObserverRegistry.h"
#include "engine/shared/property/PropertyValue.h"

class VolumePropertySource;
class WorldPropertySource;

class VolumeSubSource : public PropertyStoreInterface {
public:
    VolumeSubSource() : m_forwarder(this) {}
    VolumeSubSource(const VolumeSubSource&) = delete;
    VolumeSubSource& operator=(const VolumeSubSource&) = delete;
    virtual ~VolumeSubSource() = default;

    virtual bool Attach(WorldEntity* owner, std::uint32_t);
    virtual bool Detach(WorldEntity* owner, std::uint32_t);
    virtual bool AddListener(PropertyID id, PropertyObserver* observer);
    virtual bool RemoveAllListeners(PropertyObserver* observer);

    void SetVolumeSource(VolumePropertySource* volume) noexcept { m_volume = volume; }
    PropertyObserver* GetForwarder() noexcept { return &m_forwarder; }
    WorldEntity* GetOwner() const noexcept { return m_owner; }

protected:
    void NotifyDifferences(const PropertyCollection* oldValues, const PropertyCollection* newValues);
    // Follows the owner's physics: OnOwnerPlaceChanged now and at every landblock or cell change.
    void FollowOwner(WorldEntity* owner);
    void StopFollowing(WorldEntity* owner);
    virtual void OnOwnerPlaceChanged(const CellLocation&) {}
    PropertyObserverRegistry m_observers;
    WorldEntity* m_owner = nullptr;

private:
    // Reports this sub-source's changes to the volume source's priority filter.
    class Forwarder final : public PropertyObserver {
    public:
        explicit Forwarder(VolumeSubSource* source) : m_source(source) {}
        void OnPropertyAdded(void* owner, const PropertyValue& value) override;
        void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
        void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    private:
        VolumeSubSource* m_source;
    };

    class PlaceListener final : public AttachmentListener {
    public:
        explicit PlaceListener(VolumeSubSource* source) : m_source(source) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        std::uint32_t AddRef() override { return ++m_refs; }
        std::uint32_t Release() override { return --m_refs; }
        void OnMoved(std::uint32_t, const Position&) override {}
        void OnLandblockChanged(std::uint32_t, const Position& position) override
        {
            m_source->OnOwnerPlaceChanged(position);
        }
        void OnCellChanged(std::uint32_t, const Position& position) override { m_source->OnOwnerPlaceChanged(position); }

    private:
        VolumeSubSource* m_source;
        std::uint32_t m_refs = 1;
    };

    Forwarder m_forwarder;
    VolumePropertySource* m_volume = nullptr;
    PlaceListener m_placeListener{this};
    bool m_following = false;
};

// Loads the property collection (data type 50) a monitor lends; false when it does not load.
// The database's by default; tests install their own, null restores the database's.
using LentPropertyLoader = std::function<bool(std::uint32_t dataID, PropertyCollection& out)>;
void SetLentPropertyLoader(LentPropertyLoader loader);
// The collection of a data type 50 DataID through the installed loader (surfaces use it too).
bool LoadPropertyCollectionByID(std::uint32_t dataID, PropertyCollection& out);

// The read-only face of a sub-source whose properties are one collection it holds (none while
// it has nothing to give).
class HeldCollectionVolumeSource : public VolumeSubSource {
public:
    bool IsWritable() override { return false; }
    bool Has(PropertyID id) override { return m_held && m_held->Find(id) != nullptr; }
    bool Remove(PropertyID) override { return false; }
    bool Inq(PropertyID id, PropertyValue& out) override { return m_held && m_held->Get(id, out); }
    bool GetAll(PropertyCollection& out) override;
    bool Set(const PropertyValue&) override { return false; }
    bool SetAll(const PropertyCollection&) override { return false; }
    std::uint32_t GetKind() override { return kPropertySourceVolume; }

protected:
    std::unique_ptr<PropertyCollection> m_held;
};

class MonitorVolumePropertySource final : public HeldCollectionVolumeSource {
public:
    static constexpr std::uint32_t kInvalidDataID = 0;

    void EnterMonitor(const MonitorID& monitor, std::uint32_t dataID);
    void LeaveMonitor(const MonitorID& monitor);
    void UpdateMonitorData(InstanceID owner, std::uint32_t dataID);
    std::size_t MonitorCount() const noexcept { return m_monitors.size(); }

    void SerializeProperties(Archive& archive) override;
    RefString& Describe(RefString& out) override;

private:
    std::unique_ptr<PropertyCollection> Rebuild() const;
    std::vector<std::pair<MonitorID, std::uint32_t>> m_monitors;
};

// The world's properties: reads and listeners go to the world property service found when the
// sub-source is made (nothing to answer without it); it takes no writes.
class WorldVolumeSource final : public VolumeSubSource {
public:
    WorldVolumeSource();
    ~WorldVolumeSource() override;

    bool IsWritable() override { return false; }
    void SerializeProperties(Archive&) override {}
    RefString& Describe(RefString& out) override;
    bool Has(PropertyID id) override;
    bool Remove(PropertyID) override { return false; }
    bool Inq(PropertyID id, PropertyValue& out) override;
    bool GetAll(PropertyCollection& out) override;
    bool Set(const PropertyValue&) override { return false; }
    bool SetAll(const PropertyCollection&) override { return false; }
    std::uint32_t GetKind() override { return kPropertySourceVolume; }
    bool AddListener(PropertyID id, PropertyObserver* observer) override;
    bool RemoveAllListeners(PropertyObserver* observer) override;

private:
    WorldPropertySource* m_world;
};

// A sub-source over a store someone else owns (a landblock's, a cell's, the world's).
class DelegateVolumeSource final : public VolumeSubSource {
public:
    DelegateVolumeSource(const char* emptyText, bool writable) : m_emptyText(emptyText), m_writable(writable) {}
    // Switches the store and tells the differences between the old and the new contents.
    void SetDelegate(PropertyStoreInterface* store);
    PropertyStoreInterface* GetDelegate() const noexcept { return m_delegate; }
    // The store changed one of its values (its owner tells).
    void OnDelegateChanged(const PropertyValue* oldValue, const PropertyValue* newValue);

    bool IsWritable() override { return m_writable; }
    void SerializeProperties(Archive&) override {}
    RefString& Describe(RefString& out) override;
    bool Has(PropertyID id) override { return m_delegate != nullptr && m_delegate->Has(id); }
    bool Remove(PropertyID id) override { return m_writable && m_delegate != nullptr && m_delegate->Remove(id); }
    bool Inq(PropertyID id, PropertyValue& out) override { return m_delegate != nullptr && m_delegate->Inq(id, out); }
    bool GetAll(PropertyCollection& out) override { return m_delegate != nullptr && m_delegate->GetAll(out); }
    bool Set(const PropertyValue& value) override
    {
        return m_writable && m_delegate != nullptr && m_delegate->Set(value);
    }
    bool SetAll(const PropertyCollection& values) override
    {
        return m_writable && m_delegate != nullptr && m_delegate->SetAll(values);
    }
    std::uint32_t GetKind() override { return kPropertySourceVolume; }

private:
    const char* m_emptyText;
    bool m_writable;
    PropertyStoreInterface* m_delegate = nullptr;
};

class BlockPropertySource;

// A landblock sub-source: serves the class or the instance properties of the resident landblock
// the owner stands in, found through the landblock property locator, and switches when the
// owner's physics reports another landblock. The instance sub-source also subscribes its
// listeners on the landblock's store, so changes made there reach the volume source.
class BlockVolumeSource final : public VolumeSubSource {
public:
    enum class Kind { Class, Instance };
    explicit BlockVolumeSource(Kind kind) : m_kind(kind) {}
    ~BlockVolumeSource() override;

    bool Attach(WorldEntity* owner, std::uint32_t word) override;
    bool Detach(WorldEntity* owner, std::uint32_t word) override;
    bool AddListener(PropertyID id, PropertyObserver* observer) override;
    bool RemoveAllListeners(PropertyObserver* observer) override;
    // Takes the store of the landblock at the location (none outside the world or when it is
    // not resident) and tells the differences between the two stores' contents.
    void OnBlockChanged(const CellLocation& location);
    BlockPropertySource* GetDelegate() const noexcept { return m_delegate; }

    bool IsWritable() override { return true; }
    // A presence byte, then the store's own form; a store read back is replaced by the resident
    // landblock's store at the location it names.
    void SerializeProperties(Archive& archive) override;
    RefString& Describe(RefString& out) override;
    bool Has(PropertyID id) override;
    bool Remove(PropertyID id) override;
    bool Inq(PropertyID id, PropertyValue& out) override;
    bool GetAll(PropertyCollection& out) override;
    bool Set(const PropertyValue& value) override;
    bool SetAll(const PropertyCollection& values) override;
    std::uint32_t GetKind() override { return kPropertySourceVolume; }

private:
    // The owner's data notice looks the landblock up again, so a landblock that became resident
    // after the owner arrived is taken without waiting for the owner to move.
    class StateListener final : public EntityNoticeListener {
    public:
        explicit StateListener(BlockVolumeSource& source) : m_source(source) {}
        bool OnDataNotice() override;

    private:
        BlockVolumeSource& m_source;
    };

    void OnOwnerPlaceChanged(const CellLocation& location) override { OnBlockChanged(location); }
    BlockPropertySource* Locate(const CellLocation& location) const;
    // Swaps the store without notices, moving the store-side subscriptions along.
    void Replace(BlockPropertySource* store);

    Kind m_kind;
    StateListener m_stateListener{*this};
    BlockPropertySource* m_delegate = nullptr;
    // What the instance sub-source subscribed on its store.
    std::vector<std::pair<PropertyID, PropertyObserver*>> m_storeListeners;
};

// The cell sub-source: the class properties of the loaded interior cell the owner stands in,
// and property 1339 telling where it is (1 outside, 0 inside, 255 not in the world).
class CellClassVolumeSource final : public HeldCollectionVolumeSource {
public:
    static constexpr PropertyID kInsideOutside = 1339;
    static constexpr std::uint32_t kOutside = 1;
    static constexpr std::uint32_t kInside = 0;
    static constexpr std::uint32_t kNotInWorld = 255;

    bool Attach(WorldEntity* owner, std::uint32_t word) override;
    bool Detach(WorldEntity* owner, std::uint32_t word) override;
    // Rebuilds the cell properties for the location and tells what differs.
    void OnCellChanged(const CellLocation& location);

    // A presence byte, then the collection.
    void SerializeProperties(Archive& archive) override;
    RefString& Describe(RefString& out) override;

private:
    void OnOwnerPlaceChanged(const CellLocation& location) override { OnCellChanged(location); }
};

class VolumePropertySource : public EntityComponentBase, public PropertySource {
public:
    // {D1596620-9567-49EC-9157-AA7B7A435B9C}
    static constexpr CLSID ClassId = MakeGuid(0xD1596620, 0x9567, 0x49EC, 0x9157, 0xAA7B7A435B9Cull);
    static constexpr std::uint32_t kComponentType = 26;
    enum Priority : std::uint32_t { kMonitor = 0, kBlockInstance = 1, kCellClass = 2, kBlockClass = 3, kWorld = 4 };

    VolumePropertySource();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive&) override { return true; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    void SetEntity(WorldEntity* entity) override;
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    bool CollectPropertyIDs(PropertyIDSet&) override { return true; }
    PropertySource* GetPropertySource() override { return this; }

    VolumeSubSource* GetSubSource(std::uint32_t priority) const { return m_sources[priority].get(); }
    MonitorVolumePropertySource* GetMonitorSource() const;
    // The subclass's block instance sub-source (priority 1).
    void SetSubSource(std::uint32_t priority, std::unique_ptr<VolumeSubSource> source);

    // PropertySource.
    bool IsWritable() override { return true; }
    void SerializeProperties(Archive& archive) override { Serialize(archive); }
    RefString& Describe(RefString& out) override;
    bool Has(PropertyID id) override;
    bool Remove(PropertyID id) override;
    bool Inq(PropertyID id, PropertyValue& out) override;
    bool GetAll(PropertyCollection& out) override;
    bool Set(const PropertyValue& value) override;
    bool SetAll(const PropertyCollection& values) override;
    std::uint32_t GetKind() override { return kPropertySourceVolume; }
    bool AddListener(PropertyID id, PropertyObserver* observer, bool notifyNow) override;
    bool RemoveListener(PropertyID id, PropertyObserver* observer) override;
    bool RemoveAllListeners(PropertyObserver* observer) override;
    bool GetListenedIDs(PropertyObserver* observer, Buffer<PropertyID>& out) override;
    bool IsListening(PropertyObserver* observer, PropertyID id) override;

    // The priority filter for a sub-source's reports.
    void OnSubSourcePropertyAdded(VolumeSubSource* reporter, const PropertyValue& value);
    void OnSubSourcePropertyChanged(VolumeSubSource* reporter, const PropertyValue& oldValue,
                                    const PropertyValue& newValue);
    void OnSubSourcePropertyRemoved(VolumeSubSource* reporter, const PropertyValue& value);

protected:
    ~VolumePropertySource() override;

private:
    void Uncover(VolumeSubSource* reporter, const PropertyValue& value, bool added);

    std::array<std::unique_ptr<VolumeSubSource>, 5> m_sources;
    PropertyObserverRegistry m_observers;
};

// Files the volume source's factory.
void RegisterVolumePropertySource();
