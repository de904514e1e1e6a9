/*
 * Ties entities to their containers by keeping two sides in step: a node per child in the
 * container's m_children, and m_parent with m_parentID in the child's own component. Attaching and
 * detaching change both sides, and Notify tells the listeners of both. Two indexes go with the
 * map: m_attached points at nodes that have a record, m_byKey files children under their key
 * property, and both drop a child when its node goes. Loading reads the nodes first, then the
 * child entities, and last RelinkChildren rebuilds parent links and indexes, since the archive
 * holds no pointers.
 */
#include "engine/shared/entity/HierarchyComponent.h"

#include <algorithm>

#include "core/object/ClassFactory.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/EntityDiagnostics.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"

namespace hierarchy_component_detail {

// Borrowed, not freed here; while it is null, AttachChild skips the removal from the world.
EntityAttachmentHooks* g_attachmentHooks = nullptr;

// A child without the property gets key 0, under which GetChildByKey finds nothing but
// GetChildrenByKey still lists it.
std::uint32_t KeyOf(WorldEntity* child)
{
    PropertyValue value;
    std::uint32_t key = 0;
    if (EntityProperties::Inq(child, kPropertyContainerKey, value)) key = value.GetWord32();
    return key;
}

// Climbs until an entity has no hierarchy component or no parent, so a free-standing entity is its
// own root and null gives null.
WorldEntity* RootOf(WorldEntity* entity)
{
    // Parent links cannot form a cycle (AttachChild refuses ancestors), so this ends.
    while (entity != nullptr) {
        HierarchyComponent* hierarchy = GetHierarchyComponent(entity);
        if (hierarchy == nullptr || hierarchy->GetParent() == nullptr) return entity;
        entity = hierarchy->GetParent();
    }
    return entity;
}

} // namespace hierarchy_component_detail

using namespace hierarchy_component_detail;

void SetEntityAttachmentHooks(EntityAttachmentHooks* hooks) noexcept
{
    g_attachmentHooks = hooks;
}

EntityAttachmentHooks* GetEntityAttachmentHooks() noexcept
{
    return g_attachmentHooks;
}

HierarchyComponent* GetHierarchyComponent(const WorldEntity* entity) noexcept
{
    if (entity == nullptr) return nullptr;
    // The cast relies on kComponentHierarchy being used for this class alone.
    return static_cast<HierarchyComponent*>(entity->GetComponent(kComponentHierarchy));
}

void RegisterHierarchyComponentClass()
{
    RegisterClassFactoryOnce<HierarchyComponent>(HierarchyComponent::ClassId);
    EntityComponentClasses::Register(HierarchyComponent::ClassId);
    SetEntityRootResolver(&RootOf);
}

HierarchyComponent::HierarchyComponent() : m_children(PrimeTable[0], ChildMap::Growth::Grows) {}

HierarchyComponent::~HierarchyComponent()
{
    // OnEntityDestruction and ClearEntity empty the map beforehand, so a line appears here only
    // for a child they did not take out. The id is padded to 16 hex digits: 0x1A prints as
    // 0x000000000000001A.
    for (auto it = m_children.Begin(); it != m_children.End(); ++it)
        ReportEntityDiagnostic(
            RefString::FromFormat("Contained entity IID: 0x%016I64X\n", static_cast<unsigned long long>(it->value.id)));
}

// --- Listeners --------------------------------------------------------------------------------

void HierarchyComponent::InsertByPriority(std::vector<HierarchyListener*>& list, HierarchyListener* listener)
{
    // Walks back from the end past larger priorities only, so equal ones keep the order in which
    // they were added: a new 3 in 1, 3, 3, 7 lands just before the 7. Notify depends on this
    // sorting.
    const std::int32_t priority = listener->GetPriority();
    auto position = list.end();
    while (position != list.begin() && (*(position - 1))->GetPriority() > priority)
        --position;
    list.insert(position, listener);
}

HRESULT HierarchyComponent::AddChildListener(HierarchyListener* listener)
{
    if (listener == nullptr) return E_INVALIDARG;
    InsertByPriority(m_childListeners, listener);
    WorldEntity* self = GetEntity();
    // A late listener catches up: it hears of each present child as if it had just been added,
    // with the attach notice after the add notice, as in AttachChild.
    for (auto it = m_children.Begin(); it != m_children.End(); ++it) {
        const ChildNode& node = it->value;
        listener->OnChildAdded(self, node.child, node.kind);
        if (node.kind == kAttachmentKindFrame) listener->OnAttached(self, node.child);
    }
    return S_OK;
}

