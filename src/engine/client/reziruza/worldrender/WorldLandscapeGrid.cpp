/*
 * Joins the block grid to the terrain around the view and answers questions about water, static
 * shadow and ground for the rest of the renderer. SetCentre makes the WorldLandscape,
 * OnCentreChanged passes centre and radii on to it, and Clear or a change of region destroys it,
 * so every user checks for null. UpdateForPosition stores the observer and the water plane of its
 * block, which the water tests read afterwards. SampleLandscapeLight follows a position through
 * near block, mesh cell and texture coordinates to the shadow copy held by the builder;
 * LandscapeAmbientLight hands its result on, and both ground helpers use the physics snapper.
 */
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/SharedRenderTargets.h"
#include "engine/client/render/scenerender/shadow/ShadowMapRenderer.h"
#include "engine/shared/physics/query/GroundSnap.h"

namespace {

constexpr float kWaterTolerance = 0.0002f;

bool IsOutdoorCell(const CellLocation& c)
{
    return c.IsLocationValid() && c.cell == CellOutside;
}

// The instance is left out of the comparison, so a change of instance alone does not cause a new
// water lookup.
bool SameBlockAndCell(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.cell == b.cell;
}

} // namespace

WorldLandscapeGrid::WorldLandscapeGrid(WorldLandscapeBuilder* builder, LandscapeWorldQueries* queries)
    : m_builder(builder), m_queries(queries)
{
}

WorldLandscapeGrid::~WorldLandscapeGrid() = default;

bool WorldLandscapeGrid::Init()
{
    if (!LandscapeBlockGrid::Init()) return false;
    // Requests the first shadow capture, which IsShadowReady reports once blocks, an outdoor
    // centre and a landscape are there.
    m_shadowCaptureRequested = true;
    return true;
}

void WorldLandscapeGrid::SetCentre(const CellLocation& centre)
{
    // A landscape serves one region. The test needs the old centre, so it comes before the base
    // call, and the new landscape must exist by then for OnCentreChanged to reach it.
    if (m_landscape != nullptr && centre.region != GetCentre().region) m_landscape.reset();
    if (m_landscape == nullptr && m_builder != nullptr) m_landscape = std::make_unique<WorldLandscape>(*m_builder);
    LandscapeBlockGrid::SetCentre(centre);
}

void WorldLandscapeGrid::OnCentreChanged(const CellLocation& centre)
{
    // A negative radius is raised to zero before the cast; -1 would otherwise turn into
    // 4294967295.
    if (m_landscape != nullptr)
        m_landscape->SetCentre(centre, static_cast<std::uint32_t>(std::max(0, GetNearRadius())),
                               static_cast<std::uint32_t>(std::max(0, GetDistantRadius())));
    m_refreshRequested = true;
}

void WorldLandscapeGrid::Clear()
{
    m_landscape.reset();
    m_observer = Position();
    LandscapeBlockGrid::Clear();
}

// While the centre is not outdoors the stored observer is left as it was. Otherwise it is replaced
// on every call, by the position itself or by an empty one when that is indoors or its landblock
// is not there.
void WorldLandscapeGrid::UpdateForPosition(const Position& p)
{
    if (!IsOutdoorCell(GetCentre())) return;
    if (IsOutdoorCell(p) && m_queries != nullptr && m_queries->HasLandblock(p)) {
        // The water plane is looked up only when the observer's block or cell changes; moves
        // within a block reuse it. The test must run before m_observer is overwritten.
        if (!SameBlockAndCell(p, m_observer))
            m_observerHasWater = m_queries->FindWater(p, m_waterNormal, m_waterDistance);
        m_observer = p;
    } else {
        m_observer = Position();
    }
}

// Puts the observer into the plane equation; a negative result lies below the surface. With normal
// (0, 0, 1) and distance -10 the water stands at 10: a height of 9.99 gives -0.01 and is under
// water, exactly 10 is not. The tolerance keeps rounding at the surface from counting. The
// location is checked too, as the water flag outlives the observer.
bool WorldLandscapeGrid::IsUnderWater() const
{
    if (!m_observerHasWater || !m_observer.IsLocationValid()) return false;
    const Vec3& p = m_observer.GetOffset();
    const Vec3& n = m_waterNormal;
    return n.x * p.x + n.y * p.y + n.z * p.z + m_waterDistance < -kWaterTolerance;
}

