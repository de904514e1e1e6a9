/*
 * Mixes a sky's base values with the modifiers of the four landblock corners around an outdoor
 * viewer. SetBase stores the input and marks it dirty, Update recomputes when the viewer or the
 * base has changed enough, and FillSkyInput copies the last result out. A new base therefore shows
 * fully only after the next Update. Indoors, or where corner data is unavailable, the base values
 * apply alone.
 */
#include "engine/client/reziruza/worldrender/TerrainSkyState.h"

#include <algorithm>
#include <cmath>

namespace {

// Edge length of a landblock in offset units; at this offset the weight has moved entirely to the
// next corner.
constexpr float kSkyBlockSize = 160.0f;

bool IsOutdoors(const CellLocation& p)
{
    return p.IsLocationValid() && p.cell == CellOutside;
}

EnvColour WeightedRgb(const std::array<TerrainSkyState::Values, 4>& v, const std::array<float, 4>& w,
                      EnvColour TerrainSkyState::Values::*field)
{
    EnvColour out = v[0].*field; // alpha from corner (x, y)
    for (int c = 0; c < 3; ++c) {
        float sum = 0.0f;
        for (std::size_t i = 0; i < 4; ++i)
            sum += w[i] * (v[i].*field)[static_cast<std::size_t>(c)];
        out[static_cast<std::size_t>(c)] = sum;
    }
    return out;
}

float Weighted(const std::array<TerrainSkyState::Values, 4>& v, const std::array<float, 4>& w,
               float TerrainSkyState::Values::*field)
{
    float sum = 0.0f;
    for (std::size_t i = 0; i < 4; ++i)
        sum += w[i] * v[i].*field;
    return sum;
}

} // namespace

// x is the sky's value and y the modifier's. Operation 2 is a weighted sum: x 10, y 20, a 0.5 and
// b 0.25 give 5 + 5 = 10. An unlisted operation multiplies, so a modifier value of 1 then leaves
// the sky unchanged.
float SkyBlendOp::Apply(float x, float y) const
{
    switch (operation) {
    case 2: return x * a + y * b;
    case 3: return x;
    case 4: return y;
    case 5: return std::max(x, y);
    case 6: return std::min(x, y);
    default: return x * y;
    }
}

EnvColour SkyBlendOp::Apply(const EnvColour& x, const EnvColour& y) const
{
    return {Apply(x[0], y[0]), Apply(x[1], y[1]), Apply(x[2], y[2]), Apply(x[3], y[3])};
}

void TerrainSkyState::SetBase(const SkyBaseBlock& base, const SkyFogBlock& fog, const Vec3& lightDirection)
{
    m_base = base;
    m_fog = fog;
    m_baseDirection = lightDirection;
    m_dirty = true;
}

void TerrainSkyState::SetLandblock(const CellLocation& at)
{
    m_landblock = at;
    LoadCorners(at);
    m_dirty = true;
}

void TerrainSkyState::LoadCorners(const CellLocation& at)
{
    // Lowered first, so each early return below leaves the block on base values only.
    m_cornersAvailable = false;
    std::array<std::uint32_t, 4> types{};
    // Corner order: (x, y), (x+1, y), (x, y+1), (x+1, y+1).
    constexpr std::array<std::array<int, 2>, 4> kOffsets{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    if (!at.IsLocationValid() || m_source == nullptr) return;
    // The corners are this block's own code and those of its neighbours at x+1 and y+1. One
    // unreadable code drops all four, because the mix needs every corner.
    for (std::size_t i = 0; i < 4; ++i)
        if (!m_source->GetTerrainType(at.region, at.blockX + kOffsets[i][0], at.blockY + kOffsets[i][1], types[i]))
            return;
    m_uniformCorners = types[0] == types[1] && types[0] == types[2] && types[0] == types[3];
    bool any = false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (const SkyModifier* modifier = m_source->FindSkyModifier(at.region, types[i])) {
            m_corners[i] = *modifier;
            any = true;
        }
    }
    m_cornersAvailable = any;
}

