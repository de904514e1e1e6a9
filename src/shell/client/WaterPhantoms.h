// WaterPhantoms: the water simulation's view of entity physics. The local player carries a
// box phantom (key 0x0BE56752) in its landblock's physics world; every entity that enters or
// leaves the box is reported to the phantom's WaterContactListener by InstanceID. The phantom
// is filed with the player's physics component and moved with the player each frame. The
// entity lookups read an entity's position, its in-water (143) and always-splash (175) flags,
// its physics velocity and its physics box. Main thread only.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"

#include "engine/client/render/water/WaterInteraction.h"

class WorldEntity;
class PhysicsWorld;
namespace platform::physkit {
class KitPhantom;
} // namespace platform::physkit

namespace waterphantoms_detail {
class WaterPhantom;
} // namespace waterphantoms_detail

class EntityWaterWorld final : public WaterWorldPort {
public:
    EntityWaterWorld() = default;
    EntityWaterWorld(const EntityWaterWorld&) = delete;
    EntityWaterWorld& operator=(const EntityWaterWorld&) = delete;
    ~EntityWaterWorld() override;

    WaterContactListener* AttachPhantom(float halfSize) override;
    bool FindEntity(WaterInstanceId id, WaterEntityState& out) override;
    // Keeps the phantom around the player: moved to where the player stands, or placed again
    // in the player's current landblock world.
    void FollowPlayer();

    // The player's water phantom, if any: the listener it reports to, and whether it stands
    // in a physics world.
    static WaterContactListener* FindListener(WorldEntity* player);
    static bool PhantomInWorld(WorldEntity* player);
    // Phantoms made since start-up.
    std::uint32_t phantomsMade = 0;

private:
    WaterContactListener* m_listener = nullptr; // the port's own reference
};

// The water phantom of the entity with the key (null when none).
waterphantoms_detail::WaterPhantom* FindWaterPhantom(WorldEntity* entity, std::uint32_t key);

// A new water phantom (one reference for the caller): a cube of the half size at the point,
// reporting to the listener (which it holds a reference on) every entity but owner.
platform::physkit::KitPhantom* CreateWaterPhantom(float halfSize, const Vec3& at, WaterContactListener* listener,
                                                  std::uint32_t key, std::uint64_t owner);
