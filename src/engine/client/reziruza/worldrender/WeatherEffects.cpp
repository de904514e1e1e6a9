/*
 * Turns rain, snow and lightning strengths into sounds, emitter placements, single particles and a
 * brighter environment. UpdateLightning queues a clap time with each new flash and plays the clap
 * once that time has come, while the flash fades by the time between calls. UpdateRainSound and
 * StopRainSound share the loop handle and the strength last applied to it. The camera and body
 * updates keep no state of their own between calls and pass over emitters that are null.
 */
#include "engine/client/reziruza/worldrender/WeatherEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/shared/random/Random.h"

namespace {

constexpr float kWeatherEqual = 0.0002f;

// A whole number from lo to hi inclusive.
int RandomInteger(int lo, int hi)
{
    // The draw is scaled by the number of values: for 0 to 3, a draw of 0.8 gives 3.2 and so 3. A
    // draw of exactly 1 would give 4, which the min brings back to 3.
    const int n = lo + static_cast<int>(std::floor(RandomUniform() * static_cast<float>(hi - lo + 1)));
    return std::min(n, hi);
}

// Moves each colour channel by the fraction b towards its scaled value, capped at 1, and the
// fourth channel towards 1. With c 0.5, scale 0.9 and b 0.6 the target is 0.45 and the result
// 0.47, so a scale under 1 darkens.
EnvColour Brightened(const EnvColour& c, const std::array<float, 3>& scale, float b)
{
    EnvColour out;
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = c[i] + (std::clamp(c[i] * scale[i], 0.0f, 1.0f) - c[i]) * b;
    out[3] = c[3] + (1.0f - c[3]) * b;
    return out;
}

} // namespace

bool ThunderQueue::Push(double time)
{
    // The read and write positions are equal both when the ring is empty and when it is full; the
    // count tells the two apart.
    if (m_count == kSize) return false;
    m_times[m_write] = time;
    m_write = (m_write + 1) % kSize;
    ++m_count;
    return true;
}

bool ThunderQueue::Pop()
{
    if (m_count == 0) return false;
    m_times[m_read] = 0.0;
    m_read = (m_read + 1) % kSize;
    --m_count;
    return true;
}

void WeatherEffects::UpdateRainSound(WeatherSounds* sounds, float rain, bool landscapeVisible, double now)
{
    float x = landscapeVisible ? std::clamp(rain, 0.0f, 1.0f) : 0.0f;
    if (sounds == nullptr || !sounds->HasSoundManager()) return;
    if (x > 0.6f && now > m_nextDistantThunder) {
        const DID sound = distantThunder[static_cast<std::size_t>(RandomInteger(0, 3))];
        if (sound != InvalidDID) sounds->PlayOnce(sound, RandomFloatInRange(0.5f, 0.75f));
        m_nextDistantThunder = now + RandomFloatInRange(10.0f, 20.0f);
    }
    // m_loopIntensity is the strength last applied, not last seen, so slow changes add up: after
    // 0.50, 0.505 is ignored and 0.52 is applied.
    if (std::fabs(x - m_loopIntensity) <= 0.01f || rainLoop == InvalidDID) return;
    if (m_loop != 0) {
        if (std::fabs(x) <= kWeatherEqual) {
            sounds->Stop(m_loop);
            m_loop = 0;
        } else {
            sounds->SetVolume(m_loop, 0.5f + 0.5f * x);
        }
    } else if (std::fabs(x) > kWeatherEqual) {
        m_loop = sounds->StartLoop(rainLoop, 0.5f + 0.5f * x);
    }
    m_loopIntensity = x;
}

void WeatherEffects::StopRainSound(WeatherSounds* sounds)
{
    if (m_loop != 0 && sounds != nullptr) sounds->Stop(m_loop);
    m_loop = 0;
    // No clamped strength lies within 0.01 of -1, so the next UpdateRainSound with rain starts the
    // loop again, even at the old strength.
    m_loopIntensity = -1.0f;
}

