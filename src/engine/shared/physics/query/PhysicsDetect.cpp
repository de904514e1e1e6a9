/*
 * Finds the world objects that a placed shape overlaps, now or at a past time, and passes each to
 * a DetectHandler. A DetectRequest carries shape, filter, position and time; DetectShape runs it
 * in the world of its own location, DetectShapeAcrossLandblocks in each landblock that its box
 * covers. Both turn the shape into world coordinates with ShapeTransformIn and go through
 * DetectShapeInWorld, which gathers candidates by box, filters them and tests penetration.
 * DetectEntity tests a single entity without box query or filter. The handlers at the end collect
 * or print the hits.
 */
#include "engine/shared/physics/query/PhysicsDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/object/serialize/SerializeInterface.h"
#include "engine/shared/physics/query/CellNeighbourhood.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/physics/kit/KitWorldServices.h"
#include "engine/shared/physics/world/PhysicsClock.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/world/PhysicsWorld.h"

using platform::physkit::KitAabb;
using platform::physkit::KitCdPoint;
using platform::physkit::KitQuaternion;
using PhysKitShape = platform::physkit::KitShape;
using platform::physkit::KitTransform;
using platform::physkit::KitVector;
using platform::physkit::KitWorldObject;

namespace physicsdetect_detail {

DetectDebugDrawing g_detectDrawing;

// A frame of the debug render queue: the drawing goes with the next frame.
constexpr float kDetectShapeDrawSeconds = 0.0f;

// Checks the shape callback as well as the property, because DetectShapeInWorld calls the callback
// without a test of its own.
bool DrawDetectShapesWanted()
{
    PropertyValue value;
    bool on = false;
    return g_detectDrawing.shape != nullptr && WorldProperties::Inq(kDrawDetectShapesProperty, value) &&
           value.GetBool(on) && on;
}

constexpr double kSameTime = 0.0002;
// A past query has to find objects that have moved since, so its box grows by 10 units per second
// of age. The limit of 20 applies to the choice of landblocks and is reached after 2 seconds.
constexpr double kWideningPerSecond = 10.0;
constexpr double kMaxLandblockWidening = 20.0;

bool IsDetectLocation(const CellLocation& l)
{
    return l.region != 0 && l.blockX != kNoBlock && l.blockY != kNoBlock && l.cell != CellInvalid;
}

bool DetectSameLandblock(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance;
}

// How long ago the time lies (0 for now or the unset time).
double AgeOf(double time, double now)
{
    // With now at 100, a time of 99.5 gives 0.5 and 99.9999 gives 0. A time in the future gives a
    // negative age, which callers have to handle.
    if (time == kDetectNow || std::fabs(now - time) <= kSameTime) return 0.0;
    return now - time;
}

KitQuaternion ToKit(const Quaternion& q)
{
    return KitQuaternion{q.x, q.y, q.z, q.w};
}

void SerializeDetectVector(Archive& archive, Vec3& v)
{
    SerializeFloatField(archive, v.x);
    SerializeFloatField(archive, v.y);
    SerializeFloatField(archive, v.z);
}

// Reports the candidate when it penetrates the query shape deeply enough.
void ReportPenetration(const platform::physkit::KitWorld& kit, const PhysKitShape& shape, const KitTransform& transform,
                       const PhysKitShape& candidate, const KitTransform& at, const WorldObjectRef& object,
                       const CellLocation& location, DetectHandler* handler)
{
    KitCdPoint point;
    if (!kit.ClosestPointOfShapes(shape, transform, candidate, at, 0.0f, point)) return;
    // The kit reports overlap as a negative distance: -0.03 is a depth of 0.03. Touching or
    // shallower contacts than kDetectPenetration give no hit.
    const float depth = -point.distance;
    if (point.distance > 0.0f || depth < kDetectPenetration) return;
    DetectHit hit;
    hit.object = object;
    hit.location = location;
    hit.depth = depth;
    hit.vector = Vec3(point.normal.x, point.normal.y, point.normal.z) * depth;
    handler->OnDetect(hit);
}

// The entity's pose of that time in the world of location w; false when it cannot be expressed there.
bool PoseAt(const PhysicsComponent& component, double time, const CellLocation& w, KitTransform& out)
{
    const Position& then = component.PositionAt(time);
    Vec3 shift;
    // The stored origin is relative to the landblock the entity was in at that time, so it is
    // shifted into the coordinates of w before use.
    if (!LocationDisplacement(then, w, shift)) return false;
    const Vec3 at = then.frame.origin + shift;
    out.position = KitVector{at.x, at.y, at.z};
    out.rotation = ToKit(then.frame.rotation);
    return true;
}

} // namespace physicsdetect_detail

