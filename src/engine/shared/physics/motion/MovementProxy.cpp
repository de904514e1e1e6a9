/*
 * Moves an entity's shape through the physics worlds around it, keeping one phantom in each kit
 * world its swept box reaches. A move repeats one cycle: place the phantoms, cast them along the
 * wanted path, let the manifold tracker solve the hits, then advance by the solved displacement.
 * PlaceAndCast is the step beneath moves, step-ups and plain placement, and it fills m_records
 * index for index with m_phantoms. The support answers are cached behind m_surfaceValid, which is
 * cleared when the phantoms or the filtering change. Setup has to come before placement, since the
 * owner creates the phantoms.
 */
#include "engine/shared/physics/motion/MovementProxy.h"

#include <algorithm>
#include <cmath>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/motion/CachingEntityPhantom.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/query/QueryCoverage.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

using platform::physkit::KitCdPoint;
using platform::physkit::KitPhantom;
using platform::physkit::KitVector;
using platform::physkit::KitWorld;

namespace movementproxy_detail {

// Serves twice: as the length per axis up to which a requested move counts as none, and as the
// slack before sinking ground counts as a drop.
constexpr float kProxyZeroLength = 0.0002f;
constexpr float kProxyTimeEpsilon = 1.1920929e-7f;
// Caps the passes of one Move; time still left after the tenth is given up.
constexpr int kMaxIterations = 10;
constexpr float kBoxMargin = 0.1f;
constexpr float kProbeLift = 0.25f;
// The room around the cast's box beyond the world's own tolerance.
constexpr float kCastExtraMargin = 0.01f;

// The cell is left out on purpose: an indoor position must match the CellOutside location that
// stands for its landblock.
bool ProxySameLandblock(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance;
}

Vec3 AsVec(const float v[4])
{
    return Vec3(v[0], v[1], v[2]);
}

} // namespace movementproxy_detail

using namespace movementproxy_detail;

MovementProxy::MovementProxy() : m_position(InvalidPosition) {}

MovementProxy::~MovementProxy()
{
    ClearWorldPresence();
}

// The filter captures the bare owner pointer, so the owner must outlive its use here or be
// replaced by another Setup call. A null owner clears the owner and the filter and leaves the
// shape as it was.
void MovementProxy::Setup(MovementProxyOwner* owner)
{
    m_owner = owner;
    m_accept = nullptr;
    if (owner == nullptr) return;
    m_accept = [owner](const platform::physkit::KitWorldObject& body) { return owner->CastAccepts(body); };
    // An owner reporting 0.1 still gets 0.3; larger radii pass unchanged.
    const float radius = std::max(owner->GetProxyRadius(), 0.3f);
    m_shape.radius = radius;
    m_shape.radiusSquared = radius * radius;
    m_shape.maxSlopeCosine = owner->IsProxyKind2() ? kSlopeCosineKind2 : kSlopeCosineOthers;
    m_collector.maxSlopeCosine = m_shape.maxSlopeCosine;
}

// --- World phantoms -------------------------------------------------------------------------------------

PhysicsWorld* MovementProxy::FindPhysicsWorld(const CellLocation& location) const
{
    // Null covers three cases alike: no manager, no world for the cell, or a cell world that is
    // not a PhysicsWorld.
    PhysicsWorldManager* manager = GetPhysicsWorldManager();
    return manager != nullptr ? dynamic_cast<PhysicsWorld*>(manager->GetCellWorld(location)) : nullptr;
}

KitWorld* MovementProxy::FindKitWorld(const CellLocation& location) const
{
    PhysicsWorld* world = FindPhysicsWorld(location);
    return world != nullptr ? world->GetKitWorld() : nullptr;
}

