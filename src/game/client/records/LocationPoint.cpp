/*
 * Compares points in two ways, converts them to and from a property value, and saves them. Equals
 * looks at the whole point, SamePlace only at region, block and cell. ToProperty and FromProperty
 * meet in the same property ids, so a member changed in one has to change in the other.
 */
#include "game/client/records/LocationPoint.h"

#include <cmath>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

namespace location_point_detail {

constexpr PropertyID kPointProperty = 0x100029B4;
constexpr PropertyID kPositionMember = 0x100029B3;
constexpr PropertyID kValueMember = 0x100029B6;
constexpr PropertyID kFlagMember = 0x100029B5;
constexpr float kTolerance = 0.0002f;
constexpr std::uint8_t kNoBlockCoordinate = 255;

bool IsSet(const Position& p)
{
    return p.region != 0 && p.blockX != kNoBlockCoordinate && p.blockY != kNoBlockCoordinate && p.cell != CellInvalid;
}

// Not the opposite of IsSet: a position with a region, both blocks and CellOutside passes both
// tests.
bool IsOpen(const Position& p)
{
    return p.region == 0 || p.blockX == kNoBlockCoordinate || p.blockY == kNoBlockCoordinate || p.cell == CellInvalid ||
           p.cell == CellOutside;
}

} // namespace location_point_detail

using namespace location_point_detail;

bool LocationPoint::Equals(const LocationPoint& a, const LocationPoint& b)
{
    // The tolerance makes this no strict equivalence: 1.0 matches 1.00015 and that matches 1.0003,
    // yet 1.0 and 1.0003 differ.
    return a.position == b.position && std::fabs(a.value - b.value) <= kTolerance && a.flag == b.flag;
}

bool LocationPoint::SamePlace(const LocationPoint& a, const LocationPoint& b)
{
    const Position& p = a.position;
    const Position& q = b.position;
    // Two unset positions may differ in region: regions 1 and 2 with equal blocks and CellInvalid
    // in both are the same place. Once either is set, the regions must match.
    const bool regionRule = !(IsSet(p) || IsSet(q)) || p.region == q.region;
    if (!regionRule || p.blockX != q.blockX || p.blockY != q.blockY) return false;
    if (IsOpen(p) && IsOpen(q)) return true;
    return p.cell == q.cell;
}

void LocationPoint::ToProperty(PropertyValue& out) const
{
    out.InitForProperty(kPointProperty);
    PropertyPayload* members = out.MakePayloadUnique();
    if (members == nullptr) return;
    // One scratch value serves all three members, so it is initialised for the next property
    // before each setter.
    PropertyValue member(kPositionMember);
    member.SetPosition(position);
    members->SetMember(kPositionMember, member);
    member.InitForProperty(kValueMember);
    member.SetFloat(value);
    members->SetMember(kValueMember, member);
    member.InitForProperty(kFlagMember);
    member.SetBool(flag);
    members->SetMember(kFlagMember, member);
}

void LocationPoint::FromProperty(const PropertyValue& in)
{
    const PropertyPayload* members = in.GetPropertyID() == kPointProperty ? in.GetPayload() : nullptr;
    if (members == nullptr) return;
    PropertyValue member;
    // Each member is read into a local first, and the field changes only when the member is
    // present and has the right type.
    Position where;
    if (members->GetMember(kPositionMember, member) && member.GetPosition(where)) position = where;
    float number = 0.0f;
    if (members->GetMember(kValueMember, member) && member.GetFloat(number)) value = number;
    bool set = false;
    if (members->GetMember(kFlagMember, member) && member.GetBool(set)) flag = set;
}

void LocationPoint::Serialize(Archive& archive)
{
    // The form byte goes ahead of the position because reading needs it to know which form
    // follows; the 0 is replaced by the byte read.
    std::uint8_t form = archive.IsWriting() ? position.GetFlags() : 0;
    if (!SerializeByteField(archive, form)) return;
    position.Serialize(form, archive);
    if (archive.IsInError() || !SerializeFloatField(archive, value)) return;
    archive.SerializeBool(flag);
}
