/*
 * Decides whether a shape may stand at a requested position and, where adjusting is allowed, moves
 * it until it can. CheckPlacement screens the request, then runs ResolvePlacement once or through
 * RingSearch for many spots. Each pass of ResolvePlacement tests cells, terrain and objects in
 * that order, and the first move found restarts it with a higher pass number and the same blocked
 * spheres. The request's position is the working copy changed along the way, so it is meaningful
 * to a caller only with kPlacementOk. The world behind these tests is a global pointer that must
 * be installed beforehand, and a registered service adapts component queries to the check.
 */
#include "engine/shared/physics/placement/PlacementSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/file/DebugTrace.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/kit/KitWorldServices.h"
#include "engine/shared/physics/placement/PlacementObjectTest.h"
#include "engine/shared/random/Random.h"

using platform::physkit::KitShapeType;

namespace placement_detail {

// Not owned: whoever installs a world keeps it alive while it is set here. While null, checks that
// need a world answer kPlacementNoWorldData.
PlacementWorld* g_world = nullptr;

constexpr float kTolerance = 0.0002f;
// Extra distance a shape is carried past a cell's polygon, beyond its own radius, when it is
// pushed into that cell.
constexpr float kPushMargin = 0.35f;

bool IsPlaceable(const Position& p)
{
    return p.IsWithinBlockMargin(0.0f);
}

bool IsIndoor(const Position& p)
{
    return p.region != 0 && p.blockX != kNoBlock && p.blockY != kNoBlock && p.cell != CellOutside &&
           p.cell != CellInvalid;
}

// Leaves the cell out of the comparison, so an indoor and an outdoor location of one block match.
bool SameLandblock(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance;
}

CellLocation WithCell(const CellLocation& location, std::uint16_t cell)
{
    CellLocation out;
    out.CopyLocation(location);
    out.cell = cell;
    return out;
}

// Applies a move to the working position and runs the next pass there.
std::uint32_t MoveAndRepeat(PlacementRequest& request, BlockedSphereList& blocked, int pass, const Vec3& move)
{
    // The offset may leave the block after the move, so it is normalised before the next pass
    // looks up a landblock by it.
    request.position.SetOffset(request.position.GetOffset() + move);
    request.position.Normalize(false);
    return ResolvePlacement(request, blocked, pass + 1);
}

// Returns false when the shape's origin already lies in the cell, and true when the pass has to be
// repeated with move.
bool PushIntoCell(const PlacementCell& cell, const Position& position, const Vec3& localCentre, float radius,
                  Vec3& move)
{
    const Position& cellPosition = cell.GetCellPosition();
    // Both points are taken into the cell's own axes, where its polygons are; the origin decides
    // whether a push is needed and the sphere centre how far.
    const Vec3 c = cellPosition.TransformPointFrom(position, localCentre);
    const Vec3 p = cellPosition.TransformPointFrom(position, Vec3());
    if (cell.ContainsPoint(p)) return false;
    Vec3 q;
    if (!cell.NearestPolygonPoint(c, radius, q)) {
        // Nothing to push towards: the next pass repeats the step until the pass limit.
        move = Vec3();
        return true;
    }
    const Vec3 d = q - c;
    const float length = d.Length();
    // A centre lying on the polygon gives no direction, and dividing by its tiny length would blow
    // up; the push is then just d.
    const Vec3 n = length > 1e-6f ? d / length : Vec3();
    // Carries the centre through the nearest point and on by radius plus margin. A centre 0.2
    // outside with radius 0.5 moves 0.2 + 0.85 = 1.05, turned back into landblock axes.
    move = cellPosition.frame.LocalToGlobalVector(d + n * (radius + kPushMargin));
    return true;
}

// Picks one overlapped cell and pushes the sphere out of one of its polygons. Further walls are
// left to the next pass, which starts from the moved position.
bool PushFromCellPolygons(PlacementWorld& world, PlacementPhysics& physics, const Position& position,
                          const Vec3& localCentre, float radius, const Vec3& boxMin, const Vec3& boxMax, Vec3& move)
{
    std::vector<std::uint16_t> ids;
    if (!physics.CollectCellsInBox(boxMin, boxMax, ids)) return false;
    PlacementCell* chosen = nullptr;
    Vec3 chosenCentre;
    float best = FLT_MAX;
    for (std::uint16_t id : ids) {
        PlacementCell* cell = world.GetCell(WithCell(physics.GetLandblockLocation(), id));
        if (cell == nullptr) continue;
        const Vec3 c = cell->GetCellPosition().TransformPointFrom(position, localCentre);
        if (!cell->SphereOverlaps(c, radius)) continue;
        // Among overlapped cells the one whose reference point is nearest to the sphere is used,
        // the first one on a tie.
        const float distance = (c - cell->GetReferencePoint()).LengthSquared();
        if (distance < best) {
            best = distance;
            chosen = cell;
            chosenCentre = c;
        }
    }
    if (chosen == nullptr) return false;
    for (int k = chosen->GetPolygonCount() - 1; k >= 0; --k) {
        if (!chosen->PolygonTouchesSphere(k, chosenCentre, radius)) continue;
        Vec3 n;
        float d = 0.0f;
        chosen->GetPolygonPlane(k, n, d);
        // h is the depth of the centre behind the polygon's plane. With radius 0.5 and n·c + d =
        // -0.2, h is 0.2 and the sphere is pushed 0.3 against the normal.
        const float h = -(n.Dot(chosenCentre) + d);
        const Vec3 push = -n * std::max(radius - h, 0.0f);
        // A push within the tolerance on every axis is ignored, otherwise a sphere merely resting
        // on a wall would use up the passes.
        if (std::fabs(push.x) > kTolerance || std::fabs(push.y) > kTolerance || std::fabs(push.z) > kTolerance) {
            move = chosen->GetCellPosition().frame.LocalToGlobalVector(push);
            return true;
        }
    }
    return false;
}

struct LandblockEntry {
    CellLocation location;
    Vec3 offset; // the position's block origin in this landblock's coordinates
};

// Lists the landblocks the shape's box reaches, each with the offset that carries the position
// into its coordinates.
std::vector<LandblockEntry> EnumerateLandblocks(const Position& position, const Vec3& boxMin, const Vec3& boxMax)
{
    std::vector<LandblockEntry> entries;
    if (!position.IsLocationValid() || position.cell == CellInvalid) return entries;
    if (IsIndoor(position)) {
        // Indoors a single entry is enough: the position's own landblock, with no offset.
        entries.push_back({WithCell(position, CellOutside), Vec3()});
        return entries;
    }
    auto blockOf = [](std::int32_t own, float offset) {
        // Floor and not truncation, so that a box starting just below 0 reaches the lower
        // neighbour: offset -1 in block 10 gives 9, where truncation would give 10. At the map's
        // border the index is held within 0 to 254.
        return std::clamp(own + static_cast<std::int32_t>(std::floor(offset / kBlockSize)), 0, 254);
    };
    const std::int32_t x0 = blockOf(position.blockX, boxMin.x);
    const std::int32_t x1 = blockOf(position.blockX, boxMax.x);
    const std::int32_t y0 = blockOf(position.blockY, boxMin.y);
    const std::int32_t y1 = blockOf(position.blockY, boxMax.y);
    for (std::int32_t x = x0; x <= x1; ++x) {
        for (std::int32_t y = y0; y <= y1; ++y) {
            LandblockEntry entry;
            entry.location = WithCell(position, CellOutside);
            entry.location.blockX = static_cast<std::uint8_t>(x);
            entry.location.blockY = static_cast<std::uint8_t>(y);
            // Seen from block 9, a position in block 10 lies one block size further along x, hence
            // own minus x.
            entry.offset = Vec3(static_cast<float>(position.blockX - x) * kBlockSize,
                                static_cast<float>(position.blockY - y) * kBlockSize, 0.0f);
            entries.push_back(entry);
        }
    }
    return entries;
}

std::uint32_t RingSearch(PlacementRequest& request)
{
    const ResolvedPosition& settings = request.requested;
    if ((settings.flags & kPlaceSkipRequestedSpot) == 0) {
        // Every spot gets a new list, as the blocked spheres describe the attempts of a single
        // check.
        BlockedSphereList blocked;
        if (ResolvePlacement(request, blocked, 0) == kPlacementOk) return kPlacementOk;
    }
    std::uint32_t result = kPlacementNothingTested;
    const std::int32_t samples = settings.samplesPerRing;
    // Guards the random range and the division below against a sample count of zero.
    if (samples <= 0) return result;
    for (std::int32_t ring = 1; ring <= settings.ringCount; ++ring) {
        // Rings grow linearly: a step of 0.5 puts the third ring's displacements at 1.5. With 8
        // samples, index 2 points to 90 degrees, that is along +y.
        const float radius = static_cast<float>(ring) * settings.searchStep;
        std::int32_t start = RandomIntInRange(0, samples - 1);
        for (std::int32_t k = 0; k < samples; ++k) {
            const float angle = 2.0f * 3.1415927f * static_cast<float>(start) / static_cast<float>(samples);
            // The displacement accumulates: a ring whose samples were all tested ends where it began.
            request.position.SetOffset(request.position.GetOffset() +
                                       Vec3(std::cos(angle) * radius, std::sin(angle) * radius, 0.0f));
            request.position.Normalize(false);
            if (!IsPlaceable(request.position)) continue;
            BlockedSphereList blocked;
            const std::uint32_t code = ResolvePlacement(request, blocked, 0);
            if (code == kPlacementOk) return kPlacementOk;
            // When no spot is free the caller gets the code of the last one tested, or
            // kPlacementNothingTested if none was placeable.
            result = code;
            start = (start + 1) % samples;
        }
    }
    return result;
}

} // namespace placement_detail