// The phantom's points leave the manifold first, while the pointer is still good, then the phantom
// leaves its world and gives up the entry's reference. The last entry takes the freed index, so a
// loop that drops entries must either walk downwards or look at the same index again.
void MovementProxy::DropEntry(std::size_t index)
{
    WorldPhantomEntry& entry = m_phantoms[index];
    m_tracker.GetManifold()->RemovePointsOfPhantom(entry.phantom);
    if (entry.phantom != nullptr) {
        if (entry.phantom->GetWorld() != nullptr) RemovePhantomFromWorld(*entry.phantom);
        entry.phantom->RemoveReference();
    }
    m_phantoms[index] = m_phantoms.back();
    m_phantoms.pop_back();
}

// False means that the position's own landblock has no kit world. An invalid position is not a
// failure: the presence is cleared and the answer is true, so a caller goes on with no phantoms
// and no records.
bool MovementProxy::UpdateWorldPresence(const Position& pos, const float displacement[4])
{
    m_surfaceValid = false;
    if (pos.region == 0 || pos.blockX == kNoBlock || pos.blockY == kNoBlock || pos.cell == CellInvalid) {
        ClearWorldPresence();
        return true;
    }
    std::vector<BlockOrigin> locations;
    // Indoors the displacement plays no part: the landblock's own world, named by CellOutside, is
    // enough.
    if (pos.IsInside()) {
        BlockOrigin outdoor;
        outdoor.location.CopyLocation(pos);
        outdoor.location.cell = CellOutside;
        locations.push_back(outdoor);
    } else {
        // Stand-by bounds for the case without an owner: as wide as the shape, with no height.
        Vec3 lo(-m_shape.radius, -m_shape.radius, 0.0f);
        Vec3 hi(m_shape.radius, m_shape.radius, 0.0f);
        if (m_owner != nullptr) m_owner->GetProxyBounds(lo, hi);
        const Vec3 from = pos.frame.origin;
        const Vec3 to = from + AsVec(displacement);
        AxisBox swept;
        // The box spans both ends of the path, so it covers the straight way between them. Going
        // from x 10 to 12 with bounds of -0.3 and 0.3 gives 9.6 to 12.4, margin included.
        swept.minimum = Vec3(std::min(from.x, to.x) + lo.x - kBoxMargin, std::min(from.y, to.y) + lo.y - kBoxMargin,
                             std::min(from.z, to.z) + lo.z - kBoxMargin);
        swept.maximum = Vec3(std::max(from.x, to.x) + hi.x + kBoxMargin, std::max(from.y, to.y) + hi.y + kBoxMargin,
                             std::max(from.z, to.z) + hi.z + kBoxMargin);
        CoverBox(pos, swept, locations);
    }
    // Without a world for the proxy's own landblock there is nowhere to stand: the presence is
    // left as it was, without a phantom added for the other landblocks first.
    for (const BlockOrigin& wanted : locations)
        if (ProxySameLandblock(wanted.location, pos) && FindKitWorld(wanted.location) == nullptr) return false;
    // Offsets are relative to the landblock of pos, so entering another block makes the old ones
    // stale. The manifold is rebased to the same position, or its points and the new casts would
    // be in different frames.
    for (std::size_t i = m_phantoms.size(); i-- > 0;)
        m_phantoms[i].offset = m_phantoms[i].worldLocation.BlockDisplacement(pos);
    m_tracker.GetManifold()->Rebase(pos);

    std::vector<const KitWorld*> listed;
    for (std::size_t l = locations.size(); l-- > 0;) {
        const BlockOrigin& wanted = locations[l];
        PhysicsWorld* physicsWorld = FindPhysicsWorld(wanted.location);
        KitWorld* world = physicsWorld != nullptr ? physicsWorld->GetKitWorld() : nullptr;
        if (world == nullptr) continue;
        listed.push_back(world);
        // Presence is judged by the kit world and not by the location, so two locations that share
        // a world get a single phantom.
        const bool present = std::any_of(m_phantoms.begin(), m_phantoms.end(), [&](const WorldPhantomEntry& entry) {
            return entry.phantom != nullptr && entry.phantom->GetWorld() == world;
        });
        if (present || m_owner == nullptr) continue;
        const Vec3 at = pos.frame.origin + wanted.offset;
        CachingEntityPhantom* phantom = m_owner->CreateProxyPhantom(at);
        if (phantom == nullptr) continue;
        if (!AddPhantomToWorld(*phantom, *physicsWorld, BodyPose{at, Quaternion()})) {
            // A phantom that cannot be added gives its reference back here; otherwise the entry
            // keeps the reference until DropEntry.
            phantom->RemoveReference();
            continue;
        }
        WorldPhantomEntry entry;
        entry.worldLocation.CopyLocation(wanted.location);
        entry.offset = wanted.offset;
        entry.phantom = phantom;
        m_phantoms.push_back(entry);
    }
    // Walking downwards suits DropEntry: whatever it moves into the freed index has been checked
    // already. Afterwards each entry left has a phantom that stands in a wanted world.
    for (std::size_t i = m_phantoms.size(); i-- > 0;) {
        const KitWorld* world = m_phantoms[i].phantom != nullptr ? m_phantoms[i].phantom->GetWorld() : nullptr;
        if (world == nullptr || std::find(listed.begin(), listed.end(), world) == listed.end()) DropEntry(i);
    }
    m_position = pos;
    return true;
}

