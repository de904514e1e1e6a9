#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"

#include <algorithm>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/SharedRenderTargets.h"

namespace {

constexpr float kWaterTolerance = 0.0002f;

bool IsOutdoorCell(const CellLocation& c)
{
    return c.IsLocationValid() && c.cell == CellOutside;
}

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
    m_shadowCaptureRequested = true;
    return true;
}

void WorldLandscapeGrid::SetCentre(const CellLocation& centre)
{
    if (m_landscape != nullptr && centre.region != GetCentre().region) m_landscape.reset();
    if (m_landscape == nullptr && m_builder != nullptr) m_landscape = std::make_unique<WorldLandscape>(*m_builder);
    LandscapeBlockGrid::SetCentre(centre);
}

void WorldLandscapeGrid::OnCentreChanged(const CellLocation& centre)
{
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

void WorldLandscapeGrid::UpdateForPosition(const Position& p)
{
    if (!IsOutdoorCell(GetCentre())) return;
    if (IsOutdoorCell(p) && m_queries != nullptr && m_queries->HasLandblock(p)) {
        if (!SameBlockAndCell(p, m_observer))
            m_observerHasWater = m_queries->FindWater(p, m_waterNormal, m_waterDistance);
        m_observer = p;
    } else {
        m_observer = Position();
    }
}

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

bool WorldLandscapeGrid::IsShadowReady()
{
    if (!IsStaticShadowMapReady()) m_shadowCaptureRequested = true;
    bool hasBlocks = false;
    for (const ClientLandBlock* block : GetGrid())
        hasBlocks = hasBlocks || block != nullptr;
    return m_shadowCaptureRequested && hasBlocks && IsOutdoorCell(GetCentre()) && m_landscape != nullptr;
}

bool WorldLandscapeGrid::ReleaseShadowTargets()
{
    const bool held = ReleaseStaticShadowMaps();
    if (RenderDevice* device = GetCurrentRenderDevice()) device->SetShadowTint(1.0f, 1.0f, 1.0f, 1.0f);
    return held;
}

bool WorldLandscapeGrid::FindWaterBelow(float height, Vec3& normal, float& distance)
{
    if (IsUnderWater() || m_queries == nullptr) return false;
    const auto test = [&](const CellLocation& block) {
        Vec3 n;
        float d = 0.0f;
        if (!m_queries->FindWater(block, n, d)) return false;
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
            if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
            const std::uint32_t texel = texels[static_cast<std::size_t>(ty) * width + static_cast<std::size_t>(tx)];
            // A8B8G8R8 and X8B8G8R8 hold red in the low byte.
            const bool bgr = format == 32 || format == 33;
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
