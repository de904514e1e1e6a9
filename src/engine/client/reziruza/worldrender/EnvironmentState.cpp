#include "engine/client/reziruza/worldrender/EnvironmentState.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kEqual = 0.0002f;
constexpr float kPi = 3.1415927f;
constexpr float kFogFarLimit = 10000.0f;

float Lerp(float a, float b, float f)
{
    // This form returns a exactly at 0 and b exactly at 1. The fraction is not clamped here.
    return a * (1.0f - f) + b * f;
}

EnvColour Lerp(const EnvColour& a, const EnvColour& b, float f)
{
    return {Lerp(a[0], b[0], f), Lerp(a[1], b[1], f), Lerp(a[2], b[2], f), Lerp(a[3], b[3], f)};
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float f)
{
    return {Lerp(a.x, b.x, f), Lerp(a.y, b.y, f), Lerp(a.z, b.z, f)};
}

EnvColour ScaleRgb(const EnvColour& c, float s)
{
    return {c[0] * s, c[1] * s, c[2] * s, c[3]};
}

// Alpha counts too: it must be about 1, so a colour of four zeroes is not black by this test.
bool IsBlack(const EnvColour& c)
{
    return std::fabs(c[0]) < kEqual && std::fabs(c[1]) < kEqual && std::fabs(c[2]) < kEqual &&
           std::fabs(c[3] - 1.0f) < kEqual;
}

} // namespace

Vec3 NormaliseOrDown(const Vec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 1e-6f) return {0.0f, 0.0f, -1.0f};
    return {v.x / length, v.y / length, v.z / length};
}

EnvironmentState EnvironmentState::Zero()
{
    // The member defaults are not all zero (the direction points down, colours have alpha 1,
    // shading has its own values), so those are cleared explicitly.
    EnvironmentState state;
    state.lightDirection = {};
    state.lightColour = state.secondaryLightColour = state.skyTint = {};
    state.upperAmbient = state.lowerAmbient = state.fogColour = state.precipitationColour = {};
    state.shading = {};
    return state;
}

// This state must be neither from nor to: fields are overwritten while later lines still read both
// ends. Step meets this for from by passing its own snapshot.
DID EnvironmentState::Blend(const EnvironmentState& from, const EnvironmentState& to, float f)
{
    if (f < kEqual) {
        *this = from;
        return lightObject;
    }
    if (f > 1.0f - kEqual) {
        *this = to;
        return lightObject;
    }
    directLight = from.directLight || to.directLight;
    if (directLight) {
        // If only one side has direct light, a and b are both that side, so direction and
        // intensity hold still and only the colour fades against black. Fading out a light of
        // intensity 2 and red 1 gives, at 0.25, intensity 2 and red 0.75.
        const EnvironmentState& a = from.directLight ? from : to;
        const EnvironmentState& b = to.directLight ? to : from;
        // Opposite directions cancel out at 0.5; the fallback then supplies straight down.
        lightDirection = NormaliseOrDown(Lerp(a.lightDirection, b.lightDirection, f));
        lightIntensity = Lerp(a.lightIntensity, b.lightIntensity, f);
        lightColour =
            Lerp(from.directLight ? from.lightColour : kEnvBlack, to.directLight ? to.lightColour : kEnvBlack, f);
        secondaryLightColour = Lerp(from.directLight ? from.secondaryLightColour : kEnvBlack,
                                    to.directLight ? to.secondaryLightColour : kEnvBlack, f);
    } else {
        lightColour = secondaryLightColour = kEnvBlack;
        lightDirection = {0.0f, 0.0f, -1.0f};
        lightIntensity = 0.0f;
    }
    skyTint = Lerp(from.skyTint, to.skyTint, f);
    upperAmbient = Lerp(from.upperAmbient, to.upperAmbient, f);
    lowerAmbient = Lerp(from.lowerAmbient, to.lowerAmbient, f);
    fogOn = from.fogOn || to.fogOn;
    fogColour = Lerp(from.fogOn ? from.fogColour : to.fogColour, to.fogOn ? to.fogColour : from.fogColour, f);
    // A side without fog counts as fog from 999 to 1000, so fog recedes as it fades: far 200
    // blended halfway to no fog is 600. The colour comes from the foggy side throughout, so it
    // does not drift to an unused one.
    fogNear = Lerp(from.fogOn ? from.fogNear : 999.0f, to.fogOn ? to.fogNear : 999.0f, f);
    fogFar = Lerp(from.fogOn ? from.fogFar : 1000.0f, to.fogOn ? to.fogFar : 1000.0f, f);
    skyFogOn = from.skyFogOn || to.skyFogOn;
    skyFogAmount = Lerp(from.skyFogOn ? from.skyFogAmount : 0.0f, to.skyFogOn ? to.skyFogAmount : 0.0f, f);
    rain = Lerp(from.rain, to.rain, f);
    snow = Lerp(from.snow, to.snow, f);
    precipitationColour = Lerp(from.precipitationColour, to.precipitationColour, f);
    wind = Lerp(from.wind, to.wind, f);
    for (std::size_t i = 0; i < shading.size(); ++i)
        shading[i] = Lerp(from.shading[i], to.shading[i], f);
    // An object id cannot be mixed, so the first valid one is kept until the fraction reaches the
    // end and the whole target is copied.
    const EnvironmentState& owner = from.lightObject != InvalidDID ? from : to;
    lightObject = owner.lightObject;
    lightObjectWord = owner.lightObjectWord;
    return lightObject;
}

