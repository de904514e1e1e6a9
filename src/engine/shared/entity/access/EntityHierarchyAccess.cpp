/*
 * Reads and changes an entity's parent and child links by finding its hierarchy component and
 * handing the work to it, with a fixed answer for an entity that has none. The root, relation and
 * script-handle functions are built from the simpler lookups here, so a change to GetParentEntity
 * or GetHierarchyRoot reaches them as well. The longest path is PlaceDetachedChild, which detaches
 * a child, tries to position it by itself and attaches it again if that fails.
 */
#include "engine/shared/entity/access/EntityHierarchyAccess.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"

// Null stands both for no hierarchy component and for a component without a parent.
WorldEntity* GetParentEntity(WorldEntity* entity)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    return h != nullptr ? h->GetParent() : nullptr;
}

InstanceID GetParentEntityID(WorldEntity* entity)
{
    WorldEntity* parent = GetParentEntity(entity);
    return parent != nullptr ? parent->instanceID : kInvalidEntityInstanceID;
}

WorldEntity* GetHierarchyRoot(WorldEntity* entity)
{
    // The factory's root walk (which follows the hierarchy component's parent links) answers
    // the entity itself for one without a hierarchy; this form answers null for it.
    return GetHierarchyComponent(entity) != nullptr ? GetRootEntity(entity) : nullptr;
}

bool IsSameRoot(WorldEntity* entity, WorldEntity* other)
{
    return GetHierarchyRoot(entity) == GetHierarchyRoot(other);
}

bool IsSameRootByID(WorldEntity* entity, InstanceID other)
{
    WorldEntity* found = GetEntityByInstanceID(other);
    // An id that finds no entity is answered false here, before any roots are compared.
    return found != nullptr && IsSameRoot(entity, found);
}

// Relies on HasParent alone and does not fetch the parent entity, whereas IsAttached needs
// GetParent to return one.
bool HasStoredLinkID(WorldEntity* entity)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    return h != nullptr && h->HasParent();
}

bool HasChild(WorldEntity* entity, InstanceID child)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    return h != nullptr && h->HasChild(child);
}

WorldEntity* GetChild(WorldEntity* entity, InstanceID child)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    return h != nullptr ? h->GetChild(child) : nullptr;
}

std::int32_t GetChildMode(WorldEntity* entity, InstanceID child)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    // HasChild guards the kind lookup, so 0 is also the answer for an id that is not a child.
    return h != nullptr && h->HasChild(child) ? h->GetChildKind(child) : 0;
}

bool IsAttached(WorldEntity* entity)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    // A parent alone is not enough: the entity's own kind must also be other than 0.
    return h != nullptr && h->GetParent() != nullptr && h->GetOwnKind() != 0;
}

bool GetChildIDsByKey(WorldEntity* entity, std::uint32_t key, std::vector<InstanceID>& out)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    return h != nullptr && h->GetChildrenByKey(key, out);
}

WorldEntity* GetChildByKey(WorldEntity* entity, std::uint32_t key)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    // Key 0 means no key, so it is never looked up.
    return h != nullptr && key != 0 ? h->GetChildByKey(key) : nullptr;
}

// Tries each key from start to maximum inclusive and returns the first without a child. With start
// 5, maximum 7 and keys 5 and 6 taken, the answer is 7. Zero means that none is free, and a start
// of 0 gives it at once.
std::uint32_t NextFreeChildKey(WorldEntity* entity, std::uint32_t start, std::uint32_t maximum)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    if (h == nullptr) return 0;
    for (std::uint32_t key = start; key <= maximum && key != 0; ++key) {
        if (h->GetChildByKey(key) == nullptr) return key;
        // Leaves before the increment, because with the largest 32-bit maximum the key would wrap
        // round to 0.
        if (key == maximum) break;
    }
    return 0;
}

