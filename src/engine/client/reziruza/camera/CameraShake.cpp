/*
 * Keeps one list of reference-counted camera effects and works out the displacement a shake adds.
 * Adding takes a reference, and each removal goes through one helper that drops it. An expired
 * shake stays listed, adding nothing, until the expiry pass.
 */
#include "engine/client/reziruza/camera/CameraShake.h"

#include "engine/client/reziruza/camera/CameraTypes.h"

namespace {

std::vector<CameraEffect*>& EffectList()
{
    static std::vector<CameraEffect*> effects;
    return effects;
}

void RemoveAt(std::size_t i)
{
    auto& effects = EffectList();
    CameraEffect* removed = effects[i];
    effects[i] = effects.back();
    effects.pop_back();
    // Comes last because it may delete the effect, which by now is out of the list.
    removed->Release();
}

} // namespace

CameraShake::CameraShake(double attackTime, double sustainTime, double releaseTime, float amplitudeScale)
    : startTime(CameraNow()), attack(attackTime), sustain(sustainTime), release(releaseTime), amplitude(amplitudeScale)
{
}

double CameraShake::WeightAt(double t) const
{
    if (t < attack) return t / attack;
    // With attack 1, sustain 2 and release 4, t = 5 gives 1 - 2 / 4 = 0.5.
    if (t > attack + sustain) return 1.0 - (t - attack - sustain) / release;
    return 1.0;
}

void CameraShake::Apply(double now, Vec3& displacement, const Quaternion& orientation)
{
    const double t = now - startTime;
    const double w = WeightAt(t);
    // Negated so that a NaN weight is rejected too, along with times outside the shake.
    if (!(w >= 0.0 && w <= 1.0)) return;
    const Vec3 local{x.Evaluate(0.0f, t), y.Evaluate(0.0f, t), z.Evaluate(0.0f, t)};
    displacement = displacement + orientation.Rotate(local) * (amplitude * static_cast<float>(w));
}

bool CameraShake::IsExpired(double now)
{
    return now > startTime + attack + sustain + release;
}

namespace CameraEffects {

void Add(CameraEffect* effect)
{
    if (effect == nullptr) return;
    effect->AddRef();
    // Duplicates are kept: an effect added twice is applied twice and takes two removals.
    EffectList().push_back(effect);
}

bool Remove(CameraEffect* effect)
{
    auto& effects = EffectList();
    for (std::size_t i = 0; i < effects.size(); ++i)
        if (effects[i] == effect) {
            RemoveAt(i);
            return true;
        }
    return false;
}

void RemoveExpired(double now)
{
    auto& effects = EffectList();
    // The effect moved into a gap is examined next.
    for (std::size_t i = 0; i < effects.size();)
        if (effects[i]->IsExpired(now))
            RemoveAt(i);
        else
            ++i;
}

void ApplyAll(double now, Vec3& displacement, const Quaternion& orientation)
{
    // An Apply must not add or remove effects, as that would invalidate this loop's iterators.
    for (CameraEffect* effect : EffectList())
        effect->Apply(now, displacement, orientation);
}

void Clear()
{
    auto& effects = EffectList();
    while (!effects.empty())
        RemoveAt(effects.size() - 1);
}

std::size_t Count()
{
    return EffectList().size();
}

} // namespace CameraEffects
