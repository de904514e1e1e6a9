// The rate computations that turn movement input into local velocities and animation values.
//
// A MovementRates is made on demand from the controller's movement parameters and the entity's
// properties; it is never kept. The entity-side reads (the maximum forward speed setting, the
// forward type factor, the movement style, the current forward velocity) arrive in the record
// and in MovementRateInputs, so the computations themselves are plain arithmetic. Velocities
// are local: x to the side, y forward, z up. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "core/math/Vec3.h"

// The controller's own movement parameters (before the entity's properties act on them).
struct MovementParameters {
    float leftSpeed = 0.0f;
    float rightSpeed = 0.0f;
    float forwardSpeed = 0.0f;
    float backwardSpeed = 0.0f;
    float sideAcceleration = 0.0f;
    float forwardAcceleration = 0.0f;
    float thirdRate = 0.0f;
};

// The entity's property values the rates read; an empty optional is an absent property.
struct MovementRateProperties {
    std::optional<float> forwardSpeed;        // 0x1000496B
    std::optional<float> speedFactor;         // 577, 1 when absent
    std::optional<float> accelerationFactor;  // 360, 1 when absent
    std::optional<float> forwardAcceleration; // 0x1000496A
    std::optional<float> turnSpeed;           // 0x1000496C, 150 when absent
    std::optional<float> extraRate;           // 0x10004970, 2 when absent
};

struct MovementRates {
    float leftSpeed = 0.0f;
    float rightSpeed = 0.0f;
    float forwardSpeed = 0.0f;
    float backwardSpeed = 0.0f;
    float sideAcceleration = 0.0f;
    float forwardAcceleration = 0.0f;
    float thirdRate = 0.0f;
    float turnSpeed = 150.0f;
    float extraRate = 2.0f;

    // The game values the limits read: game setting 131 (the maximum forward speed) and the
    // forward speed multiplier (type factor 7).
    float maxForwardSetting = 0.0f;
    float forwardTypeFactor = 1.0f;
    // The type factor of the entity's enumeration 0x10004F94 when it reads; it lifts the
    // forward limit off the game setting.
    std::optional<float> overrideTypeFactor;

    static MovementRates Make(const MovementParameters& parameters, const MovementRateProperties& properties);

    // min(setting 131, type factor 7 × forward speed): the forward speed input asks for.
    float ForwardTarget() const noexcept;
    // The forward bound of the velocity limit: the override's factor × forward speed when the
    // enumeration reads, else ForwardTarget().
    float ForwardLimit() const noexcept;
};

// What ComputeDesiredVelocity reads of the entity besides the rates.
struct MovementRateInputs {
    bool hasEntity = true;
    std::uint32_t movementStyle = 2;    // enumeration 0x10004120, 2 when absent
    bool holdForward = false;           // bool 0x10004980
    std::optional<float> motionForward; // the motion component's forward velocity; empty without one
};

inline constexpr float kMovementRateEpsilon = 0.0002f;
inline constexpr std::uint32_t kSideMovingStyle = 2;

// The local velocity a movement record's direction index asks for.
Vec3 ComputeDesiredVelocity(const MovementRates& rates, std::uint32_t directionIndex, const MovementRateInputs& inputs);

// Moves current towards desired by at most acceleration × elapsed per axis, clamps current and
// the midpoint (current + change / 2) to the speed bounds, and sets z to 0. Always false.
bool LimitVelocityChange(float elapsed, const MovementRates& rates, const Vec3& desired, Vec3& current, Vec3& midpoint);

// The animation values and velocity that ApplyLocalVelocity hands to the entity.
struct LocalVelocityResult {
    float sideAnimation = 0.0f;    // 1136
    float forwardAnimation = 0.0f; // 669
    Vec3 velocity;                 // input + extra, still in the entity's local frame
};
LocalVelocityResult ComputeLocalVelocity(const MovementRates& rates, const Vec3& input, const Vec3& extra, bool stop);
