// Geometry between positions: block displacements, vectors, normalisation into blocks,
// landcells, interpolation, frame transfer, cylinders and the blocks along a segment.
#include <cmath>
#include <limits>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Ray.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/position/PositionServices.h"

namespace positiongeometry_detail {

// Works with points held as block numbers plus an offset inside a 160-unit block.
// BlockDisplacement is the base: VectorTo adds the two offsets to it, and the distance,
// interpolation, frame and segment code build on one of the two. Normalize goes the other way and
// carries an offset that has left its block over into the block numbers, or asks the registered
// cell locator for an unresolved interior cell. Two valid locations in different regions or
// instances share no space; this marker then stands for their displacement.
const Vec3 kNoDisplacement(-2000.0f, -2000.0f, -2000.0f);
constexpr int kMaxSegmentDepth = 32;

// floor(o / 160) as a block step, when it is one: false for a quotient that is not finite
// or does not fit 32 bits.
bool BlockStep(float offset, std::int32_t& step)
{
    // Floor, not truncation, so negative offsets step back: -5 gives -1 and 330 gives 2. The range
    // test must come before the cast, which is undefined for a value that does not fit.
    const double q = std::floor(static_cast<double>(offset) / 160.0);
    if (!std::isfinite(q) || q < -2147483648.0 || q > 2147483647.0) return false;
    step = static_cast<std::int32_t>(q);
    return true;
}

bool NeedsMove(float offset)
{
    // NaN fails both comparisons and would look like an offset outside the block, so it is
    // excluded by name and stays where it is.
    return !(offset >= 0.0f && offset < kBlockSize) && !std::isnan(offset);
}

// One axis of Normalize; false when the block would leave the region without clamp.
bool NormalizeAxis(float& offset, std::uint8_t& block, bool clamp)
{
    if (!NeedsMove(offset)) return true;
    std::int32_t n = 0;
    BlockStep(offset, n); // checked by the caller
    // 64 bits, because block plus a step near the 32-bit limit would overflow. Example: block 10
    // with offset -5 has n = -1, so b = 9 and the remainder is 155.
    const std::int64_t b = std::int64_t{block} + n;
    if (b < 0 || b > 254) {
        if (!clamp) return false;
        if (b < 0) {
            offset = 0.0f;
            block = 0;
        } else {
            offset = 159.9998f;
            block = 254;
        }
        return true;
    }
    const float r = static_cast<float>(static_cast<double>(offset) - static_cast<double>(n) * 160.0);
    // A tiny negative offset such as -0.000001 in block 10 gives b = 9 and a remainder that rounds
    // to 160 as a float. That is outside the half-open range, so it becomes offset 0 of block 10.
    if (r == kBlockSize) {
        offset = 0.0f;
        block = static_cast<std::uint8_t>(b + 1);
    } else {
        offset = r;
        block = static_cast<std::uint8_t>(b);
    }
    return true;
}

bool CollectBlocks(const Position& a, const Position& b, CellLocationList& list, int depth)
{
    // The depth limit ends the recursion when the midpoint does not move on, as with a NaN offset
    // or an interior cell, where Normalize leaves the block alone.
    if (!a.Equals(b) || depth > kMaxSegmentDepth) return false;
    const int dx = std::abs(int{b.blockX} - int{a.blockX});
    const int dy = std::abs(int{b.blockY} - int{a.blockY});
    if (dx < 2 && dy < 2) {
        if (list.Find(a) < 0 && !list.Add(a)) return false;
        if (list.Find(b) < 0 && !list.Add(b)) return false;
        // A diagonal step passes a third block. From (10,10) to (11,11) it is (10,11) if the
        // segment crosses that one, otherwise (11,10).
        if (dx == 1 && dy == 1) {
            CellLocation corner;
            corner.CopyLocation(a);
            corner.blockY = b.blockY;
            if (!SegmentCrossesBlock(a, b, corner)) {
                corner.blockY = a.blockY;
                corner.blockX = b.blockX;
            }
            if (list.Find(corner) < 0 && !list.Add(corner)) return false;
        }
        return true;
    }
    Position middle(a);
    // The midpoint is first written relative to a's block and then normalised. From block 10 to
    // block 14, both at offset 80, it is 80 + 320 = 400, which becomes block 12, offset 80.
    middle.frame.origin = a.frame.origin + a.VectorTo(b) * 0.5f;
    middle.Normalize(false);
    return CollectBlocks(a, middle, list, depth + 1) && CollectBlocks(middle, b, list, depth + 1);
}

} // namespace positiongeometry_detail

using namespace positiongeometry_detail;

