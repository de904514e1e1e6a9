/*
 * Gives scripts their operations on positions, on bare cell locations and on locations with an
 * offset. A native that takes objects resolves them before it changes anything and answers
 * NativeStatus::Error when one is missing; after that it edits the engine object in place or
 * returns a result as a new script value. The location natives resolve through ResolveLocationArg,
 * so a position or a point can stand wherever a location is expected. Small templates turn one
 * body into several natives, and the table at the end ties each to its class and member number.
 */
#include "engine/shared/interp/natives/math/PositionNatives.h"

#include <cmath>

#include "core/math/Color.h"
#include "core/math/Heading.h"
#include "core/math/MathConstants.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/position/CoordinateText.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/position/PositionServices.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace interp_natives {

namespace position_natives_detail {

// Below this length a direction has no angle.
constexpr float kAngleEpsilon = 1e-6f;

// Null when the slot holds no position, so callers test the result before use. Unlike
// ResolveLocationArg it accepts one type only, because its callers need the frame or pass the
// object to code that takes a Position.
Position* PositionArg(InterpCallContext* c, std::uint32_t slot)
{
    return ResolveArgumentHandleAs<Position>(c, slot, kPositionType);
}

// --- Class 160: positions ----------------------------------------------------------------------

NativeStatus CopyPosition(InterpCallContext* c)
{
    Position* self = PositionArg(c, 1);
    const Position* other = PositionArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    // CopyLocation moves only the location part, so the frame needs its own assignment; without it
    // the new cell would be paired with the old origin and rotation.
    self->CopyLocation(*other);
    self->frame = other->frame;
    return ReturnFromNative(c);
}

NativeStatus PositionsEqual(InterpCallContext* c)
{
    const Position* self = PositionArg(c, 1);
    const Position* other = PositionArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, *self == *other);
}

// Replaces origin and rotation together and leaves region, block, cell and instance as they are,
// so the new origin is read against the location the position already had.
NativeStatus SetFrame(InterpCallContext* c)
{
    Position* self = PositionArg(c, 1);
    const Frame* frame = ResolveArgumentHandleAs<Frame>(c, 2, kFrameType);
    if (self == nullptr || frame == nullptr) return NativeStatus::Error;
    self->frame = *frame;
    return ReturnFromNative(c);
}

// Direction flags of the other position in this one's local axes: x (8 left, 16 right),
// y (64 behind, 32 ahead) and the height band of z against h (4 low, 2 middle, 1 high).
std::int32_t OctantCode(const Position& self, float height, const Position& other)
{
    // The offset is turned into this position's own axes first, so left and ahead follow its
    // facing. With height 3 the bands split at 1 and 2: a local offset of (-2, 5, 1.5) gives 8 |
    // 32 | 2 = 42. A component of exactly 0 counts as right or ahead, so two coinciding positions
    // give 16 | 32 | 4 = 52. With height 0 the middle band vanishes: below 0 is low, the rest
    // high.
    const Vec3 v = self.frame.GlobalToLocalVector(self.VectorTo(other));
    std::int32_t code = v.x < 0.0f ? 8 : 16;
    code |= v.y < 0.0f ? 64 : 32;
    if (v.z < height / 3.0f)
        code |= 4;
    else if (v.z < 2.0f * height / 3.0f)
        code |= 2;
    else
        code |= 1;
    return code;
}

// The height lies in slot 2, between the two positions, so the other position comes from slot 3.
NativeStatus Octant(InterpCallContext* c)
{
    const Position* self = PositionArg(c, 1);
    const Position* other = PositionArg(c, 3);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnInt(c, OctantCode(*self, InterpArgFloat(c, 2), *other));
}

// The position's origin in region coordinates (blocks of 160 units); the bare origin when the
// location is not valid.
Vec3 GlobalOrigin(const Position& p)
{
    Vec3 origin;
    return p.GetRegionCoordinates(origin) ? origin : p.frame.origin;
}

