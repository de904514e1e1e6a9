// WorldLandscapeGrid: the world renderer's landscape scene object, its handle on the outdoor
// terrain (not the scene object of one terrain block in render/scene/objects). It is the block
// grid the block loader fills, and adds what needs the scene: the WorldLandscape of the region
// in view (made at the first centring, replaced when the centre moves to another region), the
// observer's water, the landscape light for objects standing on the terrain and the height of
// terrain edits.
//
// Guarantees: without a WorldLandscape or a valid position the light sample stays white and
// the water questions answer false; a shadow surface in a format other than the four 32-bit
// ones is never sampled. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/client/ccell/LandscapeBlockGrid.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/client/render/scenerender/SceneRenderTypes.h"
#include "engine/client/render/scenerender/shadow/SceneShadowSet.h"
#include "engine/client/reziruza/worldrender/EnvironmentState.h"
#include "engine/client/reziruza/worldrender/WorldLandscape.h"

// The water and landblock questions the landscape asks of the world.
class LandscapeWorldQueries {
public:
    virtual ~LandscapeWorldQueries() = default;
    // The water plane (normal, distance) at a landblock position; false without water.
    virtual bool FindWater(const CellLocation& at, Vec3& normal, float& distance) = 0;
    // Whether the client landblock manager holds the landblock.
    virtual bool HasLandblock(const CellLocation& at) = 0;
};

class WorldLandscapeGrid : public LandscapeBlockGrid, public SceneLandscapePort {
public:
    // The surface formats the light sample reads (A8R8G8B8, X8R8G8B8, A8B8G8R8, X8B8G8R8).
    static constexpr std::array<std::uint32_t, 4> kSampledFormats{21, 22, 32, 33};

    WorldLandscapeGrid(WorldLandscapeBuilder* builder, LandscapeWorldQueries* queries);
    ~WorldLandscapeGrid() override;

    bool Init();
    void SetCentre(const CellLocation& centre) override;
    void Clear();
    void UpdateForPosition(const Position& p);
    bool IsUnderWater() const;
    bool FindWaterBelow(float height, Vec3& normal, float& distance);
    void RequestRefresh() { m_refreshRequested = true; }
    // Rebuilds the near landscape's meshes (with no WorldLandscape nothing happens).
    void RefreshLandscape()
    {
        if (m_landscape != nullptr) m_landscape->Refresh();
    }
    void Invalidate()
    {
        m_shadowCaptureRequested = true;
        m_refreshRequested = true;
    }

    WorldLandscape* GetWorldLandscape() const { return m_landscape.get(); }
    // The landscape as the scene renderer reaches it: it sees as far as the horizon, and draws
    // the distant sprites whose batches touch the view's frustum.
    float GetVisibleDistance() const override;
    void DrawDistantSprites(const SceneCamera& camera, const FrustumPlanes& frustum) override;
    const Position& GetObserver() const { return m_observer; }
    bool IsRefreshRequested() const { return m_refreshRequested; }
    void ClearRefreshRequest() { m_refreshRequested = false; }
    bool IsShadowCaptureRequested() const { return m_shadowCaptureRequested; }
    // Whether the static shadow view should be drawn: a capture is asked for (also whenever the
    // static shadow map is not ready), the grid has blocks, the centre is a valid outdoor cell
    // and a WorldLandscape exists.
    bool IsShadowReady();
    // The static shadow view filled the map: no capture is asked for until the next request.
    void ShadowCaptured() { m_shadowCaptureRequested = false; }
    // Static shadows went off: the static shadow map and its depth go, and the render device's
    // shadow colour is white again (its complement black). True when a map was held.
    bool ReleaseShadowTargets();
    // The static shadow map was drawn: the landscape light takes its CPU copy from now on
    // (false: it cannot be read, and objects keep their unshadowed light).
    bool CaptureShadowSurface() { return m_builder != nullptr && m_builder->CaptureShadowTexels(); }
    // How many copies of the static shadow map were taken (0 without a builder).
    std::uint32_t CountShadowCopies() const { return m_builder != nullptr ? m_builder->CountShadowCopies() : 0; }

