// HierarchyComponent: component type 9, the link of an entity to its container (parent) and
// the entities it contains (children) — items in a bag, riders on a mount, objects attached at
// a placement frame (kind 16, with an attachment record).
//
// Guarantees: the parent links never form a cycle (an entity cannot contain itself or one of
// its ancestors), so root walks and recursive destruction end; children are destroyed with
// their container and archived inside its record (nested records are read through the entity
// factory, whose nesting limit bounds the depth); listeners are told in ascending priority,
// the child's parent listeners first on equal priority. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/container/IdHashMap.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/property/PropertyValue.h"

class Archive;
class WorldEntity;

// The kind of a child attached at a placement frame.
inline constexpr std::int32_t kAttachmentKindFrame = 16;
// The property children are filed under in their container.
inline constexpr PropertyID kPropertyContainerKey = 846;

class HierarchyListener {
public:
    virtual void OnAttached(WorldEntity* entity, WorldEntity* other) = 0;
    virtual void OnDetached(WorldEntity* entity, WorldEntity* other) = 0;
    virtual void OnChildAdded(WorldEntity* entity, WorldEntity* other, std::int32_t kind) = 0;
    virtual void OnChildRemoved(WorldEntity* entity, WorldEntity* other) = 0;
    virtual void OnKindChanged(WorldEntity* entity, WorldEntity* other, std::int32_t oldKind, std::int32_t newKind) = 0;
    virtual std::int32_t GetPriority() = 0;

protected:
    ~HierarchyListener() = default;
};

struct AttachmentRecord {
    std::uint32_t value = 0;
    std::uint8_t type = 1; // 1 or 2
    Frame frame;
    bool flag = false;
};
using AttachmentRecordRef = std::shared_ptr<const AttachmentRecord>;

class HierarchyComponent final : public EntityComponentBase, private PropertyObserver {
public:
    // {D6AADC83-C750-4FAD-9608-10AD763DB7D3}
    static constexpr CLSID ClassId = MakeGuid(0xD6AADC83, 0xC750, 0x4FAD, 0x9608, 0x10AD763DB7D3ull);
    // {51C96000-FA25-4BF7-B45F-B817A01DE734}
    static constexpr IID InterfaceId = MakeGuid(0x51C96000, 0xFA25, 0x4BF7, 0xB45F, 0xB817A01DE734ull);

    struct ChildNode {
        InstanceID id = kInvalidEntityInstanceID;
        std::int32_t kind = 0x1000; // until read from an archive
        WorldEntity* child = nullptr;
        AttachmentRecordRef record;
    };
    using ChildMap = IdHashMap<ChildNode>;

    HierarchyComponent();

    // --- EntityComponent ------------------------------------------------------------------
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool ShouldSerialize(Archive&) override { return true; }
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    void ClearEntity(WorldEntity* entity) override;
    std::uint32_t GetComponentType() override { return 9; }

    // --- Listeners ------------------------------------------------------------------------
    HRESULT AddChildListener(HierarchyListener* listener);
    HRESULT AddParentListener(HierarchyListener* listener);
    HRESULT RemoveChildListener(HierarchyListener* listener);
    HRESULT RemoveParentListener(HierarchyListener* listener);

    // --- Containment ----------------------------------------------------------------------
    // False for the entity itself or one of its ancestors (that would close a parent cycle),
    // or when the child cannot leave its old container. Kind 0 only detaches.
    bool AttachChild(WorldEntity* child, std::int32_t kind, const AttachmentRecord* record);
    bool DetachChild(InstanceID id);
    bool DetachFromParent();
    HRESULT DetachAllChildren();
    bool HasParent() const noexcept { return m_parentID != kInvalidEntityInstanceID; }
    HRESULT AttachAtFrame(WorldEntity* child, std::uint32_t value, const Frame& frame, bool flag);
    HRESULT AttachAtFrame2(WorldEntity* child, std::uint32_t value, const Frame& frame, bool flag);