// Rewrites the script's vector in place: it is turned by the frame first and the origin is added
// afterwards. Adding the origin before the turn would swing the origin round as well.
NativeStatus LocalToGlobal(InterpCallContext* c)
{
    const Position* self = PositionArg(c, 1);
    Vec3* v = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type);
    if (self == nullptr || v == nullptr) return NativeStatus::Error;
    *v = self->frame.LocalToGlobalVector(*v) + GlobalOrigin(*self);
    return ReturnFromNative(c);
}

NativeStatus CombineFrame(InterpCallContext* c)
{
    Position* self = PositionArg(c, 1);
    const Frame* other = ResolveArgumentHandleAs<Frame>(c, 2, kFrameType);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    Frame& f = self->frame;
    // The origin must move before the rotation is replaced, because the other frame's origin is
    // given in this frame's axes as they stand before the turn. Example: an origin of (10, 0, 0)
    // turned 90 degrees anticlockwise and combined with an origin of (0, 5, 0) adds (-5, 0, 0) and
    // ends at (5, 0, 0).
    f.origin += f.rotation.Rotate(other->origin);
    // Normalising keeps rounding errors from growing in the quaternion when frames are combined
    // again and again.
    f.rotation = (f.rotation * other->rotation).Normalized();
    return ReturnFromNative(c);
}

// The quaternion is stored as given, with no normalising here; the origin and the location stay.
NativeStatus SetRotation(InterpCallContext* c)
{
    Position* self = PositionArg(c, 1);
    const Quaternion* q = ResolveArgumentHandleAs<Quaternion>(c, 2, kQuaternionType);
    if (self == nullptr || q == nullptr) return NativeStatus::Error;
    self->frame.rotation = *q;
    return ReturnFromNative(c);
}

// The vector is added along the axes the origin itself uses, not turned by the frame's rotation.
// The location fields are not touched, even when the sum leads out of the block.
NativeStatus AddToOrigin(InterpCallContext* c)
{
    Position* self = PositionArg(c, 1);
    const Vec3* v = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type);
    if (self == nullptr || v == nullptr) return NativeStatus::Error;
    self->frame.origin += *v;
    return ReturnFromNative(c);
}

// The rotation becomes the heading alone: a turn about the vertical axis (headings grow
// clockwise, rotations anticlockwise).
NativeStatus SetHeadingOnly(InterpCallContext* c)
{
    Position* self = PositionArg(c, 1);
    const Heading* h = ResolveArgumentHandleAs<Heading>(c, 2, kHeadingType);
    if (self == nullptr || h == nullptr) return NativeStatus::Error;
    // The minus sign joins the two turning senses: a heading of 90 degrees becomes a turn of -90
    // degrees about z, which carries the facing axis +y onto +x. Pitch and roll are lost here,
    // whereas SetFrameHeading keeps them.
    self->frame.rotation.SetFromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), -h->ToRadians());
    return ReturnFromNative(c);
}

// The heading replaces the rotation's yaw; its other two angles stay.
NativeStatus SetFrameHeading(InterpCallContext* c)
{
    Position* self = PositionArg(c, 1);
    const Heading* h = ResolveArgumentHandleAs<Heading>(c, 2, kHeadingType);
    if (self == nullptr || h == nullptr) return NativeStatus::Error;
    self->frame.SetHeading(*h);
    return ReturnFromNative(c);
}

NativeStatus FrameCopy(InterpCallContext* c)
{
    const Position* self = PositionArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    return ReturnNewValue(c, kFrameType, &self->frame);
}

// The bearing of the other position relative to this one's facing.
NativeStatus Bearing(InterpCallContext* c)
{
    const Position* self = PositionArg(c, 1);
    const Position* other = PositionArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    const Vec3 local = self->frame.GlobalToLocalVector(self->VectorTo(*other));
    // Only the horizontal part counts, so a difference in height does not alter the bearing. When
    // the other position is straight above, below or at the same spot, this length is near 0; the
    // test on the next line then answers 0 and avoids the division.
    const float h = FloatSqrt(local.x * local.x + local.y * local.y);
    const float angle = h > kAngleEpsilon ? std::atan2(-local.x / h, local.y / h) : 0.0f;
    // The angle grows anticlockwise from +y and a heading clockwise, hence the sign change. A
    // local offset of (3, 0) gives h = 3 and atan2(-1, 0) = -90 degrees, so the heading is +90
    // degrees, to the right; (0, 4) gives 0, straight ahead.
    const Heading heading(-angle, Heading::Radians);
    return ReturnNewValue(c, kHeadingType, &heading);
}