    // The light colour for an object standing at p: white, darkened by the static shadow
    // surface under p when useShadow is set and the static shadows of the landscape are in use.
    EnvColour SampleLandscapeLight(const Position& p, bool useShadow) const;
    // The texel of the static shadow surface under a point of a cell: the cell's corner texture
    // coordinates (A, B, C, D of the cell) interpolated along both edges by (fx, fy) and averaged.
    static void ShadowTexelOfCell(const LandscapeQueryVertex (&corners)[4], float fx, float fy, std::uint32_t width,
                                  std::uint32_t height, std::int64_t& x, std::int64_t& y);

    // The height of a 16-bit terrain edit value (65535 gives 2000).
    static float HeightOfEdit(std::uint16_t value) { return static_cast<float>(value) * 2000.0f * (1.0f / 65535.0f); }
    // The light of the static shadow surface at texel (x, y): the average of the 25 texels at
    // offsets -4, -2, 0, 2 and 4 in both directions that lie on the surface, times white; white
    // for any other format or when none lies on it.
    static EnvColour SampleShadowTexels(const std::uint32_t* texels, std::uint32_t width, std::uint32_t height,
                                        std::uint32_t format, std::int64_t x, std::int64_t y);

protected:
    void OnCentreChanged(const CellLocation& centre) override;

private:
    WorldLandscapeBuilder* m_builder;
    LandscapeWorldQueries* m_queries;
    std::unique_ptr<WorldLandscape> m_landscape;
    Position m_observer;
    bool m_refreshRequested = true;
    bool m_observerHasWater = false;
    Vec3 m_waterNormal{0.0f, 0.0f, 1.0f};
    float m_waterDistance = 0.0f;
    bool m_shadowCaptureRequested = false;
};

// The landscape's light as the scene's ambient light under objects: the ground below a point
// (from entity physics) and the landscape light there. The world renderer installs it in the
// entity draw settings while it runs. Small objects take the static shadow surface into their
// sample; larger ones cast their own shadow into that surface and would be darkened by it.
class LandscapeAmbientLight final : public SceneAmbientProviderPort {
public:
    explicit LandscapeAmbientLight(const WorldLandscapeGrid& landscape) : m_landscape(landscape) {}
    bool GroundHeight(const Position& position, float& height) const override;
    void SampleColour(const Position& position, bool pointSample, float (&out)[4]) const override;
    // Ground questions asked and colours sampled (what a run reports of the light under objects).
    std::uint64_t CountGroundQueries() const { return m_groundQueries; }
    std::uint64_t CountSamples() const { return m_samples; }
    // Samples the static shadow surface darkened.
    std::uint64_t CountShadowedSamples() const { return m_shadowedSamples; }

private:
    const WorldLandscapeGrid& m_landscape;
    mutable std::uint64_t m_groundQueries = 0;
    mutable std::uint64_t m_samples = 0;
    mutable std::uint64_t m_shadowedSamples = 0;
};

// The ground the cached sun shadow volumes are clipped at: the same ground below a point (from
// entity physics) the landscape light is taken at, so a volume ends a little under the terrain
// its caster stands on instead of reaching through it. The world renderer installs it while it
// runs.
class LandscapeShadowGround final : public ShadowGroundQueryPort {
public:
    bool GroundBelow(const CellLocation& cell, const Vec3& offset, float& height) const override;
    // Probes asked and answered (what a run reports of the clipped volumes).
    std::uint64_t CountProbes() const { return m_probes; }
    std::uint64_t CountAnswers() const { return m_answers; }

private:
    mutable std::uint64_t m_probes = 0;
    mutable std::uint64_t m_answers = 0;
};