void WeatherEffects::UpdateLightning(WeatherSounds* sounds, float x, bool indoors, double now,
                                     EnvironmentState& environment)
{
    if (std::fabs(x) <= kWeatherEqual || indoors) {
        m_flash = 0.0f;
        // Keeping the time current here stops the pause from counting as fade time later. Queued
        // claps stay in the ring.
        m_previousCall = now;
        return;
    }
    if (now > m_nextFlash) {
        // Stronger lightning brings the clap sooner: x 0.5 waits 4 to 5, x 1 at most 1. With ten
        // already waiting, Push refuses and this flash gets no clap.
        m_thunder.Push(now + (8.0 - 8.0 * x) + RandomFloatInRange(0.0f, 1.0f));
        m_nextFlash = now + RandomFloatInRange(25.0f - 24.8f * x, 35.0f - 27.0f * x);
        m_flash = RandomFloatInRange(0.6f, 1.0f);
    } else if (m_previousCall >= 0.0) {
        // Fades towards -0.1 and not 0, so the flash ends in finite time: 0.8 after a step of 0.1
        // is 0.71.
        m_flash -= (m_flash + 0.1f) * static_cast<float>(now - m_previousCall);
        if (m_flash < 0.01f) m_flash = 0.0f;
    }
    if (m_flash > 0.0f) {
        const float b = m_flash;
        environment.lightIntensity += 1.5f * b;
        environment.upperAmbient =
            Brightened(environment.upperAmbient, {0.9f * 1.85f, 0.85f * 1.85f, 1.15f * 1.85f}, b);
        environment.lightColour = Brightened(environment.lightColour, {0.9f, 0.85f, 1.15f}, b);
    }
    if (!m_thunder.Empty() && now >= m_thunder.Oldest()) {
        int pick = RandomInteger(0, 5);
        if (pick == m_lastClap) pick = (pick + 1) % 6;
        m_lastClap = pick;
        const DID sound = claps[static_cast<std::size_t>(pick)];
        if (sound != InvalidDID && sounds != nullptr && sounds->HasSoundManager())
            sounds->PlayOnce(sound, RandomFloatInRange(std::max(0.6f, x), std::min(1.0f, x)));
        // The entry goes even when nothing could be played; otherwise it would block the claps
        // queued behind it.
        m_thunder.Pop();
    }
    m_previousCall = now;
}

