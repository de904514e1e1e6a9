// How a companion moves after its owner every frame. Hold-point motion keeps a hold location
// of the companion's model at a set distance from one of the owner's; trail motion walks the
// companion along the owner's recent positions, to the point it can reach in a straight line
// that best keeps the follow distance, choosing a gait from its speed. The placement helpers
// put a companion somewhere directly (behind and facing the point) or smoothly, deriving its
// animation blend and motion state from the move.
//
// Everything of the world goes through CompanionMotionWorld. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/property/PropertyType.h"
#include "game/client/state/companions/CompanionManager.h"

struct CompanionGait {
    float minimumSpeed = -1.0f; // -1: no minimum given, never chosen
    std::uint32_t gait = 0;
};

class CompanionMotionWorld {
public:
    virtual ~CompanionMotionWorld() = default;

    virtual bool GetPosition(InstanceID entity, Position& out) = 0;
    // The world frame of the model's hold location with the entity at `at` (same cell); false
    // when the model has no such location.
    virtual bool HoldLocationAt(InstanceID entity, std::uint32_t location, const Position& at, Position& out) = 0;
    // The hold location's transform in the model's own frame.
    virtual bool HoldTransform(InstanceID entity, std::uint32_t location, Frame& out) = 0;
    virtual std::uint32_t ReadUInt(InstanceID entity, PropertyID id, std::uint32_t fallback) = 0;
    virtual float ReadFloat(InstanceID entity, PropertyID id, float fallback) = 0;
    // Values of the settings record.
    virtual float SettingsFloat(std::uint32_t settings, PropertyID id, float fallback) = 0;
    // The gait list 0x10006052; empty when absent.
    virtual std::vector<CompanionGait> Gaits(std::uint32_t settings) = 0;
    virtual Vec3 Velocity(InstanceID entity) = 0;
    virtual float Radius(InstanceID entity) = 0;
    virtual float Height(InstanceID entity) = 0;
    // Nothing blocks a sweep from `from` to `to` raised by `lift`.
    virtual bool SweepClear(InstanceID companion, const Position& from, const Position& to, float lift) = 0;
    virtual bool GroundPlane(const Position& at, Plane& out) = 0;
    // Puts the position on the ground within the range; false when none is found.
    virtual bool PlaceOnGround(Position& position, float range) = 0;
    // The physics component's two support flags; false without a component.
    virtual bool SupportFlags(InstanceID entity, bool& first, bool& second) = 0;
    virtual void SetBool(InstanceID entity, PropertyID id, bool value) = 0;
    virtual void SetUInt(InstanceID entity, PropertyID id, std::uint32_t value) = 0;
    virtual void BlendFloat(InstanceID entity, PropertyID id, float value, float seconds) = 0;
    // The entity position setter (placement flags set and cleared) followed by the entity frame.
    virtual void SetPosition(InstanceID entity, const Position& position, std::uint32_t setFlags,
                             std::uint32_t clearFlags, float argument) = 0;
    virtual void SetPreviousPosition(InstanceID entity, const Position& position) = 0;
};

inline constexpr PropertyID kCompanionMotionState = 513;
inline constexpr PropertyID kCompanionAirborne = 468;
inline constexpr PropertyID kCompanionWalking = 1672;
inline constexpr PropertyID kCompanionGait = 0x1000604F;
inline constexpr float kCompanionBlendSeconds = 0.2f;

// The motion state (property 513) of the bool 468 and the two support flags.
std::int32_t CompanionMotionStateFor(bool flag468, bool first, bool second);
void SetCompanionMotionState(CompanionMotionWorld& world, InstanceID companion);
void SetCompanionMotionBlend(CompanionMotionWorld& world, InstanceID companion, const Position& from,
                             const Position& to);
// Direct placement: behind the target (1.5 along its back), facing it.
void PlaceCompanionDirect(CompanionMotionWorld& world, InstanceID companion, const Position& target);
// Smoothed placement: a drop taller than the companion moves it without the blend.
void ApplyCompanionPositionSmoothed(CompanionMotionWorld& world, InstanceID companion, const Position& target);
// The gait of the first entry with a given minimum not above the speed; 0 when none.
std::uint32_t ChooseCompanionGait(const std::vector<CompanionGait>& gaits, float speed);

class HoldPointMotion final : public CompanionMotion {
public:
    static constexpr PropertyID kOwnerLocation = 0x1000547B;
    static constexpr PropertyID kCompanionLocation = 0x1000547A;
    static constexpr PropertyID kDistance = 0x100054BC;

    HoldPointMotion(CompanionMotionWorld& world, InstanceID companion);
    bool ComputePosition(float elapsed, CompanionRecord& record, InstanceID companion, Position& target) override;
    void PlaceDirect(CompanionRecord& record, InstanceID companion, const Position& target) override;

    std::uint32_t ownerLocation = 0;
    std::uint32_t companionLocation = 0;
    float distance = 0.0f;

private:
    CompanionMotionWorld& m_world;
};

class TrailFollowMotion final : public CompanionMotion {
public:
    static constexpr PropertyID kDefaultSpeed = 0x100054C1;
    static constexpr PropertyID kFollowDistance = 0x100054BC;
    static constexpr float kFallbackSpeed = 5.0f;

    // `placer` is the manager's direct placement (queued while the world is held).
    TrailFollowMotion(CompanionMotionWorld& world, std::uint32_t settings, CompanionManager* placer);
    bool ComputePosition(float elapsed, CompanionRecord& record, InstanceID companion, Position& target) override;
    void PlaceDirect(CompanionRecord& record, InstanceID companion, const Position& target) override;
    bool Step(CompanionRecord& record, InstanceID companion, Position& target, float follow, float speed,
              float elapsed);

    float defaultSpeed = kFallbackSpeed;
    float followDistance = 0.0f;

private:
    CompanionMotionWorld& m_world;
    std::uint32_t m_settings;
    CompanionManager* m_placer;
};

// The strategy of motion mode 1 or 2; null for any other mode.
std::unique_ptr<CompanionMotion> MakeCompanionMotion(std::uint32_t mode, std::uint32_t settings, InstanceID companion,
                                                     CompanionMotionWorld& world, CompanionManager* placer);
