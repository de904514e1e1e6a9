/*
 * Turns the pointer and the camera into ray data, and runs physics raycasts for picking,
 * line-of-sight and reach tests. Each cast builds a query, gives it a type filter and passes a
 * small handler that collects positions, forwards hits to a reach request or keeps the nearest
 * distance. The casts run synchronously, so the handlers can live on the stack and refer to the
 * caller's data.
 */
#include "game/client/program/world/ProgramWorldPicking.h"

#include <algorithm>
#include <cmath>

#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/query/PhysicsRaycast.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "game/client/targeting/ReachQueryCallback.h"
#include "game/client/targeting/ReachQueryRequest.h"

namespace {

class HitPositions final : public RaycastHandler {
public:
    explicit HitPositions(std::vector<Position>& out) : m_out(out) {}
    void OnHit(const PhysicsQuery&, const RaycastHit& hit) override { m_out.push_back(hit.hitPosition); }

private:
    std::vector<Position>& m_out;
};

class ReachHits final : public RaycastHandler {
public:
    explicit ReachHits(ReachQueryRequest& request) : m_request(request) {}
    void OnHit(const PhysicsQuery&, const RaycastHit& hit) override
    {
        // Hits go straight into the request, which has therefore received them by the time the
        // cast returns.
        m_request.OnHit(hit.object.instanceID, hit.distance, hit.hitPosition);
    }

private:
    ReachQueryRequest& m_request;
};

class NearestHit final : public RaycastHandler {
public:
    void OnHit(const PhysicsQuery&, const RaycastHit& hit) override
    {
        // Ignored entities are skipped here, hit by hit, and not through the query's filter.
        // Invalid ids in the list are passed over, so a caller may hand in an unset id without
        // hiding hits that carry no entity.
        for (InstanceID id : ignored)
            if (id != kInvalidEntityInstanceID && hit.object.instanceID == id) return;
        nearest = std::min(nearest, hit.distance);
    }
    // Starts at the largest float, so a cast that hits nothing compares as farther than any target
    // and counts as clear.
    float nearest = 3.4028235e38f;
    // The list does not own its elements; it refers to the caller's argument, which outlives the
    // cast.
    std::initializer_list<InstanceID> ignored;
};

bool Succeeded(std::uint32_t code)
{
    // A cast that lacked some worlds still counts as a success, so its result may rest on partial
    // data.
    return code == kRaycastDone || code == kRaycastSomeWorldsMissing;
}

// The query takes its own reference; the filter goes with the query.
void FilterTypes(PhysicsQuery& query, std::uint32_t types, InstanceID never = kInvalidEntityInstanceID)
{
    auto* filter = new EntityFilter();
    filter->typeMask = types;
    // An invalid id adds no exclusion, so the default argument filters by type alone.
    if (never != kInvalidEntityInstanceID) filter->neverList.Add(never);
    query.SetFilter(filter);
    filter->Release();
}

Vec3 Normalised(const Vec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector is returned unchanged, which avoids dividing by zero; callers cannot count on
    // unit length in that case.
    return length > 0.0f ? v / length : v;
}

// The camera frame's axes, columns of the engine-form view: right, forward (the viewing axis), up.
Vec3 ViewAxis(const WorldViewCamera& camera, int column)
{
    // Elements are stored row by row, so column 1 reads indices 1, 5 and 9.
    const auto at = [&](int row) { return camera.view[static_cast<std::size_t>(row * 4 + column)]; };
    return Vec3{at(0), at(1), at(2)};
}

} // namespace

bool ProgramPointerRaySource::GetPointer(std::int32_t& x, std::int32_t& y)
{
    const CInputManager& input = CInputManager::Get();
    x = input.GetCursorX();
    y = input.GetCursorY();
    return true;
}

bool ProgramPointerRaySource::GetCamera(PointerCamera& out)
{
    const WorldViewCamera& camera = GetWorldViewCamera();
    out.position = camera.viewer;
    out.viewingAxis = Normalised(ViewAxis(camera, 1));
    // The function returns true even without a usable camera; this flag is what tells the caller
    // whether the position and axis mean anything.
    out.valid = camera.valid && camera.width > 0.0f && camera.height > 0.0f && camera.viewer.IsValid();
    return true;
}

void ProgramPointerRaySource::ScreenToViewport(std::int32_t x, std::int32_t y, float& u, float& v)
{
    const WorldViewCamera& camera = GetWorldViewCamera();
    u = v = 0.0f;
    if (camera.width <= 0.0f || camera.height <= 0.0f) return;
    // The cursor is made relative to the view's corner first: x 110 with the view's left edge at
    // 10 becomes 100.
    PixelToClip(static_cast<float>(x) - camera.left, static_cast<float>(y) - camera.top, camera.width, camera.height,
                u, v);
}

Vec3 ProgramPointerRaySource::ViewToWorldDirection(const Vec3& view)
{
    Vec3 direction;
    // Only x and y of the view vector take part; z is not read.
    WorldViewCameraRay(view.x, view.y, direction);
    return Normalised(direction);
}

