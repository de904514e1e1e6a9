/*
 * Works out a companion's next position each frame and turns the resulting move into entity
 * properties. A strategy's ComputePosition fills a target without moving the companion; a true
 * result is meant for the smoothed placement, a false one for the strategy's own PlaceDirect. The
 * placement helpers finish by deriving property 513 from property 468 and the support flags. Trail
 * motion closes the loop: it writes 468 before the placement and reads 513 back on its next step,
 * so the two must keep that order.
 */
#include "game/client/state/companions/CompanionMotion.h"

#include <algorithm>
#include <cmath>

namespace {

// Shorter moves count as standing still for the blend, the hold-point slack and the walking flag,
// which keeps tiny corrections from animating.
constexpr float kStillMove = 0.02f;
constexpr float kTiny = 0.0002f;
constexpr float kNoScore = 999999.0f;
constexpr float kGroundSearch = 50.0f;
constexpr float kGroundLift = 0.05f;
constexpr float kBehindDistance = 1.5f;
constexpr float kTurnTolerance = 0.1f;
constexpr std::uint32_t kPlaceKeepFrame = 0x1;
constexpr std::uint32_t kPlaceSmoothed = 0x2;
constexpr std::uint32_t kPlaceSnap = 0x4;
constexpr std::uint32_t kPlaceBlend = 0x40;
constexpr PropertyID kBlendForward = 669;
constexpr PropertyID kBlendSide = 1136;
constexpr PropertyID kBlendUp = 512;
constexpr PropertyID kBlendTurn = 435;

Vec3 Horizontal(Vec3 v)
{
    v.z = 0.0f;
    return v;
}

void Face(Position& position, const Vec3& direction)
{
    Heading heading;
    if (HeadingFromDirection(direction, heading)) position.frame.SetHeading(heading);
}

void TurnBy(Frame& frame, float degrees)
{
    Heading heading = frame.GetHeading();
    heading += degrees;
    frame.SetHeading(heading);
}

} // namespace

// With first false, second has no effect: the result is 2 or 4. With flag468 false, first true and
// second false it is 6. TrailFollowMotion::Step tests for 1, 2 and 5 by number, so a renumbering
// here must be carried over there.
std::int32_t CompanionMotionStateFor(bool flag468, bool first, bool second)
{
    if (!first) return flag468 ? 2 : 4;
    if (second) return flag468 ? 1 : 5;
    return flag468 ? 3 : 6;
}

void SetCompanionMotionState(CompanionMotionWorld& world, InstanceID companion)
{
    bool first = false;
    bool second = false;
    world.SupportFlags(companion, first, second);
    const bool flag468 = world.ReadUInt(companion, kCompanionAirborne, 0) != 0;
    world.SetUInt(companion, kCompanionMotionState,
                  static_cast<std::uint32_t>(CompanionMotionStateFor(flag468, first, second)));
}

void SetCompanionMotionBlend(CompanionMotionWorld& world, InstanceID companion, const Position& from,
                             const Position& to)
{
    world.SetPreviousPosition(companion, from);
    // The move is expressed in the frame the companion leaves, so y is forward and x sideways
    // whatever its heading. Normalising keeps only the direction: a long and a short step blend
    // alike.
    Vec3 v = from.frame.GlobalToLocalVector(from.VectorTo(to));
    if (v.Length() < kStillMove) {
        v = Vec3{};
    } else {
        v.Normalize();
    }
    world.BlendFloat(companion, kBlendForward, v.y, kCompanionBlendSeconds);
    world.BlendFloat(companion, kBlendSide, v.x, kCompanionBlendSeconds);
    world.BlendFloat(companion, kBlendUp, v.z, kCompanionBlendSeconds);
    const float turn = (to.frame.GetHeading() - from.frame.GetHeading()).GetSigned();
    float turnBlend = 0.0f;
    // The sign is inverted on purpose of the blend value: a heading that grows by 20 degrees gives
    // -1, one that shrinks by 20 gives 1, and a change within 0.1 gives 0.
    if (std::fabs(turn) > kTurnTolerance) turnBlend = turn > 0.0f ? -1.0f : 1.0f;
    world.BlendFloat(companion, kBlendTurn, turnBlend, kCompanionBlendSeconds);
}