// Casts each phantom in the coordinates of its own landblock and stores the hits in the record of
// the same index. On failure the records are emptied, so no hits of an earlier cast can be solved.
// The phantoms end up at the start of the path, so a caller that then advances has to place them
// again.
bool MovementProxy::PlaceAndCast(const Position& pos, const float displacement[4], double timeStamp)
{
    if (!UpdateWorldPresence(pos, displacement)) {
        m_records.clear();
        return false;
    }
    m_records.resize(m_phantoms.size());
    for (WorldCastRecord& record : m_records)
        record.Reset();
    const Vec3 d = AsVec(displacement);
    for (std::size_t i = m_phantoms.size(); i-- > 0;) {
        const WorldPhantomEntry& entry = m_phantoms[i];
        WorldCastRecord& record = m_records[i];
        record.worldLocation.CopyLocation(entry.worldLocation);
        record.offset = entry.offset;
        record.phantom = entry.phantom;
        // The entry's phantom cannot be null here, since UpdateWorldPresence has just dropped
        // entries without one.
        CachingEntityPhantom& phantom = *entry.phantom;
        if (phantom.GetWorld() == nullptr) continue;
        const Vec3 start = pos.frame.origin + entry.offset;
        const Vec3 end = start + d;
        platform::physkit::KitTransform from;
        from.position = KitVector{start.x, start.y, start.z};
        const KitVector to{end.x, end.y, end.z};
        PhantomCastSettings settings;
        settings.extraMargin = kCastExtraMargin;
        settings.startTolerance = 0.1f + m_shape.startTolerance;
        // The cast's own box brings the overlaps up, so the phantom is only put at the start.
        phantom.Reposition(from);
        // The verdict on an overlap can change on the other side too (its rules come to name this
        // entity, or it was placed before they were set), which no refresh of this entity hears.
        phantom.RefreshIgnoredOverlaps();
        phantom.CastAlong(to, settings, false, timeStamp, record.castPoints, &record.startPoints);
        // An ethereal entity passes through what its rules ignore, and is told of it.
        if (m_ethereal) phantom.CastAlong(to, settings, true, timeStamp, record.passPoints, nullptr);
    }
    return true;
}

// A cast of zero length, which moves the phantoms to pos and refreshes their overlaps and start
// contacts.
bool MovementProxy::PlaceAt(const Position& pos, double timeStamp)
{
    const float zero[4] = {};
    if (!PlaceAndCast(pos, zero, timeStamp)) return false;
    m_surfaceValid = false;
    return true;
}

bool MovementProxy::RestoreManifold(const Position& pos, ContactManifold* manifold)
{
    // The manifold goes in before the placement, because placing rebases whichever manifold the
    // tracker holds.
    m_tracker.SetManifold(manifold);
    return PlaceAt(pos, -1.0);
}

