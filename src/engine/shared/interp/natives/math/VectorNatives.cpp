/*
 * Lets scripts read, change and create geometry objects: vectors, quaternions, colours, headings,
 * frames, planes, rays and spheres. Natives that take objects turn the handles in the call's slots
 * into typed pointers, fail the call when one does not resolve, and only then write into the
 * receiver or return a new value. Several record types share accessors that look at the object's
 * type at run time. Entity positions and motions come from a reader function that has to be
 * installed before those natives can succeed. One table at the end ties all of this to class and
 * method numbers.
 */
#include "engine/shared/interp/natives/math/VectorNatives.h"

#include <cmath>

#include "core/math/Color.h"
#include "core/math/Heading.h"
#include "core/math/MathConstants.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/position/Position.h"

namespace interp_natives {

namespace vector_natives_detail {

// Lengths at or below this count as zero for normalising and for angles.
constexpr float kZeroLength = 1e-6f;
// The squared length below which a rotation vector has no axis.
constexpr float kMinRotationSquared = 3.9999996e-8f;
// The angle conversions scripts were built against.
constexpr float kPiFloat = 3.1415927f;
constexpr float kRadiansPerDegreeFloat = 0.017453292f;

// Shared by the entity natives and written only by SetScriptEntityGeometryReader. While it is
// null, each EntityGeometry call ends in an error.
ScriptEntityGeometryReader g_entityReader = nullptr;

// Gives a pointer to the script's own object, not a copy, so natives that write through it change
// what the handle refers to. Null means the slot holds no usable vector, and callers test for that
// before touching anything.
Vec3* VecArg(InterpCallContext* c, std::uint32_t slot) { return ResolveArgumentHandleAs<Vec3>(c, slot, kVec3Type); }
Quaternion* QuatArg(InterpCallContext* c, std::uint32_t slot)
{
    return ResolveArgumentHandleAs<Quaternion>(c, slot, kQuaternionType);
}

// --- Class 211: vectors ------------------------------------------------------------------------

NativeStatus Cross(InterpCallContext* c)
{
    // The receiver is the left operand and slot 2 the right; exchanging them reverses the result's
    // direction. Both operands stay as they are, and the product goes into a new vector.
    const Vec3* self = VecArg(c, 1);
    const Vec3* v = VecArg(c, 2);
    if (self == nullptr || v == nullptr) return NativeStatus::Error;
    const Vec3 result = self->Cross(*v);
    return ReturnNewValue(c, kVec3Type, &result);
}

NativeStatus Dot(InterpCallContext* c)
{
    const Vec3* self = VecArg(c, 1);
    const Vec3* v = VecArg(c, 2);
    if (self == nullptr || v == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, self->Dot(*v));
}

NativeStatus Length(InterpCallContext* c)
{
    const Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    // Takes a square root; a script that only compares distances can use LengthSquared and compare
    // with the squared limit.
    return ReturnFloat(c, self->Length());
}

NativeStatus LengthSquared(InterpCallContext* c)
{
    const Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, self->LengthSquared());
}

// Scales by the reciprocal of the length as it is: a zero vector becomes not-a-number, as
// scripts that call this one have always seen.
NativeStatus NormalizeUnchecked(InterpCallContext* c)
{
    Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    *self *= 1.0f / self->Length();
    return ReturnFromNative(c);
}

NativeStatus NormalizeOrZero(InterpCallContext* c)
{
    Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    // The length is measured before the vector is overwritten. (0, 0, 5) has length 5 and becomes
    // (0, 0, 1). A length of kZeroLength or less takes the other branch, and so does a
    // not-a-number length, since its comparison is false; the division is therefore never reached
    // with a zero length.
    const float length = self->Length();
    *self = length > kZeroLength ? *self * (1.0f / length) : Vec3();
    return ReturnFromNative(c);
}

NativeStatus SetXYZ(InterpCallContext* c)
{
    Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    *self = Vec3(InterpArgFloat(c, 2), InterpArgFloat(c, 3), InterpArgFloat(c, 4));
    return ReturnFromNative(c);
}

// Chosen at compile time in the table, so each registered native holds just one of the operations.
enum class VecOp { Add, Subtract, Copy };

// Both handles are checked before the operation, so a failed call leaves the receiver unchanged.
// The operand in slot 2 is only read.
template <VecOp kOp> NativeStatus Modify(InterpCallContext* c)
{
    Vec3* self = VecArg(c, 1);
    const Vec3* v = VecArg(c, 2);
    if (self == nullptr || v == nullptr) return NativeStatus::Error;
    if constexpr (kOp == VecOp::Add) *self += *v;
    if constexpr (kOp == VecOp::Subtract) *self -= *v;
    if constexpr (kOp == VecOp::Copy) *self = *v;
    return ReturnFromNative(c);
}

NativeStatus VecApproxEqual(InterpCallContext* c)
{
    const Vec3* self = VecArg(c, 1);
    const Vec3* v = VecArg(c, 2);
    if (self == nullptr || v == nullptr) return NativeStatus::Error;
    return ReturnBool(c, self->ApproxEquals(*v));
}

// Slot 2 is the length, slot 3 the heading and slot 4 the pitch, both in degrees. Heading 0 points
// along +y and 90 along +x. Length 10, heading 0 and pitch 30 give flat of about 0.866 and so
// about (0, 8.66, 5).
NativeStatus SetPolar(InterpCallContext* c)
{
    Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    const float length = InterpArgFloat(c, 2);
    const float heading = InterpArgFloat(c, 3) * kPiFloat / 180.0f;
    const float pitch = InterpArgFloat(c, 4) * kPiFloat / 180.0f;
    // The share of the length that remains in the horizontal plane; x and y are both scaled by it,
    // so the vector's total length stays the requested one.
    const float flat = std::cos(pitch);
    *self = Vec3(std::sin(heading) * flat * length, std::cos(heading) * flat * length, length * std::sin(pitch));
    return ReturnFromNative(c);
}

NativeStatus NearZero(InterpCallContext* c)
{
    const Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    // The tolerance is that of ApproxEquals, not kZeroLength, so this answer and the zero case of
    // NormalizeOrZero need not agree for very short vectors.
    return ReturnBool(c, self->ApproxEquals(Vec3()));
}

// kField names the member to write, so one body serves the separate component setters; the other
// two components keep their values.
template <float Vec3::* kField> NativeStatus SetComponent(InterpCallContext* c)
{
    Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    self->*kField = InterpArgFloat(c, 2);
    return ReturnFromNative(c);
}

// The horizontal part turns to the heading and keeps its length; z stays.
NativeStatus TurnToHeading(InterpCallContext* c)
{
    Vec3* self = VecArg(c, 1);
    const Heading* heading = ResolveArgumentHandleAs<Heading>(c, 2, kHeadingType);
    if (self == nullptr || heading == nullptr) return NativeStatus::Error;
    // Must be computed before x is overwritten, because both new components depend on the old
    // length. (3, 4, 7) turned to heading 90 has h = 5 and becomes about (5, 0, 7).
    const float h = FloatSqrt(self->x * self->x + self->y * self->y);
    const float angle = heading->GetDegrees() * kRadiansPerDegreeFloat;
    self->x = std::sin(angle) * h;
    self->y = std::cos(angle) * h;
    return ReturnFromNative(c);
}

// The text goes into the string object of slot 2, replacing its contents; the call itself returns
// no value.
NativeStatus WriteText(InterpCallContext* c)
{
    const Vec3* self = VecArg(c, 1);
    RefWString* text = ResolveStringArg(c, 2);
    if (self == nullptr || text == nullptr) return NativeStatus::Error;
    *text = self->ToWText();
    return ReturnFromNative(c);
}

NativeStatus PitchDegrees(InterpCallContext* c)
{
    const Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    const float length = self->Length();
    // The angle above the horizontal plane, from -90 to 90: (0, 4, 3) has length 5, and the
    // arcsine of 0.6 is about 36.87 degrees. A vector too short to have a direction gives 0
    // instead of a division by zero.
    return ReturnFloat(c, length > kZeroLength ? std::asin(self->z / length) * 180.0f / kPiFloat : 0.0f);
}

NativeStatus HeadingRadians(InterpCallContext* c)
{
    const Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    const float h = FloatSqrt(self->x * self->x + self->y * self->y);
    // The negated x makes the angle grow from +y towards -x: (-1, 0, 0) gives about 1.5708 and (1,
    // 0, 0) about -1.5708. This is the opposite turning sense to SetPolar and TurnToHeading, where
    // positive angles lead to +x, so do not feed the result into them unchanged. A vector with no
    // horizontal part gives 0.
    return ReturnFloat(c, h > kZeroLength ? std::atan2(-self->x / h, self->y / h) : 0.0f);
}

// Exchanges the two axes in place; a second call restores the vector.
NativeStatus SwapYZ(InterpCallContext* c)
{
    Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    std::swap(self->y, self->z);
    return ReturnFromNative(c);
}

NativeStatus Absolute(InterpCallContext* c)
{
    Vec3* self = VecArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    *self = Vec3(std::fabs(self->x), std::fabs(self->y), std::fabs(self->z));
    return ReturnFromNative(c);
}

// --- Class 173: quaternions --------------------------------------------------------------------

NativeStatus QuatValid(InterpCallContext* c)
{
    const Quaternion* q = QuatArg(c, 1);
    if (q == nullptr) return NativeStatus::Error;
    return ReturnBool(c, q->IsValid());
}

using QuatMeasure = float (Quaternion::*)() const;

// Measure is a pointer to a Quaternion member function, fixed in the table, so pitch, roll and yaw
// share this one null check and return path.
template <QuatMeasure Measure> NativeStatus QuatAngle(InterpCallContext* c)
{
    const Quaternion* q = QuatArg(c, 1);
    if (q == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, (q->*Measure)());
}

NativeStatus QuatNorm(InterpCallContext* c)
{
    const Quaternion* q = QuatArg(c, 1);
    if (q == nullptr) return NativeStatus::Error;
    // The root of the sum of squares, which is 1 for a quaternion that represents a pure rotation.
    return ReturnFloat(c, FloatSqrt(q->LengthSquared()));
}

template <bool kIdentityWhenShort> NativeStatus QuatNormalize(InterpCallContext* c)
{
    Quaternion* q = QuatArg(c, 1);
    if (q == nullptr) return NativeStatus::Error;
    const bool ok = q->Normalize();
    // Even when the identity is put in place, the script still gets false and can tell a replaced
    // quaternion from a normalised one. With kIdentityWhenShort false, the quaternion stays as
    // Normalize left it.
    if (!ok && kIdentityWhenShort) *q = Quaternion::Identity();
    return ReturnBool(c, ok);
}

// The rotation by |v| about v / |v| replaces the quaternion.
NativeStatus QuatFromRotationVector(InterpCallContext* c)
{
    Quaternion* q = QuatArg(c, 1);
    const Vec3* v = VecArg(c, 2);
    if (q == nullptr || v == nullptr) return NativeStatus::Error;
    const float squared = v->LengthSquared();
    // Tested before the division below, which a zero vector would break. The limit is on the
    // squared length and corresponds to a length of about 0.0002; below it the quaternion keeps
    // its old value and the script gets false.
    if (squared < kMinRotationSquared) return ReturnBool(c, false);
    // The vector's length is the angle and its direction the axis: (0, 0, 1.5) has the square
    // 2.25, so the angle is 1.5 and the axis (0, 0, 1).
    const float angle = FloatSqrt(squared);
    q->SetFromAxisAngle(*v / angle, angle);
    return ReturnBool(c, true);
}

NativeStatus QuatFromAxisAngle(InterpCallContext* c)
{
    Quaternion* q = QuatArg(c, 1);
    const Vec3* axis = VecArg(c, 2);
    if (q == nullptr || axis == nullptr) return NativeStatus::Error;
    // The axis is passed on with the length it has; unlike QuatFromRotationVector, this native
    // does not divide by the length first.
    q->SetFromAxisAngle(*axis, InterpArgFloat(c, 3));
    return ReturnFromNative(c);
}

// The static is built on the first call and lives until the program ends, so the returned
// reference and the pointer taken from it stay valid.
const Quaternion& IdentityRotation()
{
    static const Quaternion identity = Quaternion::Identity();
    return identity;
}

NativeStatus QuatIdentity(InterpCallContext* c) { return ReturnNewValue(c, kQuaternionType, &IdentityRotation()); }

// The vector object held by the referenced variable receives v rotated.
NativeStatus QuatRotate(InterpCallContext* c)
{
    const Quaternion* q = QuatArg(c, 1);
    const Vec3* v = VecArg(c, 2);
    // Slot 3 names a variable rather than an object, so two steps are needed: the reference leads
    // to the variable, and the variable's value is the handle of the vector to fill.
    const InterpValue* variable = ResolveArgumentReference(c, 3);
    if (q == nullptr || v == nullptr || variable == nullptr) return NativeStatus::Error;
    const ScriptObject* target = ReferenceTable::Instance().Lookup(variable->AsInt());
    // The payload is an untyped pointer, so the type must be confirmed before the cast below. The
    // variable keeps its handle; the existing vector is overwritten, and other variables holding
    // the same handle see the new value too.
    if (target == nullptr || target->payload == nullptr || target->typeId != kVec3Type) return NativeStatus::Error;
    *static_cast<Vec3*>(target->payload) = q->Rotate(*v);
    return ReturnFromNative(c);
}

// --- Shared accessors and the four-float record of class 181 ------------------------------------

// One word of the small float records that share these accessors, by its place in the record:
// a quaternion's w, x, y, z, a colour's r, g, b, a, a vector's x, y, z and a sphere's radius
// (its fourth word, after the centre). A word the record does not have is refused.
template <int kWord> NativeStatus RecordWord(InterpCallContext* c)
{
    // Keeps the index inside the four-element arrays below. Records with fewer words need their
    // own test of kWord as well.
    static_assert(kWord >= 0 && kWord < 4);
    const ScriptObject* object = ReferenceTable::Instance().Lookup(InterpArgHandle(c, 1));
    if (object == nullptr || object->payload == nullptr) return NativeStatus::Error;
    const void* p = object->payload;
    float value = 0.0f;
    // The same body is registered under several classes, so the type is decided by the object at
    // hand and not by the method called. Word 0, for instance, is w for a quaternion, r for a
    // colour and x for a vector.
    switch (object->typeId) {
    case kQuaternionType: {
        const auto* q = static_cast<const Quaternion*>(p);
        // w comes first, so word 0 is the scalar part and words 1 to 3 are x, y and z.
        const float words[] = {q->w, q->x, q->y, q->z};
        value = words[kWord];
        break;
    }
    case kColorType: {
        const auto* color = static_cast<const Color*>(p);
        const float words[] = {color->r, color->g, color->b, color->a};
        value = words[kWord];
        break;
    }
    case kVec3Type: {
        // Has to come before the indexing: the array below has three elements, and word 3 would
        // read past its end.
        if (kWord > 2) return NativeStatus::Error;
        const auto* v = static_cast<const Vec3*>(p);
        const float words[] = {v->x, v->y, v->z};
        value = words[kWord];
        break;
    }
    case kSphereType:
        // Only the radius is served here; the centre is returned as a whole vector by
        // SphereCentre.
        if (kWord != 3) return NativeStatus::Error;
        value = static_cast<const BoundingSphere*>(p)->radius;
        break;
    case 34: // a data id and its companion word
        if (kWord != 1) return NativeStatus::Error;
        value = static_cast<const DataIDPair*>(p)->GetCompanionFloat();
        break;
    default:
        return NativeStatus::Error;
    }
    return ReturnFloat(c, value);
}

// x, y and z of a vector, or the first three floats of a colour record.
struct FloatTriple {
    // Either all three pointers are set or none is, so testing a alone tells whether an object was
    // found. They point into the script's object and do not own it.
    float* a = nullptr;
    float* b = nullptr;
    float* c = nullptr;
};

// Tries the slot as a vector first and then as a colour; any other type gives the empty triple,
// which the caller must turn into an error.
FloatTriple TripleArg(InterpCallContext* context, std::uint32_t slot)
{
    if (Vec3* v = VecArg(context, slot)) return {&v->x, &v->y, &v->z};
    if (Color* colour = ResolveArgumentHandleAs<Color>(context, slot, kColorType)) return {&colour->r, &colour->g, &colour->b};
    return {};
}

// Registered for vectors and for the four-float record. A colour's fourth float is not part of the
// triple and keeps its value: (0.2, 0.4, 0.6, 1) scaled by 0.5 becomes (0.1, 0.2, 0.3, 1).
NativeStatus ScaleTriple(InterpCallContext* c)
{
    const FloatTriple t = TripleArg(c, 1);
    if (t.a == nullptr) return NativeStatus::Error;
    const float s = InterpArgFloat(c, 2);
    *t.a *= s;
    *t.b *= s;
    *t.c *= s;
    return ReturnFromNative(c);
}

// Takes only the colour record; the four floats in slots 2 to 5 replace all of its words at once,
// in the order r, g, b, a.
NativeStatus SetFourWords(InterpCallContext* c)
{
    Color* colour = ResolveArgumentHandleAs<Color>(c, 1, kColorType);
    if (colour == nullptr) return NativeStatus::Error;
    *colour = Color(InterpArgFloat(c, 2), InterpArgFloat(c, 3), InterpArgFloat(c, 4), InterpArgFloat(c, 5));
    return ReturnFromNative(c);
}

// --- Rays, spheres and entities ----------------------------------------------------------------

enum class RayPart { Direction, Origin, End };

template <RayPart kPart> NativeStatus RayVector(InterpCallContext* c)
{
    const Ray* ray = ResolveArgumentHandleAs<Ray>(c, 1, kRayType);
    if (ray == nullptr) return NativeStatus::Error;
    // Direction and origin are stored in the ray, while the end is worked out by End on each call.
    // The result is a new vector, so a script that changes it does not move the ray.
    const Vec3 v = kPart == RayPart::Direction ? ray->direction : kPart == RayPart::Origin ? ray->origin : ray->End();
    return ReturnNewValue(c, kVec3Type, &v);
}

NativeStatus SphereCentre(InterpCallContext* c)
{
    const BoundingSphere* sphere = ResolveArgumentHandleAs<BoundingSphere>(c, 1, kSphereType);
    if (sphere == nullptr) return NativeStatus::Error;
    return ReturnNewValue(c, kVec3Type, &sphere->centre);
}

// Selects what one reader call is used for; the reader fills position and motion together
// whichever part is wanted.
enum class EntityPart { Position, Motion, LocalMotion };

template <EntityPart kPart> NativeStatus EntityGeometry(InterpCallContext* c)
{
    Position position;
    Vec3 motion;
    // The null test comes first so that a missing reader is never called. The raw handle goes to
    // the reader, which decides whether it names an entity; a false answer fails the call before
    // the two locals are used.
    if (g_entityReader == nullptr || !g_entityReader(InterpArgHandle(c, 1), position, motion)) return NativeStatus::Error;
    if constexpr (kPart == EntityPart::Position) return ReturnNewValue(c, kPositionType, &position);
    // Only the local variant turns the motion into the axes of the entity's own frame; the plain
    // one returns it as the reader gave it. The conversion needs the position from the same reader
    // call, so it cannot move above it.
    if constexpr (kPart == EntityPart::LocalMotion) motion = position.frame.GlobalToLocalVector(motion);
    return ReturnNewValue(c, kVec3Type, &motion);
}

// --- Headings, frames and planes ------------------------------------------------------------------

constexpr std::uint32_t kPlaneType = 157;
// The degree conversion scripts were built against.
constexpr float kDegreesPerRadianFloat = 57.29578f;

Heading* HeadingArg(InterpCallContext* c, std::uint32_t slot)
{
    return ResolveArgumentHandleAs<Heading>(c, slot, kHeadingType);
}
Frame* FrameArg(InterpCallContext* c, std::uint32_t slot) { return ResolveArgumentHandleAs<Frame>(c, slot, kFrameType); }
Plane* PlaneArg(InterpCallContext* c, std::uint32_t slot) { return ResolveArgumentHandleAs<Plane>(c, slot, kPlaneType); }

// Read picks the form of the answer, so the radian, degree and signed variants share one null
// check.
template <float (*Read)(const Heading&)> NativeStatus HeadingValue(InterpCallContext* c)
{
    const Heading* self = HeadingArg(c, 1);
    return self != nullptr ? ReturnFloat(c, Read(*self)) : NativeStatus::Error;
}
// Also used by SetFrameAngle, whose Euler angles are in radians; changing the unit here would
// change frames as well.
float HeadingInRadians(const Heading& h) { return h.GetDegrees() * kRadiansPerDegreeFloat; }
float HeadingInDegrees(const Heading& h) { return h.GetDegrees(); }
float HeadingSigned(const Heading& h) { return h.GetSigned(); }

// Slot 2 in degrees, or (kRadians) in radians.
template <bool kRadians> NativeStatus SetHeadingValue(InterpCallContext* c)
{
    Heading* self = HeadingArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    const float v = InterpArgFloat(c, 2);
    // The heading is always set in degrees, so the radian variant converts first: 1.5707964 *
    // 57.29578 is about 90.
    self->SetDegrees(kRadians ? v * kDegreesPerRadianFloat : v);
    return ReturnFromNative(c);
}

// Slot 2 the factor, slot 3 the other heading: this heading becomes the other scaled.
NativeStatus ScaleOtherHeading(InterpCallContext* c)
{
    Heading* self = HeadingArg(c, 1);
    const Heading* other = HeadingArg(c, 3);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    // The copy lets a script pass the same heading as receiver and source: SetScaled then reads a
    // value that its own writes cannot change.
    const Heading source = *other;
    self->SetScaled(source, InterpArgFloat(c, 2));
    return ReturnFromNative(c);
}

// This frame becomes the second placed inside the first.
NativeStatus ComposeFrames(InterpCallContext* c)
{
    Frame* self = FrameArg(c, 1);
    const Frame* first = FrameArg(c, 2);
    const Frame* second = FrameArg(c, 3);
    if (self == nullptr || first == nullptr || second == nullptr) return NativeStatus::Error;
    // Both inputs are copied because a script may name the receiver as first or second; composing
    // straight into it could otherwise overwrite an input that is still being read.
    const Frame a = *first;
    const Frame b = *second;
    self->Compose(a, b, Vec3{1.0f, 1.0f, 1.0f});
    return ReturnFromNative(c);
}

// Replaces Euler angle kIndex (0 the first, 1 the second) by the heading in radians.
template <int kIndex> NativeStatus SetFrameAngle(InterpCallContext* c)
{
    Frame* self = FrameArg(c, 1);
    const Heading* h = HeadingArg(c, 2);
    if (self == nullptr || h == nullptr) return NativeStatus::Error;
    float angles[3];
    // A rotation has no separately stored angle to change, so all three are extracted, one is
    // replaced and the rotation is rebuilt from the set. The other two are passed back as they
    // were read, and the frame's origin is not touched.
    self->rotation.ToEuler(angles[0], angles[1], angles[2]);
    angles[kIndex] = HeadingInRadians(*h);
    self->rotation.SetFromEuler(angles[0], angles[1], angles[2]);
    return ReturnFromNative(c);
}

NativeStatus SetFrameRotation(InterpCallContext* c)
{
    Frame* self = FrameArg(c, 1);
    const Quaternion* q = QuatArg(c, 2);
    if (self == nullptr || q == nullptr) return NativeStatus::Error;
    // Only the rotation is replaced; the origin stays. The quaternion is taken as it is, without
    // being normalised here.
    self->rotation = *q;
    return ReturnFromNative(c);
}

NativeStatus PlaneDistance(InterpCallContext* c)
{
    const Plane* self = PlaneArg(c, 1);
    const Vec3* p = VecArg(c, 2);
    return self != nullptr && p != nullptr ? ReturnFloat(c, self->Distance(*p)) : NativeStatus::Error;
}

// A plane too close to vertical has no point above or below a given one: the point stays.
NativeStatus DropOntoPlane(InterpCallContext* c)
{
    const Plane* self = PlaneArg(c, 1);
    Vec3* p = VecArg(c, 2);
    if (self == nullptr || p == nullptr) return NativeStatus::Error;
    const Vec3& n = self->normal;
    // Solves normal · p + d = 0 for z while x and y stay. With normal (0, 0.6, 0.8), d = -4 and
    // the point (0, 2, 10), z becomes -(-4 + 1.2) / 0.8 = 3.5; the old z plays no part. The limit
    // on n.z guards the division, and a point left in place still counts as a successful call.
    if (std::fabs(n.z) > 0.0002f) p->z = -(self->d + n.x * p->x + n.y * p->y) / n.z;
    return ReturnFromNative(c);
}

// The plane moves with the frame: its normal rotated, its offset following the frame's origin.
NativeStatus TransformPlane(InterpCallContext* c)
{
    Plane* self = PlaneArg(c, 1);
    const Frame* frame = FrameArg(c, 2);
    if (self == nullptr || frame == nullptr) return NativeStatus::Error;
    self->Transform(Frame(*frame));
    return ReturnFromNative(c);
}

// Slot 2 is a point on the plane and slot 3 its normal; both are vectors, so exchanging them would
// pass the type check and silently give a different plane.
NativeStatus PlaneThrough(InterpCallContext* c)
{
    Plane* self = PlaneArg(c, 1);
    const Vec3* p = VecArg(c, 2);
    const Vec3* n = VecArg(c, 3);
    if (self == nullptr || p == nullptr || n == nullptr) return NativeStatus::Error;
    *self = Plane(Vec3(*p), Vec3(*n));
    return ReturnFromNative(c);
}

// Some bodies appear under more than one class: RecordWord serves vectors, quaternions, the
// four-float record, data ids and spheres, and ScaleTriple serves two classes. A change made for
// one class therefore reaches the others. Scripts find a native by its two numbers, so those must
// stay fixed, while the order of the rows follows the grouping of the code above.
constexpr NativeRow kVectorRows[] = {
    // Vectors.
    {MakeNativeId(211, 1), &Checked<2, &Cross>},
    {MakeNativeId(211, 2), &Checked<2, &Dot>},
    {MakeNativeId(211, 3), &Checked<1, &Length>},
    {MakeNativeId(211, 4), &Checked<1, &LengthSquared>},
    {MakeNativeId(211, 5), &Checked<1, &NormalizeUnchecked>},
    {MakeNativeId(211, 6), &Checked<1, &NormalizeOrZero>},
    {MakeNativeId(211, 7), &Checked<4, &SetXYZ>},
    {MakeNativeId(211, 8), &Checked<2, &Modify<VecOp::Add>>},
    {MakeNativeId(211, 9), &Checked<2, &Modify<VecOp::Subtract>>},
    {MakeNativeId(211, 10), &Checked<2, &ScaleTriple>},
    {MakeNativeId(211, 11), &Checked<2, &Modify<VecOp::Copy>>},
    {MakeNativeId(211, 12), &Checked<2, &VecApproxEqual>},
    {MakeNativeId(211, 13), &Checked<4, &SetPolar>},
    {MakeNativeId(211, 14), &Checked<1, &NearZero>},
    {MakeNativeId(211, 15), &Checked<1, &RecordWord<0>>},
    {MakeNativeId(211, 16), &Checked<1, &RecordWord<1>>},
    {MakeNativeId(211, 17), &Checked<1, &RecordWord<2>>},
    {MakeNativeId(211, 18), &Checked<2, &SetComponent<&Vec3::x>>},
    {MakeNativeId(211, 20), &Checked<2, &SetComponent<&Vec3::z>>},
    {MakeNativeId(211, 21), &Checked<2, &TurnToHeading>},
    {MakeNativeId(211, 22), &Checked<2, &WriteText>},
    {MakeNativeId(211, 23), &Checked<1, &PitchDegrees>},
    {MakeNativeId(211, 24), &Checked<1, &HeadingRadians>},
    {MakeNativeId(211, 25), &Checked<1, &SwapYZ>},
    {MakeNativeId(211, 26), &Checked<1, &Absolute>},
    // Quaternions.
    {MakeNativeId(173, 1), &Checked<1, &RecordWord<0>>},
    {MakeNativeId(173, 2), &Checked<1, &RecordWord<1>>},
    {MakeNativeId(173, 3), &Checked<1, &RecordWord<2>>},
    {MakeNativeId(173, 4), &Checked<1, &RecordWord<3>>},
    {MakeNativeId(173, 5), &Checked<1, &QuatValid>},
    {MakeNativeId(173, 6), &Checked<1, &QuatAngle<&Quaternion::GetPitch>>},
    {MakeNativeId(173, 7), &Checked<1, &QuatAngle<&Quaternion::GetRoll>>},
    {MakeNativeId(173, 8), &Checked<1, &QuatAngle<&Quaternion::GetYaw>>},
    {MakeNativeId(173, 9), &Checked<1, &QuatNorm>},
    {MakeNativeId(173, 10), &Checked<1, &QuatNormalize<false>>},
    {MakeNativeId(173, 11), &Checked<1, &QuatNormalize<true>>},
    {MakeNativeId(173, 12), &QuatIdentity},
    {MakeNativeId(173, 13), &Checked<2, &QuatFromRotationVector>},
    {MakeNativeId(173, 14), &Checked<3, &QuatFromAxisAngle>},
    {MakeNativeId(173, 15), &Checked<4, &QuatRotate>},
    // The four-float record and the other records sharing the word accessors.
    {MakeNativeId(181, 1), &Checked<5, &SetFourWords>},
    {MakeNativeId(181, 2), &Checked<2, &ScaleTriple>},
    {MakeNativeId(181, 4), &Checked<1, &RecordWord<0>>},
    {MakeNativeId(181, 5), &Checked<1, &RecordWord<1>>},
    {MakeNativeId(181, 6), &Checked<1, &RecordWord<2>>},
    {MakeNativeId(181, 7), &Checked<1, &RecordWord<3>>},
    {MakeNativeId(34, 3), &Checked<1, &RecordWord<1>>},
    // Rays, spheres and entities.
    {MakeNativeId(177, 3), &Checked<1, &RayVector<RayPart::Direction>>},
    {MakeNativeId(177, 4), &Checked<1, &RayVector<RayPart::Origin>>},
    {MakeNativeId(177, 5), &Checked<1, &RayVector<RayPart::End>>},
    {MakeNativeId(191, 1), &Checked<1, &SphereCentre>},
    {MakeNativeId(191, 3), &Checked<1, &RecordWord<3>>},
    {MakeNativeId(153, 4), &Checked<1, &EntityGeometry<EntityPart::Position>>},
    {MakeNativeId(153, 29), &Checked<1, &EntityGeometry<EntityPart::Motion>>},
    {MakeNativeId(153, 30), &Checked<1, &EntityGeometry<EntityPart::LocalMotion>>},
    // Headings, frames and planes.
    {MakeNativeId(76, 1), &Checked<1, &HeadingValue<&HeadingInRadians>>},
    {MakeNativeId(76, 2), &Checked<2, &SetHeadingValue<false>>},
    {MakeNativeId(76, 3), &Checked<1, &HeadingValue<&HeadingInDegrees>>},
    {MakeNativeId(76, 4), &Checked<1, &HeadingValue<&HeadingSigned>>},
    {MakeNativeId(76, 5), &Checked<3, &ScaleOtherHeading>},
    {MakeNativeId(76, 6), &Checked<2, &SetHeadingValue<true>>},
    {MakeNativeId(72, 3), &Checked<3, &ComposeFrames>},
    {MakeNativeId(72, 4), &Checked<2, &SetFrameAngle<0>>},
    {MakeNativeId(72, 6), &Checked<2, &SetFrameRotation>},
    {MakeNativeId(72, 8), &Checked<2, &SetFrameAngle<1>>},
    {MakeNativeId(157, 1), &Checked<2, &PlaneDistance>},
    {MakeNativeId(157, 2), &Checked<2, &DropOntoPlane>},
    {MakeNativeId(157, 3), &Checked<3, &PlaneThrough>},
    {MakeNativeId(157, 4), &Checked<2, &TransformPlane>},
};

} // namespace vector_natives_detail

// Replaces whatever reader was set before; passing null makes the entity natives fail again.
void SetScriptEntityGeometryReader(ScriptEntityGeometryReader reader) { vector_natives_detail::g_entityReader = reader; }
// Returns the current reader, or null when none is set, so a caller can keep it and put it back
// after a temporary replacement.
ScriptEntityGeometryReader GetScriptEntityGeometryReader() { return vector_natives_detail::g_entityReader; }

// A view of the static table with no copy made, so it can be kept for the whole run.
std::span<const NativeRow> VectorNativeRows() { return vector_natives_detail::kVectorRows; }

} // namespace interp_natives
