// CameraShake: a timed effect that adds a waveform-driven displacement to every camera view.
// Its weight rises over the attack, holds through the sustain and falls over the release; it
// expires after all three. CameraEffects is the one process-wide list the camera set applies
// every step (script nodes add and remove shakes).
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/gametime/Waveform.h"

class CameraEffect {
public:
    virtual ~CameraEffect() = default;
    void AddRef() { ++m_refs; }
    void Release()
    {
        if (--m_refs == 0) delete this;
    }
    virtual void Apply(double now, Vec3& displacement, const Quaternion& orientation) = 0;
    virtual bool IsExpired(double now) = 0;

private:
    std::int32_t m_refs = 1;
};

class CameraShake final : public CameraEffect {
public:
    // Starts at the camera clock's now.
    CameraShake(double attack, double sustain, double release, float amplitude);
    void Apply(double now, Vec3& displacement, const Quaternion& orientation) override;
    bool IsExpired(double now) override;
    // The weight at t seconds after the start (may lie outside [0, 1] before or after).
    double WeightAt(double t) const;

    double startTime = 0.0;
    double attack = 0.0;
    double sustain = 0.0;
    double release = 0.0;
    Waveform x, y, z;
    float amplitude = 1.0f;
};

namespace CameraEffects {
// Adds a reference.
void Add(CameraEffect* effect);
// Moves the last effect into the gap and releases the removed one; false when not listed.
bool Remove(CameraEffect* effect);
void RemoveExpired(double now);
void ApplyAll(double now, Vec3& displacement, const Quaternion& orientation);
void Clear();
std::size_t Count();
} // namespace CameraEffects