// Entries go from the back, so no other entry has to change its index. The position turns invalid
// as well, and the next placement builds the presence anew.
void MovementProxy::ClearWorldPresence()
{
    while (!m_phantoms.empty())
        DropEntry(m_phantoms.size() - 1);
    m_surfaceValid = false;
    m_position = InvalidPosition;
}

void MovementProxy::SetEthereal(bool ethereal)
{
    if (ethereal == m_ethereal) return;
    // Phantoms made under the old setting are dropped, and the next placement creates new ones.
    // Setting the same value again returns early and keeps them.
    ClearWorldPresence();
    m_ethereal = ethereal;
}

void MovementProxy::SetKey(const WorldObjectRef& key)
{
    m_key = key;
    m_surfaceValid = false;
}

void MovementProxy::OnWorldRemoved(const KitWorld* world)
{
    // After a drop the index stays put, because the former last entry now sits there and has not
    // been checked.
    for (std::size_t i = 0; i < m_phantoms.size();) {
        if (m_phantoms[i].phantom != nullptr && m_phantoms[i].phantom->GetWorld() == world)
            DropEntry(i);
        else
            ++i;
    }
    m_surfaceValid = false;
}

// Two objects count as the same when both type and instance id agree. The answer comes from what
// the phantoms already hold, with no new cast, so it belongs to the last placement.
bool MovementProxy::IsOverlapping(const WorldObjectRef& ref) const
{
    const auto names = [&ref](const platform::physkit::KitWorldObject* object) {
        WorldObjectRef seen;
        return object != nullptr && WorldObjectRef::FromKitObject(*object, seen) && seen.type == ref.type &&
               seen.instanceID == ref.instanceID;
    };
    for (std::size_t i = m_phantoms.size(); i-- > 0;) {
        const CachingEntityPhantom* phantom = m_phantoms[i].phantom;
        if (phantom == nullptr) continue;
        const auto overlaps = phantom->GetOverlaps();
        for (std::size_t k = overlaps.size(); k-- > 0;)
            if (names(overlaps[k])) return true;
        // What an ethereal entity passes through overlaps it as a solid contact: its contact
        // lasts while that overlap does.
        const auto& contacts = phantom->GetSolidContacts();
        for (std::size_t k = contacts.size(); k-- > 0;)
            if (names(contacts[k])) return true;
    }
    return false;
}

// Call this when the owner's verdict on other bodies may have changed. The cached support goes
// too, as it was gathered through the old verdicts.
void MovementProxy::RefreshFilter()
{
    for (WorldPhantomEntry& entry : m_phantoms)
        if (entry.phantom != nullptr && entry.phantom->GetWorld() != nullptr) entry.phantom->RefreshIgnoredOverlaps();
    m_surfaceValid = false;
}

void MovementProxy::GatherSurfaceContacts()
{
    // Measures around the phantoms where they stand, without moving or casting them. It replaces
    // the records of the last cast and fills their start points alone.
    m_records.resize(m_phantoms.size());
    for (std::size_t i = 0; i < m_phantoms.size(); ++i) {
        WorldCastRecord& record = m_records[i];
        record.Reset();
        record.worldLocation.CopyLocation(m_phantoms[i].worldLocation);
        record.offset = m_phantoms[i].offset;
        record.phantom = m_phantoms[i].phantom;
        if (const KitWorld* world = record.phantom != nullptr ? record.phantom->GetWorld() : nullptr)
            world->GetClosestPoints(*record.phantom, 0.1f + m_shape.startTolerance, record.startPoints, &m_accept);
    }
}

// --- Supporting surfaces ---------------------------------------------------------------------------------

