// EntityPropertySource: component type 24, the source of every property whose definition has
// source kind 4.
//
// It holds the entity's own instance properties and answers the others from two read-only
// stores, the landblock placement's values for this instance and the class's values (in that
// order). A change of the visible value runs the component hooks first and then tells the
// observers (added, changed old -> new, removed; nothing when the visible value did not
// change). Inheritable properties (definition flag 0x04) are handed to the entities attached
// to the owner. The process-specific subclass calls InitStores during construction and adds
// its network rules. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyObserverRegistry.h"
#include "engine/shared/property/PropertyValue.h"

class ClassPropertySource;
class EntityConstructionRequest;
class LBIPropertySource;
class PropertyDefinition;

// Definition flags the entity source reads.
inline constexpr std::uint32_t kPropertyFlagInheritedByAttached = 0x04;
inline constexpr std::uint32_t kPropertyFlagKeptInCompatArchives = 0x08;

// The two watch tables an entity source may carry (watchers of this entity's properties, and
// this entity's watches on others); they arrive with the watch protocol.
class EntityPropertyWatchTable {
public:
    virtual ~EntityPropertyWatchTable() = default;
    virtual void Serialize(Archive& archive) = 0;
    virtual void AttachTo(WorldEntity*) {}
    virtual void Detach(WorldEntity*) {}
    // The owner's entity is going for good (any reason but 5).
    virtual void StopAll(WorldEntity*) {}
};
using EntityPropertyWatchTableFactory = EntityPropertyWatchTable* (*)(bool publisher);
void SetEntityPropertyWatchTableFactory(EntityPropertyWatchTableFactory factory);
bool HasEntityPropertyWatchTableFactory() noexcept;

class EntityPropertySource : public EntityComponentBase,
                             public PropertySource,
                             public HierarchyListener,
                             private PropertyObserver {
public:
    // {A14599E1-D5D4-428B-9DD8-7D9E6F86856F}
    static constexpr CLSID ClassId = MakeGuid(0xA14599E1, 0xD5D4, 0x428B, 0x9DD8, 0x7D9E6F86856Full);

    EntityPropertySource() = default;

    // --- EntityComponent ------------------------------------------------------------------
    HRESULT QueryInterface(REFIID iid, void** out) override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool ShouldSerialize(Archive&) override { return true; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    std::uint32_t GetComponentType() override { return 24; }
    RefString& GetName(RefString& out) override { return Describe(out); }
    PropertySource* GetPropertySource() override { return this; }

    // Creates the placement store (empty when the description names no placement) and takes
    // the class store; false when either cannot be loaded.
    bool InitStores(const EntityConstructionRequest& request);

    // --- PropertySource -------------------------------------------------------------------
    bool IsWritable() override { return true; }
    void SerializeProperties(Archive& archive) override { Serialize(archive); }
    RefString& Describe(RefString& out) override;
    bool Has(PropertyID id) override;
    bool Remove(PropertyID id) override;
    bool Inq(PropertyID id, PropertyValue& out) override { return InqProperty(id, out, nullptr); }
    bool GetAll(PropertyCollection& out) override;
    bool Set(const PropertyValue& value) override;
    bool SetAll(const PropertyCollection& values) override;
    std::uint32_t GetKind() override { return kPropertySourceEntity; }
    bool AddListener(PropertyID id, PropertyObserver* observer, bool notifyNow) override;
    bool RemoveListener(PropertyID id, PropertyObserver* observer) override;
    bool RemoveAllListeners(PropertyObserver* observer) override;
    bool GetListenedIDs(PropertyObserver* observer, Buffer<PropertyID>& out) override;
    bool IsListening(PropertyObserver* observer, PropertyID id) override;
    bool InqProperty(PropertyID id, PropertyValue& out, const PropertyDefinition* definition) override;
    bool InqInherited(PropertyID id, PropertyValue& out) override;
    bool HasInstanceProperty(PropertyID id) override { return m_instance.Contains(id); }
    void EnableHooks(std::uint32_t componentType) override;
    void DisableHooks(std::uint32_t componentType) override;

    bool SetProperty(const PropertyValue& value) { return Set(value); }
    bool RemoveProperty(PropertyID id) { return Remove(id); }
    bool GetInherited(PropertyCollection& out);
    bool GetInstance(PropertyCollection& out);
    bool HasListeners(PropertyID id) const { return m_observers.HasList(id); }
    std::uint64_t GetHookMask() const noexcept { return m_hookMask; }
    const PropertyCollection& GetInstanceCollection() const noexcept { return m_instance; }

    // --- HierarchyListener ----------------------------------------------------------------
    void OnAttached(WorldEntity* entity, WorldEntity* attached) override;
    void OnDetached(WorldEntity*, WorldEntity*) override {}
    void OnChildAdded(WorldEntity*, WorldEntity*, std::int32_t) override {}
    void OnChildRemoved(WorldEntity*, WorldEntity*) override {}
    void OnKindChanged(WorldEntity*, WorldEntity*, std::int32_t, std::int32_t) override {}
    std::int32_t GetPriority() override { return 0; }

    void OnInstancePropertyAdded(const PropertyValue& value);
    void OnInstancePropertySet(const PropertyValue& value) { OnInstancePropertyAdded(value); }
    void OnInstancePropertyChanged(const PropertyValue& oldValue, const PropertyValue& newValue);
    void OnInstancePropertyRemoved(const PropertyValue& value);

    // The watch tables (null until the first watch or an archive brings one); setting one
    // takes ownership and deletes the table it replaces.
    EntityPropertyWatchTable* GetWatchTable(bool publisher) const noexcept
    {
        return publisher ? m_publisher : m_subscriber;
    }
    void SetWatchTable(bool publisher, EntityPropertyWatchTable* table);

    // The stores, for tests and the subclass.
    void SetStores(LBIPropertySource* lbi, ClassPropertySource* classStore);

protected:
    ~EntityPropertySource() override;
    // Hooks and observers hear of a removal, with no inherited value looked for.
    void TellRemoved(const PropertyValue& value);

private:
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void HandDownToAttached(const PropertyValue& value);
    static bool IsInheritable(const PropertyValue& value);

    PropertyCollection m_instance;
    LBIPropertySource* m_lbi = nullptr;
    ClassPropertySource* m_class = nullptr;
    PropertyObserverRegistry m_observers;
    std::uint64_t m_hookMask = 0;
    EntityPropertyWatchTable* m_publisher = nullptr;
    EntityPropertyWatchTable* m_subscriber = nullptr;
};

// Files the component's class factory and allow-lists it for entity archives.
void RegisterEntityPropertySourceClass();
