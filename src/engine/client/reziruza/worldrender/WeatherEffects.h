// WeatherEffects: what the world renderer does with the weather besides the particle fields:
// the rain loop and distant thunder, lightning flashes with their delayed thunder claps (which
// brighten the environment while they last), and the heavy rain or snow emitters and drops on
// the camera.
//
// Guarantees: at most 10 claps wait (more are dropped); two successive claps never use the
// same sound; queued claps play only while there is lightning outdoors. Random numbers come
// from the program's seedable uniform generator. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/reziruza/worldrender/EnvironmentState.h"
#include "engine/shared/position/Position.h"

class PrecipitationEmitter;

// The sounds of the weather (the weather sound group of the sound manager).
class WeatherSounds {
public:
    virtual ~WeatherSounds() = default;
    virtual bool HasSoundManager() = 0;
    virtual void PlayOnce(DID sound, float volume) = 0;
    // A looping sound; its handle (0 when it could not start).
    virtual std::uint32_t StartLoop(DID sound, float volume) = 0;
    virtual void SetVolume(std::uint32_t handle, float volume) = 0;
    virtual void Stop(std::uint32_t handle) = 0;
};

// The ring of pending thunder times.
class ThunderQueue {
public:
    static constexpr std::size_t kSize = 10;
    bool Push(double time);
    bool Pop();
    bool Empty() const { return m_count == 0; }
    std::size_t Count() const { return m_count; }
    double Oldest() const { return m_times[m_read]; }

private:
    std::array<double, kSize> m_times{};
    std::size_t m_read = 0, m_write = 0, m_count = 0;
};

class WeatherEffects {
public:
    // The sound keys of DID map 15: the rain loop, distant thunder, thunder claps.
    static constexpr std::uint32_t kRainLoopKey = 97;
    static constexpr std::array<std::uint32_t, 4> kDistantThunderKeys{12, 111, 70, 28};
    static constexpr std::array<std::uint32_t, 6> kClapKeys{27, 133, 85, 58, 11, 142};

    DID rainLoop = InvalidDID;
    std::array<DID, 4> distantThunder{InvalidDID, InvalidDID, InvalidDID, InvalidDID};
    std::array<DID, 6> claps{InvalidDID, InvalidDID, InvalidDID, InvalidDID, InvalidDID, InvalidDID};

    void UpdateRainSound(WeatherSounds* sounds, float rain, bool landscapeVisible, double now);
    // Brightens environment while a flash lasts.
    void UpdateLightning(WeatherSounds* sounds, float lightning, bool indoors, double now,
                         EnvironmentState& environment);
    void StopRainSound(WeatherSounds* sounds);

    std::uint32_t GetRainLoop() const { return m_loop; }
    double GetNextDistantThunder() const { return m_nextDistantThunder; }
    double GetNextFlash() const { return m_nextFlash; }
    float GetFlash() const { return m_flash; }
    const ThunderQueue& Thunder() const { return m_thunder; }
    int GetLastClap() const { return m_lastClap; }

private:
    std::uint32_t m_loop = 0;
    float m_loopIntensity = -1.0f;
    double m_nextDistantThunder = 0.0;
    double m_nextFlash = 0.0;
    float m_flash = 0.0f;
    double m_previousCall = -1.0;
    int m_lastClap = -1;
    ThunderQueue m_thunder;
};
