// SkyLight: a light of the sky, the sun or moon light of the environment (no description) or
// a light described in the game data and carried along with the player. It wraps one
// LightSource, registers it with the scene once the light is loaded, takes direction, colours
// and intensity from the environment when the environment names it, and fades in and out over
// 0.75 s when it is shown or replaced.
//
// Guarantees: Update answers false only once the removal fade has run out; a light whose
// appearance time is not set is fully bright at once. Reference-counted; main thread only.
#pragma once

#include <cstdint>

#include "engine/client/reziruza/worldrender/EnvironmentState.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/position/Position.h"

class EntityDesc;
class LightSource;

// What a sky light reaches of the world: the light descriptions, the scene, the player and the
// frame clock.
class SkyLightWorld {
public:
    virtual ~SkyLightWorld() = default;
    virtual double GetFrameTime() = 0;
    // Reads light description id (data type 57) into the light, its intensity curve and its
    // frame; false when it cannot be loaded.
    virtual bool LoadDescription(DID id, LightSource& light, Waveform& curve, Frame& frame) = 0;
    // Whether the light's data is complete (its validation state 2).
    virtual bool IsLoaded(LightSource& light) = 0;
    virtual void AddToScene(LightSource& light) = 0;
    virtual void RemoveFromScene(LightSource& light) = 0;
    // The player's attach point combined with the local frame; false without a player.
    virtual bool PlaceAtPlayer(std::uint32_t attachPoint, const Frame& local, Position& out) = 0;
    // Tools (application kind 0x80000011) place lights at the given position instead.
    virtual bool IsToolMode() { return false; }
};

// Reads a light description into the light: its properties (range, colours, intensity curve,
// ...) through the light's own fields, the curve it ends up with and the description's frame.
// False when the description's properties cannot be collected; properties the light has no
// field for are passed over.
bool ReadLightDescription(const EntityDesc& desc, LightSource& light, Waveform& curve, Frame& frame);

class SkyLight {
public:
    static constexpr double kFade = 0.75;

    SkyLight(SkyLightWorld& world, DID description, std::uint32_t attachPoint);
    SkyLight(const SkyLight&) = delete;
    SkyLight& operator=(const SkyLight&) = delete;

    std::uint32_t AddRef() { return ++m_references; }
    std::uint32_t Release();

    // True when this light is the one the state names (a pending removal is then cancelled).
    bool ApplyEnvironment(const EnvironmentState& state);
    // False once the removal fade has finished.
    bool Update(const Position& position);

    double appearanceTime = -1.0;
    double removalTime = -1.0;
    DID GetDescription() const { return m_description; }
    LightSource& Light() { return *m_light; }
    bool IsDirectional() const;
    // The fade at now (0..1).
    float FadeAt(double now) const;

private:
    ~SkyLight();

    SkyLightWorld& m_world;
    std::uint32_t m_references = 1;
    LightSource* m_light;
    DID m_description;
    Waveform m_curve;
    std::uint32_t m_attachPoint;
    Frame m_local;
    bool m_registered = false;
};
