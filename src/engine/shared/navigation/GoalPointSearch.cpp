/*
 * Finds a standing point near a target by trying candidate boxes against a navigation database.
 * SetMover or SetMoverFromEntity comes first, as it picks the database and the position by which
 * candidates are sorted; it also sets the state to idle, so calling it after Start ends the
 * search. Start builds the candidate list, and Step walks it until TryCandidate accepts a point or
 * the list runs out. A found point is returned again by further Step calls until NextCandidate
 * reopens the search behind it.
 */
#include "engine/shared/navigation/GoalPointSearch.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/math/Heading.h"
#include "engine/shared/navigation/NavigationManager.h"
#include "engine/shared/random/Random.h"

namespace navkit = platform::navkit;

namespace {

NavigationTraceHook g_navigationTraceHook = nullptr;
constexpr float kSearchPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

navkit::Vec3f ToKit(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromKit(const navkit::Vec3f& v) { return Vec3(v.x, v.y, v.z); }

float DistanceSquared(const GoalPointSearch::Candidate& c, const Vec3& r)
{
    const float dx = c.x - r.x, dy = c.y - r.y, dz = c.z - r.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

void SetNavigationTraceHook(NavigationTraceHook hook) { g_navigationTraceHook = hook; }

void NavigationTrace(const char* format, ...)
{
    // Without a hook nothing is formatted, so trace calls cost little.
    if (g_navigationTraceHook == nullptr) return;
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters. The buffer is local, so a hook that keeps the
    // text must copy it.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    g_navigationTraceHook(text);
}

void GoalPointSearch::Reset()
{
    // The mover and the chosen database are left alone, so a new search can start without
    // selecting them again.
    m_state = kIdle;
    m_index = -1;
    m_candidates.clear();
    m_found = Position();
}

void GoalPointSearch::Start(const MoveGoalRequest& request, const MoveTarget& target, float arc, bool losRequired)
{
    Reset();
    m_state = kSearching;
    m_request = request;
    m_target = target;
    m_losRequired = losRequired;
    // The arc is in radians and is split to both sides of the anchor's heading: pi/2 gives pi/4
    // each way. Both 0 and a full turn or more mean no restriction.
    m_halfArc = (arc == 0.0f || arc >= kTwoPi) ? kFullHalfArc : arc / 2.0f;
    GenerateCandidates();
}

void GoalPointSearch::GenerateCandidates()
{
    m_candidates.clear();
    m_index = -1;
    const Position anchor = m_request.ComputeAnchor(m_target);
    const Vec3 a = GlobalVector(anchor);
    const float min = m_request.minDistance;
    const float max = m_request.maxDistance;
    // With so small a minimum the target's own spot is acceptable, so one or two boxes replace the
    // ring.
    if (min < 1.0f) {
        if (m_halfArc < kSearchPi) {
            const float h = anchor.frame.GetHeading().GetDegrees() * (kSearchPi / 180.0f);
            // With a restricted arc, a box ahead of the anchor is tried first. Its centre lies max
            // / 2 away and its half-width is max / 2, so along the heading it reaches from the
            // anchor to max. Heading 0 points along +y and 90 degrees along +x, hence sin for x
            // and cos for y.
            m_candidates.push_back({a.x + std::sin(h) * max / 2.0f, a.y + std::cos(h) * max / 2.0f, a.z, max / 2.0f});
        }
        // Half the side of the square that fits in a circle of radius max: for max = 10 it is
        // about 7.07, which puts the corners 10 away.
        m_candidates.push_back({a.x, a.y, a.z, max / 1.4142135f});
        return;
    }
    // When line of sight is required the arc restriction is dropped and the ring uses
    // kFullHalfArc.
    const float arc = m_losRequired ? kFullHalfArc : m_halfArc;
    // Gives about one candidate per 5 units of arc at the outer distance, held between 3 and 64.
    // For arc = pi/4 and max = 20 this is floor(1.571 / 0.25) = 6, with a step of 15 degrees.
    const float whole = std::floor((2.0f * arc) / (5.0f / max));
    const std::int32_t n = whole < 3.0f ? 3 : whole > 64.0f ? 64 : static_cast<std::int32_t>(whole);
    const float step = 2.0f * arc / static_cast<float>(n);
    float heading = Heading::Normalize(anchor.frame.GetHeading().GetDegrees() - arc * (180.0f / kSearchPi));
    // The boxes sit midway between the two distances and reach to both: min 4 and max 10 give
    // radius 7 and half-width 3.
    const float radius = min + (max - min) / 2.0f;
    const float halfWidth = (max - min) / 2.0f;
    const Vec3 reference = GlobalVector(m_mover.position);
    for (std::int32_t i = 0; i < n; ++i) {
        const float theta = heading * (kSearchPi / 180.0f);
        const Candidate p{a.x + std::sin(theta) * radius, a.y + std::cos(theta) * radius, a.z, halfWidth};
        // From the third candidate on, a random order is built as the list grows: the new point
        // takes a random earlier place and the one there moves to the end.
        if (m_request.Randomize() && i >= 2) {
            const std::int32_t count = static_cast<std::int32_t>(m_candidates.size());
            const std::size_t j = static_cast<std::size_t>(RandomIntInRange(0, count - 1));
            m_candidates.push_back(m_candidates[j]);
            m_candidates[j] = p;
        } else {
            const float d = DistanceSquared(p, reference);
            auto it = m_candidates.begin();
            while (it != m_candidates.end() && DistanceSquared(*it, reference) <= d) ++it;
            m_candidates.insert(it, p);
        }
        heading = Heading::Normalize(heading + step * (180.0f / kSearchPi));
    }
}

std::int32_t GoalPointSearch::Step(Position& out)
{
    if (m_state == kFound) {
        out = m_found;
        return kFound;
    }
    if (m_state != kSearching) return m_state;
    while (m_index + 1 < static_cast<std::int32_t>(m_candidates.size())) {
        // Advanced before the attempt, so after a hit the search resumes with the following
        // candidate.
        ++m_index;
        if (TryCandidate(m_candidates[static_cast<std::size_t>(m_index)], out)) {
            m_state = kFound;
            m_found = out;
            return kFound;
        }
    }
    m_state = kExhausted;
    return kExhausted;
}

// Only reopens the state; Step itself moves the index on.
bool GoalPointSearch::NextCandidate()
{
    const bool more = m_index + 1 < static_cast<std::int32_t>(m_candidates.size());
    m_state = more ? kSearching : kExhausted;
    return more;
}

bool GoalPointSearch::SelectDatabase(const Position& position, const NavProbe& probe)
{
    // Cleared first, so a failed selection leaves no database from an earlier position.
    // TryCandidate then refuses every candidate and Step ends exhausted.
    m_kitDatabase = nullptr;
    NavigationManager* manager = NavigationManager::Instance();
    if (manager == nullptr) return false;
    navkit::World* world = manager->GetRegionWorld(position);
    if (world == nullptr) return false;
    PathDataBlob* blob = SelectPathData(position, probe);
    if (blob == nullptr) return false;
    m_kitDatabase = world->FindDatabase(PathDataName(blob->key.id).CStr());
    // The blob was needed just for its id, so its reference goes back at once.
    blob->Release();
    return m_kitDatabase != nullptr;
}

void GoalPointSearch::SetMoverFromEntity(const NavigationEntity& entity)
{
    if (!SelectDatabase(entity.GetPosition(), BuildProbe(entity))) return;
    m_mover = MoveTarget::FromEntity(entity);
    m_state = kIdle;
}

void GoalPointSearch::SetMover(const Position& position, const NavProbe& probe)
{
    if (!SelectDatabase(position, probe)) return;
    m_mover = MoveTarget::FromPosition(position);
    m_mover.radius = probe.radius;
    m_mover.height = probe.height;
    m_state = kIdle;
}

bool GoalPointSearch::TryCandidate(const Candidate& c, Position& out)
{
    if (m_kitDatabase == nullptr) return false;
    const Position anchor = m_request.ComputeAnchor(m_target);
    const navkit::Vec3f at{c.x, c.y, c.z};
    Position result;
    navkit::PointQueryResult point;
    // The first of three probes, from short to tall. A later probe runs only while the result is
    // not usable, and a query that returns an error code gives up the whole candidate.
    if (m_kitDatabase->PointQuery(at, 0.0f, 1.5f, 0, point) != 0) return false;
    if (point.IsHit()) {
        // The distance is measured downwards: a candidate at height 10 with distance 1.2 gives a
        // point at 8.8.
        result = MakePosition(anchor, Vec3(c.x, c.y, c.z - point.distance));
        NavigationTrace("KDS: Accepted box point [%s] via short cast, LOS required? [%i]", result.ToString().CStr(),
                        m_losRequired ? 1 : 0);
    }
    if (!IsUsablePosition(result)) {
        navkit::BoxQueryResult box;
        // The half-width is negative when a request's minimum exceeds its maximum: 6 and 4 give
        // -1, searched as 1.
        if (m_kitDatabase->BoxQuery(at, std::fabs(c.halfWidth), 50.0f, 0.1f, box) != 0) return false;
        if (box.IsHit()) {
            result = MakePosition(anchor, FromKit(box.point));
            NavigationTrace("KDS: Accepted box point [%s] via search with half-width [%.3f], LOS required? [%i]",
                            result.ToString().CStr(), static_cast<double>(c.halfWidth), m_losRequired ? 1 : 0);
        }
    }
    if (!IsUsablePosition(result)) {
        if (m_kitDatabase->PointQuery(at, 8.0f, 50.0f, 1, point) != 0) return false;
        if (point.IsHit()) {
            result = MakePosition(anchor, Vec3(c.x, c.y, c.z - point.distance));
            NavigationTrace("KDS: Accepted box point  [%s] via tall cast, LOS required? [%i]", result.ToString().CStr(),
                            m_losRequired ? 1 : 0);
        } else if (logRejects) {
            NavigationTrace("KDS: Rejected box point [%s] width [%.3f] via tall cast",
                            MakePosition(anchor, Vec3(c.x, c.y, c.z)).ToString().CStr(),
                            static_cast<double>(c.halfWidth));
        }
    }
    if (!IsUsablePosition(result)) return false;

    Vec3 direction;
    float range = 0.0f;
    if (AdjustPoint(result, direction, range)) {
        navkit::RayQueryResult ray;
        const std::int32_t code = m_kitDatabase->RayQuery(ToKit(GlobalVector(result)), ToKit(direction), m_mover.radius,
                                                          0, range, 0.01f, m_mover.radius, ray);
        // The adjustment is optional: if the ray fails or ends in another way, the point found
        // above stands.
        if (code == 0 && (ray.outcome == navkit::kRayEndOn || ray.outcome == navkit::kRayMarked)) {
            const Position old = result;
            result = MakePosition(anchor, FromKit(ray.end));
            NavigationTrace("Adjusted box point %s: old [%s], new [%s]", m_request.Randomize() ? "randomly" : "inward",
                            old.ToString().CStr(), result.ToString().CStr());
        }
        // Done after ray.end has been read, and also when the query failed.
        ray.Release();
    }
    // Tested after the adjustment, because the ray may have moved the point.
    if (m_losRequired && !LineOfSight(result, anchor)) {
        NavigationTrace("....but rejected point due to LOS");
        return false;
    }
    GetNavigationWorldServices().SnapToGround(result, 1.1f);
    out = result;
    return true;
}

bool GoalPointSearch::AdjustPoint(const Position& result, Vec3& direction, float& range) const
{
    const float min = m_request.minDistance;
    // Ring candidates already keep their distance, so just requests that may end at the target
    // itself are adjusted.
    if (min >= 1.0f) return false;
    if (m_request.Randomize()) {
        const std::int32_t w = static_cast<std::int32_t>(m_request.maxDistance);
        const Vec3 local(static_cast<float>(RandomIntInRange(-w, w)), static_cast<float>(RandomIntInRange(-w, w)), 0.0f);
        const Vec3 offset = m_request.TransformOffset(m_target, local);
        range = offset.Length();
        // Guards the division below against an offset of almost no length.
        if (range < 0.0002f) return false;
        direction = Vec3(offset.x / range, offset.y / range, 0.0f);
        NavigationTrace("KDS: Using random Adjustment: Heading Vector=[%.3f %.3f], Range=[%.3f]",
                        static_cast<double>(direction.x), static_cast<double>(direction.y), static_cast<double>(range));
        return true;
    }
    Vec3 v = result.VectorTo(m_request.ComputeAnchor(m_target));
    v.z = 0.0f;
    // Moves the point towards the anchor but stops at least 0.3 short: from 5 away with min 0 the
    // range is 4.7. A point already within the limit stays, which also rules out dividing by zero.
    const float limit = min > 0.3f ? min : 0.3f;
    const float length = v.Length();
    if (limit >= length) return false;
    direction = Vec3(v.x / length, v.y / length, 0.0f);
    range = length - limit;
    NavigationTrace("KDS: Using inward adjustment: Heading Vector=[%.3f %.3f], Range=[%.3f]",
                    static_cast<double>(direction.x), static_cast<double>(direction.y), static_cast<double>(range));
    return true;
}

bool GoalPointSearch::LineOfSight(const Position& from, const Position& to) const
{
    Position a = from, b = to;
    // Both ends are raised by their heights, so the test runs between the tops of mover and
    // target, not along the ground.
    a.frame.origin.z += m_mover.height;
    b.frame.origin.z += m_target.height;
    return GetNavigationWorldServices().LineOfSight(a, b);
}

bool GoalPointSearch::FindFixPosition(const MoveTarget& mover, float heightOffset, Position& out)
{
    const MoveGoalRequest request(0.0f, 10.0f);
    Reset();
    // The mover is its own target here. Only m_mover is set, so the database must have been chosen
    // beforehand, and any search in progress is dropped.
    m_mover = mover;
    Start(request, mover, 0.0f, true);
    Position f;
    const std::int32_t state = Step(f);
    Reset();
    if (state == kExhausted) return false;
    f.frame.origin.z -= heightOffset;
    const Vec3 v = f.VectorTo(mover.position);
    // A point within about 0.014 units sideways (the square root of 0.0002) that is not at least
    // heightOffset below the mover is no real move, so no fix is reported and out stays unchanged.
    if (v.x * v.x + v.y * v.y < 0.0002f && v.z < heightOffset) return false;
    out = f;
    return true;
}
