// CPhysicsComponent: the client's physics component (type 1), the class every creation by the
// engine class id {3206EDFC-...} yields once the client's factory is registered.
//
// Over the engine component it adds: the client world objects learn about entities whose
// placement was held back (result 2) and about those that have just gained a physics shape;
// the placement's completion object hears the result; one held object the client world code
// files per entity; and an atomic reference count, because the held object and the world
// code may hold the component beyond a frame.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/shared/physics/component/PhysicsComponent.h"

// What the client world objects keep about entities (a narrow view of that service and of the
// world object registry, installed by the world code; nothing is recorded while none is).
class ClientWorldObjectRecords {
public:
    // An entity whose placement was held pending.
    virtual void RecordPendingPlacement(InstanceID id) = 0;
    // An entity that has just gained a physics shape leaves the set of shapeless ones.
    virtual void ForgetShapeless(InstanceID id) = 0;
    // The world object registry's side: whether it holds an entity, and forgetting one (when
    // the entity is taken down).
    virtual bool HoldsEntity(InstanceID id) = 0;
    virtual void ForgetEntity(InstanceID id) = 0;

protected:
    ~ClientWorldObjectRecords() = default;
};
void SetClientWorldObjectRecords(ClientWorldObjectRecords* records) noexcept;
ClientWorldObjectRecords* GetClientWorldObjectRecords() noexcept;

class CPhysicsComponent final : public PhysicsComponent {
public:
    // {8632442E-D6AD-4BEB-AD5D-F3935E26FAA8}
    static constexpr IID InterfaceId = MakeGuid(0x8632442E, 0xD6AD, 0x4BEB, 0xAD5D, 0xF3935E26FAA8ull);

    explicit CPhysicsComponent(std::int32_t physicsKind = kPhysicsKindNone) : PhysicsComponent(physicsKind) {}

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    std::uint32_t SetEntityPosition(const ResolvedPosition& position, std::uint32_t mode) override;
    // Copies a position's location and frame into the previous (last placed) position.
    void SetPreviousPosition(const Position& position);

    // The held object, with a reference added for the caller (null when none).
    IUnknown* GetHeldObject() const;
    // Replaces the held object (a reference is taken on the new one, the old one released).
    void SetHeldObject(IUnknown* object);

private:
    ~CPhysicsComponent() override;

    std::atomic<std::uint32_t> m_refCount{1};
    IUnknown* m_held = nullptr;
};

// Creation for an entity: a component of the entity's creation-type group as physics kind.
HRESULT CreateClientPhysicsComponent(std::uint32_t creationType, EntityComponent** out);