std::uint32_t FindFreeChildKey(WorldEntity* entity, std::uint32_t start, std::uint32_t wrap, std::uint32_t maximum)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    return h != nullptr ? h->FindFreeKey(start, wrap, maximum) : 0;
}

HRESULT AddHierarchyListener(WorldEntity* entity, HierarchyListener* listener)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    return h != nullptr ? h->AddChildListener(listener) : E_FAIL;
}

HRESULT RemoveHierarchyListener(WorldEntity* entity, HierarchyListener* listener)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    return h != nullptr ? h->RemoveChildListener(listener) : E_FAIL;
}

bool AttachChild(WorldEntity* entity, WorldEntity* child, std::int32_t mode, const AttachmentRecord* info)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    // The component refuses the entity itself and its ancestors, so no parent cycle forms.
    return h != nullptr && child != nullptr && h->AttachChild(child, mode, info);
}

bool DetachChild(WorldEntity* entity, WorldEntity* child)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    return h != nullptr && child != nullptr && h->DetachChild(child->instanceID);
}

// Separates a missing hierarchy component, the only failure code, from a detach that did nothing.
// Both 1 and 0 are success codes, and a null child gives 0.
HRESULT DetachChildWithResult(WorldEntity* entity, WorldEntity* child)
{
    if (GetHierarchyComponent(entity) == nullptr) return E_INVALIDARG;
    return DetachChild(entity, child) ? 1 : 0;
}

bool DetachFromParent(WorldEntity* entity)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    // With no hierarchy component there is no parent to leave, so the answer is true, unlike the
    // false that DetachChild gives.
    return h == nullptr || h->DetachFromParent();
}

HRESULT AttachChildAtFrame(WorldEntity* entity, WorldEntity* child, std::uint32_t info, const Frame& local, bool extra)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    // E_INVALIDARG covers a missing component and a null child; otherwise the component's own
    // result is passed on.
    return h != nullptr && child != nullptr ? h->AttachAtFrame(child, info, local, extra) : E_INVALIDARG;
}

HRESULT AttachChildAtFrame2(WorldEntity* entity, WorldEntity* child, std::uint32_t info, const Frame& local, bool extra)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    return h != nullptr && child != nullptr ? h->AttachAtFrame2(child, info, local, extra) : E_INVALIDARG;
}

// Changes only an existing child. Mode 0 detaches it, and any other mode attaches the same child
// again with the new mode and info.
bool SetChildMode(WorldEntity* entity, InstanceID child, std::int32_t mode, const AttachmentRecord* info)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    if (h == nullptr || !h->HasChild(child)) return false;
    if (mode == 0) return h->DetachChild(child);
    return h->AttachChild(h->GetChild(child), mode, info);
}

namespace hierarchyaccess_detail {
void SwitchChildren(WorldEntity* entity, std::int32_t from, std::int32_t to)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    if (h == nullptr) return;
    // The ids are gathered first and changed afterwards, because SetChildMode detaches or attaches
    // children and could disturb the list while it is being walked.
    std::vector<InstanceID> matching;
    for (auto it = h->GetChildren().Begin(); it != h->GetChildren().End(); ++it)
        if (it->value.kind == from) matching.push_back(it->value.id);
    for (InstanceID id : matching)
        SetChildMode(entity, id, to, nullptr);
}
} // namespace hierarchyaccess_detail

using namespace hierarchyaccess_detail;

void SwitchChildrenTo4096(WorldEntity* entity)
{
    SwitchChildren(entity, kAttachModeAlternateA, kAttachModeAlternateB);
}

void SwitchChildrenTo256(WorldEntity* entity)
{
    SwitchChildren(entity, kAttachModeAlternateB, kAttachModeAlternateA);
}

