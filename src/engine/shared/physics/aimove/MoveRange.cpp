/*
 * Measures how far a mover is from its target, classifies that distance against a band and
 * shortens steps that would cross the band's edge. Both distance functions build on CentreVector.
 * CheckRange uses the surface distance and ClipStep the centre distance, so the two see the same
 * band differently once radii are not zero. The target tracker keeps its own copies of positions
 * and shares no state with the band.
 */
#include "engine/shared/physics/aimove/MoveRange.h"

#include <algorithm>
#include <cmath>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/region/RegionPropertyTable.h"

namespace {

constexpr float kOtherSpaceDistance = 1.0e9f;

void SerializeMoveVector(Archive& archive, Vec3& v)
{
    SerializeFloatField(archive, v.x);
    SerializeFloatField(archive, v.y);
    SerializeFloatField(archive, v.z);
}

// BlockDisplacement supplies the part between the two blocks; origins and centres add the rest.
// The result is meaningful only when sameSpace comes back true.
Vec3 CentreVector(const TargetDescriptor& from, const TargetDescriptor& to, bool& sameSpace)
{
    Vec3 between;
    sameSpace = from.position.BlockDisplacement(to.position, between);
    return between + (to.position.frame.origin + to.centre) - (from.position.frame.origin + from.centre);
}

const char* TrueFalse(std::uint8_t b)
{
    return b != 0 ? "TRUE" : "FALSE";
}

} // namespace

void TargetDescriptor::Serialize(Archive& archive)
{
    position.SerializeCompact(archive);
    SerializeFloatField(archive, radius);
    SerializeFloatField(archive, height);
    SerializeMoveVector(archive, centre);
    SerializeUInt64Field(archive, id);
}

bool TargetDescriptor::operator==(const TargetDescriptor& o) const
{
    return position == o.position && radius == o.radius && height == o.height && centre == o.centre && id == o.id;
}

// The 1e9 for different spaces stays beyond any ordinary maxRange even after the radii come off,
// so CheckRange answers kTooFar.
float SnapshotCentreDistance(const TargetDescriptor& from, const TargetDescriptor& to)
{
    bool same = false;
    const Vec3 v = CentreVector(from, to, same);
    return same ? v.Length() : kOtherSpaceDistance;
}

float SnapshotSurfaceDistance(const TargetDescriptor& from, const TargetDescriptor& to)
{
    const float d = SnapshotCentreDistance(from, to);
    return std::max(0.0f, d - from.radius - to.radius);
}

// NewDefault is virtual and picks the type of the copy. Only the fields listed here are carried
// over, so a field added to the class must be added here too.
std::unique_ptr<MoveToParams> MoveToParams::Clone() const
{
    std::unique_ptr<MoveToParams> copy = NewDefault();
    copy->position = position;
    copy->minRange = minRange;
    copy->maxRange = maxRange;
    copy->offset = offset;
    copy->isRelativeToTarget = isRelativeToTarget;
    copy->offsetIsLocal = offsetIsLocal;
    copy->isRandom = isRandom;
    return copy;
}

void MoveToParams::Serialize(Archive& archive)
{
    SerializeFloatField(archive, minRange);
    SerializeFloatField(archive, maxRange);
    SerializeMoveVector(archive, offset);
    SerializeByteField(archive, offsetIsLocal);
    SerializeByteField(archive, isRelativeToTarget);
    position.SerializeCompact(archive);
    SerializeByteField(archive, isRandom);
}

void MoveToParams::ApplyOffset(Position& p) const
{
    if (std::fabs(offset.x) <= kRangeSlack && std::fabs(offset.y) <= kRangeSlack && std::fabs(offset.z) <= kRangeSlack)
        return;
    if (offsetIsLocal != 0)
        p.frame.origin += p.frame.rotation.Rotate(offset);
    else
        p.frame.origin += offset;
    p.Normalize(false);
}

// The offset applies only to a centre relative to the target; an absolute position is used as it
// stands.
void MoveToParams::GetCentre(Position& out, const Position& target) const
{
    if (isRelativeToTarget != 0) {
        out = target;
        ApplyOffset(out);
    } else {
        out = position;
    }
}

