/*
 * Decides whether, where, how turned and how large a scene object is placed, from a stored rule
 * and the ground and water planes at the spot. Random choices are hashed from the x, y and salt
 * passed in plus a constant step per use, so no generator state is kept between calls.
 * ComputeScale supplies the scale that ApplyOffset and Place take; ApplyOffset moves the object,
 * and Place then turns it, sets its height, adjusts the scale and ends with CheckFit. Frequency,
 * ground normal, radii and vertex normals are separate queries that Place does not make.
 */
#include "engine/shared/region/ScenePlacementDesc.h"

#include <cmath>
#include <new>

#include "core/math/Heading.h"
#include "core/math/MathConstants.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/region/RegionSerialize.h"
#include "engine/shared/region/SceneDesc.h"

namespace placement_rule_detail {

// Used both for lengths and for components of normals: differences up to this size count as zero.
constexpr float kTolerance = 0.0002f;

// Each use passes its own step, so that draws at one place differ from each other. The sum is
// unsigned and may wrap. Changing a step changes the layout that existing data produces.
float Noise(std::int32_t x, std::int32_t y, std::uint32_t salt, std::uint32_t step)
{
    return HashNoise(x, y, static_cast<std::int32_t>(salt + step));
}

// The draw of one range: hashed, the minimum or the maximum.
float Draw(std::int32_t x, std::int32_t y, std::uint32_t salt, std::uint32_t step, std::uint32_t drawMode)
{
    if (drawMode == ScenePlacementDesc::kDrawMinimum) return 0.0f;
    if (drawMode == ScenePlacementDesc::kDrawMaximum) return 1.0f;
    return Noise(x, y, salt, step);
}

void SerializeVec3(Archive& archive, Vec3& v)
{
    SerializeFloatField(archive, v.x);
    SerializeFloatField(archive, v.y);
    SerializeFloatField(archive, v.z);
}

// An enumeration stored as its low byte; the byte read replaces the whole field.
void SerializeEnumByte(Archive& archive, std::uint32_t& value)
{
    // Writing keeps only the low 8 bits, so a mode must stay below 256 to survive a round trip. No
    // range is checked here; the code that uses a mode handles unknown values.
    std::uint8_t b = static_cast<std::uint8_t>(value);
    if (SerializeByteField(archive, b) && archive.IsReading() && !archive.IsInError()) value = b;
}

// Turns the frame so that its up axis lies along n (no turn for a level normal).
void AlignUpTo(Frame& frame, const Vec3& n)
{
    // A vertical normal gives a zero cross product, and with it no axis to turn about.
    if (std::fabs(n.x) <= kTolerance && std::fabs(n.y) <= kTolerance) return;
    Vec3 axis = Vec3(0.0f, 0.0f, 1.0f).Cross(n);
    if (!axis.Normalize()) return;
    const float len = n.Length();
    if (!(len > 0.0f)) return;
    // Rounding can push the quotient slightly past 1, where acos would return NaN. For n = (0.6,
    // 0, 0.8) the axis is (0, 1, 0) and the angle acos(0.8), about 36.9 degrees.
    const float c = std::fmax(-1.0f, std::fmin(1.0f, n.z / len));
    Quaternion turn;
    turn.SetFromAxisAngle(axis, std::acos(c));
    frame.rotation = turn * frame.rotation;
    frame.rotation.Normalize();
}

} // namespace placement_rule_detail

using namespace placement_rule_detail;

// Mode 0 refuses everything, mode 1 has only a lower bound, mode 2 is a closed range and any other
// mode sets no limit. CheckFit passes depths as positive numbers, so min and max are distances in
// the limit's own direction.
bool VerticalLimit::Accepts(float value) const
{
    switch (mode) {
    case 0: return false;
    case 1: return value >= min;
    case 2: return min <= value && value <= max;
    default: return true;
    }
}

// Constructor and destructor are defined here because destroying the owned variants needs the
// complete SceneVariant from SceneDesc.h.
ScenePlacementDesc::ScenePlacementDesc() = default;
ScenePlacementDesc::~ScenePlacementDesc() = default;