using namespace placement_detail;

void SetPlacementWorld(PlacementWorld* world) noexcept
{
    g_world = world;
}

PlacementWorld* GetPlacementWorld() noexcept
{
    return g_world;
}

std::uint32_t PlacementWorld::TestAgainstObjects(PlacementPhysics& physics, Position& testPosition,
                                                 PlacementRequest& request, BlockedSphereList& blocked)
{
    PlacementObjectQueries* queries = physics.GetObjectQueries();
    // A landblock that offers no object queries counts as unmoved.
    if (queries == nullptr) return 0;
    return TestPlacementAgainstObjects(*queries, physics, testPosition, request, blocked);
}

PlacementRequest::PlacementRequest(platform::physkit::KitShape* shape, bool skipObjects, IUnknown* owner,
                                   const ResolvedPosition& requested)
    : shape(shape), skipObjects(skipObjects), requested(requested), initialPosition(requested.position),
      position(requested.position)
{
    // The request holds its own reference on the shape until its destructor, so the caller may
    // drop its own while the check runs.
    if (shape != nullptr) shape->AddReference();
    this->owner = owner;
}

PlacementRequest::~PlacementRequest()
{
    if (shape != nullptr) shape->RemoveReference();
}

void AddBlockedSphere(BlockedSphereList& list, const Position& at, const Vec3& centre, float radius)
{
    // Stored under the landblock the centre falls in, so the sphere stays valid when later passes
    // work in another block's coordinates.
    Position where = at;
    where.SetOffset(at.GetOffset() + centre);
    where.Normalize(false);
    BlockedSphere sphere;
    sphere.location.CopyLocation(where);
    sphere.centre = where.GetOffset();
    sphere.radius = radius;
    list.push_back(sphere);
}

