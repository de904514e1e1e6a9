// FrillEngine: streams the landscape's ground cover in around the viewer without stalling a
// frame. Each frame it spends a small time budget on a resumable walk over 10 x 10 unit
// sectors in growing rings around the viewer's sector, filling each sector from its
// landblock's frill placement data and building its geometry once its frill sources are
// loaded; sectors the viewer has left are released after a while. The landblock data, the
// geometry build and the high-resolution counter are reached through narrow ports so the
// walk can be driven by tests. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/client/render/frill/FrillSector.h"
#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/position/Position.h"

// What the walk asks of the landblock data and the geometry builder.
class FrillSectorPort {
public:
    enum RebuildResult { Built = 0, SourcesLoading = 1, Failed = 2 };
    enum SourcesState { Loading = 0, AllLoaded = 1, SourceFailed = 2 };
    virtual ~FrillSectorPort() = default;
    // Appends the records of one cell (0..16 each way) of the landblock's 17 x 17 frill grid
    // to the sector; false when the landblock or its frill data is missing.
    virtual bool FillSectorCell(FrillSector& sector, std::int32_t cellX, std::int32_t cellY) = 0;
    virtual RebuildResult Rebuild(FrillSector& sector, std::int32_t generation, double now) = 0;
    virtual SourcesState PollSources() { return AllLoaded; }
    // Releases the sources no record has used for a long time.
    virtual void CollectSources(double now) { (void)now; }
};

// What draws the frills: the render device's fade values, the effects chosen per batch and
// the indexed draw of a sector's geometry.
class FrillDrawPort {
public:
    virtual ~FrillDrawPort() = default;
    // The depth-fade band handed to the shaders as "c_OpacityFogProperties".
    virtual void SetFade(float start, float length) = 0;
    // False when the effect or its instance is missing or it has no technique for the queue.
    virtual bool HasTechnique(std::uint32_t effectId, std::int32_t queue) = 0;
    // Sector vertices are local to their landblock.
    virtual void SetRenderOrigin(const CellLocation& location) = 0;
    virtual void DrawBatch(const FrillSector& sector, const FrillBatch& batch, std::uint32_t effectId,
                           std::int32_t queue, std::uint32_t indexCount, const float tint[4]) = 0;
};

// The effect (mapped id) a batch draws with.
std::uint32_t FrillEffectId(bool materialFlag, bool opaquePass, float sway);
inline constexpr std::uint32_t kFrillEffectIds[8] = {140, 124, 69, 116, 115, 44, 68, 26};

struct FrustumPlanes;

// A high-resolution counter and its ticks per second; tests inject a fake.
struct FrillCounter {
    std::uint64_t (*read)() = nullptr;
    std::uint64_t frequency = 1000000000ull;
};
std::uint64_t FrillKernelCounter();

class FrillEngine {
public:
    enum State : int { Idle = 0, Restart = 1, Walking = 2, WaitingForSources = 3, FailedRetry = 4, Complete = 5 };
    static constexpr std::int32_t kLayerZ = 10000;

    explicit FrillEngine(FrillSectorPort* port, FrillCounter counter = FrillCounter{&FrillKernelCounter});
    // Clears the process-wide pointer when it names this engine.
    ~FrillEngine();
    // The one engine of the process: made here and named by Get until it is destroyed.
    static std::unique_ptr<FrillEngine> Create(FrillSectorPort* port,
                                               FrillCounter counter = FrillCounter{&FrillKernelCounter});
    static FrillEngine* Get();
    FrillEngine(const FrillEngine&) = delete;
    FrillEngine& operator=(const FrillEngine&) = delete;

    // Radius levels from the "Render.FrillDistance" value, the dial-back switch and the
    // hardware class.
    void ApplyQuality(std::uint32_t frillDistance, bool dialBack, std::uint32_t hardwareClass);
    // The per-frame step; player is the local player's position (or where its skeleton's
    // root node is), null without one.
    bool Update(float budgetSeconds, const Position& camera, double now, const Position* player = nullptr);
    // The camera moved toward the player by PlayerPositionBlend.
    Position ComputeViewPosition(const Position& camera, const Position* player) const;
    void Render(const Position& camera, const FrustumPlanes& frustum, std::int32_t queue, double now,
                FrillDrawPort& draw);
    void BuildVisibleList();
    // How many instances of a batch of n indices at squared distance d2 are drawn (whole
    // instances from the start; never below one).
    static std::uint32_t ReducedIndexCount(std::uint32_t n, std::uint32_t perInstance, float d2, float startSquare,
                                           float range);
    // The landscape lighting changed: sectors are rebuilt with the new light, unless it is not
    // baked into them.
    void InvalidateLighting();
    // The world changed under the frills: every sector is made again.
    void RestartWalk();
    void ClearSectors();
    FrillSector* FindSector(std::int32_t x, std::int32_t y, std::int32_t z) const;
    void CollectGarbage(double now);
    bool IsStreaming() const { return state >= Restart && state <= FailedRetry; }

    static void SectorOf(const Position& position, std::int32_t& x, std::int32_t& y, std::int32_t& z);
    static void RingOffset(std::int32_t ring, std::int32_t k, std::int32_t& dx, std::int32_t& dy);
    bool RingAdvance(std::int32_t maxRing);

    // Sectors the render pass draws (kept by the caller for this frame); marks them listed.
    void SetVisible(const std::vector<FrillSector*>& sectors);

    int state = Idle;
    // Whether light is baked into the sectors (not on a Direct3D 10/11 core with shadow maps).
    bool bakedLighting = true;
    std::int32_t region = 0;
    std::uint16_t instance = 0;
    std::int32_t sectorsAcross = 4081;
    std::int32_t sectorsDown = 4081;
    std::int32_t centre[3] = {0, 0, 0};
    std::int32_t radiusLevels = 4;
    // Console options.
    bool useDepthTransitions = true;
    std::int32_t extraPreCacheRadiusLevels = 1;
    bool enableReduction = true;
    float reductionDistance = 4.0f;
    float depthFadeDistance = 3.0f;
    float playerPositionBlend = 1.0f;
    std::int32_t ring = 0;
    std::int32_t ringPosition = 0;
    std::int32_t generation = 0;
    double lastGarbageCollection = 0.0;
    Position lastView;
    // Reactive frills: the local player in the view block's frame (render axes) and a
    // strength growing with its filtered speed, for "c_ReactiveFrillConfig".
    float reactivePosition[3] = {0.0f, 0.0f, 0.0f};
    float reactiveStrength = 0.0f;
    DampedFloat playerSpeed;
    Vec3 lastPlayer;
    double lastPlayerSample = 0.0;
    // Steps run by the last Update (for the budget tests and the benchmark).
    std::uint32_t lastSteps = 0;

    std::unordered_map<std::uint32_t, std::vector<FrillSector*>> sectors;
    std::vector<FrillSector*> visible;

private:
    void RunStreaming(float budget, std::uint64_t start);
    void UpdateReactive(const Position& view, const Position* player, double now);
    void StreamStep(double now);
    bool FillSector(FrillSector& sector);
    FrillSectorPort* m_port;
    FrillCounter m_counter;
    double m_now = 0.0;
};
