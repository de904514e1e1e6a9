// Two small entity components that record which script objects are attached to an entity:
// the listener set (type 14) holds the keys of the node instances listening to it through
// its monitor component, the link set (type 13) the InstanceIDs of the objects a script
// linked to it. Both may change while they are walked; changes made during a walk wait in
// pending tables and apply when the walk ends. Main thread only.
//
// Archive form of both: one word, the entry count in its low 24 bits and in its high 8 the
// index in the prime table of the members table's bucket count; then each key as two words
// (low first). A count beyond the bytes left fails the read with E_FAIL and keeps nothing.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/InstanceID.h"

class WorldEntity;

// The key of a node instance: its 32-bit id, then its word (high half).
using ScriptInstanceKey = std::uint64_t;
constexpr ScriptInstanceKey MakeScriptInstanceKey(std::uint32_t id, std::uint32_t word)
{
    return static_cast<std::uint64_t>(word) << 32 | id;
}

// {248608BE-5AA3-4F13-91FF-C9029939C6EB}: the interface both sets answer.
inline constexpr IID IID_EntityScriptSet = MakeGuid(0x248608BE, 0x5AA3, 0x4F13, 0x91FF, 0xC9029939C6EBull);

class EntityScriptListenerSet final : public EntityComponentBase {
public:
    static constexpr CLSID ClassId = MakeGuid(0xD0CDE7BF, 0x988F, 0x407E, 0xA8C4, 0x52EB96DC86D6ull);
    static constexpr std::uint32_t kComponentType = 14;
    using Table = HashTable<HashSetNode<ScriptInstanceKey>>;

    EntityScriptListenerSet() = default;
    const GUID* GetClassID() override { return &ClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    void Serialize(Archive& archive) override;

    void Add(ScriptInstanceKey key);
    void Remove(ScriptInstanceKey key);
    // Calls visit for each member not waiting for removal; changes made meanwhile apply
    // when the outermost walk ends.
    template <class Visit> void Walk(Visit&& visit)
    {
        ++m_walkDepth;
        for (auto it = m_members.Begin(); it != m_members.End(); ++it)
            if (!m_pendingRemovals.Contains(it->key)) visit(it->key);
        if (--m_walkDepth == 0) ApplyPending();
    }
    const Table& Members() const { return m_members; }
    const Table& PendingAdditions() const { return m_pendingAdditions; }
    const Table& PendingRemovals() const { return m_pendingRemovals; }
    // Tests: a walk held open.
    void EnterWalk() { ++m_walkDepth; }
    void LeaveWalk()
    {
        if (--m_walkDepth == 0) ApplyPending();
    }

protected:
    const IID& GetOwnInterfaceId() const override { return IID_EntityScriptSet; }

private:
    ~EntityScriptListenerSet() override = default;
    void ApplyPending();

    std::int32_t m_walkDepth = 0;
    Table m_members;
    Table m_pendingAdditions;
    Table m_pendingRemovals;
};

class EntityLinkSet final : public EntityComponentBase {
public:
    static constexpr CLSID ClassId = MakeGuid(0x3EEA0A9A, 0x92B5, 0x4D0D, 0x9E2F, 0x4DECF91EFCCCull);
    static constexpr std::uint32_t kComponentType = 13;
    // Each member with its live flag.
    using Table = HashTable<HashMapNode<InstanceID, bool>>;

    EntityLinkSet() = default;
    const GUID* GetClassID() override { return &ClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    void Serialize(Archive& archive) override;

    void Add(InstanceID id);
    void Remove(InstanceID id);
    // Calls visit for each live member.
    template <class Visit> void Walk(Visit&& visit)
    {
        ++m_walkDepth;
        for (auto it = m_members.Begin(); it != m_members.End(); ++it)
            if (it->value) visit(it->key);
        if (--m_walkDepth == 0) ApplyPending();
    }
    const Table& Members() const { return m_members; }
    const Buffer<InstanceID>& PendingAdditions() const { return m_pendingAdditions; }
    const Buffer<InstanceID>& PendingRemovals() const { return m_pendingRemovals; }
    void EnterWalk() { ++m_walkDepth; }
    void LeaveWalk()
    {
        if (--m_walkDepth == 0) ApplyPending();
    }

protected:
    const IID& GetOwnInterfaceId() const override { return IID_EntityScriptSet; }

private:
    ~EntityLinkSet() override = default;
    // Removals first, then additions (made live again when still a member).
    void ApplyPending();

    std::int32_t m_walkDepth = 0;
    Table m_members;
    Buffer<InstanceID> m_pendingAdditions;
    Buffer<InstanceID> m_pendingRemovals;
};

// The class factories of both sets and their entries on the allow-list of entity archives
// (start-up list).
void RegisterEntityScriptSetClasses();

// A linking script object records itself on its target's link set (created on first use):
// nothing for a missing target or the object itself. DetachLink removes it and drops the
// component when it is left empty.
void AttachLink(WorldEntity* target, InstanceID self);
void DetachLink(WorldEntity* target, InstanceID self);
// A listening node instance enters its entity's listener set (created on first use);
// detaching drops the component when the set is left empty. E_UNEXPECTED without the entity
// (or, detaching, without the set).
HRESULT AttachListener(WorldEntity* entity, ScriptInstanceKey key);
HRESULT DetachListener(WorldEntity* entity, ScriptInstanceKey key);