bool IsInBlockedSphere(const BlockedSphereList& list, const Position& at, const Vec3& centre, float radius)
{
    const Vec3 point = at.GetOffset() + centre;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        // The sphere's centre is brought into the axes of at before the comparison; touching
        // spheres count as inside.
        const Vec3 there = at.BlockDisplacement(it->location) + it->centre;
        if ((there - point).Length() <= it->radius + radius) return true;
    }
    return false;
}

PlacementShapeMeasures MeasurePlacementShape(const platform::physkit::KitShape& shape)
{
    PlacementShapeMeasures m;
    const platform::physkit::KitAabb box = shape.GetAabb(platform::physkit::KitTransform{});
    m.boxMin = Vec3(box.min.x, box.min.y, box.min.z);
    m.boxMax = Vec3(box.max.x, box.max.y, box.max.z);
    m.sphereCentre = (m.boxMin + m.boxMax) * 0.5f;
    // The radius becomes the largest half extent of the box, not the distance to a corner: a cube
    // of side 2 gets 1, so its corners stick out of the sphere.
    m.sphereRadius = -1.0f;
    for (float half : {m.boxMax.x - m.sphereCentre.x, m.boxMax.y - m.sphereCentre.y, m.boxMax.z - m.sphereCentre.z,
                       m.sphereCentre.x - m.boxMin.x, m.sphereCentre.y - m.boxMin.y, m.sphereCentre.z - m.boxMin.z})
        m.sphereRadius = std::max(m.sphereRadius, half);
    if (shape.GetType() == KitShapeType::Sphere || shape.GetType() == KitShapeType::Capsule) {
        m.horizontalRadius = shape.GetRadius();
    } else {
        const float dx = m.boxMax.x - m.boxMin.x;
        const float dy = m.boxMax.y - m.boxMin.y;
        // Half the diagonal of the base, so the circle covers the box at any turn about z: 3 by 4
        // gives 2.5.
        m.horizontalRadius = 0.5f * std::sqrt(dx * dx + dy * dy);
    }
    return m;
}

