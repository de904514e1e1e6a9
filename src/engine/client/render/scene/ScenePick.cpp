/*
 * Turns a screen rectangle into a ray, casts it as a segment through the spatial database and
 * hands back the objects it reached in a fixed order. Run drives the pick: it empties the shared
 * state, sets the ray, moves the render origin, casts, then files each hit into two sorted lists
 * and merges them into the output. The ray outlives a pick, so a run without rectangle mode casts
 * the one left by the last rectangle. The state, the database and the filter are process-wide, and
 * one pick overwrites the lists of the one before.
 */
#include "engine/client/render/scene/ScenePick.h"

#include <algorithm>

#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"

namespace scenepick_detail {

ScenePickState g_pick;
// Database and filter are borrowed pointers: whoever installs them keeps them alive until they are
// replaced or set to null.
SpatialDatabase* g_database = nullptr;
const PickFilter* g_filter = nullptr;

// Files a record before the first entry that compares greater; a failed growth drops it.
template <class Greater> void InsertOrdered(Buffer<PickCandidate>& list, const PickCandidate& record, Greater greater)
{
    // Stepping past equal entries keeps arrival order: 0.5 added to 0.2, 0.5, 0.9 lands at index
    // 2, after the earlier 0.5.
    std::uint32_t at = 0;
    while (at < list.Count() && !greater(list[at], record)) ++at;
    list.InsertAt(at, record);
}

bool IsExcluded(const SceneObject& object, std::uint32_t excluded)
{
    // An id of 0 excludes nothing. Any other id drops the object bearing it and the objects whose
    // root bears it.
    if (excluded == 0) return false;
    return SceneObjectId(object) == excluded || (object.root != nullptr && SceneObjectId(*object.root) == excluded);
}

} // namespace scenepick_detail

using namespace scenepick_detail;

std::uint32_t SceneObjectId(const SceneObject& object)
{
    return object.serialNumber;
}

ScenePickState& ScenePick::State()
{
    return g_pick;
}

void ScenePick::Reset()
{
    // The installed database and filter survive a reset. The zero direction makes a run without a
    // rectangle find nothing.
    g_pick.active = g_pick.rectangleMode = g_pick.includeFlag = false;
    g_pick.excludedId = g_pick.specialId = 0;
    g_pick.rayOrigin = g_pick.rayDirection = Vec3{};
    g_pick.rayLength = 0.0f;
    g_pick.candidates.Clear();
    g_pick.selection.Clear();
    g_pick.hits.Clear();
}

void ScenePick::SetWorldDatabase(SpatialDatabase* database)
{
    g_database = database;
}

SpatialDatabase* ScenePick::GetWorldDatabase()
{
    return g_database;
}

void ScenePick::SetFilter(const PickFilter* filter)
{
    g_filter = filter;
}

void ScenePick::AddCandidate(SceneObject* object, float distance, float secondDistance, bool firstListOnly)
{
    const PickCandidate record{object, distance, secondDistance};
    InsertOrdered(g_pick.candidates, record,
                  [](const PickCandidate& e, const PickCandidate& r) { return e.distance > r.distance; });
    if (firstListOnly) return;
    // An entry with second distance 0.2 stays ahead of a new one with 0.3, even when the new one's
    // plain distance is smaller.
    InsertOrdered(g_pick.selection, record, [](const PickCandidate& e, const PickCandidate& r) {
        if (r.secondDistance >= 0.0f && e.secondDistance >= 0.0f) return e.secondDistance > r.secondDistance;
        return e.distance > r.distance;
    });
}

void ScenePick::MergeResults()
{
    for (const PickCandidate& candidate : g_pick.candidates) {
        // The selection grows during the loop, so an object that stands twice among the candidates
        // is appended once.
        const bool selected = std::any_of(g_pick.selection.begin(), g_pick.selection.end(),
                                          [&](const PickCandidate& s) { return s.object == candidate.object; });
        if (!selected) g_pick.selection.Add(candidate);
    }
    g_pick.active = false;
}

