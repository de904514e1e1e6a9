// The companion manager's world over the entity system: companions are real client-side
// entities, owners are watched through their listener component, their physics attachments
// and their removal notice, and the motion strategies read and place entities through their
// physics, model and property services.
//
// EntityCompanionMotionWorld answers CompanionMotionWorld from the entities: positions and
// velocity from the physics component, hold locations from the model's skeleton, properties
// through EntityProperties, the settings record through a DBPropertiesRef, sweeps through the
// physics query service, the water surface from the volume monitors, the ground through the
// physics ground snapper, and placements through the entity position setter.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/client/state/companions/CompanionMotion.h"

class EntityCompanionMotionWorld final : public CompanionMotionWorld {
public:
    // The collision type mask of the trail sweeps: terrain, ceilings and cell objects.
    static constexpr std::uint32_t kSweepTypeMask = 0x10003;
    static constexpr PropertyID kGaitList = 0x10006052;
    static constexpr PropertyID kGaitMinimumSpeed = 0x10006057;
    static constexpr PropertyID kGaitValue = 0x10006056;
    // The placement mode of companion moves (a client-side entity placed by the client).
    static constexpr std::uint32_t kPlacementMode = 1;

    bool GetPosition(InstanceID entity, Position& out) override;
    bool HoldLocationAt(InstanceID entity, std::uint32_t location, const Position& at, Position& out) override;
    bool HoldTransform(InstanceID entity, std::uint32_t location, Frame& out) override;
    std::uint32_t ReadUInt(InstanceID entity, PropertyID id, std::uint32_t fallback) override;
    float ReadFloat(InstanceID entity, PropertyID id, float fallback) override;
    float SettingsFloat(std::uint32_t settings, PropertyID id, float fallback) override;
    std::vector<CompanionGait> Gaits(std::uint32_t settings) override;
    Vec3 Velocity(InstanceID entity) override;
    float Radius(InstanceID entity) override;
    float Height(InstanceID entity) override;
    bool SweepClear(InstanceID companion, const Position& from, const Position& to, float lift) override;
    bool GroundPlane(const Position& at, Plane& out) override;
    bool PlaceOnGround(Position& position, float range) override;
    bool SupportFlags(InstanceID entity, bool& first, bool& second) override;
    void SetBool(InstanceID entity, PropertyID id, bool value) override;
    void SetUInt(InstanceID entity, PropertyID id, std::uint32_t value) override;
    void BlendFloat(InstanceID entity, PropertyID id, float value, float seconds) override;
    void SetPosition(InstanceID entity, const Position& position, std::uint32_t setFlags, std::uint32_t clearFlags,
                     float argument) override;
    void SetPreviousPosition(InstanceID entity, const Position& position) override;
};

// The worlds the program's companion manager uses.
CompanionWorld& GetEntityCompanionWorld();
EntityCompanionMotionWorld& GetEntityCompanionMotionWorld();

// Whether the game menu holds the world (its panel installs the test). The game menu panel
// is not part of this client yet, so without a test the world is never held.
using CompanionWorldHoldTest = bool (*)();
void SetCompanionWorldHoldTest(CompanionWorldHoldTest test) noexcept;
// Whether a source other than the built-in one is installed (for the port registry).
bool HasCompanionWorldHoldTest() noexcept;

// What the entity side did since start-up (the program prints it at shutdown).
struct CompanionEntityCounts {
    std::uint64_t created = 0;       // companion entities made
    std::uint64_t placedDirect = 0;  // direct placements
    std::uint64_t moved = 0;         // smoothed moves
    std::uint64_t ownerSamples = 0;  // trail samples taken of owners
    std::uint64_t ownersWatched = 0; // owners given listeners
};
CompanionEntityCounts GetCompanionEntityCounts() noexcept;

// One trail sample of an entity: its motion state (513) and position; unless the state is 2
// or 5 the position is put on the ground within 50 (state 5 after 4 or 6, else 1), and stays
// as it was when no ground is found. False without a position.
bool SampleCompanionOwner(CompanionMotionWorld& world, InstanceID owner, TrailPoint& out);
