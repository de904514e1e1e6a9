// TerrainSkyState: a sky's lighting, fog and weather for the observer's place: the sky's base
// values for the time of day, changed by the sky modifiers of the terrain types at the four
// landblock corners around the observer and interpolated bilinearly over the observer's offset
// in the block, so that the light changes smoothly while walking.
//
// Guarantees: the values are recomputed only when marked dirty (new base values, another
// landblock, indoors to outdoors or back) or after a horizontal move of more than 1 unit; an
// observer inside an environment cell gets the plain base values and no weather. Main thread.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/reziruza/worldrender/EnvironmentState.h"
#include "engine/shared/position/Position.h"

// How a modifier value y changes a base value x.
struct SkyBlendOp {
    std::uint32_t operation = 3; // 2 weighted sum, 3 keep x, 4 take y, 5 max, 6 min, else x * y
    float a = 0.0f;
    float b = 0.0f;
    float Apply(float x, float y) const;
    EnvColour Apply(const EnvColour& x, const EnvColour& y) const;
};

struct SkyBaseBlock {
    float ambientScale = 1.0f;
    EnvColour upperAmbient = kEnvWhite;
    EnvColour lowerAmbient = kEnvWhite;
    float lightIntensity = 1.0f;
    EnvColour lightColour = kEnvWhite;
    EnvColour secondaryLightColour = kEnvWhite;
    float unused = 0.0f;
    EnvColour skyTint = kEnvWhite;
    DID lightObject = InvalidDID;
    std::uint32_t lightObjectWord = 0;
};

struct SkyFogBlock {
    float fogNear = 0.0f;
    float fogFar = 10000.0f;
    float skyFogAmount = 0.0f;
    float unused = 0.4f;
    std::uint32_t fogMode = 1;
    EnvColour fogColour = kEnvWhite;
};

// The sky modifier of one terrain type (from the region description).
struct SkyModifier {
    enum Op { AmbientScale, AmbientColours, LightIntensity, LightColours, Unused1, Unused2, Fog, OpCount };
    std::array<SkyBlendOp, OpCount> ops{};
    SkyFogBlock fog;
    SkyBaseBlock base;
    bool weatherOn = false;
    std::uint32_t weatherKind = 0; // 1 rain, 2 snow
};

// Where the corner modifiers come from: the region's terrain types and its sky modifiers.
class SkyTerrainSource {
public:
    virtual ~SkyTerrainSource() = default;
    // The terrain type of landblock (x, y) of the region; false without a region description.
    virtual bool GetTerrainType(std::int32_t region, std::int32_t x, std::int32_t y, std::uint32_t& type) = 0;
    // The sky modifier of a terrain type; null when the type has none.
    virtual const SkyModifier* FindSkyModifier(std::int32_t region, std::uint32_t type) = 0;
};

class TerrainSkyState {
public:
    // The values the state computes (and the interpolation carries).
    struct Values {
        Vec3 lightDirection{0.0f, 0.0f, -1.0f};
        float lightIntensity = 1.0f;
        EnvColour lightColour = kEnvWhite;
        EnvColour secondaryLightColour = kEnvWhite;
        float ambientScale = 1.0f;
        EnvColour upperAmbient = kEnvWhite;
        EnvColour lowerAmbient = kEnvWhite;
        float fogNear = 0.0f;
        float fogFar = 10000.0f;
        EnvColour fogColour = kEnvWhite;
        std::uint32_t fogMode = 1;
        float skyFogAmount = 0.0f;
        bool weatherOn = false;
        std::uint32_t weatherKind = 0;
    };

    explicit TerrainSkyState(SkyTerrainSource* source = nullptr) : m_source(source) {}

    void SetBase(const SkyBaseBlock& base, const SkyFogBlock& fog, const Vec3& lightDirection);
    void SetLandblock(const CellLocation& at);
    void LoadCorners(const CellLocation& at);
    // Recomputes for the observer when needed; true when the values changed.
    bool Update(const Position& observer);
    void MarkDirty() { m_dirty = true; }

    const Values& Current() const { return m_current; }
    const SkyBaseBlock& Base() const { return m_base; }
    bool HasCornerModifiers() const { return m_cornersAvailable; }
    bool HasUniformCorners() const { return m_uniformCorners; }
    // What the environment build reads of this state (the sky adds its own part).
    void FillSkyInput(SkyEnvironmentInput& out) const;

    // One corner's combined values.
    static Values Combine(const Values& current, const SkyModifier& modifier);
    // The four corners ((x, y), (x+1, y), (x, y+1), (x+1, y+1)) at the offset in the block.
    static Values Bilinear(float offsetX, float offsetY, const std::array<Values, 4>& corners);

private:
    SkyTerrainSource* m_source;
    bool m_dirty = true;
    bool m_cornersAvailable = false;
    bool m_uniformCorners = false;
    Position m_observer;
    CellLocation m_landblock;
    Vec3 m_baseDirection{0.0f, 0.0f, -1.0f};
    Values m_current;
    SkyBaseBlock m_base;
    SkyFogBlock m_fog;
    std::array<SkyModifier, 4> m_corners{};
};