void MovementProxy::RefreshSurface()
{
    // Closest points from all worlds go into one collector before the analysis, so ground on both
    // sides of a landblock border is judged together. Supported and controlled are separate
    // answers: the second asks whether a walkable surface was found.
    m_surfaceValid = true;
    m_collector.Reset();
    for (std::size_t i = m_phantoms.size(); i-- > 0;) {
        const KitPhantom* phantom = m_phantoms[i].phantom;
        const KitWorld* world = phantom != nullptr ? phantom->GetWorld() : nullptr;
        if (world == nullptr) continue;
        world->CollectClosestPoints(
            *phantom, m_collector.contactDistanceLimit, [this](const KitCdPoint& point) { m_collector.AddCdPoint(point); },
            &m_accept);
    }
    if (m_collector.needsAnalysis) m_collector.AnalyseSupport();
    m_supported = m_collector.supported;
    m_controlled = m_collector.walkableFound;
}

// The first question after a placement pays for the query; later ones read the cached answer until
// something clears it.
bool MovementProxy::IsSupported()
{
    if (!m_surfaceValid) RefreshSurface();
    return m_supported;
}

bool MovementProxy::IsControlled()
{
    if (!m_surfaceValid) RefreshSurface();
    return m_controlled;
}

// --- Moves ------------------------------------------------------------------------------------------------

bool MovementProxy::StepAlong(Position& pos, const float velocity[4], float time, double timeStamp,
                              MoveIterationResult& it)
{
    // One pass of cast, solve and advance, without reports or ledge checks, for the legs of
    // TryStepUp. With a unit vector as velocity the time acts as a length: (0, 0, 1) over 0.5
    // sweeps 0.5 upwards.
    float d[4];
    for (int k = 0; k < 4; ++k)
        d[k] = velocity[k] * time;
    if (!PlaceAndCast(pos, d, timeStamp)) return false;
    m_tracker.Solve(m_records, velocity, time, m_ethereal, it);
    pos.frame.origin += AsVec(it.displacement);
    pos.Normalize(false);
    return true;
}