float WorldLandscapeGrid::GetVisibleDistance() const
{
    if (m_landscape == nullptr) return 0.0f;
    float distance = 0.0f, height = 0.0f;
    m_landscape->GetHorizon(distance, height);
    return distance;
}

void WorldLandscapeGrid::DrawDistantSprites(const SceneCamera& camera, const FrustumPlanes& frustum)
{
    if (m_landscape == nullptr || !RenderOptions().DistantImposters) return;
    // Lives only for this call, so holding the frustum by reference is enough. A box is culled
    // only when it is classified as 0; one partly inside is drawn.
    class FrustumCuller final : public DistantSpriteCuller {
    public:
        explicit FrustumCuller(const FrustumPlanes& planes) : m_planes(planes) {}
        bool IsVisible(const Vec3& minimum, const Vec3& maximum) override
        {
            return m_planes.ClassifyBox(minimum, maximum) != 0;
        }

    private:
        const FrustumPlanes& m_planes;
    } culler(frustum);
    if (m_builder != nullptr)
        if (DistantSpriteResources* resources = m_builder->GetSpriteResources())
            resources->SetVerticalFieldOfView(camera.fieldOfView * 0.017453292f);
    m_landscape->DrawDistantSprites(camera.cellLocation, &culler);
}

// Not a pure query: when the static map is not ready it also requests a capture, and that request
// then stands until it is cleared elsewhere.
bool WorldLandscapeGrid::IsShadowReady()
{
    if (!IsStaticShadowMapReady()) m_shadowCaptureRequested = true;
    bool hasBlocks = false;
    for (const ClientLandBlock* block : GetGrid())
        hasBlocks = hasBlocks || block != nullptr;
    return m_shadowCaptureRequested && hasBlocks && IsOutdoorCell(GetCentre()) && m_landscape != nullptr;
}

// The maps, the CPU copy and the tint go together: with the tint back at one, nothing drawn later
// is darkened by a map that is gone. Returns what the map release reported.
bool WorldLandscapeGrid::ReleaseShadowTargets()
{
    const bool held = ReleaseStaticShadowMaps();
    if (m_builder != nullptr) m_builder->ReleaseShadowTexels();
    if (RenderDevice* device = GetCurrentRenderDevice()) device->SetShadowTint(1.0f, 1.0f, 1.0f, 1.0f);
    return held;
}

// Tries the centre block, then the grid in its own order, and takes the first water below the
// height, which need not be the nearest. The outputs are written only on success.
bool WorldLandscapeGrid::FindWaterBelow(float height, Vec3& normal, float& distance)
{
    if (IsUnderWater() || m_queries == nullptr) return false;
    const auto test = [&](const CellLocation& block) {
        Vec3 n;
        float d = 0.0f;
        if (!m_queries->FindWater(block, n, d)) return false;
        // For a level plane the height follows from the direction of the normal: pointing up with
        // distance -10 and pointing down with distance 10 both mean water at 10.
        const float water = n.z > 0.0f ? -d : d;
        if (water >= height) return false;
        normal = n;
        distance = d;
        return true;
    };
    if (IsOutdoorCell(GetCentre()) && test(GetCentre())) return true;
    for (const ClientLandBlock* block : GetGrid()) {
        if (block == nullptr) continue;
        CellLocation at;
        block->GetLocation(at);
        if (test(at)) return true;
    }
    return false;
}

