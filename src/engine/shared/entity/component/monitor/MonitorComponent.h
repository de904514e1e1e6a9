// MonitorComponent: the entity component of type 12, which owns an entity's volume monitors.
//
// It builds the monitors from the entries of the entity's property 42 (malformed entries are
// skipped, the rest still built), hands them to the monitor service, keeps their records and
// the handle index, moves the following ones when the entity moves, suspends and rebuilds them
// on property 1619, has the monitors re-decide this entity on property 895, and removes them
// when the entity is torn down. It is the monitors' listener: every report of the service
// reaches its MonitorContacts with a fresh sequence number.
//
// EntityMonitorFilter is the filter each built monitor gets: entity class only, skip entities
// flagged by property 895, and an exclusion mask over property 28. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/component/monitor/MonitorContacts.h"
#include "engine/shared/physics/component/KeyedListenerSet.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/property/PropertyValue.h"

class EntityMonitorFilter final : public ObjectFilter {
public:
    // {914A4BFD-8E21-4220-BC5B-8FDFB8CB21E1}
    static constexpr CLSID ClassId = MakeGuid(0x914A4BFD, 0x8E21, 0x4220, 0xBC5B, 0x8FDFB8CB21E1ull);

    EntityMonitorFilter() = default;
    EntityMonitorFilter(bool entityClassOnly, bool skipFlagged, std::uint32_t mask)
        : entityClassOnly(entityClassOnly), skipFlagged(skipFlagged), mask(mask)
    {
    }
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    // Entity-class-only flag (1 byte), skip-flagged flag (1 byte), mask (4 bytes).
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive&) override { return true; }
    std::uint32_t GetTypeMask() override { return kWotSolidEntityMask; }
    // 1 = ignore the object.
    std::uint32_t Test(const WorldObjectRef& object) override;

    bool entityClassOnly = true;
    bool skipFlagged = true;
    std::uint32_t mask = 0;

private:
    ~EntityMonitorFilter() override = default;
    std::uint32_t m_refs = 1;
};

class MonitorComponent : public EntityComponentBase, public MonitorListener, public PropertyObserver {
public:
    // {31DFEAFF-C846-4DE3-A8C1-9A56C2EDE455}
    static constexpr CLSID ClassId = MakeGuid(0x31DFEAFF, 0xC846, 0x4DE3, 0xA8C1, 0x9A56C2EDE455ull);
    static constexpr std::uint32_t kComponentType = 12;

    struct Record {
        MonitorID id;
        std::uint32_t handle = 0;
        bool followsEntity = true;
    };

    MonitorComponent() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return EntityComponentBase::AddRef(); }
    std::uint32_t Release() override { return EntityComponentBase::Release(); }
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive&) override { return true; }
    bool ShouldSerialize(Archive& archive) override;
    std::uint32_t GetComponentType() override { return kComponentType; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    bool CollectPropertyIDs(PropertyIDSet& ids) override;

    virtual bool AcceptsClientMonitors() const { return false; }
    bool AcceptsServerMonitors() const { return false; }

    // The monitors of property 42's entries (anything but an array only marks them built).
    void BuildMonitors(const PropertyValue& entries);
    void RebuildMonitors();
    void SuspendMonitors();
    // The entity moved: following monitors go with it.
    void OnEntityMoved(const Position& position);

    // PropertyObserver: 42, 1619 and 895 of the own entity.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    // MonitorListener: the service's reports for this entity's monitors.
    void EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;
    void LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t reason) override;

    bool FindMonitorKey(std::uint32_t handle, MonitorID& out) const { return m_contacts.FindMonitorKey(handle, out); }
    bool ListMonitorIds(std::vector<std::uint32_t>& out) const;
    void AddMonitorRecord(const Record& record);
    void RemoveMonitorRecord(const GUID& monitor);
    const std::vector<Record>& Records() const noexcept { return m_records; }
    bool IsBuilt() const noexcept { return m_built; }
    MonitorContacts& Contacts() noexcept { return m_contacts; }

protected:
    ~MonitorComponent() override;

private:
    // Follows the entity's physics component: moves take the following monitors along, a
    // landblock or cell change has every monitor re-decide whether it sees the entity.
    class MoveListener final : public AttachmentListener {
    public:
        explicit MoveListener(MonitorComponent* owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        std::uint32_t AddRef() override { return ++m_refs; }
        std::uint32_t Release() override { return --m_refs; }
        void OnMoved(std::uint32_t, const Position& position) override { m_owner->OnEntityMoved(position); }
        void OnLandblockChanged(std::uint32_t, const Position&) override { m_owner->OnPlaceChanged(); }
        void OnCellChanged(std::uint32_t, const Position&) override { m_owner->OnPlaceChanged(); }

    private:
        MonitorComponent* m_owner;
        std::uint32_t m_refs = 1;
    };

    void OnPlaceChanged();
    void OnMonitorReport(bool entered, const MonitorID& monitor, const WorldObjectRef& object);
    void RemoveAll(bool onlyWithHandle);

    std::vector<Record> m_records;
    MonitorContacts m_contacts;
    MoveListener m_moveListener{this};
    bool m_following = false;
    std::uint32_t m_savedWord = 0;
    std::uint32_t m_sequence = 0;
    bool m_built = false;
};

// The client's component: it takes the client monitors.
class ClientMonitorComponent final : public MonitorComponent {
public:
    bool AcceptsClientMonitors() const override { return true; }

private:
    ~ClientMonitorComponent() override = default;
};

// Files the client component's and the filter's factories (the filter persistable as an
// ObjectFilter) and the hooks of component type 12 for properties 42, 1619 and 895.
void RegisterMonitorComponentClass();