HRESULT HierarchyComponent::AddParentListener(HierarchyListener* listener)
{
    if (listener == nullptr) return E_INVALIDARG;
    InsertByPriority(m_parentListeners, listener);
    if (m_parent != nullptr) {
        // The kind is held in the parent's map, not here, so it is looked up through this entity's
        // own node. The listener gets this entity first and the parent second, the same order
        // Notify uses for parent listeners.
        const std::int32_t kind = GetOwnKind();
        listener->OnChildAdded(GetEntity(), m_parent, kind);
        if (kind == kAttachmentKindFrame) listener->OnAttached(GetEntity(), m_parent);
    }
    return S_OK;
}

HRESULT HierarchyComponent::RemoveChildListener(HierarchyListener* listener)
{
    auto found = std::find(m_childListeners.begin(), m_childListeners.end(), listener);
    if (found == m_childListeners.end()) return E_FAIL;
    m_childListeners.erase(found);
    return S_OK;
}

HRESULT HierarchyComponent::RemoveParentListener(HierarchyListener* listener)
{
    auto found = std::find(m_parentListeners.begin(), m_parentListeners.end(), listener);
    if (found == m_parentListeners.end()) return E_FAIL;
    m_parentListeners.erase(found);
    return S_OK;
}

// Merges two lists that are already sorted by priority into one run of calls. The container's
// listeners get (container, child), the child's get (child, container). For kChildAdded a is the
// kind; for kKindChanged a is the old kind and b the new one; the other types use neither.
void HierarchyComponent::Notify(NotifyType type, WorldEntity* child, std::int32_t a, std::int32_t b)
{
    // Copies: a listener may add or remove listeners while it is told.
    const std::vector<HierarchyListener*> mine = m_childListeners;
    HierarchyComponent* childHierarchy = GetHierarchyComponent(child);
    const std::vector<HierarchyListener*> theirs =
        childHierarchy != nullptr ? childHierarchy->m_parentListeners : std::vector<HierarchyListener*>{};
    WorldEntity* self = GetEntity();
    auto call = [&](HierarchyListener* listener, WorldEntity* entity, WorldEntity* other) {
        switch (type) {
        case kChildAdded: listener->OnChildAdded(entity, other, a); break;
        case kChildRemoved: listener->OnChildRemoved(entity, other); break;
        case kAttached: listener->OnAttached(entity, other); break;
        case kDetached: listener->OnDetached(entity, other); break;
        case kKindChanged: listener->OnKindChanged(entity, other, a, b); break;
        }
    };
    std::size_t i = 0;
    std::size_t j = 0;
    // With theirs at priorities 1 and 5 and mine at 3 and 5, the calls go theirs 1, mine 3, theirs
    // 5, mine 5.
    while (i < mine.size() || j < theirs.size()) {
        // On equal priority the child's parent listener goes first.
        if (j < theirs.size() && (i >= mine.size() || theirs[j]->GetPriority() <= mine[i]->GetPriority()))
            call(theirs[j++], child, self);
        else
            call(mine[i++], self, child);
    }
}

// --- Containment ------------------------------------------------------------------------------

bool HierarchyComponent::IsSelfOrAncestor(const WorldEntity* candidate) const noexcept
{
    // Starts at the entity itself, so the one walk refuses both self-attachment and a cycle
    // through a higher container.
    for (const WorldEntity* entity = GetEntity(); entity != nullptr;) {
        if (entity == candidate) return true;
        const HierarchyComponent* hierarchy = GetHierarchyComponent(entity);
        entity = hierarchy != nullptr ? hierarchy->m_parent : nullptr;
    }
    return false;
}

