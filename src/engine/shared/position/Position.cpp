/*
 * Implements the field-level side of world positions: validity, comparison, copying and the
 * flag-driven binary form, plus the replaceable region and place-lookup services. SerializeCompact
 * drives the binary form: it obtains a flag byte from GetFlags or the archive, then passes it to
 * the virtual Serialize, where derived types append their offset and orientation after the base
 * fields. The services and the region mask are plain globals shared by all callers.
 */
#include "engine/shared/position/Position.h"

#include <cmath>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "engine/shared/position/PositionServices.h"

std::uint32_t ValidRegionMask = 1;

// Default members make these invalid: region 0, blocks 255 and cell 0xFFFF.
const Position InvalidPosition;
const CellLocation InvalidCellLocation;
const CellPoint InvalidCellPoint;

namespace position_detail {

// GetOffset and GetRotation return references, so types without those fields need objects that
// outlive the call.
const Vec3 kZeroVector;
const Quaternion kIdentity = Quaternion::Identity();

// Stands in until a service is installed: 20-unit landcells for any region number, and no map
// projection.
class DefaultRegionService final : public RegionService {
public:
    bool GetLandcellSize(std::int32_t, float& size) override
    {
        size = 20.0f;
        return true;
    }
    bool GetMapProjection(std::int32_t, std::uint32_t&, std::uint32_t&, float&, float&, float&) override
    {
        return false;
    }
};

DefaultRegionService g_defaultRegionService;
RegionService* g_regionService = &g_defaultRegionService;
PlaceLookupFunction g_placeLookup = nullptr;

} // namespace position_detail

using namespace position_detail;

RegionService& GetRegionService()
{
    return *g_regionService;
}

void SetRegionService(RegionService* service)
{
    // Null restores the built-in service, so the pointer is never null and GetRegionService can
    // dereference it unchecked.
    g_regionService = service != nullptr ? service : &g_defaultRegionService;
}

RegionService& GetBuiltInRegionService()
{
    return g_defaultRegionService;
}

void SetPlaceLookup(PlaceLookupFunction lookup)
{
    g_placeLookup = lookup;
}

bool HasPlaceLookup()
{
    return g_placeLookup != nullptr;
}

bool LookupPlace(const RefWString& name, Position& out)
{
    return g_placeLookup != nullptr && g_placeLookup(name, out);
}

bool IsUsableRegion(std::int32_t region)
{
    // The range test must come first: it keeps the shift count between 0 and 14, where region 0
    // would shift by -1. Region 3, for example, tests bit 2, mask value 4.
    return region >= 1 && region <= 15 && (ValidRegionMask & (1u << (region - 1))) != 0;
}

bool RegionSize(std::int32_t region, std::int32_t& width, std::int32_t& height)
{
    if (!IsUsableRegion(region)) {
        width = height = 0;
        return false;
    }
    width = height = kRegionBlocks;
    return true;
}

// ---- CellLocation ---------------------------------------------------------------------------

void CellLocation::Serialize(std::uint8_t flags, Archive& archive)
{
    // The flags must be those the data was written with, as nothing else marks which fields are
    // present. Region 1, block (10, 20), outside, instance 0 gives 0xCB: five bytes of fields
    // normally (1 + 2 + 2), but two in a compact archive, where the region and cell are implied by
    // their flags. When reading, a field whose flag is clear keeps its previous value.
    const bool compact = (archive.GetFlags() & Archive::kFlagCompact) != 0;
    if ((flags & kHasRegion) != 0) {
        if (compact && (flags & kRegionIsOne) != 0) {
            // No byte is stored for this case, so the reader must set the value itself.
            if (archive.IsReading()) region = 1;
        } else if (std::uint8_t* p = archive.GetBytes(1)) {
            if (archive.IsWriting())
                *p = static_cast<std::uint8_t>(region);
            else
                region = *p;
        }
    }
    if ((flags & kHasBlock) != 0) {
        if (std::uint8_t* p = archive.GetBytes(2)) {
            if (archive.IsWriting()) {
                p[0] = blockX;
                p[1] = blockY;
            } else {
                blockX = p[0];
                blockY = p[1];
            }
        }
    }
    if ((flags & kHasInstance) != 0) {
        if (std::uint8_t* p = archive.GetBytes(2)) {
            if (archive.IsWriting())
                serialize_detail::StoreLE16(p, instance);
            else
                instance = serialize_detail::LoadLE16(p);
        }
    }
    if ((flags & kHasCell) != 0) {
        if (compact && (flags & kCellIsOutside) != 0) {
            if (archive.IsReading()) cell = CellOutside;
        } else if (std::uint8_t* p = archive.GetBytes(2)) {
            if (archive.IsWriting())
                serialize_detail::StoreLE16(p, cell);
            else
                cell = serialize_detail::LoadLE16(p);
        }
    }
}