void PlaceCompanionDirect(CompanionMotionWorld& world, InstanceID companion, const Position& target)
{
    if (!target.IsValid()) return;
    Position placed = target;
    TurnBy(placed.frame, 180.0f);
    // The offset is applied after the half turn, so it runs along the companion's own back. For a
    // target at y = 0 facing +Y, the companion ends at y = 1.5 looking back along -Y.
    placed.frame.origin += placed.frame.LocalToGlobalVector(Vec3{0.0f, -kBehindDistance, 0.0f});
    world.SetPosition(companion, placed, kPlaceKeepFrame | kPlaceSnap, kPlaceSmoothed, 2.0f);
    SetCompanionMotionState(world, companion);
}

void ApplyCompanionPositionSmoothed(CompanionMotionWorld& world, InstanceID companion, const Position& target)
{
    if (!target.IsValid()) return;
    Position current;
    // The old position must be read before SetPosition replaces it, since the drop and the blend
    // both compare against it.
    const bool hadPosition = world.GetPosition(companion, current) && current.IsValid();
    world.SetPosition(companion, target, kPlaceSmoothed | kPlaceBlend, kPlaceKeepFrame | kPlaceSnap, 0.0f);
    if (hadPosition && current.frame.IsValid()) {
        const float drop = current.GetOffset().z - target.GetOffset().z;
        // Only a fall is limited; a climb gives a negative drop and still blends. With a height of
        // 1.8, going from z 10 to 8 skips the blend, while 10 to 9 keeps it.
        if (drop <= world.Height(companion)) SetCompanionMotionBlend(world, companion, current, target);
    }
    SetCompanionMotionState(world, companion);
}

std::uint32_t ChooseCompanionGait(const std::vector<CompanionGait>& gaits, float speed)
{
    // The first match wins, so list order matters: at speed 7, minimums 6 then 0 pick the 6 entry,
    // but 0 then 6 would pick the 0 entry. The -1 marker has to be excluded explicitly because it
    // lies below every real speed.
    for (const CompanionGait& entry : gaits)
        if (std::fabs(entry.minimumSpeed + 1.0f) > kTiny && entry.minimumSpeed <= speed) return entry.gait;
    return 0;
}

// --- Hold point -------------------------------------------------------------------------------

HoldPointMotion::HoldPointMotion(CompanionMotionWorld& world, InstanceID companion)
    : ownerLocation(world.ReadUInt(companion, kOwnerLocation, 0)),
      companionLocation(world.ReadUInt(companion, kCompanionLocation, 0)),
      distance(world.ReadFloat(companion, kDistance, 0.0f)), m_world(world)
{
}

