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
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/reziruza/worldrender/EnvironmentState.h"
#include "engine/client/reziruza/worldrender/PrecipitationField.h"
#include "engine/shared/position/Position.h"

// One of the weather's particle emitters. Emit sends out one particle at a point; Place moves
// the emitter (the frame counter, the position twice, a uniform scale of 1 and unit scale
// vectors).
class WeatherEmitter : public PrecipitationEmitter {
public:
    virtual void Place(const Position& at) = 0;
};

// The nine emitters in their load order; kWeatherEmitterKeys holds their DID map 15 keys.
enum WeatherEmitterRole : std::size_t {
    kHeavyRainEmitter,
    kCameraDropsEmitter,
    kRainImpactEmitter,
    kRainGroundEmitter,
    kRipplesEmitter,
    kBubblesEmitter,
    kHeavySnowEmitter,
    kCameraSnowEmitter,
    kSnowGroundEmitter,
    kWeatherEmitterCount
};
inline constexpr std::array<std::uint32_t, kWeatherEmitterCount> kWeatherEmitterKeys{123, 42,  108, 131, 74,
                                                                                     161, 253, 256, 254};

// A limb of the body the rain falls on: the segment from the parent joint to the bone's joint,
// in the entity's frame (scaled and turned), as offsets from the entity's position.
struct WeatherBodySegment {
    Vec3 parent;
    Vec3 joint;
};

// What the body weather reads of the local player entity.
class WeatherBody {
public:
    virtual ~WeatherBody() = default;
    virtual const Position& GetPosition() = 0;
    // The water surface height at the entity; false when there is none.
    virtual bool GetWaterHeight(float& height) = 0;
    // The entity's boolean property 1014: no ripples where it wades.
    virtual bool SuppressesRipples() = 0;
    // The bones with a parent that the skeleton's per-bone table enables.
    virtual void GetBoneSegments(std::vector<WeatherBodySegment>& out) = 0;
    // Whether the model updates this frame (its always-update flag, or drawn and not updated
    // yet); otherwise only the effects' attachment transforms follow it.
    virtual bool UpdatesThisFrame() = 0;
    virtual void UpdateAttachments() = 0;
};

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

    // The emitters by role (null where the key did not resolve or the system did not load).
    std::array<std::unique_ptr<WeatherEmitter>, kWeatherEmitterCount> emitters;
    WeatherEmitter* Emitter(WeatherEmitterRole role) const { return emitters[role].get(); }
    // Rain or snow, whichever is heavier, around the camera and on its lens. forward is the
    // camera's forward axis; the fall directions are the fields'.
    void UpdateCameraWeather(const Position& camera, const Vec3& forward, bool cameraInOpen, bool underwater,
                             float rain, float snow, const Vec3& rainFall, const Vec3& snowFall,
                             const Position& reference);
    // Rain drops, bubbles and ripples along the limbs of the body.
    void UpdateBodyWeather(WeatherBody& body, float rain, bool rainOnBody, bool bubbles, bool ripples,
                           const Vec3& fall);
    // The ripple and bubble emitters stay at the reference position.
    void UpdateAmbientEmitters(const Position& reference);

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