// Fields are stored in runs of one type, so a limit's mode byte lies far from its min and max. The
// order of the lists is the format: moving a field in one of them shifts everything read after it.
void ScenePlacementDesc::Serialize(Archive& archive)
{
    SerializeVec3(archive, offsetMin);
    SerializeVec3(archive, offsetMax);
    for (float* f : {&headingMin, &headingMax, &angle2Min, &angle2Max, &angle3Min, &angle3Max, &frequency})
        SerializeFloatField(archive, *f);
    SerializeVec3(archive, scaleMin);
    SerializeVec3(archive, scaleMax);
    for (float* f : {&stretchReferenceHeight, &normalZMax, &normalZMin})
        SerializeFloatField(archive, *f);
    archive.SerializeBool(alignToGround);
    archive.SerializeBool(faceSlope);
    for (float* f : {&aboveGround.min, &aboveGround.max, &aboveWater.min, &aboveWater.max, &belowWater.min,
                     &belowWater.max, &waterDepth.min, &waterDepth.max, &belowGround.min, &heightMin, &heightMax,
                     &spacingRadius, &footprintRadius})
        SerializeFloatField(archive, *f);
    // The stored form has no maximum for belowGround, so reading sets one. In mode 2 an object may
    // then sink at most 0.0002 below dry ground.
    if (archive.IsReading()) belowGround.max = kTolerance;
    archive.SerializeBool(footprintUsesScale);
    for (float* f : {&vertexNormalZMax, &vertexNormalZMin, &normalPairCosMin, &aspectAngleMax})
        SerializeFloatField(archive, *f);
    archive.SerializeUInt32(maxCount);
    SerializeFloatField(archive, spareValue);
    for (bool* b : {&offsetScaled, &multiplyScale, &localOffset, &composeRotation, &spacingUsesScale, &skipFit,
                    &spacingUsesZ, &spareFlag, &spacingExempt})
        archive.SerializeBool(*b);
    for (std::uint32_t* e : {&heightMode, &scaleMode, &aboveGround.mode, &aboveWater.mode, &belowWater.mode,
                             &waterDepth.mode, &belowGround.mode})
        SerializeEnumByte(archive, *e);
    if (archive.IsInError()) return;

    std::uint32_t count = static_cast<std::uint32_t>(variants.size());
    archive.SerializeUInt32(count);
    // A variant takes at least its kind byte and a word.
    if (!region_detail::CountFits(archive, count, 5)) return;
    // The old variants are dropped only after the new count has passed its check.
    if (archive.IsReading()) {
        variants.clear();
        variants.reserve(count);
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        if (archive.IsWriting()) {
            // The count is already written, so a null element cannot simply be left out; it fails
            // the write.
            if (variants[i] == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            variants[i]->Serialize(archive);
            continue;
        }
        std::unique_ptr<SceneVariant> variant(new (std::nothrow) SceneVariant());
        if (variant == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        variant->Serialize(archive);
        if (!archive.IsInError()) variants.push_back(std::move(variant));
    }
}

void ScenePlacementDesc::CollectDependencies(DataIDSet& set)
{
    for (const auto& variant : variants)
        if (variant != nullptr) variant->CollectDependencies(set);
}

// The comparison is strict: with a frequency of 0.25 a draw of 0.2 passes and one of 0.25 does
// not.
bool ScenePlacementDesc::PassesFrequency(std::int32_t x, std::int32_t y, std::uint32_t salt) const
{
    return Noise(x, y, salt, 18423399u) < frequency;
}

// For a unit normal, z is the cosine of the slope angle, so normalZMin bounds the steepest ground
// and normalZMax the flattest. Both bounds are included.
bool ScenePlacementDesc::IsNormalAccepted(const Plane& ground) const
{
    const float c = ground.normal.z;
    return normalZMin <= c && c <= normalZMax;
}

// Scales by the largest axis that counts. A radius of 2 with scale (1, 1.5, 3) gives 3, or 6 when
// spacingUsesZ is set; that flag has no effect without spacingUsesScale.
float ScenePlacementDesc::GetSpacingRadius(const Vec3& scale) const
{
    if (!spacingUsesScale) return spacingRadius;
    float f = std::fmax(scale.x, scale.y);
    if (spacingUsesZ) f = std::fmax(f, scale.z);
    return spacingRadius * f;
}

// Height never counts here, whatever spacingUsesZ says.
float ScenePlacementDesc::GetFootprintRadius(const Vec3& scale) const
{
    return footprintUsesScale ? footprintRadius * std::fmax(scale.x, scale.y) : footprintRadius;
}

// Fills scale from the stored range, multiplying the value passed in when multiplyScale is set and
// starting from 1 otherwise. The mode decides which axes share a draw: all separate in 0, x with y
// in 1, x with z in 2, y with z in 3 and all three in 4. Modes 5 and 6 leave z alone because Place
// sets it from the water depth. False means a mode above 8 with a range that is not fixed.
bool ScenePlacementDesc::ComputeScale(std::int32_t x, std::int32_t y, std::uint32_t salt, Vec3& scale) const
{
    if (!multiplyScale) scale = Vec3(1.0f, 1.0f, 1.0f);
    const bool fixed = std::fabs(scaleMin.x - scaleMax.x) <= kTolerance &&
                       std::fabs(scaleMin.y - scaleMax.y) <= kTolerance &&
                       std::fabs(scaleMin.z - scaleMax.z) <= kTolerance;
    // Without a range there is nothing to draw. Modes 7 and 8 take the minimum here as well, and
    // Place later overwrites all axes in mode 7 and x and y in mode 8.
    if (fixed || scaleMode == 7 || scaleMode == 8) {
        scale = Vec3(scale.x * scaleMin.x, scale.y * scaleMin.y, scale.z * scaleMin.z);
        return true;
    }
    if (scaleMode > 8) return false;
    const float tx = Noise(x, y, salt, 5332593u);
    float ty = 0.0f, tz = 0.0f;
    bool changeZ = true;
    switch (scaleMode) {
    case 0:
        ty = Noise(x, y, salt, 233338567u);
        tz = Noise(x, y, salt, 400586831u);
        break;
    case 1:
        ty = tx;
        tz = Noise(x, y, salt, 233338567u);
        break;
    case 2:
        ty = Noise(x, y, salt, 233338567u);
        tz = tx;
        break;
    case 3:
        ty = Noise(x, y, salt, 233338567u);
        tz = ty;
        break;
    case 4:
        ty = tx;
        tz = tx;
        break;
    case 5:
        ty = Noise(x, y, salt, 233338567u);
        changeZ = false;
        break;
    default: // 6
        ty = tx;
        changeZ = false;
        break;
    }
    auto lerp = [](float lo, float hi, float t) { return lo + t * (hi - lo); };
    scale.x *= lerp(scaleMin.x, scaleMax.x, tx);
    scale.y *= lerp(scaleMin.y, scaleMax.y, ty);
    if (changeZ) scale.z *= lerp(scaleMin.z, scaleMax.z, tz);
    return true;
}

// Call this before Place, which samples the planes at the object's origin and would otherwise use
// the height of the unshifted point. The z range applies here only in height mode 9; in the other
// modes Place adds it to the height it has chosen.
void ScenePlacementDesc::ApplyOffset(std::int32_t x, std::int32_t y, std::uint32_t salt, Frame& object,
                                     const Vec3& scale, std::uint32_t drawMode) const
{
    const Vec3 factor = offsetScaled ? scale : Vec3(1.0f, 1.0f, 1.0f);
    const float tx = Draw(x, y, salt, 684745773u, drawMode);
    const float ty = Draw(x, y, salt, 103472719u, drawMode);
    const float tz = Draw(x, y, salt, 7459693u, drawMode);
    Vec3 offset((offsetMin.x + tx * (offsetMax.x - offsetMin.x)) * factor.x,
                (offsetMin.y + ty * (offsetMax.y - offsetMin.y)) * factor.y,
                heightMode == 9 ? (offsetMin.z + tz * (offsetMax.z - offsetMin.z)) * factor.z : 0.0f);
    // A local offset follows the rotation the object has on entry, before Place turns it.
    if (localOffset) offset = object.LocalToGlobalVector(offset);
    object.origin = object.origin + offset;
}

void ScenePlacementDesc::Orient(std::int32_t x, std::int32_t y, std::uint32_t salt, std::uint32_t drawMode,
                                const Plane& ground, Frame& object) const
{
    const float h = Draw(x, y, salt, 64359371u, drawMode);
    const float u = Draw(x, y, salt, 43543371u, drawMode);
    const float v = Draw(x, y, salt, 9483371u, drawMode);
    float heading = headingMin + h * (headingMax - headingMin);
    const float angle2 = angle2Min + u * (angle2Max - angle2Min);
    const float angle3 = angle3Min + v * (angle3Max - angle3Min);
    if (faceSlope) {
        float a = ground.normal.x, b = ground.normal.y;
        // Near-level ground has no usable slope direction, and dividing by its length would blow
        // up, so the drawn heading then stands alone. Otherwise the slope's direction is added to
        // the drawn heading.
        const float len = std::sqrt(a * a + b * b);
        if (len > 1e-6f) {
            a /= len;
            b /= len;
            heading += Heading(std::atan2(-a, b), Heading::Radians).GetDegrees() + 180.0f;
        }
    }
    Frame turn;
    turn.SetHeading(Heading(heading));
    // The second and third angles apply only when neither ground flag is set; otherwise the turn
    // is a pure heading.
    if (!faceSlope && !alignToGround) {
        if (angle2 != 0.0f) turn.SetPitch(Heading(angle2));
        if (angle3 != 0.0f) turn.SetRoll(Heading(angle3));
    }
    // Aligning takes precedence: the object is tilted first and the heading is multiplied on the
    // right, so it turns about the tilted up axis. Without alignment the turn is combined with the
    // object's rotation only if composeRotation is set and faceSlope is not; in the remaining
    // cases it replaces that rotation.
    if (alignToGround) {
        AlignUpTo(object, ground.normal);
        object.rotation = object.rotation * turn.rotation;
    } else if (composeRotation && !faceSlope) {
        object.rotation = object.rotation * turn.rotation;
    } else {
        object.rotation = turn.rotation;
    }
}

// Returns false when the rule cannot be met, by which time object and outScale may already have
// changed, so the caller must discard them. outScale is written only in scale modes 5 to 9, and
// not on every axis, so it must hold the computed scale on entry.
bool ScenePlacementDesc::Place(std::int32_t x, std::int32_t y, std::uint32_t salt, std::uint32_t drawMode,
                               const Plane& ground, bool hasWater, const Plane& water, Frame& object,
                               const Vec3& scale, Vec3& outScale) const
{
    Orient(x, y, salt, drawMode, ground, object);
    if (heightMode != 9) {
        Vec3 p = object.origin;
        // The base height is the ground in mode 0, the water surface in mode 1 and zero in the
        // rest; the drawn z offset is added on top.
        if (heightMode == 0) {
            ground.HeightAt(p);
        } else if (heightMode == 1) {
            if (!hasWater) return false;
            water.HeightAt(p);
        } else {
            p.z = 0.0f;
        }
        const float t = Draw(x, y, salt, 684745773u, drawMode);
        p.z += (offsetMin.z + t * (offsetMax.z - offsetMin.z)) * (offsetScaled ? scale.z : 1.0f);
        object.origin = p;
    }
    if (scaleMode >= 5 && scaleMode <= 7) {
        if (!hasWater) return false;
        Vec3 g = object.origin, w = object.origin;
        ground.HeightAt(g);
        water.HeightAt(w);
        const float depth = w.z - g.z;
        if (!(depth > kTolerance)) return false;
        // A stored reference of 0 would stretch the object without bound.
        if (std::fabs(stretchReferenceHeight) <= kTolerance) return false;
        // Makes the object span the water depth: with ground at 4, water at 10 and a reference
        // height of 3, the scale is 6 / 3 = 2. It replaces the earlier scale rather than
        // multiplying it.
        const float s = depth / stretchReferenceHeight;
        if (scaleMode == 7)
            outScale = Vec3(s, s, s);
        else
            outScale.z = s;
    }
    if (scaleMode == 8 || scaleMode == 9) {
        const float a = std::fabs(ground.normal.x), b = std::fabs(ground.normal.y);
        // Keeps the roots below away from zero on almost vertical ground. A normal of (0.6, 0,
        // 0.8) gives x = 1 / 0.8 = 1.25 and y = 1, and in mode 9 z = 1.125.
        if (a >= 0.9998f || b >= 0.9998f) return false;
        outScale.x = 1.0f / std::sqrt(1.0f - a * a);
        outScale.y = 1.0f / std::sqrt(1.0f - b * b);
        if (scaleMode == 9) outScale.z = (outScale.x + outScale.y) / 2.0f;
    }
    return CheckFit(object, ground, hasWater, water);
}

// Over water the depth and the distance to the surface are tested; over dry ground only the
// distance to the ground. With ground at 10, water at 12 and the object at 11, waterDepth gets 2
// and belowWater gets 1. Water at or under the ground counts as dry.
bool ScenePlacementDesc::CheckFit(const Frame& object, const Plane& ground, bool hasWater, const Plane& water) const
{
    if (skipFit) return true;
    const float z = object.origin.z;
    if (z < heightMin || z > heightMax) return false;
    Vec3 g = object.origin;
    ground.HeightAt(g);
    float d = 0.0f, w = 0.0f;
    if (hasWater) {
        Vec3 wp = object.origin;
        water.HeightAt(wp);
        w = wp.z;
        d = w - g.z;
    }
    if (d > kTolerance) {
        if (!waterDepth.Accepts(d)) return false;
        // Within the tolerance below a surface the object still counts as above it, so rounding
        // does not send a resting object to the below limit.
        const float r = z - w;
        return r >= -kTolerance ? aboveWater.Accepts(r) : belowWater.Accepts(-r);
    }
    const float r = z - g.z;
    return r >= -kTolerance ? aboveGround.Accepts(r) : belowGround.Accepts(-r);
}

// Every vertex must pass on its own and then each pair together; an empty list passes.
bool ScenePlacementDesc::CheckVertexNormals(const std::vector<PlacementVertex>& vertices,
                                            float referenceHeading) const
{
    for (const PlacementVertex& v : vertices) {
        const Vec3& n = v.normal;
        if (n.z > vertexNormalZMax || n.z < vertexNormalZMin) return false;
        // A limit of 180 or more turns the direction test off, and level vertices have no
        // direction to test.
        if (aspectAngleMax < 180.0f && (std::fabs(n.x) > kTolerance || std::fabs(n.y) > kTolerance)) {
            // Turns the angle counted from the x axis into a heading counted clockwise from the y
            // axis: 450 degrees minus the angle, so a normal leaning toward +x gives 450, the same
            // as 90.
            const float downhill =
                static_cast<float>(5.0 * mathconst::kPi / 2.0 - std::atan2(n.y, n.x)) * mathconst::kDegreesPerRadian;
            float diff = std::fmod(downhill - referenceHeading, 360.0f);
            // Brings the difference into -180 to 180, so headings on both sides of north compare
            // correctly: 350 against 10 gives 340, then -20.
            if (diff > 180.0f) diff -= 360.0f;
            if (diff < -180.0f) diff += 360.0f;
            if (!(std::fabs(diff) < aspectAngleMax)) return false;
        }
    }
    // A minimum near -1 would accept any pair of unit normals, so the quadratic loop is skipped. A
    // minimum of 0.5 allows up to 60 degrees between two normals.
    if (normalPairCosMin > -0.9998f) {
        for (std::size_t i = 0; i < vertices.size(); ++i)
            for (std::size_t j = i + 1; j < vertices.size(); ++j)
                if (vertices[i].normal.Dot(vertices[j].normal) < normalPairCosMin) return false;
    }
    return true;
}
