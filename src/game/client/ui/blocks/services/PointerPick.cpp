/*
 * Turns the pointer and the current camera into a world ray, casts it through the installed source
 * and keeps the hit nearest the camera. SetupPointerRayQuery fills the query;
 * PickPositionUnderCursor casts it and takes the camera position back from query.start. Both work
 * through one file-wide pointer that is not owned here, so a source must be replaced or cleared
 * before it is destroyed.
 */
#include "game/client/ui/blocks/services/PointerPick.h"

#include <algorithm>

namespace {

PointerRaySource* g_source = nullptr;

} // namespace

void SetPointerRaySource(PointerRaySource* source)
{
    g_source = source;
}

PointerRaySource* GetPointerRaySource()
{
    return g_source;
}

bool SetupPointerRayQuery(PhysicsQuery& query, float distanceLimit)
{
    std::int32_t x = 0, y = 0;
    // Each failing exit comes before the first write to query, which is what leaves the caller's
    // query untouched on false.
    if (g_source == nullptr || !g_source->GetPointer(x, y)) return false;
    PointerCamera camera;
    if (!g_source->GetCamera(camera)) return false;
    float u = 0.0f, v = 0.0f;
    g_source->ScreenToViewport(x, y, u, v);
    if (!camera.valid) return false;
    query.stopAtHit = 0;
    Ray ray;
    float nearDistance = 0.0f, farDistance = 0.0f;
    if (g_source->IsOrthographic(nearDistance, farDistance)) {
        const float depth = farDistance - nearDistance;
        const Vec3& axis = camera.viewingAxis;
        // With near 10 and far 110 the depth is 100, so the ray starts 110 - 200 = -90 along the
        // axis from the view plane point and is 100 long.
        ray.origin = camera.position.GetOffset() + g_source->ViewPlaneOffset(u, v) - axis * (2.0f * depth) +
                     axis * farDistance;
        ray.direction = axis;
        ray.length = std::min(depth, kPointerOrthoRange);
    } else {
        ray.origin = camera.position.GetOffset();
        ray.direction = g_source->ViewToWorldDirection(Vec3{u, v, 1.0f});
        ray.length = distanceLimit;
    }
    query.Set(ray, camera.position);
    return true;
}

bool PickPositionUnderCursor(Position& out, WorldEntity* facing, float distanceLimit)
{
    PhysicsQuery query;
    if (!SetupPointerRayQuery(query, distanceLimit)) return false;
    std::vector<Position> hits;
    if (!g_source->CastRay(query, kPickFilterMask, kPickFilterSecondMask, hits) || hits.empty()) return false;
    const Position& camera = query.start;
    float best = 3.4028235e38f;
    Position picked = out;
    for (const Position& hit : hits) {
        // Squared lengths rank the hits the same way as lengths do, without a square root.
        const float distance = camera.VectorTo(hit).LengthSquared();
        // Equal distances keep the earlier hit.
        if (distance < best) {
            best = distance;
            picked = hit;
        }
    }
    Quaternion rotation;
    // Only the rotation is replaced. When GetFacing fails, the hit keeps its own.
    if (facing != nullptr && g_source->GetFacing(facing, rotation)) picked.frame.rotation = rotation;
    out = picked;
    return out.IsValid();
}
