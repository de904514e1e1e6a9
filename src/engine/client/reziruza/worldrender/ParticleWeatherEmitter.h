// ParticleWeatherEmitter: a weather emitter driven through a particle system of the factory.
// The renderer keeps it while it lives; the handle holds the system's reference.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/client/reziruza/worldrender/WeatherEffects.h"

class ParticleSystemHandle;

class ParticleWeatherEmitter final : public WeatherEmitter {
public:
    explicit ParticleWeatherEmitter(ParticleSystemHandle* handle) : m_handle(handle) {}
    ~ParticleWeatherEmitter() override;
    ParticleWeatherEmitter(const ParticleWeatherEmitter&) = delete;
    ParticleWeatherEmitter& operator=(const ParticleWeatherEmitter&) = delete;

    // Places the system at the point and sends out one particle from each of its emitters there.
    void Emit(const Position& at) override;
    // The emitter's position for this frame: the point twice, scale 1, full opacity.
    void Place(const Position& at) override;

    const ParticleSystemHandle* GetHandle() const { return m_handle; }
    std::uint32_t CountPlacements() const { return m_placements; }

private:
    ParticleSystemHandle* m_handle;
    std::uint32_t m_placements = 0;
};

// The weather emitter of a particle description from the factory's cache (null when the
// description does not load at once).
std::unique_ptr<WeatherEmitter> LoadParticleWeatherEmitter(std::uint32_t did);

// How many times a weather system had its gravity and wind refreshed when placed, over the
// whole process. Main thread only.
std::uint64_t CountWeatherForceRefreshes();
