/*
 * Draws the streamed sectors and computes the view-dependent values around them. Render rebuilds
 * the visible list from the sector map, derives the fade and reduction distances from the current
 * radius, then goes over the list twice, sending each batch to exactly one of the two passes.
 * BuildVisibleList marks its sectors `listed`, and Render refreshes their `lastUsed`; both keep
 * garbage collection away from sectors in use. The view blend and the reactive values are computed
 * during Update, before streaming and after it respectively.
 */
#include <algorithm>
#include <cmath>

#include "engine/client/render/frill/FrillEngine.h"
#include "engine/client/render/scene/SceneTransforms.h"

namespace {

constexpr float kFrillSectorSize = 10.0f;
constexpr double kFrillFadeInSeconds = 1.5;

// Each axis adds only the amount by which the point lies outside the box, so a point inside gives
// 0.
float FrillBoxDistanceSquared(const Vec3& p, const Vec3& lo, const Vec3& hi)
{
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
    const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

// The three choices form a table index from 0 to 7. No material flag, opaque and swaying gives 4 +
// 2 + 1 = 7, hence effect 26.
std::uint32_t FrillEffectId(bool materialFlag, bool opaquePass, float sway)
{
    const std::size_t index = (materialFlag ? 0u : 4u) + (opaquePass ? 2u : 0u) + (sway > 0.0002f ? 1u : 0u);
    return kFrillEffectIds[index];
}

Position FrillEngine::ComputeViewPosition(const Position& camera, const Position* player) const
{
    // The negated comparison also sends a NaN blend down the camera-only path.
    if (player == nullptr || !(playerPositionBlend > 0.0f)) return camera;
    Position view = camera;
    view.Interpolate(camera, *player, playerPositionBlend);
    view.frame.rotation = Quaternion::Slerp(camera.frame.rotation, player->frame.rotation, playerPositionBlend);
    return view;
}

// Strength grows linearly with the filtered speed: 5 units per second gives 1.5, and from 10
// upwards it stays at 3. Without a player it drops to zero at once instead of decaying.
void FrillEngine::UpdateReactive(const Position& view, const Position* player, double now)
{
    if (player == nullptr) {
        playerSpeed.SetImmediate(0.0f, now);
        reactivePosition[0] = reactivePosition[1] = reactivePosition[2] = 0.0f;
        reactiveStrength = 0.0f;
        return;
    }
    const Vec3 at = view.BlockDisplacement(*player) + player->frame.origin;
    const double dt = now - lastPlayerSample;
    lastPlayerSample = now;
    // A long gap says nothing about how fast the player moves.
    const float speed = dt > 0.0 && dt < 0.25 ? (lastPlayer - at).Length() / static_cast<float>(dt) : 0.0f;
    playerSpeed.SetTarget(speed, now);
    lastPlayer = at;
    const float strength = std::min(1.0f, playerSpeed.ValueAt(now) / 10.0f);
    reactivePosition[0] = at.x;
    // The y and z axes trade places here, as the reactive position is kept in render axes.
    reactivePosition[1] = at.z;
    reactivePosition[2] = at.y;
    reactiveStrength = 3.0f * strength;
}

// Covers only radiusLevels rings; the extra pre-cache rings are streamed but not drawn.
void FrillEngine::BuildVisibleList()
{
    for (FrillSector* s : visible) s->listed = false;
    visible.clear();
    for (std::int32_t r = 0; r <= radiusLevels; ++r) {
        const std::int32_t size = r == 0 ? 1 : 8 * r;
        for (std::int32_t k = 0; k < size; ++k) {
            std::int32_t dx = 0, dy = 0;
            RingOffset(r, k, dx, dy);
            FrillSector* s = FindSector(centre[0] + dx, centre[1] + dy, kLayerZ);
            if (s == nullptr || !s->HasRecords() || !s->hasGeometry) continue;
            // Ring order is not distance order: a corner of ring 3 has key 18, while the middle of
            // a ring 4 side has 16, so the list is sorted afterwards.
            s->sortKey = dx * dx + dy * dy;
            s->listed = true;
            visible.push_back(s);
        }
    }
    std::stable_sort(visible.begin(), visible.end(),
                     [](const FrillSector* a, const FrillSector* b) { return a->sortKey < b->sortKey; });
}

// With 600 indices at 6 per instance, a quarter of the way through the range keeps 75 of 100
// instances, or 450 indices. A count that is no multiple of perInstance is returned unchanged. An
// n of zero would still yield one instance, so callers skip empty batches first.
std::uint32_t FrillEngine::ReducedIndexCount(std::uint32_t n, std::uint32_t perInstance, float d2, float startSquare,
                                             float range)
{
    if (perInstance == 0 || n % perInstance != 0) return n;
    const std::uint32_t instances = n / perInstance;
    const float v = std::clamp((d2 - startSquare) / range, 0.0f, 1.0f);
    const float keep = std::max(1.0f, (1.0f - v) * static_cast<float>(instances));
    return static_cast<std::uint32_t>(keep) * perInstance;
}

void FrillEngine::Render(const Position& camera, const FrustumPlanes& frustum, std::int32_t queue, double now,
                         FrillDrawPort& draw)
{
    BuildVisibleList();
    if (visible.empty()) return;
    // With 12 levels the limit is 120 - 3 = 117 units, and at the default settings the fade covers
    // the last 30, starting at 87.
    const float maxDistance = useDepthTransitions
                                  ? static_cast<float>(radiusLevels) * kFrillSectorSize - 0.3f * kFrillSectorSize
                                  : 1000.0f;
    const float maxSquare = maxDistance * maxDistance;
    const float reductionStart = reductionDistance * kFrillSectorSize;
    const float reductionRange = maxSquare - reductionStart * reductionStart;
    // Reduction needs a start no further out than half the draw distance, which also keeps the
    // range used as divisor positive. A start of 40 works with a limit of 117 but is switched off
    // at 57 (6 levels).
    const bool reduce = !(2.0f * reductionStart > maxDistance) && enableReduction;
    const float fadeLength = std::min(depthFadeDistance * kFrillSectorSize, maxDistance);
    draw.SetFade(maxDistance - fadeLength, fadeLength);
    const float fadeStartSquare = (maxDistance - fadeLength) * (maxDistance - fadeLength);
    const Vec3& eye = camera.frame.origin;
    // The first pass runs near to far for cheap depth rejection, the blended one far to near.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < visible.size(); ++i) {
            FrillSector& sector = *visible[pass == 0 ? i : visible.size() - 1 - i];
            if (!sector.HasRecords() || !sector.hasGeometry) continue;
            // Set before culling, so sectors behind the camera stay fresh too.
            sector.lastUsed = now;
            float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            if (sector.fadingIn) {
                const double t = now - sector.fadeStart;
                if (t <= kFrillFadeInSeconds) {
                    const float u = static_cast<float>(t / kFrillFadeInSeconds);
                    // Smooth ease from 0 to 1 over the fade-in time; halfway through, the alpha is
                    // 0.5.
                    tint[3] = u * u * (3.0f - 2.0f * u);
                } else {
                    sector.fadingIn = false;
                }
            }
            // Bounds are local to the sector's landblock, so they are shifted into the camera's
            // block before being compared with the eye and the frustum.
            const Vec3 shift = camera.BlockDisplacement(sector.location);
            const Vec3 lo = sector.boundsMin + shift, hi = sector.boundsMax + shift;
            if (frustum.ClassifyBox(lo, hi) == 0) continue;
            const float d2 = FrillBoxDistanceSquared(eye, lo, hi);
            if (!(d2 < maxSquare)) continue;
            const bool inFadeBand = d2 >= fadeStartSquare;
            draw.SetRenderOrigin(sector.location);
            for (const FrillBatch& batch : sector.batches) {
                // Opaque batches inside the fade band move to the second pass, where the
                // far-to-near order suits blending. Their effect is still chosen by the batch's
                // own opaquePass flag.
                const int batchPass = batch.opaquePass && !inFadeBand ? 0 : 1;
                if (batchPass != pass || batch.indexCount == 0) continue;
                const std::uint32_t effect = FrillEffectId(batch.materialFlag, batch.opaquePass, batch.sway);
                if (!draw.HasTechnique(effect, queue)) continue;
                std::uint32_t n = batch.indexCount;
                if (batch.reducible && reduce)
                    n = ReducedIndexCount(n, batch.perInstanceIndexCount, d2, reductionStart * reductionStart,
                                          reductionRange);
                draw.DrawBatch(sector, batch, effect, queue, n, tint);
            }
        }
    }
}