Vec3 ProgramPointerRaySource::ViewPlaneOffset(float u, float v)
{
    const WorldViewCamera& camera = GetWorldViewCamera();
    // An orthographic projection scales x by 2/width and y by 2/height of the view volume.
    const float xScale = camera.projection[0], yScale = camera.projection[5];
    if (xScale == 0.0f || yScale == 0.0f) return Vec3{};
    // Dividing by the scale undoes the projection. With a view volume 20 wide the scale is 0.1, so
    // u = 1 gives 10 units along the right axis, half the width.
    return ViewAxis(camera, 0) * (u / xScale) + ViewAxis(camera, 2) * (v / yScale);
}

bool ProgramPointerRaySource::IsOrthographic(float& nearDistance, float& farDistance)
{
    const WorldViewCamera& camera = GetWorldViewCamera();
    if (!camera.orthographic) return false;
    // Depth 0 at near and 1 at far: z' = z / (far - near) - near / (far - near).
    const float depthScale = camera.projection[10];
    // Solves the depth mapping for both planes. For near 1 and far 101 the scale is 0.01 and
    // element 14 is -0.01, giving 0.01 / 0.01 = 1, then 1 + 1 / 0.01 = 101. A zero scale yields 0
    // for both.
    nearDistance = depthScale != 0.0f ? -camera.projection[14] / depthScale : 0.0f;
    farDistance = depthScale != 0.0f ? nearDistance + 1.0f / depthScale : nearDistance;
    return true;
}

bool ProgramPointerRaySource::CastRay(const PhysicsQuery& query, std::uint32_t mask, std::uint32_t,
                                      std::vector<Position>& hits)
{
    // The filter is set on a copy, so the caller's query keeps its own.
    PhysicsQuery filtered = query;
    FilterTypes(filtered, mask, m_seenThrough);
    HitPositions collect(hits);
    return Succeeded(Raycast(filtered, &collect));
}

bool ProgramPointerRaySource::GetFacing(WorldEntity* entity, Quaternion& out)
{
    if (entity == nullptr) return false;
    const Position& position = GetEntityPosition(entity);
    if (!position.IsValid()) return false;
    out = position.GetRotation();
    return true;
}

bool IsLineClear(const Position& from, const Position& to, std::initializer_list<InstanceID> ignored)
{
    // Lets a hit on the target's own surface pass: with the end point 10 away, a hit at 9.8 leaves
    // the line clear and one at 9.7 blocks it.
    constexpr float kSlack = 0.25f;
    PhysicsQuery query;
    FilterTypes(query, ProgramReachCollision::kBlockingTypes);
    query.SetFromTo(from, to);
    // An unusable query or a failed cast counts as not clear, so true is given only after a
    // completed test.
    if (!query.IsUsable()) return false;
    NearestHit hit;
    hit.ignored = ignored;
    if (!Succeeded(Raycast(query, &hit))) return false;
    return hit.nearest >= from.VectorTo(to).Length() - kSlack;
}

// Works like IsLineClear with its own set of blocking types, but reports a test that could not be
// made as kUnknown, so callers can tell it from a blocked line.
SightLine TestSightLine(const Position& from, const Position& to, std::initializer_list<InstanceID> ignored)
{
    constexpr std::uint32_t kSightBlockingTypes = 0x1000B;
    constexpr float kSlack = 0.25f;
    PhysicsQuery query;
    FilterTypes(query, kSightBlockingTypes);
    query.SetFromTo(from, to);
    if (!query.IsUsable()) return SightLine::kUnknown;
    NearestHit hit;
    hit.ignored = ignored;
    if (!Succeeded(Raycast(query, &hit))) return SightLine::kUnknown;
    return hit.nearest >= from.VectorTo(to).Length() - kSlack ? SightLine::kClear : SightLine::kBlocked;
}

std::int32_t ProgramReachCollision::QuerySync(const ReachRay& ray, const Position& start, std::uint32_t,
                                              ReachQueryRequest& request)
{
    PhysicsQuery query;
    FilterTypes(query, kBlockingTypes);
    // Set answers whether the start is indoors, not whether the query is usable: the cast judges that.
    query.Set(Ray(ray.origin, ray.direction, ray.length), start);
    ReachHits hits(request);
    return static_cast<std::int32_t>(Raycast(query, &hits));
}

std::int32_t ProgramReachCollision::QueryAsync(const ReachRay& ray, const Position& start, std::uint32_t filterWord,
                                               ReachQueryRequest& request, ReachQueryCallback& callback)
{
    const std::int32_t status = QuerySync(ray, start, filterWord, request);
    // The query has already run in place, so the callback arrives before this function returns.
    // With any other status there is no callback, and the caller learns of it only from the return
    // value.
    if (status == 0 || status == 2) callback.OnQueryComplete(status, &request);
    return status;
}