void PlacementWorldBox(const PlacementShapeMeasures& measures, const Position& at, Vec3& minimum, Vec3& maximum)
{
    minimum = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    maximum = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    // All eight corners are needed because, once the frame is rotated, any of them can be the
    // extreme one on an axis.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local((corner & 1) ? measures.boxMax.x : measures.boxMin.x,
                         (corner & 2) ? measures.boxMax.y : measures.boxMin.y,
                         (corner & 4) ? measures.boxMax.z : measures.boxMin.z);
        const Vec3 p = at.frame.LocalToGlobalPoint(local);
        minimum = Vec3(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum = Vec3(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
    }
}

// Only raises a shape, never lowers it, so one hanging in the air stays there. True means
// testPosition was changed.
bool SnapAboveTerrain(PlacementPhysics& physics, const PlacementShapeMeasures& measures, Position& testPosition)
{
    Position inBlock = testPosition;
    if (!IsPlaceable(inBlock)) inBlock.Normalize(false);
    // ResolvePlacement calls this for each landblock the box reaches; only the one under the
    // shape's origin may snap it.
    if (!SameLandblock(inBlock, physics.GetLandblockLocation())) return false;
    float plane[4];
    if (!physics.GetTerrainPlane(testPosition, plane)) return false;
    // A vertical terrain plane has no height to stand on.
    if (std::fabs(plane[2]) <= kTolerance) return false;
    Vec3 boxMin, boxMax;
    PlacementWorldBox(measures, testPosition, boxMin, boxMax);
    const Vec3& o = testPosition.GetOffset();
    // Solves the plane equation for z at the position's x and y.
    const float height = -(plane[0] * o.x + plane[1] * o.y + plane[3]) / plane[2];
    const float r = measures.horizontalRadius;
    // On a slope the ground rises under the rim of a round base. With a normal z of 0.8 and r =
    // 0.5 the allowance is 0.625 - 0.5 = 0.125; level ground gives 0. Near-vertical planes get
    // none, as the quotient would grow without use.
    const float allowance = plane[2] > 0.05f ? r / plane[2] - r : 0.0f;
    if (!(height + allowance > boxMin.z)) return false;
    // The extra 0.01 leaves the box bottom clear of the limit tested above. Height 10, bottom 9.8
    // and allowance 0.125 raise by 0.335 to 10.135, so the next pass finds nothing to do.
    testPosition.GetOffset().z += (height - boxMin.z) + allowance + 0.01f;
    return true;
}

bool FindNearestCellId(PlacementWorld& world, PlacementPhysics& physics, const Vec3& centre, float radius,
                       std::uint16_t& found)
{
    // The box doubles up to eight times until it holds a cell that can be loaded; found is written
    // only for such a cell.
    for (int attempt = 0; attempt < 8; ++attempt, radius *= 2.0f) {
        std::vector<std::uint16_t> ids;
        const Vec3 half(radius, radius, radius);
        if (!physics.CollectCellsInBox(centre - half, centre + half, ids)) continue;
        float best = FLT_MAX;
        bool any = false;
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            PlacementCell* cell = world.GetCell(WithCell(physics.GetLandblockLocation(), *it));
            if (cell == nullptr) continue;
            Vec3 boundCentre;
            float boundRadius = 0.0f;
            cell->GetBoundingSphere(boundCentre, boundRadius);
            // Distance to the surface of the bounding sphere, negative inside it, so the cell the
            // point lies deepest in wins.
            const float distance =
                (centre - (boundCentre + cell->GetCellPosition().GetOffset())).Length() - boundRadius;
            if (distance < best) {
                best = distance;
                found = *it;
                any = true;
            }
        }
        if (any) return true;
    }
    return false;
}

