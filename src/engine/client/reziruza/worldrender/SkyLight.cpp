/*
 * Drives one light of the sky, either the environment's directional light or a described light
 * placed at the player. The environment is offered through ApplyEnvironment, which also cancels a
 * removal; Update then registers the light when it is loaded, places it and writes the faded
 * intensity. The owner sets appearanceTime and removalTime, and FadeAt derives the fade from them.
 */
#include "engine/client/reziruza/worldrender/SkyLight.h"

#include <algorithm>

#include "engine/client/entity/LightSource.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/PropertyCollection.h"

namespace {

constexpr std::int32_t kDirectionalLight = 1;

} // namespace

bool ReadLightDescription(const EntityDesc& desc, LightSource& light, Waveform& curve, Frame& frame)
{
    PropertyCollection values;
    if (!desc.CollectProperties(values)) return false;
    // The description's own fields come along too; the light keeps only what it has fields for.
    (void)light.ApplyProperties(values);
    // Read after the properties are applied, so the curve includes the description's own
    // intensity. On failure light, curve and frame are left untouched.
    curve = light.diffuseIntensity;
    frame = desc.frame;
    return true;
}

SkyLight::SkyLight(SkyLightWorld& world, DID description, std::uint32_t attachPoint)
    : m_world(world), m_light(new LightSource()), m_description(description), m_attachPoint(attachPoint)
{
    if (description == InvalidDID) {
        m_light->lightType = kDirectionalLight;
        m_light->allowBakedShadows = 1;
    } else {
        m_light->lightType = LightSource::kPointLight;
        if (m_world.LoadDescription(description, *m_light, m_curve, m_local)) m_curve = m_light->diffuseIntensity;
        // Set after the description is read, as are the three flags below, so these values win
        // over whatever it contains.
        m_light->allowBakedShadows = 0;
    }
    m_light->keyLight = 1;
    m_light->globalLight = 1;
    m_light->shadowCaster = 1;
}

SkyLight::~SkyLight()
{
    if (m_registered) m_world.RemoveFromScene(*m_light);
    m_light->Release();
}

std::uint32_t SkyLight::Release()
{
    const std::uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

bool SkyLight::IsDirectional() const
{
    return m_light->lightType == kDirectionalLight;
}

bool SkyLight::ApplyEnvironment(const EnvironmentState& state)
{
    // Without a direct light or a named light object nothing matches. With a direct light and no
    // object, the ids compare equal for the light that has no description.
    if (!state.directLight && state.lightObject == InvalidDID) return false;
    if (state.lightObject != m_description) return false;
    if (m_description == InvalidDID) {
        const Vec3& d = state.lightDirection;
        m_light->direction[0] = d.x, m_light->direction[1] = d.y, m_light->direction[2] = d.z;
        std::copy(state.lightColour.begin(), state.lightColour.end(), m_light->diffuse);
        std::copy(state.secondaryLightColour.begin(), state.secondaryLightColour.end(), m_light->specular);
        m_curve = Waveform::WaveformConstant(state.lightIntensity);
    }
    removalTime = -1.0;
    return true;
}

// Takes the smaller of the two fades. Shown at 10.0 and removed at 10.3, a light stands at 0.6 at
// 10.45 (still appearing) and at 0.5 at 10.675 (going out). Negative times mean not set.
float SkyLight::FadeAt(double now) const
{
    double fade = appearanceTime < 0.0 ? 1.0 : std::clamp((now - appearanceTime) / kFade, 0.0, 1.0);
    if (removalTime >= 0.0) fade = std::max(0.0, std::min(fade, (removalTime + kFade - now) / kFade));
    return static_cast<float>(fade);
}

bool SkyLight::Update(const Position& position)
{
    const double now = m_world.GetFrameTime();
    if (removalTime >= 0.0 && now > removalTime + kFade) return false;
    if (!m_registered && m_world.IsLoaded(*m_light)) {
        m_world.AddToScene(*m_light);
        m_registered = true;
    }
    Position placed;
    bool known = false;
    if (m_world.IsToolMode()) {
        placed = position;
        placed.frame.origin = position.frame.LocalToGlobalPoint(m_local.origin);
        known = true;
    } else {
        known = m_world.PlaceAtPlayer(m_attachPoint, m_local, placed);
    }
    // Without a known place the light stays where it was last put.
    if (known) {
        m_light->worldPosition.AssignLocation(placed);
        m_light->worldPosition.SetOffset(placed.GetOffset());
        m_light->localPosition = placed.GetOffset();
    }
    // The fade is applied to a fresh sample of m_curve, which itself stays unfaded; scaling the
    // light's own intensity in place would compound the fade frame by frame.
    m_light->diffuseIntensity = Waveform::WaveformConstant(m_curve.ValueAt(now) * FadeAt(now));
    return true;
}