NativeStatus PositionHeading(InterpCallContext* c)
{
    const Position* self = PositionArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    const Heading heading = self->frame.GetHeading();
    return ReturnNewValue(c, kHeadingType, &heading);
}

// The argument keeps its value and the result is a new vector, unlike LocalToGlobal, which
// overwrites its argument. No origin is subtracted here, so the two natives do not undo each
// other.
NativeStatus GlobalToLocal(InterpCallContext* c)
{
    const Position* self = PositionArg(c, 1);
    const Vec3* v = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type);
    if (self == nullptr || v == nullptr) return NativeStatus::Error;
    const Vec3 local = self->frame.GlobalToLocalVector(*v);
    return ReturnNewValue(c, kVec3Type, &local);
}

// Reads no slot, which is why its table row stands without Checked; DefaultLocation and
// DefaultPoint work the same way.
NativeStatus DefaultPosition(InterpCallContext* c)
{
    const Position value;
    return ReturnNewValue(c, kPositionType, &value);
}

NativeStatus RelativeFrame(InterpCallContext* c)
{
    const Position* self = PositionArg(c, 1);
    const Position* other = PositionArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    const Frame relative = self->RelativeFrame(*other);
    return ReturnNewValue(c, kFrameType, &relative);
}

NativeStatus RotationCopy(InterpCallContext* c)
{
    const Position* self = PositionArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    return ReturnNewValue(c, kQuaternionType, &self->frame.rotation);
}

// The local y axis is the facing direction, the same axis OctantCode takes as ahead. GetAxes
// yields all three, and x and z are dropped.
NativeStatus ForwardAxis(InterpCallContext* c)
{
    const Position* self = PositionArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    Vec3 x, y, z;
    self->frame.rotation.GetAxes(x, y, z);
    return ReturnNewValue(c, kVec3Type, &y);
}

// Works from the quaternion's yaw, negated because headings grow clockwise, while PositionHeading
// asks the frame for its heading.
NativeStatus RotationHeading(InterpCallContext* c)
{
    const Position* self = PositionArg(c, 1);
    if (self == nullptr) return NativeStatus::Error;
    const Heading heading(-self->frame.rotation.GetYaw(), Heading::Radians);
    return ReturnNewValue(c, kHeadingType, &heading);
}

// --- Class 161: locations ----------------------------------------------------------------------

CellLocation* ThisLocation(InterpCallContext* c) { return ResolveLocationArg(c, 1); }

// Either side may be a position, a location or a point. Only the location fields are copied, so a
// frame or an offset on the receiving object keeps its old value.
NativeStatus CopyLocation(InterpCallContext* c)
{
    CellLocation* self = ThisLocation(c);
    const CellLocation* other = ResolveLocationArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    self->CopyLocation(*other);
    return ReturnFromNative(c);
}

NativeStatus SameFields(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    const CellLocation* other = ResolveLocationArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, self->SameFields(*other));
}

// Same region (or both invalid), same blocks, and the same instance unless the flag waives it.
bool SameLandblock(const CellLocation& a, const CellLocation& b, bool anyInstance)
{
    const bool sameRegion = a.region == b.region || (!a.IsLocationValid() && !b.IsLocationValid());
    return sameRegion && a.blockX == b.blockX && a.blockY == b.blockY && (anyInstance || a.instance == b.instance);
}

// One body serves two natives: the true form also demands equal cells. The flag in slot 3 waives
// the instance alone. For example, two locations in the same region and block with instances 0 and
// 5 answer false without the flag and true with it, as long as the cells agree in the true form.
template <bool kSameCell> NativeStatus InSameBlock(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    const CellLocation* other = ResolveLocationArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    const bool same = SameLandblock(*self, *other, InterpArgBool(c, 3)) && (!kSameCell || self->cell == other->cell);
    return ReturnBool(c, same);
}