// False means that the displacement exceeds the limit or that a landblock on the way has no world.
// The result then holds the last position reached, since it is updated after each pass. Stopping
// at a ledge or using up the passes still answers true.
bool MovementProxy::Move(const MoveRequest& request, const Position& start, MoveResult& result)
{
    Position working = start;
    working.frame.rotation = request.orientation;
    working.Normalize(false);
    result.position = working;

    const Vec3& displacement = request.displacement;
    if (displacement.LengthSquared() > kMaxMoveSquared) return false;
    const float zero[4] = {};
    // Written as a negation so that a NaN duration lands here too and never reaches the divisions
    // below.
    if (!(request.duration > 0.0f)) {
        // No time to move in: stand where we are, at rest.
        result.velocity = Vec3();
        if (PlaceAndCast(working, zero, request.timeStamp)) m_surfaceValid = false;
        return true;
    }
    // A displacement of 2 over a duration of 0.5 becomes a velocity of 4.
    float v[4] = {displacement.x / request.duration, displacement.y / request.duration,
                  displacement.z / request.duration, 0.0f};
    // Solving alters v from pass to pass; this copy keeps the direction asked for, which a step-up
    // needs after v has been turned or stopped at the obstacle.
    const float requested[4] = {v[0], v[1], v[2], 0.0f};
    result.velocity = AsVec(v);
    float remaining = request.duration;
    // A move this small leaves the phantoms and the cached support untouched, though the result
    // still carries its velocity.
    if (std::fabs(displacement.x) <= kProxyZeroLength && std::fabs(displacement.y) <= kProxyZeroLength &&
        std::fabs(displacement.z) <= kProxyZeroLength)
        return true;

    GroundProbe startProbe;
    if (request.checkLedges) ProbeGround(working, startProbe);
    bool stepUpAllowed = request.stepUp;
    // Each pass spends part of the time: if a solve uses 0.04 of 0.1, the next pass casts the new
    // velocity over the remaining 0.06.
    for (int iteration = 0; remaining > kProxyTimeEpsilon && iteration < kMaxIterations; ++iteration) {
        float d[4];
        for (int k = 0; k < 4; ++k)
            d[k] = v[k] * remaining;
        if (!PlaceAndCast(working, d, request.timeStamp)) return false;
        MoveIterationResult it;
        m_tracker.Solve(m_records, v, remaining, m_ethereal, it);
        // The check comes before working is advanced, so a drop leaves the entity at the end of
        // the previous pass. PlaceAt brings the phantoms back there, and the touches of the
        // refused pass are not reported.
        if (request.checkLedges) {
            GroundProbe ahead;
            if (CheckDrop(it, working, startProbe, ahead)) {
                PlaceAt(working, -1.0);
                return true;
            }
            startProbe = ahead;
        }
        // This has to run before v is overwritten, because the reports carry the velocity the
        // entity arrived with.
        const bool obstacle = ReportTouches(request, it, v, result);
        remaining -= it.timeUsed;
        for (int k = 0; k < 4; ++k)
            v[k] = it.velocity[k];
        working.frame.origin += AsVec(it.displacement);
        working.Normalize(false);
        result.position = working;
        result.velocity = AsVec(v);
        if (!request.iterate) {
            if (PlaceAndCast(working, zero, request.timeStamp)) m_surfaceValid = false;
            return true;
        }
        // One successful step-up is allowed per move; a failed one may be tried again in a later
        // pass. The second height comes into play when the first attempt fails and the request has
        // one.
        if (obstacle && stepUpAllowed) {
            for (int attempt = 0; attempt < 2; ++attempt) {
                const float height = attempt == 0 ? request.stepHeight : request.secondStepHeight;
                if (attempt == 1 && !request.HasSecondStepHeight()) break;
                Position stepped;
                float used = 0.0f;
                float out[4];
                // On failure working, remaining and v are unchanged. The phantoms and records of
                // the attempt are left behind, but the next placement replaces both.
                if (!TryStepUp(request, working, remaining, requested, height, stepped, used, out)) continue;
                stepUpAllowed = false;
                working = stepped;
                remaining -= used;
                for (int k = 0; k < 4; ++k)
                    v[k] = out[k];
                result.position = working;
                result.velocity = AsVec(v);
                break;
            }
        }
    }
    // The last cast left the phantoms at the start of its pass, so they are brought to the final
    // position for later support and overlap questions.
    if (PlaceAndCast(working, zero, request.timeStamp)) m_surfaceValid = false;
    return true;
}