bool HierarchyComponent::AttachChild(WorldEntity* child, std::int32_t kind, const AttachmentRecord* record)
{
    WorldEntity* self = GetEntity();
    if (child == nullptr || self == nullptr) return false;
    // The entity itself or one of its ancestors as its child would make a parent cycle.
    if (IsSelfOrAncestor(child)) return false;
    // Already a child here: only its kind and record can change, and the answer is true whatever
    // ChangeChild returns. With kind 0 that call deletes the node, so it must not be used
    // afterwards.
    if (ChildNode* node = m_children.FindValue(child->instanceID)) {
        ChangeChild(*node, kind, record);
        return true;
    }
    HierarchyComponent* childHierarchy = GetHierarchyComponent(child);
    // An entity with a hierarchy component has one parent at a time, so it leaves the old
    // container before it is filed here. A refusal returns before this container has changed.
    if (childHierarchy != nullptr && !childHierarchy->DetachFromParent()) return false;
    if (kind == 0) return true;
    if (EntityAttachmentHooks* hooks = GetEntityAttachmentHooks()) hooks->RemoveFromWorld(child);

    // The node is allocated on its own because m_attached keeps its address. Once it is taken out
    // of the map again, the method that took it out deletes it.
    auto* mapNode = new ChildMap::Node();
    mapNode->key = child->instanceID;
    mapNode->value.id = child->instanceID;
    mapNode->value.kind = kind;
    mapNode->value.child = child;
    m_children.InsertNode(mapNode);
    ChildNode& node = mapNode->value;
    SetRecord(node, record);
    if (childHierarchy != nullptr) {
        // Linked upwards before the notices, so a listener can already ask the child for GetParent
        // or GetOwnKind.
        childHierarchy->m_parent = self;
        childHierarchy->m_parentID = self->instanceID;
    }
    Notify(kChildAdded, child, kind);
    if (kind == kAttachmentKindFrame) Notify(kAttached, child);
    // Filing follows the notices, so GetChildByKey does not find the child yet while they run.
    FileUnderKey(child, KeyOf(child));
    // From here on OnPropertyChanged refiles the child when its key changes; Unlink ends the
    // subscription.
    EntityProperties::AddListener(child, kPropertyContainerKey, this, false);
    return true;
}

bool HierarchyComponent::ChangeChild(ChildNode& node, std::int32_t kind, const AttachmentRecord* record)
{
    if (kind == 0) return DetachChild(node.id);
    // With the kind unchanged, work is done only when both records exist and their value fields
    // differ. Listeners then hear a kind change with equal kinds, such as 16 to 16, followed by
    // another attach notice.
    if (kind == node.kind && (!node.record || record == nullptr || node.record->value == record->value)) return true;
    const std::int32_t oldKind = node.kind;
    node.kind = kind;
    SetRecord(node, record);
    Notify(kKindChanged, node.child, oldKind, kind);
    // Going from kind 2 to 16 tells OnKindChanged and then OnAttached; 16 to 2 tells OnKindChanged
    // and then OnDetached; 2 to 3 tells OnKindChanged alone.
    if (kind == kAttachmentKindFrame)
        Notify(kAttached, node.child);
    else if (oldKind == kAttachmentKindFrame)
        Notify(kDetached, node.child);
    return true;
}

void HierarchyComponent::SetRecord(ChildNode& node, const AttachmentRecord* record)
{
    const bool had = static_cast<bool>(node.record);
    // The record is copied, so a caller may pass one from its stack, as AttachAtFrame does.
    // Replacing one record by another leaves the node's place in m_attached as it is.
    node.record = record != nullptr ? std::make_shared<const AttachmentRecord>(*record) : nullptr;
    if (!had && node.record) {
        m_attached.push_back(&node);
    } else if (had && !node.record) {
        auto found = std::find(m_attached.begin(), m_attached.end(), &node);
        // The last entry fills the gap: taking B out of A, B, C, D leaves A, D, C. An index given
        // to GetAttached is therefore good only until the next record is dropped.
        if (found != m_attached.end()) {
            *found = m_attached.back();
            m_attached.pop_back();
        }
    }
}

// Undoes the child's side of the tie. Callers take the node out of the map first and delete it
// only afterwards, so during the notices HasChild is already false while node.child can still be
// read.
void HierarchyComponent::Unlink(ChildNode& node, bool notify)
{
    if (HierarchyComponent* childHierarchy = GetHierarchyComponent(node.child)) {
        // Cleared before the notices, so a listener finds the child without a parent and may
        // attach it elsewhere.
        childHierarchy->m_parent = nullptr;
        childHierarchy->m_parentID = kInvalidEntityInstanceID;
    }
    if (notify && node.child != nullptr) {
        // Detached comes before removed, the reverse of the order used when attaching.
        if (node.kind == kAttachmentKindFrame) Notify(kDetached, node.child);
        Notify(kChildRemoved, node.child);
    }
    UnfileKey(node.child);
    if (node.child != nullptr) EntityProperties::RemoveAllListeners(node.child, this);
}

