// PhysicsSystem: the process-wide service that knows every live PhysicsWorld by landblock key
// and advances them together at 60 steps a second.
//
// It is a stepped service (UpdateClock in fixed-step mode): each frame's Update runs one Step
// of 1/60 s for every whole step that elapsed, and a lag over one second is dropped without a
// step. Worlds register themselves when they are built and unregister when they go; the map
// holds no ownership. Other code asks GetWorld for the world of a landblock key (the exact key,
// cell included); GetCellWorld, which the entity code asks through PhysicsWorldManager, also
// accepts a location inside the landblock.
//
// The kit's visual debugger is not served: it would listen on an unauthenticated TCP port.
// AttachVisualDebugger only remembers the landblock key; GetVisualDebuggerPort names the port a
// developer build would use. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/world/PhysicsKeyedMaps.h"
#include "engine/shared/physics/world/PhysicsWorld.h"

class PhysicsSystem : public UpdateClock, public PhysicsWorldManager {
public:
    // {45BA5AB5-E009-4881-A2EF-6FE9383F7FD6}
    static constexpr CLSID ClassId = MakeGuid(0x45BA5AB5, 0xE009, 0x4881, 0xA2EF, 0x6FE9383F7FD6ull);
    // {6D8BB31C-C193-4786-88CA-F1F336269BF4}
    static constexpr IID WorldRegistryId = MakeGuid(0x6D8BB31C, 0xC193, 0x4786, 0x88CA, 0xF1F336269BF4ull);
    static constexpr float kStepSeconds = 1.0f / 60.0f;
    static constexpr float kLagLimitSeconds = 1.0f;

    PhysicsSystem();

    HRESULT QueryInterface(REFIID iid, void** out) override;

    // One physics step of every registered world.
    virtual void Step(float dt);
    void Tick(float seconds) override { Step(seconds); }

    // True; a second world under a taken key is not registered.
    bool AddWorld(PhysicsWorld* world);
    bool RemoveWorld(PhysicsWorld* world);
    PhysicsWorld* GetWorld(const CellLocation& landblock) const;
    // The world of the exact key, else the world of the location's landblock (outside cell).
    PhysicsWorld* GetCellWorld(const CellLocation& location) const override;
    // The entity code's body services (KitWorldServices.cpp): kit-backed shapes and bodies.
    WorldBody* CreateBody(const WorldObjectRef& object, KitShape* shape) override;
    KitShape* MakeSphere(float radius) override;
    bool IsPositionInWorld(const Position& position) override;
    std::uint32_t GetWorldCount() const { return m_worlds.Count(); }

    void AttachVisualDebugger(const CellLocation& landblock);
    CellLocation GetDebuggedLandblock() const { return m_debugged.ToCellLocation(); }
    bool IsVisualDebuggerAttached() const { return false; }
    virtual std::uint16_t GetVisualDebuggerPort() const = 0;

    // The registered service (no reference added), or null.
    static PhysicsSystem* GetService();

protected:
    ~PhysicsSystem() override;

private:
    using WorldMap = HashTable<HashMapNode<LandblockKey, PhysicsWorld*>>;
    WorldMap m_worlds;
    LandblockKey m_debugged;
};

// The service the client registers: only supplies the debugger's port.
class ClientPhysicsSystem final : public PhysicsSystem {
public:
    std::uint16_t GetVisualDebuggerPort() const override { return 25001; }

private:
    ~ClientPhysicsSystem() override = default;
};

// Creates the ClientPhysicsSystem and registers it under PhysicsSystem::ClassId.
void RegisterPhysicsSystemService();
void UnregisterPhysicsSystemService();