using namespace physicsdetect_detail;

double DetectClockNow()
{
    const PhysicsClock* clock = GetPhysicsClockService();
    return clock != nullptr ? clock->GetTime() : 0.0;
}

// --- Records ---------------------------------------------------------------------------------------

void DetectHit::Serialize(Archive& archive)
{
    // One routine serves reading and writing, so the order of these calls is the format of the
    // record.
    object.Serialize(archive);
    location.SerializeCompact(archive);
    SerializeFloatField(archive, depth);
    SerializeDetectVector(archive, vector);
}

RefString DescribeDetectHit(const DetectHit& hit)
{
    const RefString vector = RefString::FromFormat("(%0.3f, %0.3f, %0.3f)", static_cast<double>(hit.vector.x),
                                                   static_cast<double>(hit.vector.y), static_cast<double>(hit.vector.z));
    return RefString::FromFormat("Obj %s [d %.5f vec %s pos %s]", hit.object.Describe().CStr(),
                                 static_cast<double>(hit.depth), vector.CStr(), hit.location.ToString().CStr());
}

void SerializeDetectHits(Archive& archive, Buffer<DetectHit>& hits)
{
    SerializeCountedRecords(archive, hits);
}

// --- Request ---------------------------------------------------------------------------------------

DetectRequest::DetectRequest(const DetectRequest& other)
    : filter(other.filter), box(other.box), position(other.position), placed(other.placed), interior(other.interior),
      neighbourhood(other.neighbourhood), broadPhaseOnly(other.broadPhaseOnly), time(other.time), m_shape(other.m_shape),
      m_source(other.m_source)
{
    // m_shape is a raw counted pointer; the copy needs its own reference because each request
    // drops one in its destructor.
    if (m_shape != nullptr) m_shape->AddReference();
}

DetectRequest& DetectRequest::operator=(const DetectRequest& other)
{
    if (this == &other) return *this;
    if (other.m_shape != nullptr) other.m_shape->AddReference();
    if (m_shape != nullptr) m_shape->RemoveReference();
    m_shape = other.m_shape;
    filter = other.filter;
    box = other.box;
    position = other.position;
    placed = other.placed;
    interior = other.interior;
    neighbourhood = other.neighbourhood;
    broadPhaseOnly = other.broadPhaseOnly;
    time = other.time;
    m_source = other.m_source;
    return *this;
}

DetectRequest::~DetectRequest()
{
    if (m_shape != nullptr) m_shape->RemoveReference();
}

void DetectRequest::SetFilter(ObjectFilter* newFilter)
{
    filter = newFilter;
}

void DetectRequest::SetShape(PhysKitShape* shape)
{
    // The new reference is taken before the old one is dropped. If the caller passes the shape
    // already held and this request has the last reference, the other order would destroy it.
    if (shape != nullptr) shape->AddReference();
    if (m_shape != nullptr) m_shape->RemoveReference();
    m_shape = shape;
    // A new shape invalidates everything derived from the old one. Callers that want a source, a
    // placed flag or another box must set them after this call.
    m_source.Reset();
    placed = 0;
    box = AxisBox{};
    if (shape == nullptr) return;
    // Bounds under the identity transform, so box is in the shape's own coordinates;
    // DetectLandblocks turns and moves it later if placed is 0.
    const KitAabb bounds = shape->GetAabb(KitTransform{});
    box.minimum = Vec3(bounds.min.x, bounds.min.y, bounds.min.z);
    box.maximum = Vec3(bounds.max.x, bounds.max.y, bounds.max.z);
}