NativeStatus LocationsEqual(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    const CellLocation* other = ResolveLocationArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, self->Equals(*other));
}

using LocationTest = bool (*)(const CellLocation& location);
bool IsValidLocation(const CellLocation& l) { return l.IsLocationValid(); }
// Outside and inside are opposites for valid locations only. An invalid location fails both tests,
// so a false answer from one does not imply the other.
bool IsValidOutside(const CellLocation& l) { return l.IsLocationValid() && l.cell == CellOutside; }
bool IsValidInside(const CellLocation& l) { return l.IsLocationValid() && l.cell != CellOutside; }
// The three instance tests look at the number alone and not at whether the location is valid.
// Their ranges do not overlap: 0, then 1 to 2047, then 2048 to 4095; a number of 4096 or more
// fails all three.
bool InMainWorld(const CellLocation& l) { return l.instance == 0; }
bool InLowInstance(const CellLocation& l) { return l.instance >= 1 && l.instance <= 2047; }
bool InHighInstance(const CellLocation& l) { return l.instance >= 2048 && l.instance <= 4095; }

// The location's second word as the records sharing this accessor keep it: after the region
// come the block x and y bytes and the 16-bit cell, read as one little-endian word (block x
// lowest). Scripts compare it as the location's block-and-cell key.
NativeStatus BlockCellWord(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    if (self == nullptr) return NativeStatus::Error;
    // Each part is widened to 32 bits before its shift, so a cell with its top bit set does not
    // overflow a signed int. Block x 0x12, block y 0x34 and cell 0x0056 give 0x00563412. A cell of
    // 0x8000 or more makes the returned int negative, so the key suits tests for equality rather
    // than ordering.
    const std::uint32_t word = std::uint32_t{self->blockX} | std::uint32_t{self->blockY} << 8 |
                               std::uint32_t{self->cell} << 16;
    return ReturnInt(c, static_cast<std::int32_t>(word));
}

// The test is a template argument, so each predicate above yields its own native with the plain
// signature the table needs.
template <LocationTest Test> NativeStatus TestLocation(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    if (self == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Test(*self));
}

// The squared form takes no root: a position 5 units away answers 25, so a script must compare it
// with a squared radius. The target has to be a full position, while the start may be any kind of
// location.
template <bool kSquared> NativeStatus DistanceToPosition(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    const Position* other = PositionArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    const Vec3 v = self->VectorTo(*other);
    return ReturnFloat(c, kSquared ? v.LengthSquared() : v.Length());
}

// Each reference fills two slots, so x is named by slots 2-3 and y by slots 4-5.
NativeStatus BlockXY(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    InterpValue* x = ResolveArgumentReference(c, 2);
    InterpValue* y = ResolveArgumentReference(c, 4);
    if (self == nullptr || x == nullptr || y == nullptr) return NativeStatus::Error;
    // Tested before either write, so an invalid location leaves both script variables as they
    // were.
    if (!self->IsLocationValid()) return ReturnBool(c, false);
    *x = InterpValue::MakeInt(self->blockX);
    *y = InterpValue::MakeInt(self->blockY);
    return ReturnBool(c, true);
}

// Moves the location outside, onto a block of a usable region, in the main world.
NativeStatus SetOutside(InterpCallContext* c)
{
    CellLocation* self = ThisLocation(c);
    if (self == nullptr) return NativeStatus::Error;
    // SetOutside is called on a Position, but the script's object may be a bare location or a
    // point, so the move is made on a temporary one.
    Position moved;
    moved.CopyLocation(*self);
    const bool ok = moved.SetOutside(InterpArgInt(c, 2), InterpArgInt(c, 3), InterpArgInt(c, 4), 0);
    // Copied back only on success, so a refused block leaves the object unchanged. Only location
    // fields return: a frame or an offset in the script's object keeps its old value even though
    // the block has changed.
    if (ok) self->CopyLocation(moved);
    return ReturnBool(c, ok);
}

NativeStatus GetInstance(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    if (self == nullptr) return NativeStatus::Error;
    return ReturnInt(c, self->instance);
}

