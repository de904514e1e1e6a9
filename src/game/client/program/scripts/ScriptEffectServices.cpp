#include "game/client/program/scripts/ScriptEffectServices.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/client/entity/component/render/AttachmentFrames.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/script/node/effects/ScriptParticleNode.h"

namespace {

EffectsComponent* EffectsOf(InstanceID object)
{
    WorldEntity* entity = GetEntityByInstanceID(object);
    return entity != nullptr ? dynamic_cast<EffectsComponent*>(entity->GetComponent(EffectsComponent::kComponentType))
                             : nullptr;
}

ParticleAttachDesc AttachDescOf(const ParticleStartSettings& settings)
{
    ParticleAttachDesc desc;
    desc.system = settings.description.did;
    if (settings.bone != 0) desc.boneType = settings.bone;
    if (settings.holding != 0) desc.holdingLocation = settings.holding;
    desc.offset = settings.boneOffset;
    desc.keepUpright = settings.removeRotation;
    return desc;
}

// The effects component makes the system when the factory delivers it and checks the holding
// location or bone then; a request it refuses at once (no model) makes nothing.
class ProgramParticleEffects final : public ScriptParticleEffects {
public:
    HRESULT StartAttached(InstanceID object, const ParticleStartSettings& settings, std::uint32_t& handle) override
    {
        handle = 0;
        EffectsComponent* effects = EffectsOf(object);
        if (effects == nullptr) return E_UNEXPECTED;
        handle = effects->RequestParticleSystem(AttachDescOf(settings));
        if (handle == EffectsComponent::kNoRequest) return S_FALSE;
        ++started;
        return S_OK;
    }
    // A dropped system stays where the object was: the factory plays it once at that spot in
    // the object's scene and leaves it to the die-out list, so it outlives the object's
    // effects and does not follow the object.
    HRESULT Drop(InstanceID object, const ParticleStartSettings& settings) override
    {
        if (EffectsOf(object) == nullptr) return E_UNEXPECTED;
        const RenderComponent* render = GetRenderComponent(GetEntityByInstanceID(object));
        Scene* scene = GetRenderComponentScene();
        if (render == nullptr || scene == nullptr || !Scene::IsLiveScene(scene)) return S_FALSE;
        AttachmentPoint point;
        if (settings.bone != 0) point.boneType = settings.bone;
        if (settings.holding != 0) point.holdingLocation = settings.holding;
        point.offset = settings.boneOffset;
        point.translationOnly = settings.removeRotation;
        Position at;
        if (!ComputeAttachmentPosition(*render, point, at)) {
            // Without a model only a point asked for by bone or holding location is missing.
            if (settings.bone != 0 || settings.holding != 0) return S_FALSE;
            at = render->GetPosition();
        }
        ParticlePlacement placement;
        placement.first = at;
        placement.second = at;
        placement.frame = at.frame;
        GetParticleFactory().Preload(scene, settings.description.did, placement);
        ++dropped;
        return S_OK;
    }
    HRESULT End(InstanceID object, std::uint32_t handle) override
    {
        EffectsComponent* effects = EffectsOf(object);
        if (effects == nullptr) return E_UNEXPECTED;
        effects->RemoveParticleSystem(handle, true);
        ++ended;
        return S_OK;
    }
    // The component keeps the listener until the request goes or the instance takes it off,
    // which it does before it goes, so the listener never outlives the instance.
    HRESULT ListenForEvents(InstanceID object, std::uint32_t handle, ParticleScriptInstance* listener) override
    {
        EffectsComponent* effects = EffectsOf(object);
        if (effects == nullptr) return E_UNEXPECTED;
        EffectsComponent::ParticleEventListener call;
        if (listener != nullptr) call = [listener](std::size_t) { listener->OnParticleEvent(); };
        return effects->SetParticleEventListener(handle, std::move(call)) ? S_OK : S_FALSE;
    }

    unsigned long long started = 0;
    unsigned long long dropped = 0;
    unsigned long long ended = 0;
};

ProgramParticleEffects g_particleEffects;

} // namespace

void InstallScriptParticleEffects()
{
    SetScriptParticleEffects(&g_particleEffects);
}

void RemoveScriptParticleEffects()
{
    if (GetScriptParticleEffects() != &g_particleEffects) return;
    SetScriptParticleEffects(nullptr);
    const ParticleNodeCounts nodes = GetParticleNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script particles: %llu particle node activations, %llu systems started (%llu dropped), %llu "
                     "ended, %llu events heard\n",
                     static_cast<unsigned long long>(nodes.activations), g_particleEffects.started,
                     g_particleEffects.dropped, g_particleEffects.ended, static_cast<unsigned long long>(nodes.events));
}