std::uint8_t CellLocation::GetFlags() const
{
    std::uint8_t flags = 0;
    if (region != 0) flags |= kHasRegion;
    // Either coordinate at 255 means no block at all, so a half-set pair is not stored.
    if (blockX != kNoBlock && blockY != kNoBlock) flags |= kHasBlock;
    if (instance != 0) flags |= kHasInstance;
    if (cell != CellInvalid) flags |= kHasCell;
    // These two bits are set for every archive, but only a compact one acts on them.
    if (region == 1) flags |= kRegionIsOne;
    if (cell == CellOutside) flags |= kCellIsOutside;
    return flags;
}

const Vec3& CellLocation::GetOffset() const
{
    return kZeroVector;
}

const Quaternion& CellLocation::GetRotation() const
{
    return kIdentity;
}

bool CellLocation::IsValid() const
{
    return IsLocationValid();
}

void CellLocation::ToWString(RefWString& out) const
{
    RefString narrow;
    // The virtual ToString runs here, so a derived type gets its own text.
    ToString(narrow);
    out = RefWString::FromNarrow(narrow, 0);
}

void CellLocation::SerializeCompact(Archive& archive)
{
    // When reading, this value is replaced by the stored byte. Both GetFlags and Serialize are
    // virtual, so a Position also carries its offset and orientation. Without the flag byte no
    // field is touched.
    std::uint8_t flags = GetFlags();
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    if (archive.IsWriting())
        *p = flags;
    else
        flags = *p;
    Serialize(flags, archive);
}

void CellLocation::CopyLocation(const CellLocation& other)
{
    region = other.region;
    blockX = other.blockX;
    blockY = other.blockY;
    cell = other.cell;
    instance = other.instance;
}

bool CellLocation::Equals(const CellLocation& other) const
{
    // Blocks and cell are deliberately outside this test; SameFields compares those. IsValid is
    // virtual, so a Position with a bad frame equals nothing, not even itself.
    return IsValid() && other.IsValid() && region == other.region && instance == other.instance;
}

bool CellLocation::SameRegion(const CellLocation& a, const CellLocation& b)
{
    // Two invalid locations count as the same region, whereas a valid one in region 1 and an empty
    // one in region 0 do not.
    return !((a.IsLocationValid() || b.IsLocationValid()) && a.region != b.region);
}

bool CellLocation::GetBlockXY(std::int32_t& x, std::int32_t& y) const
{
    if (!IsValid()) return false;
    x = blockX;
    y = blockY;
    return true;
}

// ---- CellPoint --------------------------------------------------------------------------------

CellPoint::CellPoint(const CellLocation& source) : CellLocation()
{
    CopyLocation(source);
    // The virtual call yields the origin of a Position, the offset of a CellPoint, or zero for a
    // bare location.
    offset = source.GetOffset();
}

void CellPoint::Serialize(std::uint8_t flags, Archive& archive)
{
    CellLocation::Serialize(flags, archive);
    if ((flags & kHasOffset) != 0) offset.Serialize(archive);
}