void DetectRequest::SetShapeSource(ShapeDescription* source)
{
    PhysKitShape* shape = source != nullptr ? source->BuildShape(Vec3(1.0f, 1.0f, 1.0f)) : nullptr;
    SetShape(shape);
    // SetShape has taken its own reference, so the one that came with BuildShape is given back
    // here.
    if (shape != nullptr) shape->RemoveReference();
    // Assigned last because SetShape resets m_source. The source is recorded even when it built no
    // shape.
    m_source = source;
}

void DetectRequest::SetShapeSourceAt(ShapeDescription* source, const Position& at)
{
    SetShapeSource(source);
    if (at.IsLocationValid()) SetPosition(at);
    // Marks the shape's coordinates as already being those of the position's landblock, so the
    // position's origin and rotation are not applied again. It has to follow SetShapeSource, which
    // clears the flag. With an invalid location the earlier position stays in place.
    placed = 1;
}

void DetectRequest::Serialize(Archive& archive)
{
    SerializeInterface(archive, filter);
    if (archive.IsInError()) return;
    // Apart from the filter, values are read into locals and applied at the end, so a stream that
    // breaks off midway leaves the shape, box, position and time as they were. When writing, the
    // same locals carry the current values out.
    InterfaceHolder<ShapeDescription> source = m_source;
    SerializeInterface(archive, source);
    if (archive.IsInError()) return;
    AxisBox readBox = box;
    for (Vec3* v : {&readBox.minimum, &readBox.maximum})
        if (!SerializeFloatField(archive, v->x) || !SerializeFloatField(archive, v->y) ||
            !SerializeFloatField(archive, v->z))
            return;
    Position where = position;
    where.SerializeCompact(archive);
    std::uint8_t bytes[3] = {placed, interior, broadPhaseOnly};
    for (std::uint8_t& b : bytes)
        if (archive.IsInError() || !SerializeByteField(archive, b)) return;
    // The time travels relative to now, so clocks of two processes need not agree.
    const double now = DetectClockNow();
    // A time of 99.5 at clock 100 travels as -0.5, and a reader whose clock stands at 40 restores
    // 39.5. kDetectNow passes through unchanged, so it still means the reader's own present.
    double relative = time == kDetectNow ? kDetectNow : time - now;
    std::uint8_t near = neighbourhood;
    if (!SerializeDoubleField(archive, relative) || !SerializeByteField(archive, near)) return;
    if (archive.IsWriting()) return;
    // Infinity or NaN would spoil the age arithmetic that the box widening is based on.
    if (!std::isfinite(relative)) {
        archive.SetError(E_FAIL);
        return;
    }
    if (source) {
        // The stream holds the description, not the built shape, so the reader builds it anew. A
        // shape that was set directly through SetShape has no source and arrives as no shape.
        SetShapeSource(source.Get());
        if (!m_shape) {
            archive.SetError(E_FAIL);
            return;
        }
    } else {
        SetShape(nullptr);
    }
    // These come after SetShapeSource or SetShape, which reset box and placed.
    box = readBox;
    // Assigned directly, not through SetPosition, since interior comes from the stream.
    position = where;
    placed = bytes[0];
    interior = bytes[1];
    broadPhaseOnly = bytes[2];
    time = relative == kDetectNow ? kDetectNow : now + relative;
    neighbourhood = near;
}

void SetDetectDebugDrawing(const DetectDebugDrawing& drawing) noexcept
{
    g_detectDrawing = drawing;
}

