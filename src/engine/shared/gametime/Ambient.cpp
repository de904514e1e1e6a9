/*
 * Keeps the ambient vector and waveform as function-local statics, built on first use, and ties
 * them together: setting the vector also rescales the waveform from the vector's current length.
 * The waveform's range therefore follows the easing vector only through repeated SetAmbientVector
 * calls.
 */
#include "engine/shared/gametime/Ambient.h"

#include <cmath>

#include "core/time/Clock.h"
#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/gametime/Waveform.h"

namespace ambient_detail {

constexpr float kAmbientHalfLife = 0.3f;

Waveform MakeStartWaveform()
{
    Waveform w;
    w.Set(Waveform::Perlin, 0.5f, 0.5f, 0.0f, 0.25f);
    return w;
}

DampedVector3& Vector()
{
    static DampedVector3 vector;
    return vector;
}

Waveform& Wave()
{
    static Waveform wave = MakeStartWaveform();
    return wave;
}

double TimerNow()
{
    return FrameTimerSeconds.load(std::memory_order_relaxed);
}

} // namespace ambient_detail

DampedVector3& GetAmbientVector()
{
    return ambient_detail::Vector();
}

Waveform& GetAmbientWaveform()
{
    return ambient_detail::Wave();
}

void ResetAmbientForTesting()
{
    ambient_detail::Vector() = DampedVector3();
    ambient_detail::Wave() = ambient_detail::MakeStartWaveform();
}

float GetAmbientMagnitude()
{
    return ambient_detail::Vector().ValueAt(ambient_detail::TimerNow()).Length();
}

void SetAmbientVector(const Vec3& vector)
{
    DampedVector3& damped = ambient_detail::Vector();
    const double now = ambient_detail::TimerNow();
    // The first setting starts from zero, so the vector fades in instead of jumping to its target.
    if (!damped.IsStarted()) {
        damped.halfLife = ambient_detail::kAmbientHalfLife;
        damped.SetImmediate(Vec3(0.0f, 0.0f, 0.0f), now);
    }
    damped.SetTarget(vector, now);
    // This is the eased length at this moment, not that of the new target; right after a first
    // setting it is near 0.
    const float s = GetAmbientMagnitude();
    Waveform& wave = ambient_detail::Wave();
    // For s = 12 the base is 5 and the amplitude 7: the wave runs from -2 to 12.
    wave.base = 5.0f * s / 12.0f;
    wave.amplitude = 7.0f * s / 12.0f;
}

float SampleAmbientWaveform(float timeOffset, float peak)
{
    Waveform& wave = ambient_detail::Wave();
    float value = wave.ValueAt(static_cast<double>(timeOffset) + ambient_detail::TimerNow());
    float maximum = 0.0f;
    if (peak == 0.0f && wave.GetMaxValue(maximum) && maximum > 0.0f) value *= peak / maximum;
    return value;
}
