/*
 * Forwards the particle requests of script nodes to the effects component of the entity they name.
 * One static object implements the interface: installing publishes its address, and removing
 * withdraws it and logs the totals. A start returns the component's request id as the handle, and
 * ending that system needs the same object and handle again. Apart from three counters no state is
 * kept here, so each call looks the entity up afresh.
 */
#include "game/client/program/ScriptEffectServices.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/script/node/ScriptParticleNode.h"

namespace {

// Null covers both an id that finds no entity and an entity without an effects component; the
// callers answer either with E_UNEXPECTED.
EffectsComponent* EffectsOf(InstanceID object)
{
    WorldEntity* entity = GetEntityByInstanceID(object);
    return entity != nullptr ? dynamic_cast<EffectsComponent*>(entity->GetComponent(EffectsComponent::kComponentType))
                             : nullptr;
}

// A bone or holding of 0 means "not given" and leaves the descriptor's own default: with bone 0
// and holding 5 only holdingLocation is written.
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
        // Cleared before the lookup, so a call that fails with E_UNEXPECTED leaves 0 and not the
        // caller's old value.
        handle = 0;
        EffectsComponent* effects = EffectsOf(object);
        if (effects == nullptr) return E_UNEXPECTED;
        handle = effects->RequestParticleSystem(AttachDescOf(settings));
        // S_FALSE still passes SUCCEEDED, so a caller must compare with S_OK to learn that a
        // request was taken; handle is kNoRequest here.
        if (handle == EffectsComponent::kNoRequest) return S_FALSE;
        ++started;
        return S_OK;
    }
    // The effects component keeps no free-standing systems: a dropped one starts at the held
    // point of the object and is left to finish there.
    HRESULT Drop(InstanceID object, const ParticleStartSettings& settings) override
    {
        EffectsComponent* effects = EffectsOf(object);
        if (effects == nullptr) return E_UNEXPECTED;
        const std::uint32_t id = effects->RequestParticleSystem(AttachDescOf(settings));
        if (id == EffectsComponent::kNoRequest) return S_FALSE;
        // The id is used up here and the caller receives none, so a dropped system cannot be ended
        // through End.
        effects->RemoveParticleSystem(id, true);
        ++dropped;
        return S_OK;
    }
    HRESULT End(InstanceID object, std::uint32_t handle) override
    {
        EffectsComponent* effects = EffectsOf(object);
        if (effects == nullptr) return E_UNEXPECTED;
        effects->RemoveParticleSystem(handle, true);
        // Counts end requests that reached a component; the handle itself is not checked here.
        ++ended;
        return S_OK;
    }

    // A drop raises only dropped, never started.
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
    // If another object has been installed, or this one is already withdrawn, nothing is changed
    // or logged.
    if (GetScriptParticleEffects() != &g_particleEffects) return;
    SetScriptParticleEffects(nullptr);
    const ParticleNodeCounts nodes = GetParticleNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script particles: %llu particle node activations, %llu systems started (%llu dropped), %llu "
                     "ended\n",
                     static_cast<unsigned long long>(nodes.activations), g_particleEffects.started,
                     g_particleEffects.dropped, g_particleEffects.ended);
}