void ScenePick::SetRayFromRectangle(const PickRectangle& rectangle)
{
    float x0, y0, x1, y1;
    ViewportPixelToClip(static_cast<float>(rectangle.left), static_cast<float>(rectangle.top), x0, y0);
    // Right and bottom are exclusive, hence the minus one: a rectangle from 10 to 11 puts both
    // corners on pixel 10.
    ViewportPixelToClip(static_cast<float>(rectangle.right - 1), static_cast<float>(rectangle.bottom - 1), x1, y1);
    const float px = std::min(x0, x1);
    const float py = std::min(y0, y1);
    const SceneTransformState& state = GetSceneTransformState();
    const Vec3 viewerOffset = state.viewerPosition.frame.origin;
    if (!state.orthographic) {
        // The ray lives in engine axes (z up): the device-axes direction is exchanged back.
        const Vec3 device = ScreenToWorldDirection(px, py);
        g_pick.rayOrigin = viewerOffset;
        g_pick.rayDirection = Vec3{device.x, device.z, device.y};
        g_pick.rayLength = 800.0f;
        return;
    }
    const float n = state.nearDistance;
    const float f = state.farDistance;
    // The orthographic ray spans the depth range up to a cap of 2000: near 1 and far 501 give 500,
    // near 1 and far 3001 give 2000.
    g_pick.rayLength = f - n < 2000.0f ? f - n : 2000.0f;
    Vec3 xAxis, yAxis, zAxis;
    state.viewerPosition.frame.rotation.GetAxes(xAxis, yAxis, zAxis);
    g_pick.rayDirection = yAxis;
    g_pick.rayOrigin = viewerOffset + ScreenToWorldVector(px, py) - yAxis * (2.0f * (f - n)) + yAxis * f;
}

void ScenePick::Run(const PickRectangle& rectangle, bool rectangleMode, bool includeFlag, std::uint32_t excludedId,
                    std::uint32_t specialId, Buffer<SceneObject*>& objects)
{
    objects.Clear();
    g_pick.includeFlag = includeFlag;
    g_pick.excludedId = excludedId;
    g_pick.specialId = specialId;
    g_pick.candidates.Clear();
    g_pick.selection.Clear();
    g_pick.rectangleMode = rectangleMode;
    g_pick.active = true;
    if (rectangleMode) SetRayFromRectangle(rectangle);

    // The origin has to be set before the conversion, which subtracts the render origin's offset
    // from the ray's start.
    SetRenderOrigin(GetSceneTransformState().viewerPosition);
    const Ray segment = RayToRenderSpace();

    // Exclusion is tested first, so the installed filter never sees an excluded object.
    const PickFilter excluding = [excludedId](SceneObject& object) -> std::uint32_t {
        if (IsExcluded(object, excludedId)) return 0;
        return g_filter != nullptr && *g_filter ? (*g_filter)(object) : 1;
    };
    g_pick.hits.Clear();
    const bool cast = g_database != nullptr && segment.length > 0.0f && g_database->CastSegment(segment, &excluding, g_pick.hits);
    if (cast)
        for (const PickHit& hit : g_pick.hits) AddCandidate(hit.object, hit.distance, hit.secondDistance, !hit.precise);
    // An imprecise hit enters the candidates only; the merge then puts it behind the precise ones.
    MergeResults();
    for (const PickCandidate& record : g_pick.selection) objects.Add(record.object);
}

Ray ScenePick::RayToRenderSpace()
{
    const Vec3 start = g_pick.rayOrigin - GetSceneTransformState().renderOriginOffset;
    // A direction of zero length (no pick with a rectangle yet) gives a segment of length 0.
    const bool hasDirection = g_pick.rayDirection.LengthSquared() > 0.0f;
    return Ray(start, g_pick.rayDirection, hasDirection ? g_pick.rayLength : 0.0f);
}

void ScenePick::RunAtPoint(std::int32_t x, std::int32_t y, bool includeFlag, std::uint32_t excludedId,
                           std::uint32_t specialId, Buffer<SceneObject*>& objects)
{
    Run(PickRectangle{x, y, x + 1, y + 1}, true, includeFlag, excludedId, specialId, objects);
}
