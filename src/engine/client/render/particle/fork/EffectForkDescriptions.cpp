#include "engine/client/render/particle/fork/EffectForkDescriptions.h"

#include <string>

#include "core/log/LogSystem.h"
#include "engine/shared/database/DBAccess.h"

bool CoreParticleEffectServices::PrepareEffectBlock(ParticleEffectData& effect)
{
    auto data = std::make_shared<PEmitterDescData>();
    std::string error;
    if (!PEmitterDescData::Read(effect.bytes.GetData(), effect.bytes.GetLength(), *data, error)) {
        ++blocksRefused;
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Particle effect 0x%08X: %s\n", effect.GetDID(),
                         error.c_str());
        return false;
    }
    m_records[&effect] = std::move(data);
    ++blocksRead;
    return true;
}

void CoreParticleEffectServices::ReleaseEmitterRenderObjects(ParticleEffectData& effect)
{
    m_records.erase(&effect);
}

std::shared_ptr<ParticleEffectTexture> CoreParticleEffectServices::MakeEffectTexture(DID)
{
    return nullptr;
}

std::shared_ptr<PEmitterDescData> CoreParticleEffectServices::FindEmitterData(const ParticleEffectData& effect) const
{
    const auto found = m_records.find(&effect);
    return found != m_records.end() ? found->second : nullptr;
}

EffectForkDescription::EffectForkDescription(ParticleEffectData* effect, std::shared_ptr<PEmitterDescData> data)
    : m_effect(effect), m_data(std::move(data)), m_box{effect->boundsMin.x, effect->boundsMin.y, effect->boundsMin.z,
                                                       effect->boundsMax.x, effect->boundsMax.y, effect->boundsMax.z}
{
    m_effect->AddRef();
}

EffectForkDescription::~EffectForkDescription()
{
    m_effect->Release();
}

void EffectForkDescription::Release()
{
    if (--m_references == 0) delete this;
}

std::uint32_t EffectForkDescription::GetDid() const
{
    return m_effect->GetDID();
}

bool EffectForkDescription::IsLooping() const
{
    return m_effect->flag;
}

float EffectForkDescription::GetDuration() const
{
    return static_cast<float>(m_effect->timeValue);
}

std::uint32_t EffectForkDescription::GetFlags() const
{
    return m_data != nullptr ? m_data->head.flags : 0;
}

const float* EffectForkDescription::GetMatrix() const
{
    return m_effect->settings.matrix.data();
}

RenderTexture* EffectForkDescription::LookupEffectTexture(const RefString&)
{
    // The effect's textures have no render texture behind them yet.
    return nullptr;
}

EffectForkDescriptionSource::~EffectForkDescriptionSource()
{
    Clear();
}

void EffectForkDescriptionSource::Clear()
{
    for (auto& [did, description] : m_descriptions)
        description->Release();
    m_descriptions.clear();
}

ForkDescription* EffectForkDescriptionSource::Find(std::uint32_t did)
{
    if (const auto kept = m_descriptions.find(did); kept != m_descriptions.end()) {
        kept->second->AddRef();
        ++found;
        return kept->second;
    }
    DBObject* object = GetDBObject(did, ParticleEffectData::kDataType);
    auto* effect = dynamic_cast<ParticleEffectData*>(object);
    if (effect == nullptr) {
        if (object != nullptr) object->Release();
        ++missing;
        return nullptr;
    }
    // An effect without dependencies answers false the first time and is prepared all the
    // same; what matters here is the core's record.
    effect->Prepare();
    std::shared_ptr<PEmitterDescData> data = m_services.FindEmitterData(*effect);
    if (!effect->IsPrepared() || data == nullptr) {
        effect->Release();
        ++missing;
        return nullptr;
    }
    auto* description = new EffectForkDescription(effect, std::move(data));
    effect->Release();
    m_descriptions[did] = description;
    description->AddRef();
    ++found;
    return description;
}

CoreParticleEffectServices& GetCoreParticleEffectServices()
{
    static CoreParticleEffectServices services;
    return services;
}

EffectForkDescriptionSource& GetEffectForkDescriptionSource()
{
    static EffectForkDescriptionSource source(GetCoreParticleEffectServices());
    return source;
}

void InstallEffectForkDescriptions()
{
    SetParticleEffectServices(&GetCoreParticleEffectServices());
    SetForkDescriptionSource(&GetEffectForkDescriptionSource());
}

void RemoveEffectForkDescriptions()
{
    GetEffectForkDescriptionSource().Clear();
    if (GetForkDescriptionSource() == &GetEffectForkDescriptionSource()) SetForkDescriptionSource(nullptr);
    if (GetParticleEffectServices() == &GetCoreParticleEffectServices()) SetParticleEffectServices(nullptr);
}