    // --- Queries --------------------------------------------------------------------------
    bool HasChild(InstanceID id) const noexcept { return m_children.Contains(id); }
    WorldEntity* GetChild(InstanceID id) const noexcept;
    std::int32_t GetChildKind(InstanceID id) const noexcept;
    WorldEntity* GetChildByKey(std::uint32_t key) const;
    bool GetChildrenByKey(std::uint32_t key, std::vector<InstanceID>& out) const;
    // The first key in start..high, then low..start-1, that no child is filed under; 0 when
    // every key is taken.
    std::uint32_t FindFreeKey(std::uint32_t start, std::uint32_t low, std::uint32_t high) const;
    std::uint32_t FindFreeKey(std::uint32_t start, std::uint32_t high) const { return FindFreeKey(start, start, high); }
    std::uint32_t GetAttachedCount() const noexcept { return static_cast<std::uint32_t>(m_attached.size()); }
    WorldEntity* GetAttached(std::uint32_t index) const noexcept;
    const AttachmentRecord* GetAttachedRecord(std::uint32_t index) const noexcept;
    // This entity's node in its parent (null without a parent).
    const ChildNode* GetOwnNode() const noexcept;
    std::int32_t GetOwnKind() const noexcept;
    // The parent's InstanceID read from the parent entity: invalid until the parent relinks.
    InstanceID GetParentInstanceID() const noexcept;
    WorldEntity* GetParent() const noexcept { return m_parent; }
    std::uint32_t GetChildCount() const noexcept { return m_children.Count(); }
    const ChildMap& GetChildren() const noexcept { return m_children; }
    // Every descendant, depth first (a child's own children before its next sibling).
    void CollectDescendants(std::vector<WorldEntity*>& out) const;
    // The component's query without arguments, which the target cycling asks before it takes an
    // entity: a hierarchy component of this class answers 0.
    std::uint32_t Query() const noexcept { return 0; }
    // A pointer the component keeps for its owner's use; it neither reads nor frees it.
    void* GetOwnerData() const noexcept { return m_ownerData; }
    void SetOwnerData(void* data) noexcept { m_ownerData = data; }

    void SerializeParentID(Archive& archive);
    void SerializeChildren(Archive& archive);
    void RelinkChildren(Archive& archive);
    bool RelinkChild(ChildNode& node, bool notify);

protected:
    ~HierarchyComponent() override;
    const IID& GetOwnInterfaceId() const override { return InterfaceId; }

private:
    enum NotifyType { kChildAdded = 0, kChildRemoved = 1, kAttached = 2, kDetached = 3, kKindChanged = 4 };

    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    bool IsSelfOrAncestor(const WorldEntity* candidate) const noexcept;
    bool ChangeChild(ChildNode& node, std::int32_t kind, const AttachmentRecord* record);
    void SetRecord(ChildNode& node, const AttachmentRecord* record);
    void Unlink(ChildNode& node, bool notify);
    void DestroyChildren(std::int32_t reason);
    void Notify(NotifyType type, WorldEntity* child, std::int32_t a = 0, std::int32_t b = 0);
    using EntityComponent::Notify;
    void FileUnderKey(WorldEntity* child, std::uint32_t key);
    void UnfileKey(WorldEntity* child);
    static void InsertByPriority(std::vector<HierarchyListener*>& list, HierarchyListener* listener);

    ChildMap m_children;
    std::unordered_multimap<std::uint32_t, WorldEntity*> m_byKey;
    std::vector<ChildNode*> m_attached;
    InstanceID m_parentID = kInvalidEntityInstanceID;
    WorldEntity* m_parent = nullptr;
    void* m_ownerData = nullptr;
    std::vector<HierarchyListener*> m_childListeners;
    std::vector<HierarchyListener*> m_parentListeners;
};

// What attaching needs of the physics layer: an attached entity leaves the world as a body of
// its own. Installed by the physics component's unit; without it nothing is removed.
class EntityAttachmentHooks {
public:
    virtual void RemoveFromWorld(WorldEntity* entity) = 0;

protected:
    ~EntityAttachmentHooks() = default;
};
void SetEntityAttachmentHooks(EntityAttachmentHooks* hooks) noexcept;
EntityAttachmentHooks* GetEntityAttachmentHooks() noexcept;

// The hierarchy component of an entity (null when it has none).
HierarchyComponent* GetHierarchyComponent(const WorldEntity* entity) noexcept;
// Files the component's class factory and allow-lists it for entity archives; installs the
// root walk of the entity factory.
void RegisterHierarchyComponentClass();
