#include "engine/client/reziruza/worldrender/ParticleWeatherEmitter.h"

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"

ParticleWeatherEmitter::~ParticleWeatherEmitter()
{
    delete m_handle;
}

void ParticleWeatherEmitter::Emit(const Position& at)
{
    Place(at);
}

void ParticleWeatherEmitter::Place(const Position& at)
{
    m_handle->SetPosition(at);
    if (m_handle->system == nullptr || m_handle->system->kind != ParticleSystem::kDescriptionKind) return;
    ParticlePlacement placement;
    placement.first = at;
    placement.second = at;
    static_cast<PSDescParticleSystem*>(m_handle->system)->Place(DeviceFrameCounter(), placement, nullptr, nullptr);
    ++m_placements;
}

std::unique_ptr<WeatherEmitter> LoadParticleWeatherEmitter(std::uint32_t did)
{
    ParticleSystemHandle* handle = GetParticleFactory().CreateNow(did);
    if (handle == nullptr) return nullptr;
    return std::make_unique<ParticleWeatherEmitter>(handle);
}