NativeStatus SetInstance(InterpCallContext* c)
{
    CellLocation* self = ThisLocation(c);
    if (self == nullptr) return NativeStatus::Error;
    // The cast keeps the low 16 bits, so 65537 is stored as 1. The number is not compared with the
    // ranges the instance tests use.
    self->instance = static_cast<std::uint16_t>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// Puts the location into the state that InMainWorld tests for; region, block and cell stay as they
// were.
NativeStatus ClearInstance(InterpCallContext* c)
{
    CellLocation* self = ThisLocation(c);
    if (self == nullptr) return NativeStatus::Error;
    self->instance = 0;
    return ReturnFromNative(c);
}

// The vector lies in global axes. Bearing and OctantCode turn the same kind of result into local
// axes before they read a direction from it.
NativeStatus VectorToPosition(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    const Position* other = PositionArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    const Vec3 v = self->VectorTo(*other);
    return ReturnNewValue(c, kVec3Type, &v);
}

NativeStatus OffsetCopy(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    if (self == nullptr) return NativeStatus::Error;
    const Vec3 offset = self->GetOffset();
    return ReturnNewValue(c, kVec3Type, &offset);
}

NativeStatus DefaultLocation(InterpCallContext* c)
{
    const CellLocation value;
    return ReturnNewValue(c, kCellLocationType, &value);
}

// Answers a location that names the block without a cell. The change is made on a copy, so the
// source keeps its cell, and the result is a plain location even when a position or a point was
// passed.
NativeStatus LocationPart(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    if (self == nullptr) return NativeStatus::Error;
    CellLocation part;
    part.CopyLocation(*self);
    part.cell = CellInvalid;
    return ReturnNewValue(c, kCellLocationType, &part);
}

NativeStatus LocationText(InterpCallContext* c)
{
    const CellLocation* self = ThisLocation(c);
    if (self == nullptr) return NativeStatus::Error;
    RefWString text;
    self->ToWString(text);
    return ReturnNewString(c, text);
}

// --- Class 162: locations with an offset -------------------------------------------------------

CellPoint* PointArg(InterpCallContext* c, std::uint32_t slot)
{
    return ResolveArgumentHandleAs<CellPoint>(c, slot, kCellPointType);
}

// Both arguments must be points, since the offset is copied too; a position or a bare location
// does not resolve here, though the class 161 natives accept it.
NativeStatus CopyPoint(InterpCallContext* c)
{
    CellPoint* self = PointArg(c, 1);
    const CellPoint* other = PointArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    self->CopyLocation(*other);
    self->offset = other->offset;
    return ReturnFromNative(c);
}

// The location fields must agree, while the offsets need only be close. Closeness does not chain:
// a may equal b and b equal c while a and c differ, so this answer is unfit for grouping or keys.
NativeStatus PointsEqual(InterpCallContext* c)
{
    const CellPoint* self = PointArg(c, 1);
    const CellPoint* other = PointArg(c, 2);
    if (self == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, self->SameFields(*other) && self->offset.ApproxEquals(other->offset));
}

NativeStatus DefaultPoint(InterpCallContext* c)
{
    const CellPoint value;
    return ReturnNewValue(c, kCellPointType, &value);
}

// --- Free functions: classes 163, 164 and 2811 -------------------------------------------------

NativeStatus NormalizePosition(InterpCallContext* c)
{
    Position* p = PositionArg(c, 1);
    if (p == nullptr) return NativeStatus::Error;
    return ReturnBool(c, p->Normalize(false));
}

// The first three words of a vector (type 211) or a colour (type 181) become the origin.
NativeStatus SetOrigin(InterpCallContext* c)
{
    Position* p = PositionArg(c, 1);
    if (p == nullptr) return NativeStatus::Error;
    // The vector type is tried first and the colour second. A handle of another type reaches the
    // last branch, which fails the call before the origin has been touched.
    if (const Vec3* v = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type)) {
        p->frame.origin = *v;
    } else if (const Color* colour = ResolveArgumentHandleAs<Color>(c, 2, kColorType)) {
        // Components carry over unscaled: red 0.5, green 0.25 and blue 1 become the origin (0.5,
        // 0.25, 1).
        p->frame.origin = Vec3(colour->r, colour->g, colour->b);
    } else {
        return NativeStatus::Error;
    }
    return ReturnFromNative(c);
}