TerrainSkyState::Values TerrainSkyState::Combine(const Values& v, const SkyModifier& m)
{
    // Starting from the sky's values lets fields without an operation, such as the light
    // direction, pass through. Fog mode and weather are replaced outright, and paired colours
    // share one operation.
    Values out = v;
    out.ambientScale = m.ops[SkyModifier::AmbientScale].Apply(v.ambientScale, m.base.ambientScale);
    out.upperAmbient = m.ops[SkyModifier::AmbientColours].Apply(v.upperAmbient, m.base.upperAmbient);
    out.lowerAmbient = m.ops[SkyModifier::AmbientColours].Apply(v.lowerAmbient, m.base.lowerAmbient);
    out.lightIntensity = m.ops[SkyModifier::LightIntensity].Apply(v.lightIntensity, m.base.lightIntensity);
    out.lightColour = m.ops[SkyModifier::LightColours].Apply(v.lightColour, m.base.lightColour);
    out.secondaryLightColour =
        m.ops[SkyModifier::LightColours].Apply(v.secondaryLightColour, m.base.secondaryLightColour);
    const SkyBlendOp& fog = m.ops[SkyModifier::Fog];
    out.fogNear = fog.Apply(v.fogNear, m.fog.fogNear);
    out.fogFar = fog.Apply(v.fogFar, m.fog.fogFar);
    out.skyFogAmount = fog.Apply(v.skyFogAmount, m.fog.skyFogAmount);
    out.fogColour = fog.Apply(v.fogColour, m.fog.fogColour);
    out.fogMode = m.fog.fogMode;
    out.weatherOn = m.weatherOn;
    out.weatherKind = m.weatherKind;
    return out;
}