// Averages 25 texels, every second one from 4 before to 4 after the given texel in both
// directions, which softens the shadow's edge. White, meaning no darkening, is returned without
// texels, for a format not in the list and when no sample falls on the surface.
EnvColour WorldLandscapeGrid::SampleShadowTexels(const std::uint32_t* texels, std::uint32_t width, std::uint32_t height,
                                                 std::uint32_t format, std::int64_t x, std::int64_t y)
{
    EnvColour colour = kEnvWhite;
    if (texels == nullptr || std::find(kSampledFormats.begin(), kSampledFormats.end(), format) == kSampledFormats.end())
        return colour;
    double sum[3] = {0.0, 0.0, 0.0};
    int read = 0;
    for (std::int64_t oy = -4; oy <= 4; oy += 2) {
        for (std::int64_t ox = -4; ox <= 4; ox += 2) {
            const std::int64_t tx = x + ox, ty = y + oy;
            // Samples off the surface are left out of both sum and count, so the edge is not
            // darkened: at texel (0, 0) nine remain and are divided by nine.
            if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
            const std::uint32_t texel = texels[static_cast<std::size_t>(ty) * width + static_cast<std::size_t>(tx)];
            // A8B8G8R8 and X8B8G8R8 hold red in the low byte.
            const bool bgr = format == 32 || format == 33;
            // A texel 0x00FF8000 has red 255 and blue 0 in the usual order, and red 0 and blue 255
            // in the other; green is 128 in both.
            const std::uint32_t r = bgr ? texel & 0xFF : texel >> 16 & 0xFF,
                                b = bgr ? texel >> 16 & 0xFF : texel & 0xFF;
            sum[0] += r / 255.0, sum[1] += (texel >> 8 & 0xFF) / 255.0, sum[2] += b / 255.0;
            ++read;
        }
    }
    if (read == 0) return colour;
    for (std::size_t i = 0; i < 3; ++i)
        colour[i] = std::clamp(static_cast<float>(sum[i] / read), 0.0f, 1.0f);
    colour[3] = 1.0f;
    return colour;
}

// Corners a to d run along x, a to b along y. Each coordinate is interpolated on the two opposite
// edges and averaged: u from 0.25 to 0.28125 at fx = 0.5 is 0.265625, texel 272 of 1024. A
// coordinate of 1 gives one past the last texel, which the sampler's range check tolerates.
void WorldLandscapeGrid::ShadowTexelOfCell(const LandscapeQueryVertex (&corners)[4], float fx, float fy,
                                           std::uint32_t width, std::uint32_t height, std::int64_t& x, std::int64_t& y)
{
    // The shadow surface is laid over the block by the block's own texture coordinates.
    constexpr int set = 3;
    const auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    const LandscapeQueryVertex &a = corners[0], &b = corners[1], &c = corners[2], &d = corners[3];
    const float u = 0.5f * (lerp(a.uv[set][0], d.uv[set][0], fx) + lerp(b.uv[set][0], c.uv[set][0], fx));
    const float v = 0.5f * (lerp(a.uv[set][1], b.uv[set][1], fy) + lerp(d.uv[set][1], c.uv[set][1], fy));
    x = static_cast<std::int64_t>(u * static_cast<float>(width));
    y = static_cast<std::int64_t>(v * static_cast<float>(height));
}