void DetectRequest::DebugDraw(float seconds) const
{
    if (!position.IsLocationValid()) return;
    static constexpr float kBlue[4] = {0.0f, 0.0f, 1.0f, 0.25f};
    static constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 0.25f};
    if (g_detectDrawing.box != nullptr) g_detectDrawing.box(position, box, kBlue, seconds);
    if (m_shape != nullptr && g_detectDrawing.shape != nullptr) g_detectDrawing.shape(position, *m_shape, kRed, seconds);
}

void DetectRequest::SetPosition(const Position& where)
{
    position = where;
    // An invalid location counts as not interior, and so does CellOutside; any other cell sets the
    // flag that limits DetectLandblocks to one landblock.
    interior = IsDetectLocation(where) && where.cell != CellOutside ? 1 : 0;
}

bool DetectRequest::ShapeTransformIn(const CellLocation& w, KitTransform& out) const
{
    const bool requestValid = IsDetectLocation(position);
    const bool worldValid = IsDetectLocation(w);
    // If just one of the two locations is valid there is no common frame. Two valid ones need the
    // same region and instance, and two invalid ones pass on to the checks below.
    if ((requestValid || worldValid) &&
        !(requestValid && worldValid && position.region == w.region && position.instance == w.instance))
        return false;
    if (m_shape == nullptr) return false;
    out = KitTransform{};
    Vec3 translation;
    if (placed != 0) {
        // The shape's coordinates already fit this world, so the identity transform is the answer.
        if (!worldValid || DetectSameLandblock(w, position)) return true;
    } else {
        out.rotation = ToKit(position.frame.rotation);
        translation = position.frame.origin;
    }
    Vec3 shift;
    // Moves the translation from the request's landblock to that of w. With landblocks 160 wide, x
    // 150 becomes -10 in the next landblock towards larger x. A placed shape gets this shift
    // alone, without rotation.
    if (!LocationDisplacement(position, w, shift)) return false;
    translation = translation + shift;
    out.position = KitVector{translation.x, translation.y, translation.z};
    return true;
}

bool DetectRequest::DetectLandblocks(std::vector<BlockOrigin>& out, double now) const
{
    // Interior and neighbourhood queries stay in their own landblock, so the box is not consulted.
    if (interior != 0 || neighbourhood != 0) {
        BlockOrigin own;
        own.location.CopyLocation(position);
        out.push_back(own);
        return true;
    }
    AxisBox area = box;
    const double age = std::fabs(AgeOf(time, now));
    if (age > 0.0) {
        // An age of 0.5 widens each side by 5; an age of 3 would give 30 and is cut to 20. The
        // absolute age is used, so a future time widens the box too.
        const float widen = static_cast<float>(std::min(age * kWideningPerSecond, kMaxLandblockWidening));
        area.minimum = area.minimum - Vec3(widen, widen, widen);
        area.maximum = area.maximum + Vec3(widen, widen, widen);
    }
    if (placed == 0) {
        // The box of the turned box's corners, in block coordinates.
        Vec3 lo(3.4e38f, 3.4e38f, 3.4e38f);
        Vec3 hi(-3.4e38f, -3.4e38f, -3.4e38f);
        // The three bits of corner choose maximum or minimum for x, y and z: corner 5 is binary
        // 101 and takes maximum x, minimum y, maximum z. All eight are needed, because after a
        // rotation the two extreme corners no longer bound the box.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 local((corner & 1) != 0 ? area.maximum.x : area.minimum.x,
                             (corner & 2) != 0 ? area.maximum.y : area.minimum.y,
                             (corner & 4) != 0 ? area.maximum.z : area.minimum.z);
            const Vec3 p = position.frame.rotation.Rotate(local) + position.frame.origin;
            lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        area = AxisBox{lo, hi};
    }
    // The list may already hold entries from the caller, so success means that this call added at
    // least one.
    const std::size_t before = out.size();
    return CoverBox(position, area, out) && out.size() > before;
}

