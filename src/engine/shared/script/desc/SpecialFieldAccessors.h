// The few field accessors of the particle descriptions that check or convert their value;
// every other accessor is a plain load or store. The particle description classes bind them
// to their members (a time step, a birth rate, durations); the rules live here so that the
// named field and the property-bound field of one member agree.
#pragma once

namespace special_accessors {

// "TimeStep": refuses a value below 0 or of at most 0.0002 (member unchanged).
bool SetTimeStep(float& member, float value);
// The field bound to the time step as a rate: 1 / member, 0 for a member of 0.
float GetTimeStepRate(float member);
// Refuses 0; otherwise the member becomes 1 / value.
bool SetTimeStepRate(float& member, float value);
// "FastForward", "PhysicsDuration": refuse a negative value.
bool SetNonNegative(float& member, float value);
// The field bound to the birth rate as its reciprocal: 1 / member (0 for 0) both ways; the
// store always succeeds.
float GetBirthRateReciprocal(float member);
bool SetBirthRateReciprocal(float& member, float value);

} // namespace special_accessors
