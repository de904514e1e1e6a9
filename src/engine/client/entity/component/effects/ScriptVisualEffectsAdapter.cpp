/*
 * Translates a visual-effect script node into the effects component's request and forwards adding,
 * removing and intensity changes to the entity's component. DescribeVisualEffect does the
 * translation and needs no entity, so it can be called by itself. The component is looked up on
 * each call, and the handle it returns from adding an effect is the one the later calls expect.
 */
#include "engine/client/entity/component/effects/ScriptVisualEffectsAdapter.h"

#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

EffectsComponent* VisualEffectsOf(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    return dynamic_cast<EffectsComponent*>(entity->GetComponent(EffectsComponent::kComponentType));
}

class VisualEffectsAdapter final : public ScriptEntityVisualEffects {
public:
    Handle ApplyVisualEffect(WorldEntity* entity, const EntityVFXScriptNode& node, float intensity) override
    {
        EffectsComponent* effects = VisualEffectsOf(entity);
        if (effects == nullptr) return 0;
        // The effect's timing starts from the particle frame clock, read at the moment of adding.
        return effects->AddVisualEffect(DescribeVisualEffect(node, intensity), ParticleFrameClock());
    }
    HRESULT RemoveVisualEffect(WorldEntity* entity, Handle effect) override
    {
        EffectsComponent* effects = VisualEffectsOf(entity);
        if (effects == nullptr) return E_UNEXPECTED;
        // S_FALSE means that the component exists but did not remove anything for this handle. It
        // still passes a SUCCEEDED test, so a caller who cares must compare with S_OK.
        // E_UNEXPECTED is kept for an entity without the component.
        return effects->RemoveVisualEffect(effect) ? S_OK : S_FALSE;
    }
    HRESULT SetVisualEffectIntensity(WorldEntity* entity, Handle effect, float intensity) override
    {
        EffectsComponent* effects = VisualEffectsOf(entity);
        if (effects == nullptr) return E_UNEXPECTED;
        return effects->SetVisualEffectIntensity(effect, intensity) ? S_OK : S_FALSE;
    }
};

VisualEffectsAdapter g_adapter;

} // namespace

// Copies the timing and priority common to all types, then the fields of the node's own type. The
// request has a few general fields that types reuse, so value, rate, vector and colour can only be
// read together with kind.
EntityVisualEffectDesc DescribeVisualEffect(const EntityVFXScriptNode& node, float intensity)
{
    EntityVisualEffectDesc desc;
    desc.kind = node.type;
    // The run's intensity and the node's intensity travel separately and are not multiplied here,
    // so the run's part can be changed later without the node.
    desc.runIntensity = intensity;
    desc.persistent = node.persistent;
    desc.rampIn = node.rampInTime;
    desc.sustain = node.sustainTime;
    desc.rampOut = node.rampOutTime;
    desc.useLocalTiming = node.useLocalTiming;
    desc.intensity = node.intensity;
    desc.priority = node.priority;
    // Only the chosen type's settings are copied; values the node holds for other types are
    // ignored.
    switch (node.type) {
    case EntityVFXScriptNode::kRotate:
        desc.axis = node.rotateRotationAxis;
        desc.vector = node.rotateCustomRotationAxis;
        desc.value = node.rotateRotation;
        desc.rate = node.rotateRotationVelocity;
        break;
    case EntityVFXScriptNode::kToonSilhouette:
        desc.colour = node.toonSilhouetteColorAndOpacity;
        desc.value = node.toonSilhouetteLineThickness;
        break;
    case EntityVFXScriptNode::kOpacityModify:
        desc.combiner = node.opacityModifyCombiner;
        desc.value = node.opacityModifyOpacity;
        break;
    case EntityVFXScriptNode::kLightShaft:
        desc.vector = node.lightShaftLightSourceOrigin;
        desc.value = node.lightShaftLightRange;
        desc.colour = node.lightShaftColor;
        // For a light shaft, rate carries the opacity, whereas for a rotation it is the rotation
        // velocity. Code reading the request has to keep to the same pairing.
        desc.rate = node.lightShaftOpacity;
        break;
    case EntityVFXScriptNode::kColorModify:
        desc.combiner = node.colorModifyCombiner;
        desc.colour = node.colorModifyColor;
        desc.scales[0] = node.colorModifyRedScale;
        desc.scales[1] = node.colorModifyGreenScale;
        desc.scales[2] = node.colorModifyBlueScale;
        break;
    case EntityVFXScriptNode::kAmbientLightBoost: desc.colour = node.ambientLightBoostAmbientLight; break;
    // A type without a case still yields a request with its kind and the common fields; the
    // type-specific ones keep their defaults.
    default: break;
    }
    return desc;
}

ScriptEntityVisualEffects& GetEffectsComponentVisualEffects()
{
    return g_adapter;
}
