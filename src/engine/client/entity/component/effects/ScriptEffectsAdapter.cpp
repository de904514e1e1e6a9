/*
 * Passes light and streak requests from script nodes on to the effects component of the entity
 * concerned. One adapter object serves all entities and keeps no state: each call finds the
 * component again, and without one creation returns 0 and the other calls do nothing. A light
 * handle is the component's numeric id, while a streak handle is the streak's pointer value, so
 * the two kinds must not be mixed.
 */
#include "engine/client/entity/component/effects/ScriptEffectsAdapter.h"

#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/client/render/streak/StreakEffect.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

EffectsComponent* EffectsOf(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    return dynamic_cast<EffectsComponent*>(entity->GetComponent(EffectsComponent::kComponentType));
}

// Builds the complete description for both creating and updating a light. Intensity is applied to
// the node's own colour and not to the light's current one, so repeated updates do not compound:
// red 0.8 at intensity 0.5 is 0.4 every time. Alpha is left unscaled.
EffectLightDesc LightDescOf(const LightScriptNode& light, float intensity)
{
    EffectLightDesc desc;
    desc.offset = light.offset;
    desc.holdingLocation = light.holdingLocation;
    desc.duration = light.lifespan;
    desc.fadeTime = light.fadeTime;
    desc.range = light.range;
    // The run's intensity dims the light's colour.
    desc.colour = {light.diffuse.r * intensity, light.diffuse.g * intensity, light.diffuse.b * intensity,
                   light.diffuse.a};
    return desc;
}

class Adapter final : public ScriptEntityEffects {
public:
    bool HasEffects(WorldEntity* entity) override { return EffectsOf(entity) != nullptr; }
    Handle CreateLight(WorldEntity* entity, const LightScriptNode& light, float intensity) override
    {
        EffectsComponent* effects = EffectsOf(entity);
        return effects != nullptr ? effects->AddLight(LightDescOf(light, intensity)) : 0;
    }
    void UpdateLight(WorldEntity* entity, Handle light, const LightScriptNode& definition, float intensity) override
    {
        // An update sends the whole description again, so changes to range, offset or fade time in
        // the node reach the light along with the new intensity.
        if (EffectsComponent* effects = EffectsOf(entity))
            effects->UpdateLight(static_cast<std::uint32_t>(light), LightDescOf(definition, intensity));
    }
    void RemoveLight(WorldEntity* entity, Handle light) override
    {
        if (EffectsComponent* effects = EffectsOf(entity)) effects->StopLight(static_cast<std::uint32_t>(light));
    }
    Handle CreateStreak(WorldEntity* entity, const StreakInfoScriptNode& streak, float intensity) override
    {
        EffectsComponent* effects = EffectsOf(entity);
        if (effects == nullptr) return 0;
        StreakParams params;
        params.startPoint = streak.startPoint;
        params.endPoint = streak.endPoint;
        params.lifespan = streak.lifespan;
        params.trailDuration = streak.trailDuration;
        params.fadeOutStart = streak.fadeOutStartTime;
        params.minSegmentTime = streak.minSegmentTime;
        params.minSegmentDistance = streak.minSegmentDistance;
        // Unlike a light, a streak takes intensity in its alpha and keeps its red, green and blue:
        // alpha 0.8 at intensity 0.5 becomes 0.4.
        params.colour = {streak.color.r, streak.color.g, streak.color.b, streak.color.a * intensity};
        params.texture = streak.material;
        params.textureScale = streak.textureScale;
        params.useSplines = streak.useSplines;
        params.splineTessellation = streak.splineTesselation;
        params.splinePointMinTime = streak.splinePointMinTime;
        params.splinePointMinDistance = streak.splinePointMinDistance;
        // The pointer itself becomes the handle, and RemoveStreak casts it back. A null pointer
        // turns into handle 0, the same value as for a missing component.
        return reinterpret_cast<Handle>(effects->StartStreak(params));
    }
    void RemoveStreak(WorldEntity* entity, Handle streak) override
    {
        if (EffectsComponent* effects = EffectsOf(entity)) effects->StopStreak(reinterpret_cast<StreakEffect*>(streak));
    }
    void SetStreakLook(WorldEntity* entity, Handle streak, const Color& color, DID material) override
    {
        // A streak keeps the colour it was made with; only its texture follows the node.
        (void)color;
        EffectsComponent* effects = EffectsOf(entity);
        if (effects == nullptr || streak == 0) return;
        // The handle is compared with the streaks the component holds now and is not dereferenced,
        // so a handle to a streak that has already gone matches nothing.
        for (StreakEffect* held : effects->Streaks())
            if (reinterpret_cast<Handle>(held) == streak) held->SetTexture(material);
    }
    void SetStreakEmission(WorldEntity* entity, bool start, double time, std::uint32_t holding) override
    {
        // The component's streaks all follow the entity itself, whatever the holding location.
        (void)holding;
        EffectsComponent* effects = EffectsOf(entity);
        if (effects == nullptr) return;
        // Emission has no handle parameter, so the switch reaches all streaks on the entity,
        // including those started by other nodes.
        for (StreakEffect* held : effects->Streaks()) {
            if (start)
                held->Start(time);
            else
                held->Stop(time);
        }
    }
};

} // namespace

ScriptEntityEffects& GetEffectsComponentScriptEffects()
{
    // Built on the first call and kept until the program ends, so the returned reference may be
    // stored.
    static Adapter adapter;
    return adapter;
}