bool HierarchyComponent::DetachChild(InstanceID id)
{
    WorldEntity* self = GetEntity();
    if (self != nullptr && id == self->instanceID) return false;
    ChildMap::Node* mapNode = m_children.Remove(id);
    if (mapNode == nullptr) return false;
    // Has to precede the delete: dropping the record also takes this node's address out of
    // m_attached.
    SetRecord(mapNode->value, nullptr);
    Unlink(mapNode->value, true);
    delete mapNode;
    return true;
}

bool HierarchyComponent::DetachFromParent()
{
    // Having no parent counts as success, which lets AttachChild and the teardown paths call this
    // without asking first.
    if (m_parent == nullptr) return true;
    HierarchyComponent* parentHierarchy = GetHierarchyComponent(m_parent);
    WorldEntity* self = GetEntity();
    if (parentHierarchy == nullptr || self == nullptr) return false;
    return parentHierarchy->DetachChild(self->instanceID);
}

HRESULT HierarchyComponent::DetachAllChildren()
{
    // Goes first because the entries point into nodes the loop deletes; this also spares a search
    // in m_attached for each child.
    m_attached.clear();
    while (!m_children.IsEmpty()) {
        // Takes the first node afresh on each pass instead of keeping an iterator, since the
        // listeners told by Unlink may change the map.
        auto it = m_children.Begin();
        ChildMap::Node* mapNode = m_children.Erase(it);
        Unlink(mapNode->value, true);
        delete mapNode;
    }
    return S_OK;
}

void HierarchyComponent::DestroyChildren(std::int32_t reason)
{
    WorldEntityFactory* factory = GetEntityFactory();
    m_attached.clear();
    while (!m_children.IsEmpty()) {
        auto it = m_children.Begin();
        ChildMap::Node* mapNode = m_children.Erase(it);
        ChildNode& node = mapNode->value;
        // Reason 5 destroys the children without telling listeners. Unlink clears the child's
        // parent link before Destroy, so a DetachFromParent made while the child goes down finds
        // nothing to do and does not come back to this map.
        Unlink(node, reason != 5);
        if (factory != nullptr && node.child != nullptr) factory->Destroy(node.child, reason);
        delete mapNode;
    }
}

void HierarchyComponent::OnEntityDestruction(WorldEntity*, std::int32_t reason)
{
    // Leaving the container comes first, so its map no longer points at this entity while the
    // children are destroyed.
    DetachFromParent();
    DestroyChildren(reason);
}

void HierarchyComponent::ClearEntity(WorldEntity* entity)
{
    // Has to run before the base call, because detaching needs GetEntity to find this entity's
    // node in the parent. After OnEntityDestruction has done the same work, both steps normally
    // find nothing left.
    if (GetEntity() != nullptr) {
        DetachFromParent();
        DestroyChildren(3);
    }
    EntityComponentBase::ClearEntity(entity);
}

HRESULT HierarchyComponent::AttachAtFrame(WorldEntity* child, std::uint32_t value, const Frame& frame, bool flag)
{
    const AttachmentRecord record{value, 1, frame, flag};
    // Returns 1 when attached and 0 when refused. Both values pass SUCCEEDED, so a caller has to
    // compare the number itself.
    return AttachChild(child, kAttachmentKindFrame, &record) ? 1 : 0;
}

HRESULT HierarchyComponent::AttachAtFrame2(WorldEntity* child, std::uint32_t value, const Frame& frame, bool flag)
{
    const AttachmentRecord record{value, 2, frame, flag};
    return AttachChild(child, kAttachmentKindFrame, &record) ? 1 : 0;
}

// --- Keys ---------------------------------------------------------------------------------------

void HierarchyComponent::FileUnderKey(WorldEntity* child, std::uint32_t key)
{
    // Removing the old entry first keeps each child under one key at most, which is what lets
    // UnfileKey stop at its first match.
    UnfileKey(child);
    m_byKey.emplace(key, child);
}

void HierarchyComponent::UnfileKey(WorldEntity* child)
{
    // Searches by child because the key it was filed under is not known here once the property has
    // changed. The cost grows with the number of filed children.
    for (auto it = m_byKey.begin(); it != m_byKey.end(); ++it) {
        if (it->second == child) {
            m_byKey.erase(it);
            return;
        }
    }
}

void HierarchyComponent::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    // The old value is not looked at there, so the new one is passed for both.
    OnPropertyChanged(owner, value, value);
}

