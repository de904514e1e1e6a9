/*
 * Keeps the table of landblock worlds and steps them together. Worlds enter and leave through
 * AddWorld and RemoveWorld under their own landblock key, and Step passes one dt to each mapped
 * world. Lookups go by the full key, cell included, with GetCellWorld adding a fallback to the
 * outdoor key. The system itself is reached through the service registry.
 */
#include "engine/shared/physics/world/PhysicsSystem.h"

#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/world/PhysicsWorld.h"

namespace physics_system_detail {

// The value of m_debugged while no landblock is followed.
LandblockKey NoLandblock()
{
    LandblockKey key;
    key.region = 0;
    key.blockX = 255;
    key.blockY = 255;
    key.cell = 0xFFFF;
    key.instance = 0;
    return key;
}

// The debugger's match: the same cell, blocks and instance.
bool SameLandblock(const LandblockKey& a, const LandblockKey& b)
{
    return a.cell == b.cell && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance &&
           a.region == b.region;
}

} // namespace physics_system_detail

PhysicsSystem::PhysicsSystem()
    : UpdateClock(kStepSeconds, kLagLimitSeconds, true), m_worlds(0), m_debugged(physics_system_detail::NoLandblock())
{
}

PhysicsSystem::~PhysicsSystem()
{
    m_debugged = physics_system_detail::NoLandblock();
    m_worlds.Clear();
}

HRESULT PhysicsSystem::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == WorldRegistryId || iid == IID_Base || iid == UpdateClock::InterfaceId) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

void PhysicsSystem::Step(float dt)
{
    // Walks the live table with no pending lists, so a world must not add or remove worlds from
    // within its Step.
    for (auto it = m_worlds.Begin(); it != m_worlds.End(); ++it)
        it->value->Step(dt);
}

bool PhysicsSystem::AddWorld(PhysicsWorld* world)
{
    if (world == nullptr) return false;
    const LandblockKey& key = world->GetLandblockKey();
    PhysicsWorld* const* present = m_worlds.FindValue(key);
    // Adding the same world twice is harmless and returns early. If the key already maps to
    // another world, that one stays mapped.
    if (present != nullptr && *present == world) return true;
    if (present == nullptr) m_worlds.Insert(key, world);
    // Applies the remembered landblock again after a change to the table; the round trip through
    // CellLocation keeps every key field.
    AttachVisualDebugger(m_debugged.ToCellLocation());
    return true;
}

bool PhysicsSystem::RemoveWorld(PhysicsWorld* world)
{
    if (world == nullptr) return true;
    m_worlds.RemoveAndDelete(world->GetLandblockKey());
    return true;
}

PhysicsWorld* PhysicsSystem::GetWorld(const CellLocation& landblock) const
{
    PhysicsWorld* const* found = m_worlds.FindValue(LandblockKey(landblock));
    return found != nullptr ? *found : nullptr;
}

PhysicsWorld* PhysicsSystem::GetCellWorld(const CellLocation& location) const
{
    // An exact match wins, so a cell with a world of its own gets that one. Otherwise only the
    // cell is replaced; region, blocks and instance must still match.
    if (PhysicsWorld* world = GetWorld(location)) return world;
    LandblockKey key(location);
    key.cell = CellOutside;
    PhysicsWorld* const* found = m_worlds.FindValue(key);
    return found != nullptr ? *found : nullptr;
}

void PhysicsSystem::AttachVisualDebugger(const CellLocation& landblock)
{
    // No debugger is served (see the header); the followed landblock is still remembered.
    m_debugged = LandblockKey(landblock);
}

PhysicsSystem* PhysicsSystem::GetService()
{
    // The registry keeps its own reference, so the pointer outlives the holder.
    InterfaceHolder<PhysicsSystem> holder;
    GetServiceByGuid(holder, ClassId);
    return holder.Get();
}

void RegisterPhysicsSystemService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    auto* system = new ClientPhysicsSystem();
    registry->Register(PhysicsSystem::ClassId, system);
    // Gives up the creator's reference, leaving the registry's to keep the system alive until it
    // is unregistered.
    system->Release();
}

void UnregisterPhysicsSystemService()
{
    if (ServiceRegistry* registry = ServiceRegistry::Get()) registry->Unregister(PhysicsSystem::ClassId);
}