// Slides the companion along the line to the owner's hold point until its origin is distance plus
// h away, h being the horizontal reach to its own hold point. The early false returns leave target
// untouched.
bool HoldPointMotion::ComputePosition(float, CompanionRecord& record, InstanceID companion, Position& target)
{
    Position ownerAt;
    Position owner;
    Position current;
    Position hold;
    if (!m_world.GetPosition(record.owner, ownerAt) || !ownerAt.IsValid() ||
        !m_world.HoldLocationAt(record.owner, ownerLocation, ownerAt, owner))
        return false;
    if (!m_world.GetPosition(companion, current) || !current.IsValid() ||
        !m_world.HoldLocationAt(companion, companionLocation, current, hold))
        return false;
    target = current;
    const Vec3 toHold = current.VectorTo(hold);
    const Vec3 toOwner = current.VectorTo(owner);
    float h = Horizontal(toHold).Length();
    const float d = toOwner.Length();
    // With distance 2 and h 0.5, an owner point 4 away gives u = 1.5 and pulls the companion in;
    // one 2 away gives -0.5 and pushes it back.
    const float u = d - (distance + h);
    if (std::fabs(u) < kStillMove) return true;

    Vec3 w = Horizontal(toOwner);
    if (w.Length() > 1e-6f) w.Normalize();
    Vec3 reference;
    if (h < kTiny) {
        reference = current.frame.GetAxisX() * 1e-6f;
        h = 1.0f;
    } else {
        reference = Horizontal(toHold);
    }
    // Rounding can carry the cosine slightly past 1, where acos yields NaN, hence the clamp.
    float angle = std::acos(std::clamp(w.Dot(reference) / h, -1.0f, 1.0f));
    // acos gives no side, so the cross product supplies it: with the hold point along +Y, an owner
    // along +X gives +90 degrees and one along -X gives -90.
    if (!(toHold.y * toOwner.x - toOwner.y * toHold.x > 0.0f)) angle = -angle;
    TurnBy(target.frame, angle * 57.29577951308232f);

    // The turn spins the frame about its origin, so the offsets measured before it still hold. The
    // fallback axis avoids dividing by a near-zero d.
    const Vec3 along = d < kTiny ? current.frame.GetAxisY() : toOwner / d;
    target.frame.origin += along * u;
    return true;
}

// Here target is taken as the owner's position: the owner's hold point is computed as if the owner
// stood there, and the companion is set back from it.
void HoldPointMotion::PlaceDirect(CompanionRecord& record, InstanceID companion, const Position& target)
{
    if (!target.IsValid()) return;
    Position owner;
    Frame hold;
    if (!m_world.HoldLocationAt(record.owner, ownerLocation, target, owner) ||
        !m_world.HoldTransform(companion, companionLocation, hold))
        return;
    Position placed = owner;
    placed.frame.rotation = target.frame.rotation;
    Heading heading = target.frame.GetHeading();
    // Subtracting the hold location's own heading makes that location, not the model, face the
    // target's way: target 90 and hold 30 give a model heading of 60.
    heading -= hold.GetHeading();
    placed.frame.SetHeading(heading);
    const Vec3 axis = placed.frame.LocalToGlobalVector(hold.GetAxisX());
    const float h = Horizontal(placed.frame.LocalToGlobalVector(hold.origin)).Length();
    placed.frame.origin -= axis * (distance + h);
    m_world.SetPosition(companion, placed, kPlaceSmoothed, kPlaceKeepFrame | kPlaceSnap, 0.0f);
    SetCompanionMotionState(m_world, companion);
}

// --- Trail ------------------------------------------------------------------------------------

TrailFollowMotion::TrailFollowMotion(CompanionMotionWorld& world, std::uint32_t settings, CompanionManager* placer)
    : m_world(world), m_settings(settings), m_placer(placer)
{
    const float speed = world.SettingsFloat(settings, kDefaultSpeed, 0.0f);
    defaultSpeed = speed > 0.0f ? speed : kFallbackSpeed;
    followDistance = world.SettingsFloat(settings, kFollowDistance, 0.0f);
}

bool TrailFollowMotion::ComputePosition(float elapsed, CompanionRecord& record, InstanceID companion, Position& target)
{
    float speed = m_world.Velocity(record.owner).Length();
    // A standing owner has no speed to copy, so the default lets the companion finish catching up.
    // The negated test also catches NaN.
    if (!(speed > kTiny)) speed = defaultSpeed;
    return Step(record, companion, target, followDistance, speed, elapsed);
}

