// ObjectLighting: the render device's lighting of the object being drawn and its distance fog.
// The scene and landscape renderers reset and fill it for every object; the device hands the
// slots on to its shaders.
//
// Guarantees: only the first light of each kind fills its primary slot; extra point lights
// fill at most kExtraPointSlots slots — a further one is kept in the list but takes no slot
// and raises no count, so nothing is written past the slots; a further extra directional light
// replaces the single extra directional slot.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/d9/D3D9Types.h"

struct ExtraPointSlot {
    std::array<float, 4> position{}; // x, y, z and the quadratic attenuation
    std::array<float, 4> colour{};   // written by the device; [3] is the squared range
};

struct ObjectLightingState {
    static constexpr std::uint32_t kExtraPointSlots = 8;

    const void* lightDescription = nullptr;
    const void* objectData = nullptr;
    std::array<float, 16> transform{};
    std::vector<platform::d9::D3DLIGHT9> lights;
    float lightScale = 1.0f;
    std::uint32_t directionalCount = 0;
    std::uint32_t pointCount = 0;
    std::uint32_t extraDirectionalCount = 0;
    std::uint32_t extraPointCount = 0;
    std::array<float, 4> primaryDirectional{}; // direction x, y, z and range
    std::array<float, 4> primaryPoint{};       // position x, y, z and quadratic attenuation
    std::array<float, 2> primaryRangeSquared{};
    std::array<float, 4> extraDirectional{};
    std::array<ExtraPointSlot, kExtraPointSlots> extraPoints{};
    bool lightStateChanged = false;
};

struct DistanceFogState {
    std::array<float, 4> colour{};
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float range = 0.0f;
};

class ObjectLighting {
public:
    void SetDistanceFog(const std::array<float, 4>& colour, float nearDistance, float farDistance);
    void ResetObjectLights();
    void AddObjectLight(const platform::d9::D3DLIGHT9& light, float scale, bool extra);
    // light and transform may be null.
    void SetObjectLighting(const platform::d9::D3DLIGHT9* light, const void* objectData,
                           const std::array<float, 16>* transform);

    // Drops the light description and object data pointers; the added lights stay.
    void ClearCurrentLights()
    {
        m_state.lightDescription = nullptr;
        m_state.objectData = nullptr;
    }

    const ObjectLightingState& State() const { return m_state; }
    ObjectLightingState& State() { return m_state; }
    const DistanceFogState& Fog() const { return m_fog; }

private:
    ObjectLightingState m_state;
    DistanceFogState m_fog;
};