// One pass of the check; request.shape must not be null, which CheckPlacement ensures. The blocked
// list has to be the same through all passes of a check.
std::uint32_t ResolvePlacement(PlacementRequest& request, BlockedSphereList& blocked, int pass)
{
    if (pass > kPlacementMaxPass) return kPlacementTooMuchAdjustment;
    // Without permission to adjust, the first needed move already fails the check, because the
    // repeat it starts ends here.
    if (pass > 0 && (request.requested.flags & kPlaceAllowAdjust) == 0) return kPlacementTooMuchAdjustment;
    PlacementWorld* world = g_world;
    PlacementPhysics* physics = nullptr;
    if (world == nullptr || !world->HasBlockManager() || !world->GetLandblock(request.position, physics) ||
        physics == nullptr)
        return kPlacementNoWorldData;

    Position& position = request.position;
    const PlacementShapeMeasures measures = MeasurePlacementShape(*request.shape);
    Vec3 boxMin, boxMax;
    PlacementWorldBox(measures, position, boxMin, boxMax);
    const Vec3 sphereCentre = measures.sphereCentre + position.GetOffset();

    if (IsIndoor(position)) {
        std::uint16_t id = CellUnresolved;
        // The cell is found anew from the offset on each pass and not taken from position.cell;
        // the nearest cell stands in when the origin lies in none.
        if (!physics->FindCellContainingPoint(position.GetOffset(), id) &&
            !FindNearestCellId(*world, *physics, sphereCentre, measures.sphereRadius, id))
            return kPlacementInvalid;
        PlacementCell* cell = world->GetCell(WithCell(position, id));
        if (cell == nullptr) return kPlacementInvalid;
        Vec3 move;
        // The cells come before the objects: the origin must first be inside a cell, then the
        // sphere clear of the cell walls.
        if (PushIntoCell(*cell, position, measures.sphereCentre, measures.sphereRadius, move))
            return MoveAndRepeat(request, blocked, pass, move);
        if (PushFromCellPolygons(*world, *physics, position, measures.sphereCentre, measures.sphereRadius, boxMin,
                                 boxMax, move))
            return MoveAndRepeat(request, blocked, pass, move);
    }

    const std::vector<LandblockEntry> entries = EnumerateLandblocks(position, boxMin, boxMax);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        PlacementPhysics* entryPhysics = world->GetPhysicsWorld(it->location);
        if (entryPhysics == nullptr) {
            // Missing physics matters only for the position's own landblock; a neighbour that is
            // not loaded is left out of the test.
            if (SameLandblock(it->location, position)) return kPlacementNoWorldData;
            continue;
        }
        Position test;
        test.CopyLocation(it->location);
        // The entries carry CellOutside, so the real cell is put back for the object test to tell
        // indoors from outdoors.
        test.cell = position.cell;
        test.frame = position.frame;
        test.SetOffset(position.GetOffset() + it->offset);
        // A terrain snap skips the object test for this pass; the repeat makes up for it from the
        // raised position.
        const bool moved = (!IsIndoor(position) && SnapAboveTerrain(*entryPhysics, measures, test)) ||
                           world->TestAgainstObjects(*entryPhysics, test, request, blocked) == 2;
        if (!moved) continue;
        // Takes the block offset off again, as test is in the entry's coordinates and position in
        // its own.
        position.SetOffset(test.GetOffset() - it->offset);
        position.Normalize(false);
        if (!IsPlaceable(position)) return kPlacementInvalid;
        // One move ends the loop, since landblocks already tested have to be tested again at the
        // new spot.
        return ResolvePlacement(request, blocked, pass + 1);
    }
    // Reached only when a full pass over the landblocks moved nothing.
    return kPlacementOk;
}

HRESULT PlacementSystem::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *out = this;
    return S_OK;
}