// Both receivers must resolve before the conversion starts, so a missing one never leaves the
// other filled alone.
NativeStatus MapCoordinates(InterpCallContext* c)
{
    const Position* p = PositionArg(c, 1);
    StringInfo* northSouth = ResolveArgumentHandleAs<StringInfo>(c, 2, kStringInfoType);
    StringInfo* eastWest = ResolveArgumentHandleAs<StringInfo>(c, 3, kStringInfoType);
    if (p == nullptr || northSouth == nullptr || eastWest == nullptr) return NativeStatus::Error;
    return ReturnBool(c, PositionToCoordinateText(*p, *northSouth, *eastWest));
}

// NativeStatus::Error is kept for arguments that do not resolve. A text the parser refuses is an
// ordinary false answer, with the parser's message in slot 3.
NativeStatus ParseText(InterpCallContext* c)
{
    const RefWString* text = ResolveStringArg(c, 1);
    Position* p = PositionArg(c, 2);
    RefWString* message = ResolveStringArg(c, 3);
    if (text == nullptr || p == nullptr || message == nullptr) return NativeStatus::Error;
    const RefWString input = *text; // the message may be the same string object
    return ReturnBool(c, Position::ParseWideText(input, *p, message));
}

NativeStatus CommandText(InterpCallContext* c)
{
    const Position* p = PositionArg(c, 1);
    RefWString* text = ResolveStringArg(c, 2);
    if (p == nullptr || text == nullptr) return NativeStatus::Error;
    return ReturnBool(c, Position::FormatCommandW(*p, *text));
}

NativeStatus RegionBlocks(InterpCallContext* c)
{
    InterpValue* x = ResolveArgumentReference(c, 2);
    InterpValue* y = ResolveArgumentReference(c, 4);
    if (x == nullptr || y == nullptr) return NativeStatus::Error;
    // Both variables are written even when the lookup fails, unlike in BlockXY. Starting from 0
    // gives them a defined value if RegionSize returns without setting a size, so scripts should
    // test the answer before using them.
    std::int32_t width = 0, height = 0;
    const bool ok = RegionSize(InterpArgInt(c, 1), width, height);
    *x = InterpValue::MakeInt(width);
    *y = InterpValue::MakeInt(height);
    return ReturnBool(c, ok);
}