// Each condition that fails returns white, so callers need no separate failure case. The cheap
// tests on position and options come first, the mesh lookup and texel read last.
EnvColour WorldLandscapeGrid::SampleLandscapeLight(const Position& p, bool useShadow) const
{
    EnvColour colour = kEnvWhite;
    if (!IsOutdoorCell(p) || m_landscape == nullptr) return colour;
    constexpr float cell = WorldLandscape::kBlockSize / 32.0f;
    const Vec3& at = p.GetOffset();
    // A block has 32 cells a side, 5 units each. An x of 12 is column 2 with fx = 0.4; an offset
    // of exactly 160 would be column 32 and is refused below.
    const float columnAt = std::floor(at.x / cell), rowAt = std::floor(at.y / cell);
    const float fx = at.x / cell - columnAt, fy = at.y / cell - rowAt;
    if (columnAt < 0.0f || rowAt < 0.0f || columnAt >= 32.0f || rowAt >= 32.0f) return colour;
    const RenderOptionValues& options = RenderOptions();
    // Dynamic shadow maps draw the objects' shadows themselves; the static surface is then not
    // kept up to date and would darken them a second time.
    const bool dynamicShadows = DeviceSupportsShadowMaps() && options.ShadowMapQuality != 0;
    if (!useShadow || dynamicShadows || options.LandscapeStaticObjectShadows == 0 || !IsStaticShadowMapReady() ||
        m_builder == nullptr)
        return colour;
    // Old hardware draws no static shadow map worth reading back.
    const RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || device->Features().hardwareClass <= 2 || !device->Capabilities().renderTargetTextures)
        return colour;
    // Only blocks of the near square have a mesh to look into, so a position beyond it stays
    // unshadowed.
    const auto near = std::find_if(
        m_landscape->NearBlocks().begin(), m_landscape->NearBlocks().end(), [&](const WorldLandscape::NearBlock& b) {
            return b.block.region == p.region && b.block.blockX == p.blockX && b.block.blockY == p.blockY;
        });
    if (near == m_landscape->NearBlocks().end()) return colour;
    std::vector<LandscapeMesh*> meshes;
    m_builder->CollectBlockMeshes(near->block, meshes);
    LandscapeQueryVertex corners[4];
    if (meshes.empty() || meshes.front() == nullptr ||
        !meshes.front()->GetCell(static_cast<std::uint32_t>(columnAt), static_cast<std::uint32_t>(rowAt), corners,
                                 nullptr))
        return colour;
    std::vector<std::uint32_t> texels;
    std::uint32_t width = 0, height = 0, format = 0;
    // The product is formed in size_t so that it is not cut to 32 bits; a buffer shorter than its
    // stated size is refused before anything indexes it.
    if (!m_builder->ReadShadowTexels(texels, width, height, format) || texels.size() < std::size_t{width} * height)
        return colour;
    std::int64_t x = 0, y = 0;
    ShadowTexelOfCell(corners, fx, fy, width, height, x, y);
    // A coordinate at the very end of the integers is a broken one, not a texel.
    if (x > INT32_MAX - 4) return colour;
    const EnvColour shadow = SampleShadowTexels(texels.data(), width, height, format, x, y);
    for (std::size_t i = 0; i < 3; ++i)
        colour[i] = std::clamp(colour[i] * shadow[i], 0.0f, 1.0f);
    colour[3] = 1.0f;
    return colour;
}

// Snaps a copy, so the caller's position stays put, and height is left untouched when no ground is
// found.
bool LandscapeAmbientLight::GroundHeight(const Position& position, float& height) const
{
    ++m_groundQueries;
    Position ground = position;
    // An object a unit or more above the ground takes no light from it, so the search is short.
    if (SnapToGroundClamped(GetPhysicsGroundSnapper(), ground, 50.0f, 0) != kGroundSnapped) return false;
    height = ground.GetOffset().z;
    return true;
}

bool LandscapeShadowGround::GroundBelow(const CellLocation& cell, const Vec3& offset, float& height) const
{
    ++m_probes;
    Position ground;
    // Assigns only the location part of the position; the offset is then put into its frame
    // separately.
    static_cast<CellLocation&>(ground) = cell;
    ground.frame.origin = offset;
    // A caster's volume reaches at most a few of its own heights below it; the longest search
    // the snapper allows covers that.
    if (SnapToGroundClamped(GetPhysicsGroundSnapper(), ground, 50.0f, 0) != kGroundSnapped) return false;
    // Blocks lie side by side at one height, so the height holds even where the snapper moved
    // the point into a neighbouring block.
    height = ground.frame.origin.z;
    // Probes count every call and answers only those that found ground, so the difference is the
    // number of misses.
    ++m_answers;
    return true;
}

void LandscapeAmbientLight::SampleColour(const Position& position, bool pointSample, float (&out)[4]) const
{
    ++m_samples;
    const EnvColour colour = m_landscape.SampleLandscapeLight(position, pointSample);
    // One channel below white is enough to count as shadowed; the white returned for missing data
    // is not counted.
    if (colour[0] < 1.0f || colour[1] < 1.0f || colour[2] < 1.0f) ++m_shadowedSamples;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = colour[i];
}