bool MoveToParams::CheckRange(const TargetDescriptor& mover, const TargetDescriptor& target, std::uint32_t& code) const
{
    TargetDescriptor copy = target;
    ApplyOffset(copy.position);
    // CentreVector subtracts the mover's centre, so adding it here cancels that: the distance runs
    // from the mover's frame origin to the target's centre.
    copy.centre += mover.centre;
    const float d = SnapshotSurfaceDistance(mover, copy);
    // With band [1, 3] and both radii 0.5, a centre distance of 5 gives d = 4 and code 2; 1.5
    // gives 0.5 and code 3.
    if (d < minRange - kRangeSlack) {
        code = kTooNear;
        return false;
    }
    if (d > maxRange + kRangeSlack) {
        code = kTooFar;
        return false;
    }
    code = kInRange;
    return true;
}

// Finds limit, the fraction of the step that may be taken, with -1 for no clipping. With d0 = 10,
// d1 = 4, maxRange 6 and stayInside false it is (10 - 6) / (10 - 4) = 0.67, so a step of length 6
// shrinks to 4. The fraction is exact only for a step straight along the line between the centres.
void MoveToParams::ClipStep(const TargetDescriptor& mover, const TargetDescriptor& target, bool stayInside,
                            Vec3& step) const
{
    const float d0 = SnapshotCentreDistance(mover, target);
    TargetDescriptor moved = mover;
    moved.position.frame.origin += step;
    moved.position.Normalize(false);
    const float d1 = SnapshotCentreDistance(moved, target);
    float limit = -1.0f;
    const bool approaching = d0 > d1;
    // Taking the maximum with 0 cancels the step of a mover already past the edge; the strict
    // comparisons of d0 and d1 keep each divisor above zero.
    if (stayInside) {
        if (approaching && d1 < minRange)
            limit = std::max(d0 - minRange, 0.0f) / (d0 - d1);
        else if (!approaching && d1 > maxRange && d1 > d0)
            limit = std::max(maxRange - d0, 0.0f) / (d1 - d0);
    } else {
        if (approaching && d1 < maxRange)
            limit = std::max(d0 - maxRange, 0.0f) / (d0 - d1);
        else if (!approaching && d1 > minRange && d1 > d0)
            limit = std::max(minRange - d0, 0.0f) / (d1 - d0);
    }
    if (limit < 0.0f) return;
    const float length = step.Length();
    const float allowed = length * limit;
    if (length > allowed && length > 0.0f) step = step * (allowed / length);
}

RefString MoveToParams::ToText() const
{
    RefString positionText;
    position.ToString(positionText);
    RefString offsetText = RefString::FromFormat("%f %f %f", offset.x, offset.y, offset.z);
    return RefString::FromFormat(
        "Position %s, MinRange %f, MaxRange %f, Offset %s, IsRelativeToTarget %s, OffsetIsLocal %s, IsRandom %s",
        positionText.CStr(), minRange, maxRange, offsetText.CStr(), TrueFalse(isRelativeToTarget),
        TrueFalse(offsetIsLocal), TrueFalse(isRandom));
}

const MoveToParams& MoveToParams::Default()
{
    static const MoveToParams instance(0.0f, 0.1f);
    return instance;
}

// A stored target counts as unchanged only when its id matches and both the distance test and
// Equals pass. Once set, m_changed stays set until ClearChanged, even if later calls return false.
bool MoveTargetTracker::UpdateTarget(InstanceID id, const Position& p)
{
    if (m_hasValue != 0 && id == m_target && m_targetPosition.DistanceTo(p) <= kMoveThreshold &&
        m_targetPosition.Equals(p))
        return false;
    m_target = id;
    m_targetPosition = p;
    m_hasValue = 1;
    m_changed = 1;
    return true;
}

bool MoveTargetTracker::UpdateMover(const Position& p)
{
    if (m_hasMover && m_mover.Equals(p) && m_mover.DistanceTo(p) <= kMoveThreshold) return false;
    m_mover = p;
    m_hasMover = true;
    m_changed = 1;
    return true;
}

// A result of 0 covers a missing property, another type and a failed read alike, so it cannot be
// told from a stored 0.
std::uint32_t MoveRegionValueAt(const Position& p)
{
    constexpr std::uint32_t kAreaProperty = 395;
    PropertyValue value;
    if (!GetRegionPropertyAt(kAreaProperty, p, value)) return 0;
    std::uint32_t out = 0;
    const PropertyType type = value.GetType();
    if ((type == PropertyType::Enum || type == PropertyType::PropertyName) && value.GetEnum(out)) return out;
    return 0;
}