bool CellLocation::BlockDisplacement(const CellLocation& other, Vec3& out) const
{
    // The region rule (same region unless one is valid and the regions differ) and the
    // validity test share their two checks; this runs for every vector between positions.
    const bool valid = IsLocationValid();
    const bool otherValid = other.IsLocationValid();
    if (blockX == other.blockX && blockY == other.blockY && instance == other.instance &&
        (region == other.region || !(valid || otherValid))) {
        out = Vec3();
        return true;
    }
    // With an invalid end the displacement is zero and the call succeeds, so VectorTo gives the
    // plain difference of the offsets.
    if (!valid || !otherValid) {
        out = Vec3();
        return true;
    }
    if (instance != other.instance || region != other.region) {
        out = kNoDisplacement;
        return false;
    }
    out = Vec3(static_cast<float>((int{other.blockX} - int{blockX}) * 160),
               static_cast<float>((int{other.blockY} - int{blockY}) * 160), 0.0f);
    return true;
}

// From offset 150 in block 10 to offset 10 in block 11 this gives 160 + 10 - 150 = 10 + 10 = 20.
// The result of BlockDisplacement is dropped, so callers must compare the locations themselves to
// notice the marker.
Vec3 CellLocation::VectorTo(const CellLocation& other) const
{
    Vec3 d;
    BlockDisplacement(other, d);
    return d + other.GetOffset() - GetOffset();
}

float CellLocation::HorizontalDistanceTo(const CellLocation& other) const
{
    const Vec3 v = VectorTo(other);
    return FloatSqrt(v.x * v.x + v.y * v.y);
}

bool Position::Normalize(bool clamp)
{
    if (region == 0 || blockX == kNoBlock || blockY == kNoBlock || cell == CellInvalid) return true;
    if (cell == CellOutside) {
        if (!IsUsableRegion(region)) return true;
        // A quotient that is not a block step (an infinite or enormous offset) leaves the
        // position as it is.
        std::int32_t step;
        // Both axes are tested before either is changed, so this failure cannot leave x moved and
        // y not.
        if ((NeedsMove(frame.origin.x) && !BlockStep(frame.origin.x, step)) ||
            (NeedsMove(frame.origin.y) && !BlockStep(frame.origin.y, step)))
            return false;
        if (!NormalizeAxis(frame.origin.x, blockX, clamp)) return false;
        return NormalizeAxis(frame.origin.y, blockY, clamp);
    }
    if (cell != CellUnresolved) return true;

    IUnknown* service = GetRegisteredService(CLSID_CellLocator);
    if (service == nullptr) return false;
    void* raw = nullptr;
    const HRESULT hr = service->QueryInterface(IID_CellLocator, &raw);
    service->Release();
    if (FAILED(hr) || raw == nullptr) return false;
    CellLocator* locator = static_cast<CellLocator*>(raw);
    // The locator writes to a local, so a failed search leaves the cell unresolved and a later
    // Normalize can try again.
    std::uint16_t found = CellInvalid;
    const bool ok = locator->FindCell(*this, found);
    locator->Release();
    if (!ok) return false;
    cell = found;
    return true;
}

bool Position::ResolveCell()
{
    // Forgetting the known interior cell is what makes Normalize ask the locator; it skips cells
    // that are already resolved.
    if (IsLocationValid() && IsInside()) cell = CellUnresolved;
    return Normalize(false);
}

bool Position::GetLandcellXY(std::int32_t& x, std::int32_t& y) const
{
    if (!IsValid()) {
        x = y = 0;
        return true;
    }
    float size = 0.0f;
    if (!GetRegionService().GetLandcellSize(region, size)) return false;
    const std::int32_t perBlock = 8;
    if (IsInside()) {
        x = blockX * perBlock;
        y = blockY * perBlock;
        return true;
    }
    // With landcells of 20 units, block 10 and offset 50 give 80 + 2 = 82. Interior positions
    // report the first landcell of their block instead.
    x = blockX * perBlock + static_cast<std::int32_t>(std::trunc(frame.origin.x / size));
    y = blockY * perBlock + static_cast<std::int32_t>(std::trunc(frame.origin.y / size));
    return true;
}

bool Position::SetFromLandcell(std::int32_t newRegion, std::uint32_t x, std::uint32_t y)
{
    float size = 0.0f;
    if (!GetRegionService().GetLandcellSize(newRegion, size)) return false;
    if (x / 8 > 0x7FFFFFFFu || y / 8 > 0x7FFFFFFFu) return false;
    if (!SetOutside(newRegion, static_cast<std::int32_t>(x / 8), static_cast<std::int32_t>(y / 8), 0)) return false;
    // The point is the low corner of the landcell: 83 is block 10, landcell 3, so offset 60 for a
    // size of 20.
    SetOffset(Vec3(static_cast<float>(x % 8) * size, static_cast<float>(y % 8) * size, 0.0f));
    return true;
}

