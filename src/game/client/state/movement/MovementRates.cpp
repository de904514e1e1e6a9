/*
 * Turns a quantised direction index into a wanted local velocity, moves the current velocity
 * towards it within acceleration and speed bounds, and derives the animation ratios from the
 * result. Make combines parameters and properties but leaves maxForwardSetting, forwardTypeFactor
 * and overrideTypeFactor at their defaults, so these must be filled in before ForwardTarget or
 * ForwardLimit is used. With the default setting of 0, ForwardTarget never exceeds 0.
 */
#include "game/client/state/movement/MovementRates.h"

#include <algorithm>
#include <cmath>

#include "game/client/state/movement/MovementDirections.h"

MovementRates MovementRates::Make(const MovementParameters& parameters, const MovementRateProperties& properties)
{
    const float speedFactor = properties.speedFactor.value_or(1.0f);
    const float accelerationFactor = properties.accelerationFactor.value_or(1.0f);
    MovementRates rates;
    rates.leftSpeed = parameters.leftSpeed;
    rates.rightSpeed = parameters.rightSpeed;
    // The property replaces the parameter before the factor acts: property 4 with factor 1.5 gives
    // 6. The side speeds above take no factor.
    rates.forwardSpeed = properties.forwardSpeed.value_or(parameters.forwardSpeed) * speedFactor;
    rates.backwardSpeed = parameters.backwardSpeed * speedFactor;
    rates.sideAcceleration = parameters.sideAcceleration * accelerationFactor;
    rates.forwardAcceleration =
        properties.forwardAcceleration.value_or(parameters.forwardAcceleration) * accelerationFactor;
    rates.thirdRate = parameters.thirdRate * accelerationFactor;
    rates.turnSpeed = std::max(0.0f, properties.turnSpeed.value_or(150.0f));
    rates.extraRate = properties.extraRate.value_or(2.0f);
    return rates;
}

float MovementRates::ForwardTarget() const noexcept
{
    // Setting 5, type factor 1.5 and forward speed 4 give min(5, 6) = 5.
    return std::min(maxForwardSetting, forwardTypeFactor * forwardSpeed);
}

float MovementRates::ForwardLimit() const noexcept
{
    return overrideTypeFactor ? *overrideTypeFactor * forwardSpeed : ForwardTarget();
}

Vec3 ComputeDesiredVelocity(const MovementRates& rates, std::uint32_t directionIndex, const MovementRateInputs& inputs)
{
    // This check also guarantees that motionForward holds a value where it is dereferenced below.
    if (!inputs.hasEntity || !inputs.motionForward) return {};
    const MovementDirection direction = GetMovementDirection(directionIndex);
    Vec3 velocity;
    if (inputs.movementStyle == kSideMovingStyle)
        velocity.x = direction.side * (direction.side > 0.0f ? rates.rightSpeed : rates.leftSpeed);
    if (std::fabs(direction.forward) <= kMovementRateEpsilon) {
        if (inputs.holdForward)
            velocity.y = 0.0f;
        else if (inputs.movementStyle >= 4)
            velocity.y = *inputs.motionForward;
    } else if (direction.forward > 0.0f) {
        // Any forward component asks for the full target, so 0.13 gives the same speed as 1.
        // Backward scales instead: -0.5 with backwardSpeed 2 gives -1.
        velocity.y = rates.ForwardTarget();
    } else {
        velocity.y = direction.forward * rates.backwardSpeed;
    }
    return velocity;
}

namespace {

float Clamp(float value, float low, float high)
{
    // Bounds that cross (a negative speed parameter) keep the lower one.
    return std::max(low, std::min(value, high));
}

float StepTowards(float current, float desired, float maxStep)
{
    // Returns the change, not the new value: from 1 towards 5 with maxStep 0.5 it is 0.5.
    return Clamp(desired - current, -maxStep, maxStep);
}

} // namespace

bool LimitVelocityChange(float elapsed, const MovementRates& rates, const Vec3& desired, Vec3& current, Vec3& midpoint)
{
    const float changeX = StepTowards(current.x, desired.x, rates.sideAcceleration * elapsed);
    const float changeY = StepTowards(current.y, desired.y, rates.forwardAcceleration * elapsed);
    const float forwardLimit = rates.ForwardLimit();
    // The midpoint needs the old velocity, so it is computed before current is overwritten: 2 with
    // a change of 1 gives midpoint 2.5, then current 3.
    midpoint.x = Clamp(current.x + changeX * 0.5f, -rates.leftSpeed, rates.rightSpeed);
    midpoint.y = Clamp(current.y + changeY * 0.5f, -rates.backwardSpeed, forwardLimit);
    midpoint.z = 0.0f;
    current.x = Clamp(current.x + changeX, -rates.leftSpeed, rates.rightSpeed);
    current.y = Clamp(current.y + changeY, -rates.backwardSpeed, forwardLimit);
    current.z = 0.0f;
    return false;
}

namespace {

float AnimationValue(float value, float divisor)
{
    return std::fabs(divisor) <= kMovementRateEpsilon ? 0.0f : value / divisor;
}

} // namespace

LocalVelocityResult ComputeLocalVelocity(const MovementRates& rates, const Vec3& input, const Vec3& extra, bool stop)
{
    LocalVelocityResult result;
    result.velocity = input + extra;
    if (stop) return result;
    result.sideAnimation = AnimationValue(input.x, input.x > 0.0f ? rates.rightSpeed : rates.leftSpeed);
    // Only input counts here, not extra. The divisor is ForwardTarget, so under an override that
    // lifts the limit the value can pass 1.
    result.forwardAnimation = AnimationValue(input.y, input.y > 0.0f ? rates.ForwardTarget() : rates.backwardSpeed);
    return result;
}