std::uint8_t CellPoint::GetFlags() const
{
    std::uint8_t flags = CellLocation::GetFlags();
    // Written as a negated equality so that a NaN component, which equals nothing, still sets the
    // flag.
    if (!(offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f)) flags |= kHasOffset;
    return flags;
}

const Quaternion& CellPoint::GetRotation() const
{
    return kIdentity;
}

// ---- Position ---------------------------------------------------------------------------------

void Position::Serialize(std::uint8_t flags, Archive& archive)
{
    CellLocation::Serialize(flags, archive);
    // Reading and writing share this order: location, offset, orientation.
    if ((flags & kHasOffset) != 0) frame.origin.Serialize(archive);
    if ((flags & kHasOrientation) != 0) frame.rotation.Serialize(archive);
}

std::uint8_t Position::GetFlags() const
{
    std::uint8_t flags = CellLocation::GetFlags();
    const Vec3& o = frame.origin;
    if (!(o.x == 0.0f && o.y == 0.0f && o.z == 0.0f)) flags |= kHasOffset;
    if (!(frame.rotation == Quaternion::Identity())) flags |= kHasOrientation;
    return flags;
}

bool Position::IsValid() const
{
    return IsLocationValid() && frame.IsValid();
}

void Position::AssignLocation(const CellLocation& source)
{
    // For a self-assignment the location and offset are already in place, so only the orientation
    // is reset.
    if (&source == this) {
        frame.rotation = Quaternion::Identity();
        return;
    }
    CopyLocation(source);
    frame.origin = source.GetOffset();
    frame.rotation = Quaternion::Identity();
}

bool Position::operator==(const Position& other) const
{
    // The block must match exactly, so points on two sides of a block border are unequal however
    // close they lie. Only the frames get a tolerance.
    if (cell != other.cell || blockX != other.blockX || blockY != other.blockY || instance != other.instance ||
        region != other.region)
        return false;
    return frame.origin.ApproxEquals(other.frame.origin) &&
           frame.rotation.ComponentsWithin(other.frame.rotation, mathconst::kTolerance);
}

bool Position::SetOutside(std::int32_t newRegion, std::int32_t x, std::int32_t y, std::int32_t newInstance)
{
    // Everything is checked before the first store, so a refusal changes nothing. The highest
    // block is 254, because 255 is kNoBlock.
    if (!IsUsableRegion(newRegion) || x < 0 || x >= kRegionBlocks || y < 0 || y >= kRegionBlocks) return false;
    region = newRegion;
    blockX = static_cast<std::uint8_t>(x);
    blockY = static_cast<std::uint8_t>(y);
    instance = static_cast<std::uint16_t>(newInstance);
    cell = CellOutside;
    return true;
}

// ---- CellSphere and CellLocationList ----------------------------------------------------------

CellSphere::CellSphere() : centre(InvalidCellPoint), radius(0.0f) {}

void CellSphere::Serialize(Archive& archive)
{
    centre.SerializeCompact(archive);
    SerializeFloat32(archive, radius);
}

bool CellSphere::Overlaps(const CellSphere& other) const
{
    // Touching counts as overlap: radii 3 and 4 with centres 7 apart give true.
    return centre.DistanceTo(other.centre) <= radius + other.radius;
}

std::int32_t CellLocationList::Find(const CellLocation& location) const
{
    // A linear search that returns the first match, so its cost grows with the list.
    for (std::uint32_t i = 0; i < m_items.Count(); ++i) {
        if (m_items[i].SameFields(location)) return static_cast<std::int32_t>(i);
    }
    return -1;
}

bool CellLocationList::Add(const CellLocation& location)
{
    // The source may be a Position or CellPoint; just its location fields are kept. Duplicates are
    // not checked here, so a caller wanting unique entries calls Find first.
    CellLocation copy;
    copy.CopyLocation(location);
    return m_items.Add(copy);
}