// The number given to Checked equals the highest slot the native reads, with two slots for each
// reference: BlockXY and RegionBlocks need 5 for one object or number and two references. Natives
// that read no slot stand bare. CopyPosition is entered twice, under classes 160 and 155, so a
// change to it affects both.
constexpr NativeRow kPositionRows[] = {
    // Positions.
    {MakeNativeId(160, 1), &Checked<2, &CopyPosition>},
    {MakeNativeId(155, 2), &Checked<2, &CopyPosition>},
    {MakeNativeId(160, 2), &Checked<2, &PositionsEqual>},
    {MakeNativeId(160, 3), &Checked<2, &SetFrame>},
    {MakeNativeId(160, 4), &Checked<1, &FrameCopy>},
    {MakeNativeId(160, 5), &Checked<3, &Octant>},
    {MakeNativeId(160, 6), &Checked<2, &Bearing>},
    {MakeNativeId(160, 7), &Checked<1, &PositionHeading>},
    {MakeNativeId(160, 8), &Checked<2, &GlobalToLocal>},
    {MakeNativeId(160, 9), &Checked<2, &LocalToGlobal>},
    {MakeNativeId(160, 10), &Checked<2, &CombineFrame>},
    {MakeNativeId(160, 11), &DefaultPosition},
    {MakeNativeId(160, 12), &Checked<2, &RelativeFrame>},
    {MakeNativeId(160, 13), &Checked<2, &SetRotation>},
    {MakeNativeId(160, 14), &Checked<1, &RotationCopy>},
    {MakeNativeId(160, 15), &Checked<1, &ForwardAxis>},
    {MakeNativeId(160, 16), &Checked<2, &AddToOrigin>},
    {MakeNativeId(160, 17), &Checked<2, &SetHeadingOnly>},
    {MakeNativeId(160, 18), &Checked<1, &RotationHeading>},
    {MakeNativeId(160, 19), &Checked<2, &SetFrameHeading>},
    // Locations.
    {MakeNativeId(161, 1), &Checked<2, &CopyLocation>},
    {MakeNativeId(161, 2), &Checked<2, &SameFields>},
    {MakeNativeId(161, 3), &Checked<2, &VectorToPosition>},
    {MakeNativeId(161, 4), &Checked<1, &BlockCellWord>},
    {MakeNativeId(161, 5), &Checked<1, &OffsetCopy>},
    {MakeNativeId(161, 6), &Checked<3, &InSameBlock<false>>},
    {MakeNativeId(161, 7), &Checked<1, &TestLocation<&IsValidLocation>>},
    {MakeNativeId(161, 8), &Checked<2, &DistanceToPosition<false>>},
    {MakeNativeId(161, 9), &Checked<2, &DistanceToPosition<true>>},
    {MakeNativeId(161, 10), &Checked<1, &TestLocation<&IsValidOutside>>},
    {MakeNativeId(161, 11), &Checked<1, &TestLocation<&IsValidInside>>},
    {MakeNativeId(161, 12), &DefaultLocation},
    {MakeNativeId(161, 13), &Checked<1, &LocationPart>},
    {MakeNativeId(161, 14), &Checked<1, &LocationText>},
    {MakeNativeId(161, 15), &Checked<5, &BlockXY>},
    {MakeNativeId(161, 16), &Checked<4, &SetOutside>},
    {MakeNativeId(161, 17), &Checked<1, &GetInstance>},
    {MakeNativeId(161, 18), &Checked<2, &SetInstance>},
    {MakeNativeId(161, 19), &Checked<1, &TestLocation<&InMainWorld>>},
    {MakeNativeId(161, 20), &Checked<1, &TestLocation<&InLowInstance>>},
    {MakeNativeId(161, 21), &Checked<1, &TestLocation<&InHighInstance>>},
    {MakeNativeId(161, 22), &Checked<1, &ClearInstance>},
    {MakeNativeId(161, 23), &Checked<3, &InSameBlock<true>>},
    {MakeNativeId(161, 28), &Checked<2, &LocationsEqual>},
    // Locations with an offset.
    {MakeNativeId(162, 1), &Checked<2, &CopyPoint>},
    {MakeNativeId(162, 2), &Checked<2, &PointsEqual>},
    {MakeNativeId(162, 3), &DefaultPoint},
    // Free functions.
    {MakeNativeId(163, 1), &Checked<1, &NormalizePosition>},
    {MakeNativeId(163, 2), &Checked<2, &SetOrigin>},
    {MakeNativeId(164, 1), &Checked<3, &MapCoordinates>},
    {MakeNativeId(164, 2), &Checked<3, &ParseText>},
    {MakeNativeId(164, 7), &Checked<2, &CommandText>},
    {MakeNativeId(2811, 1), &Checked<5, &RegionBlocks>},
};

} // namespace position_natives_detail

// Finds the location part of whichever of the three types the handle names. The result points into
// the script's own object, so the natives that write through it change that object directly. An
// unknown handle, an object without a payload or another type gives null.
CellLocation* ResolveLocationArg(InterpCallContext* context, std::uint32_t slot) noexcept
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(InterpArgHandle(context, slot));
    if (object == nullptr || object->payload == nullptr) return nullptr;
    // The payload must first be cast to the type it really holds; the return then converts that to
    // its CellLocation base. Casting straight to the base would rely on the base lying at the very
    // start of each type. A further location type needs its own case here.
    switch (object->typeId) {
    case kPositionType:
        return static_cast<Position*>(object->payload);
    case kCellLocationType:
        return static_cast<CellLocation*>(object->payload);
    case kCellPointType:
        return static_cast<CellPoint*>(object->payload);
    default:
        return nullptr;
    }
}

// The rows have static storage, so the span remains valid after the call.
std::span<const NativeRow> PositionNativeRows() { return position_natives_detail::kPositionRows; }

} // namespace interp_natives