EnvironmentState BuildEnvironmentState(const SkyEnvironmentInput& sky, const EnvironmentOverrides& overrides,
                                       bool applyCellOverrides, bool distanceFog)
{
    EnvironmentState state = EnvironmentState::Zero();
    state.lightDirection = sky.lightDirection;
    state.lightColour = sky.lightColour;
    state.lightIntensity = sky.lightIntensity;
    state.lightObject = sky.lightObject;
    state.lightObjectWord = sky.lightObjectWord;
    state.shading = sky.shading;
    state.precipitationColour = sky.precipitationColour;
    state.rain = std::clamp(sky.rain, 0.0f, 1.0f);
    state.snow = std::clamp(sky.snow, 0.0f, 2.0f);
    state.wind = {sky.windX, sky.windY, 0.0f};
    // A weather kind replaces the sky's own amounts and stills the wind. The override's kind wins
    // over the sky's, and kinds other than 1 and 2 give neither rain nor snow.
    if (sky.weatherEnabled || overrides.weatherOverride) {
        const std::uint32_t kind = overrides.weatherOverride ? overrides.weatherKind : sky.weatherKind;
        state.rain = kind == 1 ? 1.0f : 0.0f;
        state.snow = kind == 2 ? 1.0f : 0.0f;
        state.wind = {};
    }
    state.skyTint = ScaleRgb(sky.tint, 0.85f);
    state.upperAmbient = ScaleRgb(sky.upperAmbient, sky.ambientScale);
    state.lowerAmbient = ScaleRgb(sky.lowerAmbient, sky.ambientScale);
    if (sky.fogMode == 1) {
        state.fogOn = distanceFog;
        state.fogColour = sky.fogColour;
        state.fogNear = sky.fogNear;
        // The cap applies to the sky's value only; a cell override set below may exceed it.
        state.fogFar = std::min(sky.fogFar, kFogFarLimit);
    }
    if (applyCellOverrides) {
        if (overrides.ambient) {
            state.upperAmbient = overrides.upperAmbient;
            state.lowerAmbient = overrides.lowerAmbient;
        }
        // An override can turn fog on or off, but not on while distance fog is disabled.
        if (overrides.fogEnable) state.fogOn = distanceFog && overrides.fogEnableValue;
        if (overrides.fogColour) state.fogColour = overrides.fogColourValue;
        if (overrides.fogNear) state.fogNear = overrides.fogNearValue;
        if (overrides.fogFar) state.fogFar = overrides.fogFarValue;
    }
    // Runs after the overrides so that they are bounded too, and settles far first because near
    // depends on it. Far 10 with near 500 becomes far 20 with near 0.
    state.fogFar = std::max(state.fogFar, 20.0f);
    state.fogNear = std::max(std::min(state.fogNear, state.fogFar - 20.0f), -10000.0f);
    if (state.fogOn && distanceFog) {
        state.skyFogOn = sky.skyFogAmount > 0.001f;
        state.skyFogAmount = sky.skyFogAmount;
    }
    // A valid light object rules out direct light, and so does a light that is black or has almost
    // no intensity. This flag is what starts a transition in Step.
    state.directLight = state.lightObject == InvalidDID;
    if (IsBlack(state.lightColour) || state.lightIntensity < kEqual) state.directLight = false;
    state.secondaryLightColour = sky.secondaryLightColour;
    return state;
}

void EnvironmentTransition::Step(EnvironmentState& current, const EnvironmentState& target, bool force, double now)
{
    if (target.directLight != m_lastDirect && !force) {
        if (!m_running) {
            m_running = true;
            m_duration = kDuration;
        } else {
            // A change back during a transition takes only as long as has already passed: reversed
            // after 2 s, it returns in 2 s. The lower bound keeps the division below away from
            // zero.
            m_duration = std::clamp(now - m_start, 0.0002, m_duration);
        }
        m_start = now;
        // Starting from the state now shown, even halfway through a blend, avoids a jump.
        m_source = current;
    }
    if (force) m_running = false;
    // Recorded on forced steps as well, so the next ordinary step does not see the forced change
    // as new and start easing.
    m_lastDirect = target.directLight;
    // Changes that keep the same kind of lighting are not eased; the target is taken as it is.
    if (!m_running) {
        current = target;
        return;
    }
    const double t = std::max(0.0, (now - m_start) / m_duration);
    if (t >= 1.0) {
        m_running = false;
        current = target;
        return;
    }
    // A sine curve that starts and ends slowly: t of 0, 0.25, 0.5 and 1 gives about 0, 0.15, 0.5
    // and 1. The target is this call's, so the blend follows a sky that keeps changing.
    const float s = 0.5f + 0.5f * std::sin((static_cast<float>(t) - 0.5f) * kPi);
    current.Blend(m_source, target, s);
}