void HierarchyComponent::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() != kPropertyContainerKey) return;
    auto* child = static_cast<WorldEntity*>(owner);
    // Ignores entities that are not children here, which would otherwise gain an entry in m_byKey
    // without a node.
    if (child == nullptr || !m_children.Contains(child->instanceID)) return;
    FileUnderKey(child, newValue.GetWord32());
}

std::uint32_t HierarchyComponent::FindFreeKey(std::uint32_t start, std::uint32_t low, std::uint32_t high) const
{
    // Start has to lie within low..high, because the loop ends on a full range only by coming
    // round to it. With start 5, low 3 and high 6 it tries 5, 6, 3, 4 and then gives 0.
    std::uint32_t key = start;
    do {
        if (m_byKey.find(key) == m_byKey.end()) return key;
        key = key >= high ? low : key + 1;
    } while (key != start);
    return 0;
}

// --- Queries ------------------------------------------------------------------------------------

WorldEntity* HierarchyComponent::GetChild(InstanceID id) const noexcept
{
    const ChildNode* node = m_children.FindValue(id);
    return node != nullptr ? node->child : nullptr;
}

std::int32_t HierarchyComponent::GetChildKind(InstanceID id) const noexcept
{
    const ChildNode* node = m_children.FindValue(id);
    return node != nullptr ? node->kind : 0;
}

WorldEntity* HierarchyComponent::GetChildByKey(std::uint32_t key) const
{
    // Key 0 stands for no key and may be shared by many children, so it names no single one.
    if (key == 0) return nullptr;
    auto found = m_byKey.find(key);
    return found != m_byKey.end() ? found->second : nullptr;
}

bool HierarchyComponent::GetChildrenByKey(std::uint32_t key, std::vector<InstanceID>& out) const
{
    auto [first, last] = m_byKey.equal_range(key);
    bool any = false;
    for (auto it = first; it != last; ++it) {
        // Appends without clearing, so ids already in the vector stay; the result tells whether
        // this call added one.
        out.push_back(it->second->instanceID);
        any = true;
    }
    return any;
}

WorldEntity* HierarchyComponent::GetAttached(std::uint32_t index) const noexcept
{
    return index < m_attached.size() ? m_attached[index]->child : nullptr;
}

const AttachmentRecord* HierarchyComponent::GetAttachedRecord(std::uint32_t index) const noexcept
{
    // The pointer belongs to the node's shared record and is good only while something still holds
    // that record.
    return index < m_attached.size() ? m_attached[index]->record.get() : nullptr;
}

const HierarchyComponent::ChildNode* HierarchyComponent::GetOwnNode() const noexcept
{
    const HierarchyComponent* parent = GetHierarchyComponent(m_parent);
    const WorldEntity* self = GetEntity();
    if (parent == nullptr || self == nullptr) return nullptr;
    return parent->m_children.FindValue(self->instanceID);
}

std::int32_t HierarchyComponent::GetOwnKind() const noexcept
{
    const ChildNode* node = GetOwnNode();
    return node != nullptr ? node->kind : 0;
}

InstanceID HierarchyComponent::GetParentInstanceID() const noexcept
{
    return m_parent != nullptr ? m_parent->instanceID : kInvalidEntityInstanceID;
}

void HierarchyComponent::CollectDescendants(std::vector<WorldEntity*>& out) const
{
    // An explicit stack of positions: a child's own children come before its next sibling.
    std::vector<std::pair<ChildMap::ConstIterator, ChildMap::ConstIterator>> stack;
    stack.emplace_back(m_children.Begin(), m_children.End());
    while (!stack.empty()) {
        auto& top = stack.back();
        if (top.first == top.second) {
            stack.pop_back();
            continue;
        }
        WorldEntity* child = top.first->value.child;
        // Stepped before the push below, which may reallocate the stack and leave top dangling.
        // For children A (holding A1 and A2) and B, met in that order, the output is A, A1, A2, B.
        ++top.first;
        if (child == nullptr) continue;
        out.push_back(child);
        if (const HierarchyComponent* own = GetHierarchyComponent(child))
            stack.emplace_back(own->m_children.Begin(), own->m_children.End());
    }
}

// --- Archive --------------------------------------------------------------------------------------

void HierarchyComponent::Serialize(Archive& archive)
{
    SerializeParentID(archive);
    SerializeChildren(archive);
    // Relinking waits until the child entities have been read, because it needs their pointers,
    // their own hierarchy components and their key properties.
    if (archive.IsReading()) RelinkChildren(archive);
}

