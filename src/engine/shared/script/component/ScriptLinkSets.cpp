/*
 * Stores, changes and archives the two per-entity sets of attached script objects. The attach
 * functions find or create the set on an entity and pass the key to Add; the detach functions call
 * Remove and drop a component whose table is empty. Add and Remove edit the member table directly
 * while the walk depth is zero, and otherwise fill the pending containers that ApplyPending
 * empties when the outermost walk ends. Both sets share one archive routine and differ only in how
 * a key is inserted. The classes must be registered before an archive can create them.
 */
#include "engine/shared/script/component/ScriptLinkSets.h"

#include "core/object/ClassFactory.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// Five members in a table whose bucket count has prime index 3 give the header 0x03000005.
constexpr std::uint32_t kCountMask = 0x00FFFFFFu;
constexpr std::uint32_t kIndexShift = 24;

// The header word and the keys of a members table. Reading checks the count against the bytes
// left before anything is allocated, and fills a fresh table that replaces the old one only
// when every entry was read.
template <class TableType, class Insert, class KeyOf>
void SerializeMembers(Archive& archive, TableType& members, Insert insert, KeyOf keyOf)
{
    // The writing branch returns before the reading code, so saving leaves the member table as it
    // is.
    if (archive.IsWriting()) {
        std::uint32_t header = (members.Count() & kCountMask) | PrimeTableIndexFor(members.BucketCount())
                                                                    << kIndexShift;
        if (archive.SerializeUInt32(header) == nullptr) return;
        for (auto it = members.Begin(); it != members.End(); ++it) {
            std::uint64_t key = keyOf(*it);
            // Key 0x0000000500000009 is written as 9, then 5; the reading loop joins them in the
            // same order.
            std::uint32_t low = static_cast<std::uint32_t>(key);
            std::uint32_t high = static_cast<std::uint32_t>(key >> 32);
            archive.SerializeUInt32(low);
            archive.SerializeUInt32(high);
        }
        return;
    }
    std::uint32_t header = 0;
    if (archive.SerializeUInt32(header) == nullptr || archive.IsInError()) return;
    const std::uint32_t count = header & kCountMask;
    std::uint32_t index = header >> kIndexShift;
    // The index comes from the archive and can be as high as 255, so it is clamped before it
    // subscripts PrimeTable.
    if (index >= kPrimeTableSize) index = kPrimeTableSize - 1;
    // Each entry takes two 32-bit words, hence eight bytes: a count of 5 needs 40 bytes left.
    if (static_cast<std::uint64_t>(count) * 8 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    TableType read(HashMapReadableBucketCount(PrimeTable[index], count));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        if (archive.SerializeUInt32(low) == nullptr || archive.SerializeUInt32(high) == nullptr) return;
        insert(read, static_cast<std::uint64_t>(high) << 32 | low);
    }
    // An error raised during the loop without a null return is caught here, and the old members
    // stay.
    if (!archive.IsInError()) members = std::move(read);
}

template <class Set> Set* FindSet(WorldEntity* entity)
{
    // The static cast relies on the component type number belonging to this one class; a second
    // class with the same number would be misread.
    return entity != nullptr ? static_cast<Set*>(entity->GetComponent(Set::kComponentType)) : nullptr;
}

template <class Set> Set* FindOrAttachSet(WorldEntity* entity)
{
    if (Set* set = FindSet<Set>(entity)) return set;
    auto* set = new (std::nothrow) Set();
    if (set == nullptr) return nullptr;
    // Null stands for a failed allocation as well as a refused adoption, so callers need a single
    // test.
    return entity->AdoptComponent(set) ? set : nullptr;
}

} // namespace

// --- Listener set ------------------------------------------------------------------------------

void EntityScriptListenerSet::Add(ScriptInstanceKey key)
{
    if (m_walkDepth < 1) {
        m_members.InsertKey(key);
        return;
    }
    // The key enters one pending table and leaves the other, so the last call made during a walk
    // decides. A key removed and then added again is also visited by the running walk if it has
    // not been reached yet.
    m_pendingAdditions.InsertKey(key);
    m_pendingRemovals.RemoveAndDelete(key);
}

void EntityScriptListenerSet::Remove(ScriptInstanceKey key)
{
    if (m_walkDepth < 1) {
        m_members.RemoveAndDelete(key);
        return;
    }
    m_pendingRemovals.InsertKey(key);
    m_pendingAdditions.RemoveAndDelete(key);
}

