/*
 * Checks or converts single floats on their way into and out of a member supplied by the caller,
 * keeping no state; a refused value leaves the member untouched.
 */
#include "engine/shared/script/desc/SpecialFieldAccessors.h"

namespace special_accessors {

namespace {
constexpr float kSmallest = 0.0002f;
} // namespace

bool SetTimeStep(float& member, float value)
{
    if (value < 0.0f || value <= kSmallest) return false;
    member = value;
    return true;
}

float GetTimeStepRate(float member)
{
    return member == 0.0f ? 0.0f : 1.0f / member;
}

bool SetTimeStepRate(float& member, float value)
{
    if (value == 0.0f) return false;
    member = 1.0f / value;
    return true;
}

bool SetNonNegative(float& member, float value)
{
    if (value < 0.0f) return false;
    member = value;
    return true;
}

float GetBirthRateReciprocal(float member)
{
    return member == 0.0f ? 0.0f : 1.0f / member;
}

bool SetBirthRateReciprocal(float& member, float value)
{
    // Zero maps to zero in both directions, which avoids a division by zero; 4 is stored as 0.25
    // and reads back as 4.
    member = value == 0.0f ? 0.0f : 1.0f / value;
    return true;
}

} // namespace special_accessors