void HierarchyComponent::SerializeParentID(Archive& archive)
{
    SerializeUInt64Field(archive, m_parentID);
}

void HierarchyComponent::SerializeChildren(Archive& archive)
{
    std::uint32_t attachedCount = static_cast<std::uint32_t>(m_attached.size());
    // On reading, the count is only consumed; m_attached is filled again by RelinkChild.
    if (archive.SerializeUInt32(attachedCount) == nullptr) return;
    if (archive.IsReading()) {
        // Children already here are replaced by the stored ones: they go with their links
        // (emptying the map alone would leave them pointing at this entity).
        DestroyChildren(3);
        m_attached.clear();
        m_byKey.clear();
    }
    bool duplicate = false;
    // InstanceID 8 + kind 4 + presence 1.
    constexpr std::uint32_t kMinChildBytes = 13;
    SerializePrimeIndexedMap(
        archive, m_children,
        [&](Archive& a, ChildMap::Node& node) {
            SerializeUInt64Field(a, node.key);
            if (a.IsReading()) {
                node.value.id = node.key;
                // A repeated id is noted here and refused in the next callback, which can return
                // false; each id may have only one node.
                if (m_children.Contains(node.key)) duplicate = true;
            }
        },
        [&](Archive& a, ChildMap::Node& node) {
            if (duplicate) return false;
            ChildNode& child = node.value;
            std::uint32_t kind = static_cast<std::uint32_t>(child.kind);
            a.SerializeUInt32(kind);
            child.kind = static_cast<std::int32_t>(kind);
            bool present = static_cast<bool>(child.record);
            a.SerializeBool(present);
            if (present) {
                // Works on a copy because the shared record is const; a read then wraps the filled
                // copy in a new shared record.
                AttachmentRecord record = child.record ? *child.record : AttachmentRecord{};
                a.SerializeUInt32(record.value);
                SerializeByteField(a, record.type);
                a.SerializeBool(record.flag);
                if (a.IsReading()) child.record = std::make_shared<const AttachmentRecord>(record);
            }
            return !a.IsInError();
        },
        kMinChildBytes);
    if (archive.IsInError()) return;

    WorldEntityFactory* factory = GetEntityFactory();
    // The entities follow the complete map, one per node in iteration order. Reading pairs them
    // with nodes by the same walk, so both directions must visit the nodes in the same order.
    for (auto it = m_children.Begin(); it != m_children.End() && !archive.IsInError(); ++it) {
        ChildNode& node = it->value;
        if (archive.IsWriting()) {
            if (factory == nullptr || node.child == nullptr || factory->SerializeEntity(archive, node.child) < 0)
                archive.SetError(E_FAIL);
            continue;
        }
        WorldEntity* child = nullptr;
        // A child that cannot be read puts the whole archive in error instead of being skipped,
        // since the entities after it could no longer be matched to their nodes.
        if (factory == nullptr || factory->ReadEntity(archive, node.id, &child, 0) < 0 || child == nullptr) {
            archive.SetError(E_FAIL);
            break;
        }
        node.child = child;
        node.id = child->instanceID;
    }
}

void HierarchyComponent::RelinkChildren(Archive& archive)
{
    // The archive's flag decides whether listeners hear of loaded children as if they had just
    // been attached.
    const bool notify = archive.HasFlag4000();
    for (auto it = m_children.Begin(); it != m_children.End(); ++it) {
        // Stops at the first node without an entity; children relinked before it keep their links.
        if (!RelinkChild(it->value, notify)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}

bool HierarchyComponent::RelinkChild(ChildNode& node, bool notify)
{
    if (node.child == nullptr) return false;
    if (node.kind == kAttachmentKindFrame && node.record) m_attached.push_back(&node);
    if (HierarchyComponent* childHierarchy = GetHierarchyComponent(node.child)) {
        // Replaces the parent id the child read from its own record with this entity's current
        // one, so the id and the pointer agree again.
        childHierarchy->m_parent = GetEntity();
        childHierarchy->m_parentID = GetEntity() != nullptr ? GetEntity()->instanceID : kInvalidEntityInstanceID;
    }
    FileUnderKey(node.child, KeyOf(node.child));
    if (notify) {
        Notify(kChildAdded, node.child, node.kind);
        if (node.kind == kAttachmentKindFrame) Notify(kAttached, node.child);
    }
    return true;
}
