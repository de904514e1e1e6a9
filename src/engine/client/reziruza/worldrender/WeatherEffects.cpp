#include "engine/client/reziruza/worldrender/WeatherEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/shared/random/Random.h"

namespace {

constexpr float kWeatherEqual = 0.0002f;

// A whole number from lo to hi inclusive.
int RandomInteger(int lo, int hi)
{
    const int n = lo + static_cast<int>(std::floor(RandomUniform() * static_cast<float>(hi - lo + 1)));
    return std::min(n, hi);
}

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
    m_loopIntensity = -1.0f;
}

void WeatherEffects::UpdateLightning(WeatherSounds* sounds, float x, bool indoors, double now,
                                     EnvironmentState& environment)
{
    if (std::fabs(x) <= kWeatherEqual || indoors) {
        m_flash = 0.0f;
        m_previousCall = now;
        return;
    }
    if (now > m_nextFlash) {
        m_thunder.Push(now + (8.0 - 8.0 * x) + RandomFloatInRange(0.0f, 1.0f));
        m_nextFlash = now + RandomFloatInRange(25.0f - 24.8f * x, 35.0f - 27.0f * x);
        m_flash = RandomFloatInRange(0.6f, 1.0f);
    } else if (m_previousCall >= 0.0) {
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
        m_thunder.Pop();
    }
    m_previousCall = now;
}