namespace {

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Along(const Vec3& a, const Vec3& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Position Offset(const Position& base, const Vec3& offset)
{
    Position out = base;
    out.frame.origin =
        Vec3(base.frame.origin.x + offset.x, base.frame.origin.y + offset.y, base.frame.origin.z + offset.z);
    return out;
}

void PlaceAt(WeatherEmitter* emitter, const Position& at)
{
    if (emitter != nullptr) emitter->Place(at);
}

} // namespace

void WeatherEffects::UpdateCameraWeather(const Position& camera, const Vec3& forward, bool cameraInOpen,
                                         bool underwater, float rain, float snow, const Vec3& rainFall,
                                         const Vec3& snowFall, const Position& reference)
{
    WeatherEmitter* heavyEmitter = nullptr;
    WeatherEmitter* onCamera = nullptr;
    float heavy = 0.0f;
    Vec3 fall;
    if (rain > snow) {
        // Heavy rain begins above 0.5 and reaches 1 at rain 1; rain 0.8 gives 0.6.
        heavy = std::max(0.0f, rain - 0.5f) * 2.0f;
        fall = rainFall;
        if (rain > 0.05f) {
            PlaceAt(Emitter(kRainImpactEmitter), reference);
            PlaceAt(Emitter(kRainGroundEmitter), reference);
        }
        if (cameraInOpen && !underwater && heavy > 0.001f) {
            heavyEmitter = Emitter(kHeavyRainEmitter);
            onCamera = Emitter(kCameraDropsEmitter);
        }
    } else {
        heavy = std::max(0.0f, snow - 1.0f);
        if (heavy <= 0.001f) return;
        fall = snowFall;
        PlaceAt(Emitter(kSnowGroundEmitter), reference);
        if (cameraInOpen && !underwater) {
            heavyEmitter = Emitter(kHeavySnowEmitter);
            onCamera = Emitter(kCameraSnowEmitter);
        }
    }
    PlaceAt(heavyEmitter, camera);
    if (onCamera == nullptr) return;
    // Drops reach the lens only when the camera looks into the fall.
    const float d = -Dot(fall, forward);
    if (d < 0.1f) return;
    const float scaled = (d / 0.9f) * (d / 0.9f);
    const double most = std::trunc(static_cast<double>(scaled) * 10.0 * static_cast<double>(heavy));
    // Of the whole numbers from -8 to most, those from 0 up send a drop. With d 0.9 and heavy
    // 0.65, most is 6 and 7 of 15 values do; even most 0 leaves 1 in 9. The cap keeps the cast
    // within int range.
    if (RandomInteger(-8, static_cast<int>(std::min(most, 1.0e6))) >= 0) onCamera->Emit(camera);
    onCamera->Place(camera);
}

void WeatherEffects::UpdateBodyWeather(WeatherBody& body, float rain, bool rainOnBody, bool bubbles, bool ripples,
                                       const Vec3& fall)
{
    float surface = 0.0f;
    const bool water = body.GetWaterHeight(surface);
    const bool noRipples = body.SuppressesRipples();
    std::vector<WeatherBodySegment> segments;
    body.GetBoneSegments(segments);
    const Position& at = body.GetPosition();
    const float base = at.frame.origin.z;
    WeatherEmitter* impact = Emitter(kRainImpactEmitter);
    WeatherEmitter* bubble = Emitter(kBubblesEmitter);
    WeatherEmitter* ripple = Emitter(kRipplesEmitter);
    for (const WeatherBodySegment& segment : segments) {
        // An effect that is switched off draws no number, but the draws come before the length
        // test, so short limbs use up random numbers too.
        const bool rainHere = rainOnBody && RandomUniform() <= 0.3f * rain;
        const bool bubbleHere = bubbles && RandomUniform() <= 0.15f;
        const bool rippleHere = ripples && RandomUniform() <= 0.25f;
        const Vec3 a(segment.parent.x, segment.parent.y, segment.parent.z + 0.05f);
        const Vec3 b(segment.joint.x, segment.joint.y, segment.joint.z + 0.05f);
        const Vec3 limb(b.x - a.x, b.y - a.y, b.z - a.z);
        const float length = std::sqrt(Dot(limb, limb));
        if (length <= 0.1f) continue;
        // Heights compared with the water surface are the block's, not the entity's.
        if (rainHere && impact != nullptr) {
            const float fallLength = std::sqrt(Dot(fall, fall));
            const float cosine = fallLength > 0.0f ? Dot(limb, fall) / (length * fallLength) : 0.0f;
            // Holds when the cosine's size is under 0.35, a limb roughly 70 degrees or more off
            // the fall line: an upright leg in straight rain gets no drops, a level arm can. A
            // zero fall gives cosine 0 and passes.
            if (1.0f - std::fabs(cosine) > 0.65f) {
                const Vec3 p = Along(a, b, RandomUniform());
                if (!water || base + p.z > surface) impact->Emit(Offset(at, Vec3(p.x, p.y, p.z + 0.075f)));
            }
        }
        if (bubbleHere && water && bubble != nullptr) {
            Vec3 p = Along(a, b, RandomUniform());
            p = Vec3(p.x + RandomFloatInRange(-0.1f, 0.1f), p.y + RandomFloatInRange(-0.1f, 0.1f),
                     p.z + RandomFloatInRange(-0.1f, 0.1f));
            if (base + p.z < surface - 0.4f) bubble->Emit(Offset(at, p));
        }
        if (rippleHere && water && !noRipples && ripple != nullptr) {
            const bool aAbove = base + a.z > surface, bAbove = base + b.z > surface;
            if (aAbove != bAbove) {
                const Vec3 mid = Along(a, b, 0.5f);
                // Offset adds the body's height back, so base is taken off here: surface 12 and
                // base 11.5 give 0.55, which ends at 12.05.
                ripple->Emit(Offset(at, Vec3(mid.x, mid.y, surface + 0.05f - base)));
            }
        }
    }
}

void WeatherEffects::UpdateAmbientEmitters(const Position& reference)
{
    PlaceAt(Emitter(kRipplesEmitter), reference);
    PlaceAt(Emitter(kBubblesEmitter), reference);
}