// --- Detection -------------------------------------------------------------------------------------

std::uint32_t DetectShapeInWorld(ObjectFilter* filter, double time, const PhysKitShape& shape, const KitTransform& transform,
                                 bool broadPhaseOnly, const PhysicsWorld& world, const CellLocation& worldLocation,
                                 DetectHandler* handler, std::vector<InstanceID>* players,
                                 const CellNeighbourhood* neighbourhood)
{
    const platform::physkit::KitWorld* kit = world.GetKitWorld();
    // Nothing to search or nobody to tell counts as a finished query without hits.
    if (kit == nullptr || filter == nullptr || handler == nullptr) return kRaycastDone;
    if (DrawDetectShapesWanted()) {
        static constexpr float kHalfBlue[4] = {0.0f, 0.0f, 1.0f, 0.5f};
        Position at;
        at.AssignLocation(worldLocation);
        at.frame.origin = Vec3(transform.position.x, transform.position.y, transform.position.z);
        // This constructor takes w first, while the kit's quaternion lists it last.
        at.frame.rotation = Quaternion(transform.rotation.w, transform.rotation.x, transform.rotation.y,
                                       transform.rotation.z);
        g_detectDrawing.shape(at, shape, kHalfBlue, kDetectShapeDrawSeconds);
    }
    const double age = AgeOf(time, DetectClockNow());
    float tolerance = kit->GetCollisionTolerance();
    // The kit's tolerance is the lower limit, and a negative age adds nothing. At an age of 0.5
    // the box grows by 5 on each side; unlike in DetectLandblocks there is no upper limit.
    if (age != 0.0) tolerance = std::max(static_cast<float>(kWideningPerSecond * std::max(age, 0.0)), tolerance);
    KitAabb area = shape.GetAabb(transform);
    area.min = KitVector{area.min.x - tolerance, area.min.y - tolerance, area.min.z - tolerance};
    area.max = KitVector{area.max.x + tolerance, area.max.y + tolerance, area.max.z + tolerance};
    const std::uint32_t typeMask = filter->GetTypeMask();
    // The box query works with the present placement of the objects. For a past time it is
    // therefore wider than needed, and the penetration test below sorts out the surplus.
    for (KitWorldObject* candidate : kit->QueryAabb(area)) {
        if (candidate->GetShape() == nullptr) continue;
        WorldObjectRef ref;
        if (!WorldObjectRef::FromKitObject(*candidate, ref)) continue;
        // The type mask is tested first, so the filter's own Test runs just for types it accepts.
        // A nonzero result of Test rejects the object.
        if ((ref.type & typeMask) == 0 || filter->Test(ref) != 0) continue;
        KitTransform at = candidate->GetTransform();
        if (WorldEntity* entity = ref.GetEntity()) {
            const PhysicsComponent* standing = ref.GetComponent();
            // Applies to entities alone; objects without an entity pass whatever the neighbourhood
            // says. An entity without a component has no position to compare and is dropped.
            if (neighbourhood != nullptr &&
                (standing == nullptr || !neighbourhood->Contains(standing->currentPosition)))
                continue;
            // With a players list, these entities are recorded once each by instance ID and left
            // out of the hits. They get in by box overlap, since this comes before the penetration
            // test.
            if (players != nullptr && IsKind2Entity(entity)) {
                if (std::find(players->begin(), players->end(), ref.instanceID) == players->end())
                    players->push_back(ref.instanceID);
                continue;
            }
            const PhysicsComponent* component = ref.GetComponent();
            if (age != 0.0 && component != nullptr) {
                KitTransform then;
                // Takes the past position but keeps the present rotation. If the past pose cannot
                // be expressed in this world, the present position stands.
                if (PoseAt(*component, time, worldLocation, then)) at.position = then.position;
            }
        }
        // The hit keeps the initial depth and vector, as no penetration is computed. The box was
        // widened, so objects merely near the shape are reported too.
        if (broadPhaseOnly) {
            DetectHit hit;
            hit.object = ref;
            hit.location = worldLocation;
            handler->OnDetect(hit);
            continue;
        }
        ReportPenetration(*kit, shape, transform, *candidate->GetShape(), at, ref, worldLocation, handler);
    }
    return kRaycastDone;
}

