/*
 * Gathers the lights of the object about to be drawn into a list, counts and fixed slots in
 * m_state, and keeps the distance fog beside them. SetObjectLighting clears the previous object's
 * lights and adds the new main light; further lights follow through AddObjectLight. Changes to the
 * list raise lightStateChanged, which is never lowered here.
 */
#include "engine/client/render/core/ObjectLighting.h"

using namespace platform::d9;

void ObjectLighting::SetDistanceFog(const std::array<float, 4>& colour, float nearDistance, float farDistance)
{
    m_fog.colour = colour;
    m_fog.nearDistance = nearDistance;
    m_fog.farDistance = farDistance;
    m_fog.range = farDistance - nearDistance;
}

void ObjectLighting::ResetObjectLights()
{
    // With no lights listed the flag stays as it was, so repeated resets do not report a change.
    if (m_state.lights.empty()) return;
    m_state.lights.clear();
    m_state.directionalCount = 0;
    m_state.pointCount = 0;
    m_state.extraDirectionalCount = 0;
    m_state.extraPointCount = 0;
    m_state.lightStateChanged = true;
}

void ObjectLighting::AddObjectLight(const D3DLIGHT9& light, float scale, bool extra)
{
    // Only the listed copy has its diffuse colour scaled; the slots below take their values from
    // the unscaled light.
    D3DLIGHT9 copy = light;
    copy.Diffuse.r *= scale;
    copy.Diffuse.g *= scale;
    copy.Diffuse.b *= scale;
    m_state.lights.push_back(copy);
    const bool directional = light.Type == D3DLIGHT_DIRECTIONAL;
    const float rangeSquared = light.Range * light.Range;
    if (extra) {
        if (directional) {
            m_state.extraDirectional = {light.Direction.x, light.Direction.y, light.Direction.z, light.Range};
            ++m_state.extraDirectionalCount;
            // Extra lights raise the total as well, so the main light must be added first to get
            // its primary slot.
            ++m_state.directionalCount;
        } else if (m_state.extraPointCount < ObjectLightingState::kExtraPointSlots) {
            ExtraPointSlot& slot = m_state.extraPoints[m_state.extraPointCount];
            slot.position = {light.Position.x, light.Position.y, light.Position.z, light.Attenuation2};
            slot.colour[3] = rangeSquared;
            ++m_state.extraPointCount;
            ++m_state.pointCount;
        }
    } else if (directional) {
        if (m_state.directionalCount == 0) {
            m_state.primaryRangeSquared = {rangeSquared, rangeSquared};
            m_state.primaryDirectional = {light.Direction.x, light.Direction.y, light.Direction.z, light.Range};
        }
        ++m_state.directionalCount;
    } else {
        if (m_state.pointCount == 0) {
            m_state.primaryRangeSquared = {rangeSquared, rangeSquared};
            m_state.primaryPoint = {light.Position.x, light.Position.y, light.Position.z, light.Attenuation2};
        }
        ++m_state.pointCount;
    }
    m_state.lightStateChanged = true;
}

void ObjectLighting::SetObjectLighting(const D3DLIGHT9* light, const void* objectData,
                                       const std::array<float, 16>* transform)
{
    m_state.lightDescription = light;
    m_state.objectData = objectData;
    // A null transform keeps the one set before.
    if (transform != nullptr) m_state.transform = *transform;
    ResetObjectLights();
    if (light != nullptr) AddObjectLight(*light, m_state.lightScale, false);
}
