// EntityComponent: the interface of every component of a WorldEntity.
//
// An entity holds at most one component per component type (0..34, the slot index that
// GetComponentType answers); the factory creates components, attaches them and drives them
// through construction, completion, destruction and archiving in the entity's fixed orders.
// Every operation but the identity ones has a default here, so a class overrides only what it
// does. Components live on the main thread: reference counts are plain integers.
//
// EntityComponentBase is the common implementation most classes share: a plain reference
// count (one for the creator) and the owning entity (null while detached).
#pragma once

#include <cstdint>

#include "core/object/SerializableObject.h"
#include "core/string/RefString.h"

#include "platform/base/Result.h"

class Archive;
class PropertyIDSet;
class PropertySource;
class WorldEntity;
class EntityConstructionRequest;

inline constexpr std::uint32_t kEntityComponentTypeCount = 35;

class EntityComponent : public SerializableObject {
public:
    // {248608BE-5AA3-4F13-91FF-C9029939C6EB}
    static constexpr IID InterfaceId = MakeGuid(0x248608BE, 0x5AA3, 0x4F13, 0x91FF, 0xC9029939C6EBull);

    // Whether the component is written into an entity archive; the base answers false.
    virtual bool ShouldSerialize(Archive&) { return false; }
    bool CanSerialize(Archive& archive) override { return ShouldSerialize(archive); }

    // The component's part of entity construction; a negative result is a failure.
    virtual void OnEntityConstruction(HRESULT& result, WorldEntity*, const EntityConstructionRequest&)
    {
        result = S_OK;
    }
    // True = ready now; false = the component reports readiness later
    // (WorldEntity::ReportComponentReady).
    virtual bool OnConstructionComplete() { return true; }
    virtual void OnEntityDestruction(WorldEntity*, std::int32_t /*reason*/) {}
    virtual void SetEntity(WorldEntity*) {}
    virtual void ClearEntity(WorldEntity*) {}
    // The component type number 0..34: the slot the component occupies.
    virtual std::uint32_t GetComponentType() = 0;
    virtual RefString& GetName(RefString& out)
    {
        out.Assign("Unknown component");
        return out;
    }
    virtual void Notify(void*) {}
    // Per-tick work, driven by the update clocks.
    virtual void Update(float /*seconds*/) {}
    // Adds the PropertyIDs the component handles; false when it handles none.
    virtual bool CollectPropertyIDs(PropertyIDSet&) { return false; }
    // The property-source view of components 24, 25 and 26 (null for every other component);
    // the property routing reaches the sources through it without a query per read.
    virtual PropertySource* GetPropertySource() { return nullptr; }

protected:
    ~EntityComponent() override = default;
};

// The common implementation: plain reference count and the owning entity.
class EntityComponentBase : public EntityComponent {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++m_refCount); }
    std::uint32_t Release() override;

    void SetEntity(WorldEntity* entity) override { m_entity = entity; }
    void ClearEntity(WorldEntity*) override { m_entity = nullptr; }

    WorldEntity* GetEntity() const noexcept { return m_entity; }
    std::int32_t GetRefCount() const noexcept { return m_refCount; }

protected:
    EntityComponentBase() = default;
    ~EntityComponentBase() override = default;
    // A class's own interface id, answered besides the common ones; the null GUID for none.
    virtual const IID& GetOwnInterfaceId() const;

private:
    std::int32_t m_refCount = 1;
    WorldEntity* m_entity = nullptr;
};
