// SurfacePropertyProvider: entity component of type 25, the read-only source of the
// properties of the surface the entity stands on (a data type 50 property collection named by
// a surface DataID).
//
// Where the contacts are authoritative (the server for every entity, the client for the local
// player) the surface follows them: the supporting contact is the one with the largest support
// value above -0.0002 (the later record wins a tie), and its object names the surface: an
// immobile entity by its property 671, landscape and ceiling through the terrain lookup, a
// cell entity through the cell lookup. The server publishes the DataID as property 1757;
// every other client entity follows its replicated 1757. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyObserverRegistry.h"
#include "engine/shared/property/PropertyValue.h"

class Position;

struct SurfaceContact {
    WorldObjectRef object;
    float support = -1.0f;
};

// Where the surfaces of the world's own objects come from (the terrain and cell owners
// install them); without one those objects name no surface.
struct SurfaceLookups {
    std::function<std::uint32_t(const Position& where)> terrain;
    std::function<std::uint32_t(void* cellObject)> cell;
};
void SetSurfaceLookups(SurfaceLookups lookups);
const SurfaceLookups& GetSurfaceLookups();

class SurfacePropertyProvider : public EntityComponentBase, public PropertySource, public PropertyObserver {
public:
    // {A6DA4805-C5D5-43BF-A259-8CA3D19CB11B}
    static constexpr CLSID ClassId = MakeGuid(0xA6DA4805, 0xC5D5, 0x43BF, 0xA259, 0x8CA3D19CB11Bull);
    static constexpr std::uint32_t kComponentType = 25;
    static constexpr std::uint32_t kClientRole = 0x40000001;

    SurfacePropertyProvider() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return true; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    bool CollectPropertyIDs(PropertyIDSet& ids) override;
    PropertySource* GetPropertySource() override { return this; }

    // The entity's current contacts.
    void OnContactsChanged(const std::vector<SurfaceContact>& contacts);
    void SwitchSurface(std::uint32_t dataID);
    std::uint32_t GetSurfaceDataID() const noexcept { return m_surfaceID; }

    // PropertySource (read-only).
    bool IsWritable() override { return false; }
    void SerializeProperties(Archive&) override {}
    RefString& Describe(RefString& out) override;
    bool Has(PropertyID id) override { return m_surface && m_surface->Find(id) != nullptr; }
    bool Remove(PropertyID) override { return false; }
    bool Inq(PropertyID id, PropertyValue& out) override { return m_surface && m_surface->Get(id, out); }
    bool GetAll(PropertyCollection& out) override;
    bool Set(const PropertyValue&) override { return false; }
    bool SetAll(const PropertyCollection&) override { return false; }
    std::uint32_t GetKind() override { return kPropertySourceSurface; }
    bool AddListener(PropertyID id, PropertyObserver* observer, bool notifyNow) override;
    bool RemoveListener(PropertyID id, PropertyObserver* observer) override;
    bool RemoveAllListeners(PropertyObserver* observer) override;
    bool GetListenedIDs(PropertyObserver* observer, Buffer<PropertyID>& out) override;
    bool IsListening(PropertyObserver* observer, PropertyID id) override;

    // The owner's replicated property 1757 (client role, other entities than the local player).
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

protected:
    // Leaves the entity stood on: its listener lists would otherwise keep the observer that goes
    // with this component.
    ~SurfacePropertyProvider() override;

private:
    // Watches property 671 of the entity the owner stands on, and that entity's cell notice,
    // which ends the watch; finds the owner again by its id.
    class SurfaceEntityObserver final : public PropertyObserver, public EntityNoticeListener {
    public:
        explicit SurfaceEntityObserver(InstanceID owner) : m_owner(owner) {}
        void OnPropertyAdded(void*, const PropertyValue& value) override { Follow(value); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { Follow(value); }
        void OnPropertyRemoved(void*, const PropertyValue& value) override;
        bool OnCellNotice() override;

    private:
        SurfacePropertyProvider* Owner() const;
        void Follow(const PropertyValue& value) const;
        InstanceID m_owner;
    };

    bool IsClientRole() const;
    std::uint32_t SurfaceOf(const WorldObjectRef& object) const;
    void FollowReplicated(const PropertyValue& value);
    // Moves the watch of property 671 from the tracked object to the new one.
    void Track(const WorldObjectRef& object);

    std::unique_ptr<PropertyCollection> m_surface;
    std::uint32_t m_surfaceID = 0;
    WorldObjectRef m_tracked;
    std::unique_ptr<SurfaceEntityObserver> m_entityObserver;
    PropertyObserverRegistry m_observers;
};

// Files the provider's factory and installs the terrain lookup (the terrain surface at a
// position of the landblock data).
void RegisterSurfacePropertyProvider();
