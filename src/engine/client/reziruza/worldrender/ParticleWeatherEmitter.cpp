#include "engine/client/reziruza/worldrender/ParticleWeatherEmitter.h"

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"

namespace {

std::uint64_t g_forceRefreshes = 0;

} // namespace

ParticleWeatherEmitter::~ParticleWeatherEmitter()
{
    delete m_handle;
}

void ParticleWeatherEmitter::Emit(const Position& at)
{
    Place(at);
    // Splashes, ripples and drops come one at a time where the weather asks for them: a system
    // whose data never bursts on its own shows nothing else.
    if (m_handle->system == nullptr || m_handle->system->kind != ParticleSystem::kDescriptionKind) return;
    const double now = FrameTimeSeconds.load();
    for (EmitterInstance* emitter : static_cast<PSDescParticleSystem*>(m_handle->system)->emitters)
        if (emitter != nullptr) emitter->EmitParticle(now, now, Vec3{});
}

void ParticleWeatherEmitter::Place(const Position& at)
{
    m_handle->SetPosition(at);
    if (m_handle->system == nullptr || m_handle->system->kind != ParticleSystem::kDescriptionKind) return;
    ParticlePlacement placement;
    placement.first = at;
    placement.second = at;
    auto* system = static_cast<PSDescParticleSystem*>(m_handle->system);
    system->Place(DeviceFrameCounter(), placement, nullptr, nullptr);
    // No owner restarts a weather system, so its gravity and wind would stay those of its load:
    // the wind changes with the weather and the axes with the point it is placed at.
    system->RefreshEmitterForces();
    ++g_forceRefreshes;
    ++m_placements;
}

std::uint64_t CountWeatherForceRefreshes()
{
    return g_forceRefreshes;
}

std::unique_ptr<WeatherEmitter> LoadParticleWeatherEmitter(std::uint32_t did)
{
    ParticleSystemHandle* handle = GetParticleFactory().CreateNow(did);
    if (handle == nullptr) return nullptr;
    return std::make_unique<ParticleWeatherEmitter>(handle);
}
