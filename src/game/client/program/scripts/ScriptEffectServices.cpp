#include "game/client/program/scripts/ScriptEffectServices.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/client/entity/component/render/AttachmentFrames.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/beam/SceneBeams.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneTransforms.h"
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

// The entity frames the scene's beams had before the program's model frames took over.
bool (*g_sceneBeamFrames)(std::uint64_t, const BeamDesc::Attachment&, BeamEntityFrame&) = nullptr;
unsigned long long g_modelBeamFrames = 0;

// A beam end on an entity whose model is ready hangs at the model's attachment frame for its
// bone type or holding location; without a model (or the bone or location asked for) the
// scene's own frame of the entity serves.
bool FindModelBeamFrame(std::uint64_t id, const BeamDesc::Attachment& attachment, BeamEntityFrame& out)
{
    const RenderComponent* render = GetRenderComponent(GetEntityByInstanceID(static_cast<InstanceID>(id)));
    const Position& viewer = GetSceneTransformState().viewerPosition;
    if (render != nullptr && viewer.IsValid()) {
        AttachmentPoint point;
        if (attachment.boneType != 0) point.boneType = static_cast<std::uint32_t>(attachment.boneType);
        if (attachment.holdingLocation != 0)
            point.holdingLocation = static_cast<std::uint32_t>(attachment.holdingLocation);
        point.offset = attachment.boneOffset;
        point.useBoxCentre = attachment.useBoundingBoxCenter;
        Position at;
        if (ComputeAttachmentPosition(*render, point, at) && at.IsValid() && CellLocation::SameRegion(viewer, at)) {
            // The beams' points are offsets from the viewer's block.
            out.point = viewer.BlockDisplacement(at) + at.GetOffset();
            out.forward = at.GetRotation().Rotate(Vec3{0.0f, 1.0f, 0.0f});
            out.location.CopyLocation(at);
            ++g_modelBeamFrames;
            return true;
        }
    }
    return g_sceneBeamFrames != nullptr && g_sceneBeamFrames(id, attachment, out);
}

} // namespace

void InstallScriptParticleEffects()
{
    SetScriptParticleEffects(&g_particleEffects);
    SceneBeamHooks& beams = GetSceneBeamHooks();
    if (beams.findEntityFrame != &FindModelBeamFrame) {
        g_sceneBeamFrames = beams.findEntityFrame;
        beams.findEntityFrame = &FindModelBeamFrame;
    }
}

bool FindScriptBeamEntityFrame(std::uint64_t entity, const BeamDesc::Attachment& attachment, BeamEntityFrame& out)
{
    return FindModelBeamFrame(entity, attachment, out);
}

void RemoveScriptParticleEffects()
{
    if (GetScriptParticleEffects() != &g_particleEffects) return;
    SetScriptParticleEffects(nullptr);
    SceneBeamHooks& beams = GetSceneBeamHooks();
    if (beams.findEntityFrame == &FindModelBeamFrame) {
        beams.findEntityFrame = g_sceneBeamFrames;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Script beams: ends hung at the models' attachment frames (%llu so far)\n", g_modelBeamFrames);
    }
    g_sceneBeamFrames = nullptr;
    const ParticleNodeCounts nodes = GetParticleNodeCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script particles: %llu particle node activations, %llu systems started (%llu dropped), %llu "
                     "ended, %llu events heard\n",
                     static_cast<unsigned long long>(nodes.activations), g_particleEffects.started,
                     g_particleEffects.dropped, g_particleEffects.ended, static_cast<unsigned long long>(nodes.events));
}