// Rehearses a climb in four legs: back, up, forward and down. It counts when the entity ends on a
// controlled surface. Only then is out written; the time and velocity are zeroed at the start and
// stay so on failure.
bool MovementProxy::TryStepUp(const MoveRequest& request, const Position& pos, float remaining,
                              const float velocity[4], float stepHeight, Position& out, float& timeUsed,
                              float velocityOut[4])
{
    timeUsed = 0.0f;
    for (int k = 0; k < 4; ++k)
        velocityOut[k] = 0.0f;
    // Placing rebases the tracker's manifold and solving works on it, so the legs run on a copy.
    // The extra reference keeps the original alive while the tracker holds the copy.
    ContactManifold* kept = m_tracker.GetManifold();
    kept->AddRef();
    ContactManifold* copy = ContactManifold::CopyOf(*kept);
    m_tracker.SetManifold(copy);
    copy->Release();
    // Every unsuccessful exit has to pass through here, or the tracker would keep the trial
    // manifold and the reference taken above would never be returned.
    auto fail = [&]() {
        m_tracker.SetManifold(kept);
        kept->Release();
        return false;
    };

    const float length = AsVec(velocity).Length();
    // Guards the divisions below against a zero length, and against NaN.
    if (!(length > 0.0f)) return fail();
    const float back[4] = {-velocity[0] / length, -velocity[1] / length, -velocity[2] / length,
                           -velocity[3] / length};
    Position p = pos;
    MoveIterationResult backIt;
    // Backing off by up to 0.05 gives the rise some room from the obstacle.
    if (!StepAlong(p, back, 0.05f, request.timeStamp, backIt)) return fail();
    const float up[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    MoveIterationResult upIt;
    // A low ceiling may cut the rise short; the forward leg is tried from whatever height was
    // reached.
    if (!StepAlong(p, up, stepHeight, request.timeStamp, upIt)) return fail();
    const float t = AsVec(backIt.displacement).Length() + remaining;
    MoveIterationResult forward;
    if (!StepAlong(p, velocity, t, request.timeStamp, forward)) return fail();
    // Using less than a tenth of the time offered means the way is blocked up here too. With t at
    // 0.2, a used time of 0.01 fails and 0.05 passes.
    if (0.1f * t > forward.timeUsed) return fail();
    const float down[4] = {0.0f, 0.0f, -1.0f, 0.0f};
    MoveIterationResult downIt;
    if (!StepAlong(p, down, stepHeight, request.timeStamp, downIt)) return fail();
    // The downward leg left the phantoms at its start. Placing them at its end also clears the
    // cached support, so IsControlled judges the landing spot.
    if (!PlaceAt(p, request.timeStamp)) return fail();
    if (!IsControlled()) return fail();
    out = p;
    // The forward leg alone is charged; backing off, rising and sinking cost the move no time.
    timeUsed = forward.timeUsed;
    for (int k = 0; k < 4; ++k)
        velocityOut[k] = forward.velocity[k];
    kept->Release();
    return true;
}

namespace movementproxy_detail {

// Hands the closest hit that is not the entity itself to the result.
class ProbeHits final : public RaycastHandler {
public:
    ProbeHits(MovementProxyOwner* owner, PhysicsQueryResult& result) : m_owner(owner), m_result(result) {}
    void OnHit(const PhysicsQuery& query, const RaycastHit& hit) override
    {
        const auto* body = static_cast<const platform::physkit::KitWorldObject*>(hit.collidable);
        // A refused body is not passed on, so a hit farther along the ray can still become the
        // result. A hit without a body is kept.
        if (m_owner != nullptr && body != nullptr && !m_owner->ProbeAccepts(*body)) return;
        m_result.OnHit(query, hit);
    }

private:
    MovementProxyOwner* m_owner;
    PhysicsQueryResult& m_result;
};

} // namespace movementproxy_detail

// The result is reset first, so finding no ground reads as hit being false.
void MovementProxy::ProbeGround(const Position& pos, GroundProbe& out)
{
    out = GroundProbe();
    PhysicsQuery query;
    query.SetStart(pos);
    ObjectFilter* filter = m_owner != nullptr ? m_owner->GetProbeFilter() : nullptr;
    if (filter != nullptr) {
        query.SetFilter(filter);
    } else {
        // The query keeps the filter for the cast; the reference from creating it is released
        // here.
        auto* everything = new AcceptAllFilter();
        query.SetFilter(everything);
        everything->Release();
    }
    // The entity's own bodies are left out by the handler, so they must not end the cast.
    query.stopAtHit = 0;
    // The kit's rays miss a surface they start within its collision margin of, and an entity
    // standing on the ground is that close: the ray starts a little inside the entity instead.
    Ray down(Vec3(0.0f, 0.0f, kProbeLift), Vec3(0.0f, 0.0f, -1.0f), kProbeLength + kProbeLift);
    query.SetLocalRay(down);
    auto* result = new PhysicsQueryResult();
    ProbeHits hits(m_owner, *result);
    if (PhysicsQueryService* service = GetPhysicsQueryService())
        service->Raycast(query, &hits);
    else
        Raycast(query, &hits);
    if (result->hasHit != 0) {
        out.hit = true;
        // The lift is taken off again, so distances count from the entity's origin: a hit at 0.35
        // along the ray reads 0.10, and one at 0.2 reads -0.05, ground slightly above the origin.
        out.distance = result->hit.distance - kProbeLift;
        out.normal = result->hit.normal;
    }
    result->Release();
}

// Answers true when the pass would carry the entity over an edge. The probe at the far end is
// handed out in either case. Without ground at the start there is nothing to compare, so no drop
// is seen; ground lost on the way is a drop.
bool MovementProxy::CheckDrop(const MoveIterationResult& it, const Position& pos, const GroundProbe& start,
                              GroundProbe& out)
{
    Position ahead = pos;
    ahead.frame.origin += AsVec(it.displacement);
    ahead.Normalize(false);
    ProbeGround(ahead, out);
    if (!start.hit) return false;
    if (!out.hit) return true;
    // How far the ground itself sinks, with the entity's own height change taken out. Rising 0.2
    // over flat ground lengthens the probe by 0.2 and gives 0.
    const float drop = out.distance - start.distance - it.displacement[2];
    if (drop <= kProxyZeroLength) return false;
    // The ground may sink as far as the entity travels sideways, a slope of 45 degrees. Moving 0.3
    // and 0.4 allows 0.5, so a sink of 0.4 passes and 0.6 stops the move.
    const float allowed = std::sqrt(it.displacement[0] * it.displacement[0] + it.displacement[1] * it.displacement[1]);
    return drop > allowed;
}

// Reports each surface touched in the pass and answers whether one of them is worth stepping onto.
bool MovementProxy::ReportTouches(const MoveRequest& request, const MoveIterationResult& it, const float v[4],
                                  MoveResult& result)
{
    bool obstacle = false;
    for (std::uint32_t i = it.touched.Count(); i-- > 0;) {
        const TouchedSurface& surface = it.touched[i];
        // Contacts met by the cast count here, not those present at its start. A wall with normal
        // z 0 qualifies and a level floor with 1 does not. Mobile bodies are left out, while an
        // object without a component is taken as fixed.
        if (surface.pointType == ContactPoint::kTypeCast && surface.normal.z <= m_shape.maxSlopeCosine) {
            const PhysicsComponent* component = surface.object.GetComponent();
            if (component == nullptr || !component->IsMobile()) obstacle = true;
        }
        CollisionReport report;
        report.object = surface.object;
        report.normal = surface.normal;
        report.contact = surface.contact;
        report.velocity = AsVec(v);
        report.passedThrough = surface.passedThrough;
        report.reportByte = request.reportByte;
        result.reports.Add(report);
    }
    return obstacle;
}

// --- Dump and archive ---------------------------------------------------------------------------------------

void MovementProxy::Dump(RefString& out)
{
    GatherSurfaceContacts();
    // A separate tracker with default settings collects the points, so the listing leaves the real
    // tracker's state alone.
    ManifoldTracker defaults;
    std::vector<ContactPoint> contacts;
    defaults.CollectPoints(m_records, ManifoldTracker::Collector::Start, 0.0f, contacts);
    if (!m_surfaceValid) RefreshSurface();
    out.AppendFormat("Surface contact: (%d contacts, %s)\n", static_cast<int>(contacts.size()),
                     m_controlled ? "controlled surface" : "uncontrolled surface");
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        RefString text;
        contacts[i].Describe(text);
        out.AppendFormat("%d. %s\n", static_cast<int>(i + 1), text.CStr());
        out.Append("\n");
    }
    m_tracker.GetManifold()->Dump(out);
}

void MovementProxy::Serialize(Archive& archive)
{
    // The order of these calls is the stored format. The manifold contributes its reference
    // position here, while phantoms and contact points are not stored, so a placement has to
    // follow loading.
    m_position.SerializeCompact(archive);
    ContactManifold* manifold = m_tracker.GetManifold();
    if (manifold == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    manifold->referencePosition.SerializeCompact(archive);
    archive.SerializeBool(m_ethereal);
    archive.SerializeBool(m_surfaceValid);
    // The flag is handled first because it decides whether two more values follow; when reading,
    // it has just been loaded.
    if (m_surfaceValid) {
        archive.SerializeBool(m_supported);
        archive.SerializeBool(m_controlled);
    }
}