namespace physicsdetect_detail {

bool RequestIsUsable(const DetectRequest& request, const DetectHandler* handler)
{
    return handler != nullptr && request.GetShape() != nullptr && request.filter.Get() != nullptr &&
           request.filter.GetResult() >= 0 && IsDetectLocation(request.position);
}

PhysicsWorld* FindDetectWorld(const CellLocation& location)
{
    PhysicsWorldManager* manager = GetPhysicsWorldManager();
    // The manager hands out a general world type; one that is not a PhysicsWorld, or has no kit
    // world yet, is treated as no world.
    auto* world = manager != nullptr ? dynamic_cast<PhysicsWorld*>(manager->GetCellWorld(location)) : nullptr;
    return world != nullptr && world->GetKitWorld() != nullptr ? world : nullptr;
}

} // namespace physicsdetect_detail

std::uint32_t DetectShape(const DetectRequest& request, DetectHandler* handler)
{
    if (!RequestIsUsable(request, handler)) return kRaycastBadRequest;
    const PhysicsWorld* world = FindDetectWorld(request.position);
    if (world == nullptr) return kRaycastNoWorld;
    KitTransform transform;
    if (!request.ShapeTransformIn(request.position, transform)) return kRaycastUnsupportedType;
    CellLocation location;
    location.CopyLocation(request.position);
    // Portal mode, without the block cell. It stays empty unless the request asks for a
    // neighbourhood, and then null is passed below so that no entity is held against an empty set.
    CellNeighbourhood neighbourhood(true, false);
    if (request.neighbourhood != 0) neighbourhood.SetPosition(request.position);
    return DetectShapeInWorld(request.filter.Get(), request.time, *request.GetShape(), transform,
                              request.broadPhaseOnly != 0, *world, location, handler, nullptr,
                              request.neighbourhood != 0 ? &neighbourhood : nullptr);
}

std::uint32_t DetectShapeAcrossLandblocks(const DetectRequest& request, DetectHandler* handler)
{
    if (!RequestIsUsable(request, handler)) return kRaycastBadRequest;
    std::vector<BlockOrigin> blocks;
    if (!request.DetectLandblocks(blocks, DetectClockNow())) return kRaycastNoLandblocks;
    bool ran = false;
    bool missing = false;
    // One neighbourhood serves every landblock.
    CellNeighbourhood neighbourhood(true, false);
    if (request.neighbourhood != 0) neighbourhood.SetPosition(request.position);
    for (std::size_t i = blocks.size(); i-- > 0;) {
        const PhysicsWorld* world = FindDetectWorld(blocks[i].location);
        if (world == nullptr) {
            // Remembered and not returned at once, so the other landblocks are still searched.
            // Three landblocks with one world absent give kRaycastSomeWorldsMissing; with all
            // absent, kRaycastNoWorld.
            missing = true;
            continue;
        }
        KitTransform transform;
        // A landblock in which the shape cannot be expressed is skipped and does not count as
        // missing.
        if (!request.ShapeTransformIn(blocks[i].location, transform)) continue;
        DetectShapeInWorld(request.filter.Get(), request.time, *request.GetShape(), transform,
                           request.broadPhaseOnly != 0, *world, blocks[i].location, handler, nullptr,
                           request.neighbourhood != 0 ? &neighbourhood : nullptr);
        ran = true;
    }
    if (!ran) return kRaycastNoWorld;
    return missing ? kRaycastSomeWorldsMissing : kRaycastDone;
}