bool Position::GetRegionCoordinates(Vec3& out) const
{
    if (!IsValid()) return false;
    out = Vec3(static_cast<float>(blockX) * kBlockSize + frame.origin.x,
               static_cast<float>(blockY) * kBlockSize + frame.origin.y, frame.origin.z);
    return true;
}

bool Position::IsWithinBlockMargin(float m) const
{
    if (!IsValid()) return false;
    if (IsInside()) return true;
    const Vec3& o = frame.origin;
    return m <= o.x && m <= o.y && o.x < kBlockSize - m && o.y < kBlockSize - m;
}

void Position::Interpolate(const CellLocation& a, const CellLocation& b, float t)
{
    const Vec3 from = a.GetOffset();
    Vec3 target = b.GetOffset();
    // The target is expressed in a's block, and the result stays there without being normalised:
    // halfway from 150 in block 10 to 10 in block 11 is offset 160 in block 10.
    if (!(SameRegion(a, b) && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance))
        target = a.BlockDisplacement(b) + b.GetOffset();
    CopyLocation(a);
    GetOffset() = from + (target - from) * t;
}

Vec3 Position::TransformPointFrom(const CellLocation& b, const Vec3& point) const
{
    const Frame other(b.GetOffset(), b.GetRotation());
    // The own origin is subtracted before the last step because GlobalToLocalVector only rotates.
    const Vec3 global = other.LocalToGlobalVector(point) + b.GetOffset() + BlockDisplacement(b) - frame.origin;
    return frame.GlobalToLocalVector(global);
}

Frame Position::RelativeFrame(const CellLocation& b) const
{
    Frame f;
    f.origin = TransformPointFrom(b, Vec3());
    f.rotation = frame.rotation.Conjugate() * b.GetRotation();
    return f;
}

bool CylinderDistance(const CellLocation& a, float radiusA, float heightA, const CellLocation& b, float radiusB,
                      float heightB, float& distance)
{
    if (!a.Equals(b)) {
        distance = 0.0f;
        return false;
    }
    const Vec3 v = a.VectorTo(b);
    const float horizontal = FloatSqrt(v.x * v.x + v.y * v.y) - (radiusA + radiusB);
    const float g = horizontal > 0.0f ? horizontal : 0.0f;
    const float za = a.GetOffset().z;
    const float zb = b.GetOffset().z;
    // The offset's z is the bottom of a cylinder. With a at 0 and 2 high and b at 5, u is 3;
    // centres 6 apart with radii 1 and 1 leave g = 4, so the distance is 5.
    float u = zb < za ? za - (zb + heightB) : zb - (za + heightA);
    if (!(u > 0.0f)) u = 0.0f;
    distance = FloatSqrt(g * g + u * u);
    return true;
}

bool CylinderDistanceWithOffsets(const CellLocation& a, const Vec3& offsetA, float radiusA, float heightA,
                                 const CellLocation& b, const Vec3& offsetB, float radiusB, float heightB,
                                 float& distance)
{
    CellPoint pa(a);
    CellPoint pb(b);
    pa.offset += offsetA;
    pb.offset += offsetB;
    return CylinderDistance(pa, radiusA, heightA, pb, radiusB, heightB, distance);
}

bool SegmentCrossesBlock(const Position& a, const Position& b, const CellLocation& c)
{
    if (!a.Equals(b) || !a.Equals(c)) return false;
    const float x0 = static_cast<float>(c.blockX) * kBlockSize;
    const float y0 = static_cast<float>(c.blockY) * kBlockSize;
    const BoundingBox box(Vec3(x0, y0, 0.0f), Vec3(x0 + kBlockSize, y0 + kBlockSize, 1.0f));
    Vec3 p, q;
    if (!a.GetRegionCoordinates(p) || !b.GetRegionCoordinates(q)) return false;
    // Both ends get the middle height of the flat box, so the test depends on x and y alone.
    p.z = 0.5f;
    q.z = 0.5f;
    const Ray ray(p, q - p, 1.0f);
    float nearest = 1.0f;
    return box.IntersectRay(ray, nearest, false);
}

// Blocks are added to what the list already holds, without duplicates. On false it may contain
// part of the segment.
bool CollectBlocksAlongSegment(const Position& a, const Position& b, CellLocationList& list)
{
    return CollectBlocks(a, b, list, 0);
}
