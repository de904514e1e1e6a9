// WorldEntity: one object of the world — a fixed array of component slots (one per component
// type 0..34) plus the identity and bookkeeping the entity factory needs. It has no
// behaviour of its own; everything lives in the components.
//
// Entities are created and destroyed only by the WorldEntityFactory; other code receives
// pointers from its lookups and never deletes them. Every occupied slot owns one reference
// on its component; the entity owns one reference on its creation info.
//
// Construction and destruction tell the components in two fixed orders (kConstructionOrder,
// kDestructionOrder); types 0, 32 and 33 are in neither. The component block of an entity
// archive (SerializeComponents) creates missing components only from the persistable class
// allow-list (EntityComponentClasses) and only into the slot of the type byte it checked.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/InstanceID.h"

class Archive;
class EntityConstructionRequest;
class EntityDesc;
class WorldEntity;

// Told when an entity's description changes (the new description object).
class EntityDescriptionListener {
public:
    virtual void OnEntityDescriptionChanged(WorldEntity& entity, const EntityDesc& description) = 0;

protected:
    ~EntityDescriptionListener() = default;
};

// State flag bits.
enum : std::uint32_t {
    kEntityFinalized = 0x1,
    kEntityInAreaOfInterest = 0x8,
    kEntityFlag10 = 0x10,
    kEntityLiveOnlyInArea = 0x40,
    kEntityReadingCompatArchive = 0x80,
    kEntityReadingArchive = 0x100,
    kEntityBeingDestroyed = 0x200,
};

// Component types the entity core itself refers to.
enum : std::uint32_t {
    kComponentHierarchy = 9,
    kComponentMessageEndpoint = 17,
    kComponentGame = 18,
};

inline constexpr std::array<std::uint8_t, 32> kConstructionOrder = {
    17, 28, 29, 9, 18, 24, 25, 26, 1, 16, 12, 2, 3, 4, 5, 7, 6, 34, 8, 10, 11, 13, 14, 15, 31, 19, 20, 21, 22, 23, 27, 30};
inline constexpr std::array<std::uint8_t, 32> kDestructionOrder = {
    30, 27, 23, 22, 21, 20, 19, 31, 15, 14, 13, 11, 10, 8, 7, 2, 34, 6, 5, 4, 3, 12, 16, 1, 26, 25, 24, 18, 9, 29, 28, 17};

class WorldEntity {
public:
    WorldEntity() = default;
    WorldEntity(const WorldEntity&) = delete;
    WorldEntity& operator=(const WorldEntity&) = delete;
    // Releases what is still attached (the factory detaches everything first).
    ~WorldEntity();

    // Stores the component in the slot of its GetComponentType (which must be empty and
    // below 35: false and nothing changed otherwise), adds the entity's reference and tells
    // the component (SetEntity).
    bool AttachComponent(EntityComponent* component);
    // AttachComponent taking over the caller's reference instead of adding one: on success
    // the slot holds it; when the slot is taken (or the type out of range) the component is
    // released. A new component then costs no AddRef and Release of its own, which the
    // component creators paid for every component of every entity.
    bool AdoptComponent(EntityComponent* component)
    {
        if (component == nullptr) return false;
        const std::uint32_t type = component->GetComponentType();
        if (type >= kEntityComponentTypeCount || components[type] != nullptr) {
            component->Release();
            return false;
        }
        components[type] = component;
        component->SetEntity(this);
        return true;
    }
    // ClearEntity, Release, slot := null; false when the slot is empty.
    bool DetachComponent(std::uint32_t type);
    // Every occupied slot in slot order.
    void DetachAllComponents();
    EntityComponent* GetComponent(std::uint32_t type) const noexcept
    {
        return type < kEntityComponentTypeCount ? components[type] : nullptr;
    }

    // The construction pass (every component in kConstructionOrder; result = the last
    // failure) and then the completion pass (components answering false become pending).
    void OnEntityConstruction(HRESULT& result, const EntityConstructionRequest& request);
    void OnEntityDestruction(std::int32_t reason);

    bool IsReady() const noexcept { return pendingCompletions == 0; }
    // ClassifyCreationType of the creation type is 1 (types 7 and 8).
    bool IsDynamic() const noexcept;
    // Flag 0x40 set and 0x8 clear: the UI treats the entity as absent.
    bool IsEntityUnavailable() const noexcept
    {
        return (stateFlags & kEntityLiveOnlyInArea) != 0 && (stateFlags & kEntityInAreaOfInterest) == 0;
    }
    // A component that answered false to OnConstructionComplete has finished (or failed).
    void ReportComponentReady(EntityComponent* component, bool success);

    // Description listeners, each held once (a second subscription changes nothing). The
    // entity does not own them: a listener unsubscribes before it goes.
    void SubscribeDescription(EntityDescriptionListener* listener);
    void UnsubscribeDescription(EntityDescriptionListener* listener);
    bool IsDescriptionSubscribed(const EntityDescriptionListener* listener) const noexcept;
    // Tells every listener, in subscription order; a listener may unsubscribe (itself or
    // another) while it is told, and one that was taken out is not told.
    void NotifyDescriptionChanged(const EntityDesc& description);

    void SetCreationInfo(EntityCreationInfo* info);
    EntityCreationInfo* GetCreationInfo() const noexcept { return creationInfo.Get(); }
    InstanceID GetTemplateInstanceID() const noexcept;
    DID GetDataID() const noexcept;

    // "IID 0x%016I64X [ "%s" %s]": InstanceID, label (DataID name or "DID 0x%08X"), template part.
    RefString Describe() const;
    RefWString DescribeWide() const;

    // Writes (creation-info block, then the components) or reads (components only) the
    // entity's component block.
    void SerializeComponents(Archive& archive);

    EntityComponent* components[kEntityComponentTypeCount] = {};
    InstanceID instanceID = kInvalidEntityInstanceID;
    InterfaceHolder<EntityCreationInfo> creationInfo;
    std::int32_t creationType = 0;
    std::uint32_t stateFlags = 0;
    std::uint32_t pendingCompletions = 0;

private:
    std::vector<EntityDescriptionListener*> m_descriptionListeners;

    void WriteComponents(Archive& archive);
    void ReadComponents(Archive& archive);
};

// Iterates the occupied slots of an entity in slot order.
class ComponentIterator {
public:
    ComponentIterator(const WorldEntity& entity, std::uint32_t slot) noexcept : m_entity(&entity), m_slot(slot)
    {
        SkipEmpty();
    }
    EntityComponent* operator*() const noexcept { return m_entity->components[m_slot]; }
    ComponentIterator& operator++() noexcept
    {
        ++m_slot;
        SkipEmpty();
        return *this;
    }
    bool operator==(const ComponentIterator& other) const noexcept { return m_slot == other.m_slot; }

    static ComponentIterator Begin(const WorldEntity& entity) noexcept { return ComponentIterator(entity, 0); }
    static ComponentIterator End(const WorldEntity& entity) noexcept
    {
        return ComponentIterator(entity, kEntityComponentTypeCount);
    }

private:
    void SkipEmpty() noexcept
    {
        while (m_slot < kEntityComponentTypeCount && m_entity->components[m_slot] == nullptr) ++m_slot;
    }
    const WorldEntity* m_entity;
    std::uint32_t m_slot;
};

// Files the providers of the five computed entity properties (1234, 849, 1149, 1456, 2170).
void RegisterEntityComputedProperties();