// Weights follow the position in the block and sum to 1. At offset (40, 80) fx is 0.25 and fy 0.5,
// giving 0.375, 0.125, 0.375 and 0.125 in corner order. Offsets outside the block are clamped to
// its edge.
TerrainSkyState::Values TerrainSkyState::Bilinear(float offsetX, float offsetY, const std::array<Values, 4>& v)
{
    const float fx = std::clamp(offsetX / kSkyBlockSize, 0.0f, 1.0f);
    const float fy = std::clamp(offsetY / kSkyBlockSize, 0.0f, 1.0f);
    const std::array<float, 4> w{(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    // Whatever is not mixed below comes from corner (x, y), so the weather flag and kind are
    // uniform across a block.
    Values out = v[0];
    out.fogNear = Weighted(v, w, &Values::fogNear);
    out.fogFar = Weighted(v, w, &Values::fogFar);
    out.skyFogAmount = Weighted(v, w, &Values::skyFogAmount);
    out.fogColour = WeightedRgb(v, w, &Values::fogColour);
    out.ambientScale = Weighted(v, w, &Values::ambientScale);
    out.upperAmbient = WeightedRgb(v, w, &Values::upperAmbient);
    out.lowerAmbient = WeightedRgb(v, w, &Values::lowerAmbient);
    out.lightIntensity = Weighted(v, w, &Values::lightIntensity);
    out.lightColour = WeightedRgb(v, w, &Values::lightColour);
    out.secondaryLightColour = WeightedRgb(v, w, &Values::secondaryLightColour);
    // A mode cannot be averaged, so a mixed result has mode 1 whatever the corners held.
    out.fogMode = 1;
    return out;
}

// Returns true when the values were recomputed. The branches run from the largest change to the
// smallest; when m_dirty is already set and no branch applies, control falls through to the
// recomputation.
bool TerrainSkyState::Update(const Position& observer)
{
    const bool outdoors = IsOutdoors(observer);
    if (outdoors != IsOutdoors(m_observer)) {
        m_dirty = true;
        if (outdoors) {
            SetLandblock(observer);
        } else {
            m_landblock = CellLocation();
            LoadCorners(m_landblock);
        }
    } else if (outdoors && (observer.region != m_landblock.region || observer.blockX != m_landblock.blockX ||
                            observer.blockY != m_landblock.blockY)) {
        SetLandblock(observer);
    } else if (!outdoors && (observer.region != m_observer.region || observer.blockX != m_observer.blockX ||
                             observer.blockY != m_observer.blockY || observer.cell != m_observer.cell)) {
        // Indoors the corners stay cleared: only the base values apply.
        m_dirty = true;
    } else if (!m_dirty) {
        const Vec3& a = observer.GetOffset();
        const Vec3& b = m_observer.GetOffset();
        const float dx = a.x - b.x, dy = a.y - b.y;
        // Measured from the last recomputation, not the last frame, so slow movement adds up:
        // steps of 0.4 give squared distances of 0.16, 0.64 and 1.44, and the third one triggers.
        // Height is ignored, as the mix depends on x and y alone.
        if (dx * dx + dy * dy > 1.0f)
            m_dirty = true;
        else
            return false;
    }
    m_observer = observer;
    Values v;
    v.lightIntensity = m_base.lightIntensity;
    v.lightColour = m_base.lightColour;
    v.secondaryLightColour = m_base.secondaryLightColour;
    v.ambientScale = m_base.ambientScale;
    v.upperAmbient = m_base.upperAmbient;
    v.lowerAmbient = m_base.lowerAmbient;
    v.fogNear = m_fog.fogNear;
    v.fogFar = m_fog.fogFar;
    v.skyFogAmount = m_fog.skyFogAmount;
    v.fogMode = m_fog.fogMode;
    v.fogColour = m_fog.fogColour;
    const float length = std::sqrt(m_baseDirection.x * m_baseDirection.x + m_baseDirection.y * m_baseDirection.y +
                                   m_baseDirection.z * m_baseDirection.z);
    // Normalised here, so callers may pass a direction of any length; a near-zero one skips the
    // division.
    v.lightDirection = length <= 1e-6f
                           ? Vec3{}
                           : Vec3{m_baseDirection.x / length, m_baseDirection.y / length, m_baseDirection.z / length};
    // Weather comes only from landblock modifiers, so it is off unless the corners are mixed in.
    v.weatherOn = false;
    v.weatherKind = 0;
    if (m_cornersAvailable && outdoors) {
        std::array<Values, 4> corners;
        for (std::size_t i = 0; i < 4; ++i)
            corners[i] = Combine(v, m_corners[i]);
        const Vec3& offset = observer.GetOffset();
        Values mixed = Bilinear(offset.x, offset.y, corners);
        mixed.lightDirection = v.lightDirection;
        v = mixed;
    }
    m_current = v;
    m_dirty = false;
    return true;
}

void TerrainSkyState::FillSkyInput(SkyEnvironmentInput& out) const
{
    out.lightDirection = m_current.lightDirection;
    out.lightColour = m_current.lightColour;
    out.lightIntensity = m_current.lightIntensity;
    // Light object, its word and the tint are read from the base because Combine does not mix
    // them; a modifier's own entries for these have no effect.
    out.lightObject = m_base.lightObject;
    out.lightObjectWord = m_base.lightObjectWord;
    out.tint = m_base.skyTint;
    out.upperAmbient = m_current.upperAmbient;
    out.lowerAmbient = m_current.lowerAmbient;
    out.ambientScale = m_current.ambientScale;
    out.fogMode = m_current.fogMode;
    out.fogColour = m_current.fogColour;
    out.fogNear = m_current.fogNear;
    out.fogFar = m_current.fogFar;
    out.skyFogAmount = m_current.skyFogAmount;
    out.weatherEnabled = m_current.weatherOn;
    out.weatherKind = m_current.weatherKind;
    out.secondaryLightColour = m_current.secondaryLightColour;
}