void EntityScriptListenerSet::ApplyPending()
{
    // Add and Remove keep the two pending tables free of common keys, so the order of these loops
    // does not affect the result.
    for (auto it = m_pendingAdditions.Begin(); it != m_pendingAdditions.End(); ++it)
        m_members.InsertKey(it->key);
    for (auto it = m_pendingRemovals.Begin(); it != m_pendingRemovals.End(); ++it)
        m_members.RemoveAndDelete(it->key);
    m_pendingAdditions.Clear();
    m_pendingRemovals.Clear();
}

void EntityScriptListenerSet::Serialize(Archive& archive)
{
    SerializeMembers(
        archive, m_members, [](Table& table, std::uint64_t key) { table.InsertKey(key); },
        [](const auto& node) { return node.key; });
}

// --- Link set ----------------------------------------------------------------------------------

void EntityLinkSet::Add(InstanceID id)
{
    if (m_walkDepth > 0) {
        // A member removed earlier in the same walk keeps its false live flag until ApplyPending,
        // so unlike in the listener set the running walk still skips it.
        m_pendingRemovals.RemoveValue(id);
        m_pendingAdditions.AddUnique(id);
        return;
    }
    if (!m_members.Contains(id)) m_members.Insert(id, true);
}

void EntityLinkSet::Remove(InstanceID id)
{
    if (m_walkDepth < 1) {
        m_members.RemoveAndDelete(id);
        return;
    }
    m_pendingAdditions.RemoveValue(id);
    m_pendingRemovals.AddUnique(id);
    // The node stays in the table so that the walk's iterator remains usable; the cleared flag is
    // what makes Walk pass over it.
    if (bool* live = m_members.FindValue(id)) *live = false;
}

void EntityLinkSet::ApplyPending()
{
    for (const InstanceID id : m_pendingRemovals)
        m_members.RemoveAndDelete(id);
    for (const InstanceID id : m_pendingAdditions) {
        // Remove(7) followed by Add(7) in one walk leaves 7 in the table with a false flag and
        // only in the additions; this branch makes it live again.
        if (bool* live = m_members.FindValue(id))
            *live = true;
        else
            m_members.Insert(id, true);
    }
    m_pendingRemovals.Clear();
    m_pendingAdditions.Clear();
}

void EntityLinkSet::Serialize(Archive& archive)
{
    SerializeMembers(
        archive, m_members,
        [&archive](Table& table, std::uint64_t key) {
            // The archive holds keys without live flags, so a key read without error comes in
            // live. A repeated key is inserted once.
            if (!table.Contains(key)) table.Insert(key, !archive.IsInError());
        },
        [](const auto& node) { return node.key; });
}

// --- Registration and the attach operations ----------------------------------------------------

void RegisterEntityScriptSetClasses()
{
    RegisterClassFactoryOnce<EntityScriptListenerSet>(EntityScriptListenerSet::ClassId);
    RegisterClassFactoryOnce<EntityLinkSet>(EntityLinkSet::ClassId);
    // Entity archives carry the sets with their entity.
    EntityComponentClasses::Register(EntityScriptListenerSet::ClassId);
    EntityComponentClasses::Register(EntityLinkSet::ClassId);
}

void AttachLink(WorldEntity* target, InstanceID self)
{
    if (target == nullptr || target->instanceID == self) return;
    if (EntityLinkSet* set = FindOrAttachSet<EntityLinkSet>(target)) set->Add(self);
}

void DetachLink(WorldEntity* target, InstanceID self)
{
    if (target == nullptr || target->instanceID == self) return;
    EntityLinkSet* set = FindSet<EntityLinkSet>(target);
    if (set == nullptr) return;
    set->Remove(self);
    // A member removed during a walk still counts here, so taking out the last one does not drop
    // the component under that walk.
    if (set->Members().Count() == 0) target->DetachComponent(EntityLinkSet::kComponentType);
}

HRESULT AttachListener(WorldEntity* entity, ScriptInstanceKey key)
{
    if (entity == nullptr) return E_UNEXPECTED;
    EntityScriptListenerSet* set = FindOrAttachSet<EntityScriptListenerSet>(entity);
    // Reached when the set could not be allocated or the entity did not adopt it; the key is then
    // recorded nowhere.
    if (set == nullptr) return E_FAIL;
    set->Add(key);
    return S_OK;
}

HRESULT DetachListener(WorldEntity* entity, ScriptInstanceKey key)
{
    if (entity == nullptr) return E_UNEXPECTED;
    EntityScriptListenerSet* set = FindSet<EntityScriptListenerSet>(entity);
    if (set == nullptr) return E_UNEXPECTED;
    set->Remove(key);
    if (set->Members().Count() == 0) entity->DetachComponent(EntityScriptListenerSet::kComponentType);
    return S_OK;
}