std::uint32_t DetectEntity(const PhysicsComponent& entity, double time, const PhysKitShape& shape,
                           const KitTransform& transform, const PhysicsWorld& world, const CellLocation& worldLocation,
                           DetectHandler* handler)
{
    const platform::physkit::KitWorld* kit = world.GetKitWorld();
    // Only a shape backed by the kit can be tested; for others the call ends as done, without a
    // hit.
    auto* backed = dynamic_cast<KitBackedShape*>(const_cast<PhysicsComponent&>(entity).GetShape());
    if (kit == nullptr || handler == nullptr || backed == nullptr || backed->GetKitShape() == nullptr)
        return kRaycastDone;
    KitTransform at;
    // kDetectNow is replaced by the clock's time before the pose is looked up. Unlike
    // DetectShapeInWorld, this uses the past rotation as well as the past position.
    if (!PoseAt(entity, time == kDetectNow ? DetectClockNow() : time, worldLocation, at)) return kRaycastDone;
    ReportPenetration(*kit, shape, transform, *backed->GetKitShape(), at, WorldObjectRef::FromEntity(entity.GetEntity()),
                      worldLocation, handler);
    return kRaycastDone;
}

// --- Handlers --------------------------------------------------------------------------------------

void DetectFlag::Serialize(Archive& archive)
{
    SerializeByteField(archive, detected);
}

void DetectHitList::OnDetect(const DetectHit& hit)
{
    // An entity can be reported by more than one landblock, so a hit with the same key and type is
    // dropped. The first one stays, even if a later one is deeper.
    const std::uint64_t key = hit.object.GetKey();
    for (std::uint32_t i = hits.Count(); i-- > 0;)
        if (hits[i].object.GetKey() == key && hits[i].object.type == hit.object.type) return;
    hits.Add(hit);
}

void DetectPrinter::OnDetect(const DetectHit& hit)
{
    std::printf("Detect: %s\n", DescribeDetectHit(hit).CStr());
}

void DetectedEntityInfo::Serialize(Archive& archive)
{
    object.Serialize(archive);
    properties.Serialize(archive);
    position.SerializeCompact(archive);
}

void DetectedEntityInfoList::OnDetect(const DetectHit& hit)
{
    const std::uint64_t key = hit.object.GetKey();
    for (std::uint32_t i = entities.Count(); i-- > 0;)
        if (entities[i].object.GetKey() == key && entities[i].object.type == hit.object.type) return;
    WorldEntity* entity = hit.object.GetEntity();
    // Landscape and other objects without an entity have no properties to read and are left out.
    if (entity == nullptr) return;
    DetectedEntityInfo info;
    info.object = hit.object;
    for (std::uint32_t i = 0; i < propertyIDs.Count(); ++i) {
        PropertyValue value;
        // An ID listed twice is looked up once, and a property the entity lacks gets no entry.
        if (info.properties.Find(propertyIDs[i]) == nullptr && EntityProperties::InqObject(entity, propertyIDs[i], value))
            info.properties.Insert(propertyIDs[i], value);
    }
    const PhysicsComponent* component = hit.object.GetComponent();
    info.position = component != nullptr ? component->currentPosition : InvalidPosition;
    entities.Add(info);
}

void DetectedEntityInfoList::Serialize(Archive& archive)
{
    std::uint32_t count = propertyIDs.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    // Each ID takes 4 bytes, so the count is checked before memory is reserved: with 400 bytes
    // left, a count of 1000 fails against 100. Dividing the bytes avoids the overflow that
    // multiplying a huge count could cause.
    if (archive.IsReading() && (count > archive.GetBytesLeft() / 4 || !propertyIDs.Resize(count))) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i)
        archive.SerializeUInt32(propertyIDs[i]);
    if (archive.IsInError()) return;
    SerializeCountedRecords(archive, entities);
}