// True means the child now stands by itself at the requested place. False after a failed placement
// comes with an attempt to attach it to the entity again.
bool PlaceDetachedChild(WorldEntity* entity, WorldEntity* child, const Frame& local)
{
    if (GetHierarchyComponent(entity) == nullptr || child == nullptr) return false;
    HierarchyComponent* childHierarchy = GetHierarchyComponent(child);
    const AttachmentRecord* held = childHierarchy != nullptr && childHierarchy->GetOwnNode() != nullptr
                                       ? childHierarchy->GetOwnNode()->record.get()
                                       : nullptr;
    // The record is copied before the detach, since held points into the child's own node, which
    // the detach may destroy. The copy is what the fallback below reads.
    const AttachmentRecordRef remembered = held != nullptr ? std::make_shared<AttachmentRecord>(*held) : nullptr;
    if (DetachChildWithResult(entity, child) < 0) return false;
    Position where;
    WorldEntity* root = GetHierarchyRoot(entity);
    // The local frame is resolved against the root of the hierarchy, or the entity itself when no
    // root is found. If that fails, an invalid position is passed on, leaving SetEntityPosition to
    // decide the outcome.
    if (!GetEntityFrameAt(root != nullptr ? root : entity, local, where)) where = InvalidPosition;
    ResolvedPosition rp;
    rp.position = where;
    rp.flags = (kPlaceAllowAdjust) & ~kPlaceSkipCheck;
    if (SetEntityPosition(child, rp, 0) == kPlaceOk) return true;
    // A remembered record supplies the value for attaching at a default frame; without one, the
    // child goes back under a fixed mode with no record.
    if (remembered)
        AttachChildAtFrame(entity, child, remembered->value, Frame(), false);
    else
        AttachChild(entity, child, kAttachModeAlternateB, nullptr);
    return false;
}

WorldEntity* FindInHierarchy(WorldEntity* entity, InstanceID id)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    if (h == nullptr) return nullptr;
    // The entity counts as part of its own hierarchy, and checking it first avoids collecting the
    // descendants. This comes after the component test, so an entity without a hierarchy does not
    // find even itself.
    if (entity->instanceID == id) return entity;
    std::vector<WorldEntity*> descendants;
    h->CollectDescendants(descendants);
    for (WorldEntity* descendant : descendants)
        if (descendant != nullptr && descendant->instanceID == id) return descendant;
    return nullptr;
}

void* GetHierarchyData(WorldEntity* entity)
{
    HierarchyComponent* h = GetHierarchyComponent(entity);
    return h != nullptr ? h->GetOwnerData() : nullptr;
}

// The holder is empty when there is no hierarchy component, so callers must test it.
InterfaceHolder<EntityComponent> AcquireHierarchy(WorldEntity* entity)
{
    InterfaceHolder<EntityComponent> holder;
    holder = static_cast<EntityComponent*>(GetHierarchyComponent(entity));
    return holder;
}

// A child that is not found is passed on as null, so the answer is then whatever
// GetEntityScriptHandle gives for null. The parent and root forms below work the same way.
std::int32_t GetChildScriptHandle(WorldEntity* entity, InstanceID child)
{
    return GetEntityScriptHandle(GetChild(entity, child));
}

std::int32_t GetParentScriptHandle(WorldEntity* entity)
{
    return GetEntityScriptHandle(GetParentEntity(entity));
}

std::int32_t GetRootScriptHandle(WorldEntity* entity)
{
    return GetEntityScriptHandle(GetHierarchyRoot(entity));
}

std::int32_t GetChildByKeyScriptHandle(WorldEntity* entity, std::uint32_t key)
{
    WorldEntity* child = GetChildByKey(entity, key);
    // Here a missing child is answered with -1 directly, without asking for a handle.
    return child != nullptr ? GetEntityScriptHandle(child) : -1;
}

std::int32_t GetRelatedScriptHandle(WorldEntity* entity, InstanceID id)
{
    WorldEntity* other = GetEntityByInstanceID(id);
    // Gives the handle only when the id finds an entity and IsSameRoot accepts the pair; otherwise
    // the answer is -1.
    return other != nullptr && IsSameRoot(entity, other) ? GetEntityScriptHandle(other) : -1;
}