std::uint32_t PlacementSystem::Release()
{
    // The delete must be the last use of the object, so the count is returned from a local.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

std::uint32_t PlacementSystem::CheckPlacement(PlacementRequest& request)
{
    request.position.Normalize(false);
    if (!IsPlaceable(request.position)) return kPlacementInvalid;
    // Comes before the world is looked at, so a request without a shape, or one that asks to skip
    // the check, succeeds with nothing loaded.
    if ((request.requested.flags & kPlaceSkipCheck) != 0 || request.shape == nullptr) return kPlacementOk;
    PlacementWorld* world = g_world;
    if (world == nullptr || !world->HasBlockManager()) {
        DebugTrace("PlacementSystem::CheckPlacement: Block manager not available for placement check.");
        return kPlacementNoWorldData;
    }
    PlacementPhysics* physics = nullptr;
    // Two different gaps end in the same code: no landblock at all, which is traced, and a
    // landblock without physics, which passes silently.
    if (!world->GetLandblock(request.position, physics)) {
        RefString text;
        request.position.ToString(text);
        DebugTrace("PlacementSystem::CheckPlacement: No landblock available for placement check for [%s].", text.CStr());
        return kPlacementNoWorldData;
    }
    // A resident landblock whose physics is not loaded yet.
    if (physics == nullptr) return kPlacementNoWorldData;
    if ((request.requested.flags & kPlaceSearchFreeSpot) != 0) return RingSearch(request);
    BlockedSphereList blocked;
    return ResolvePlacement(request, blocked, 0);
}

void RegisterPlacementSystemService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    IUnknown* existing = nullptr;
    // A second call keeps the registered system; the reference the lookup handed out is given
    // back.
    if (registry->Lookup(PlacementSystem::ClassId, &existing) >= 0 && existing != nullptr) {
        existing->Release();
        return;
    }
    auto* service = new PlacementSystem();
    registry->Register(PlacementSystem::ClassId, service);
    // Gives up the creator's reference, which leaves the registry's as the one that keeps the
    // service alive.
    service->Release();
}

namespace {

// Running totals for component queries. Each query counted as asked ends in exactly one of placed,
// pending or refused; moved is a part of placed.
ComponentPlacementCounts g_componentPlacements;

class RegisteredPlacementService final : public PlacementService {
public:
    std::uint32_t ResolvePlacement(PlacementQuery& query) override
    {
        if (query.target == nullptr) return kPlacementInvalid;
        PlacementSystem* system = FindSystem();
        // Without a registered system placement is not checked at all: the query succeeds as it
        // stands and is not counted.
        if (system == nullptr) return kPlacementOk;
        ++g_componentPlacements.asked;
        const auto* backed = dynamic_cast<const KitBackedShape*>(query.shape);
        ResolvedPosition requested = *query.target;
        // The check starts from the position resolved so far, while flags and search settings come
        // from the target.
        requested.position = query.resolved;
        // A shape that is not kit-backed is passed as null, which CheckPlacement accepts untested.
        // The null owner means the object stage is skipped for these queries.
        PlacementRequest request(backed != nullptr ? backed->GetKitShape() : nullptr, query.noPhysics, nullptr,
                                 requested);
        const std::uint32_t result = system->CheckPlacement(request);
        system->Release();
        if (result == kPlacementOk) {
            ++g_componentPlacements.placed;
            if (!(request.position == request.initialPosition)) ++g_componentPlacements.moved;
            // Written back on success only; after a failure the query keeps the position it came
            // with.
            query.resolved = request.position;
        } else if (result == kPlacementNoWorldData) {
            ++g_componentPlacements.pending;
        } else {
            ++g_componentPlacements.refused;
        }
        return result;
    }

private:
    static PlacementSystem* FindSystem()
    {
        ServiceRegistry* registry = ServiceRegistry::Get();
        InterfaceHolder<IUnknown> service;
        if (registry == nullptr || registry->Lookup(PlacementSystem::ClassId, service.Receive()) < 0 || !service)
            return nullptr;
        // The holder drops the lookup's reference on return, so the caller gets one of its own
        // from QueryInterface and has to release it.
        PlacementSystem* system = nullptr;
        if (service->QueryInterface(PlacementSystem::InterfaceId, reinterpret_cast<void**>(&system)) < 0)
            return nullptr;
        return system;
    }
};

RegisteredPlacementService g_registeredPlacement;

} // namespace

PlacementService* GetRegisteredPlacementService()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    IUnknown* existing = nullptr;
    if (registry == nullptr || registry->Lookup(PlacementSystem::ClassId, &existing) < 0 || existing == nullptr)
        return nullptr;
    // The lookup only proves that a system is registered. The returned adapter is a static object
    // that looks the system up again on each query, and the caller does not own it.
    existing->Release();
    return &g_registeredPlacement;
}

ComponentPlacementCounts GetComponentPlacementCounts()
{
    return g_componentPlacements;
}