bool TrailFollowMotion::Step(CompanionRecord& record, InstanceID companion, Position& target, float follow, float speed,
                             float elapsed)
{
    Position owner;
    if (!m_world.GetPosition(record.owner, owner) || !owner.IsValid()) return false;
    Position current;
    if (!m_world.GetPosition(companion, current) || !current.IsValid()) {
        target = owner;
        return true;
    }
    const std::uint32_t state = m_world.ReadUInt(companion, kCompanionMotionState, 0);
    const float reach = m_world.Radius(record.owner) + m_world.Radius(companion);
    const float distance2 = current.VectorTo(owner).LengthSquared();
    const float follow2 = follow * follow;
    // Squared distances avoid roots. With follow 3 and reach 1, a companion 2 away stays and only
    // turns; at 0.5 it overlaps the owner and goes on to choose a trail point.
    if ((state == 1 || state == 2 || state == 5) && distance2 < follow2 && distance2 > reach * reach) {
        target = current;
        Face(target, current.VectorTo(owner));
        m_world.SetBool(companion, kCompanionWalking, false);
        return true;
    }

    const float height = m_world.Height(companion);
    const float lift = height * 0.5f;
    float best = kNoScore;
    const TrailPoint* chosen = nullptr;
    for (std::uint32_t i = 0; i < record.trail.Count(); ++i) {
        const TrailPoint& point = record.trail.At(i);
        // A point counts only if the companion can reach it and the owner can be reached from it,
        // both in a straight line. This may cost two sweeps for each trail point every frame.
        if (!m_world.SweepClear(companion, current, point.position, lift) ||
            !m_world.SweepClear(companion, point.position, owner, lift))
            continue;
        // Squares favour the nearer side: with follow 3, points 2 and 4 from the owner score 5 and
        // 7, so the first wins. On equal scores the newer point stays, as the trail runs newest
        // first.
        const float score = std::fabs(point.position.VectorTo(owner).LengthSquared() - follow2);
        if (score < best) {
            best = score;
            chosen = &point;
        }
    }
    if (chosen == nullptr) {
        target = owner;
        return false;
    }

    const float step = elapsed * speed;
    Vec3 direction = current.VectorTo(chosen->position);
    const float length = direction.Length();
    // Capping the move prevents overshoot: 0.1 seconds at speed 5 allows 0.5, so a point 2 away is
    // approached by 0.5 and one 0.3 away is reached exactly.
    if (length > step) {
        if (length >= kTiny) direction = direction / length;
        target = current;
        target.frame.origin += direction * step;
        target.Normalize(false);
    } else {
        target = chosen->position;
    }
    const Vec3 travelled = current.VectorTo(target);
    if (travelled.Length() > kStillMove) {
        Face(target, travelled);
        m_world.SetBool(companion, kCompanionWalking, true);
    } else {
        Face(target, target.VectorTo(owner));
        m_world.SetBool(companion, kCompanionWalking, false);
    }

    bool supported = false;
    Plane ground;
    if (m_world.GroundPlane(target, ground)) {
        const float u = -ground.Distance(target.GetOffset());
        // With height 2, lift is 1; u = 1.4 raises the target by 0.4 and skips the ground search
        // below.
        if (u >= lift) {
            target.frame.origin.z += u - lift;
            supported = true;
        }
    }
    m_world.SetBool(companion, kCompanionAirborne, supported);
    if (!supported && m_world.PlaceOnGround(target, kGroundSearch)) target.frame.origin.z += kGroundLift;

    m_world.SetUInt(companion, kCompanionGait, ChooseCompanionGait(m_world.Gaits(m_settings), speed));
    return true;
}

void TrailFollowMotion::PlaceDirect(CompanionRecord&, InstanceID companion, const Position& target)
{
    // Goes through the manager rather than the world so that a placement made while the world is
    // held is queued. Without a placer nothing moves.
    if (m_placer != nullptr) m_placer->PlaceCompanion(companion, target);
}

// The strategies keep world by reference and placer as a raw pointer, so both must outlive them.
// Mode 1 reads its values from the companion entity on construction, so that entity must already
// exist.
std::unique_ptr<CompanionMotion> MakeCompanionMotion(std::uint32_t mode, std::uint32_t settings, InstanceID companion,
                                                     CompanionMotionWorld& world, CompanionManager* placer)
{
    if (mode == 1) return std::make_unique<HoldPointMotion>(world, companion);
    if (mode == 2) return std::make_unique<TrailFollowMotion>(world, settings, placer);
    return {};
}
