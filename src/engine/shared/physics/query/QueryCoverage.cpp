/*
 * Works out which landblocks a box, a ray, a ring or a square of blocks touches, and converts
 * offsets between the coordinates of different blocks. The cover functions append to the caller's
 * list without clearing it, and indoors CoverBox, CoverRay and CoverSquare give just the
 * position's own location. Outdoors, CoverBox and CoverRay first normalise their end points to
 * learn the blocks these fall in. The remaining functions test whether positions fit the world
 * extent or lie near each other; those that need a normalised position work on a copy.
 */
#include "engine/shared/physics/query/QueryCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace querycoverage_detail {

bool IsCoverLocation(const CellLocation& location)
{
    return location.region != 0 && location.blockX != kNoBlock && location.blockY != kNoBlock &&
           location.cell != CellInvalid;
}

// Takes signed numbers so that a step off the low edge is seen as -1. The check has to come before
// OutsideBlock, whose narrowing to a byte would turn -1 into 255.
bool IsBlockInRegion(std::int32_t x, std::int32_t y)
{
    return x >= 0 && y >= 0 && x < kRegionBlocks && y < kRegionBlocks;
}

// Instances 2048..4095 are single-landblock spaces: nothing beyond their own block is near.
bool IsIsolatedInstance(std::uint16_t instance)
{
    return instance >= 2048 && instance <= 4095;
}

// The offset is what to add to a point in the position's block to get its coordinates in block (x,
// y). From block 10 to block 12 that is minus two block sizes.
BlockOrigin OutsideBlock(const Position& position, std::int32_t x, std::int32_t y)
{
    BlockOrigin entry;
    entry.location.region = position.region;
    entry.location.blockX = static_cast<std::uint8_t>(x);
    entry.location.blockY = static_cast<std::uint8_t>(y);
    entry.location.instance = position.instance;
    entry.location.cell = CellOutside;
    entry.offset = Vec3(static_cast<float>(position.blockX - x) * kBlockSize,
                        static_cast<float>(position.blockY - y) * kBlockSize, 0.0f);
    return entry;
}

// A point of the position's block as a normalised position; false when even the forcing
// normalisation failed the first time round.
bool NormalizedCorner(const Position& position, const Vec3& point, Position& out)
{
    out = position;
    out.frame.origin = point;
    if (out.Normalize(false)) return true;
    // Starts again from the input, so nothing the failed attempt changed is carried into the
    // forced one.
    out = position;
    out.frame.origin = point;
    out.Normalize(true);
    return false;
}

BlockOrigin OwnLocation(const Position& position)
{
    BlockOrigin entry;
    entry.location.CopyLocation(position);
    return entry;
}

} // namespace querycoverage_detail

using namespace querycoverage_detail;

// The bounds are exclusive, and a NaN component fails because its comparison is false.
bool IsWithinWorldExtent(const Vec3& v)
{
    return std::fabs(v.x) < kWorldExtent && std::fabs(v.y) < kWorldExtent && std::fabs(v.z) < kWorldExtent;
}

bool IsPositionWithinWorldExtent(const Position& position)
{
    return IsWithinWorldExtent(position.frame.origin);
}

void ClampToWorldExtent(Position& position)
{
    Vec3 v = position.frame.origin;
    v.x = std::clamp(v.x, -kWorldExtentClamp, kWorldExtentClamp);
    v.y = std::clamp(v.y, -kWorldExtentClamp, kWorldExtentClamp);
    v.z = std::clamp(v.z, -kWorldExtentClamp, kWorldExtentClamp);
    position.SetOffset(v);
}

// Gives other's origin in the block coordinates of reference, so that points from different blocks
// can be compared or subtracted.
Vec3 OffsetIn(const Position& reference, const Position& other)
{
    return other.frame.origin + reference.BlockDisplacement(other);
}

// Takes a point from reference's local frame to an offset from self's origin. The result keeps the
// block's axes; it is not turned into self's rotation.
Vec3 PointIn(const Position& self, const Position& reference, const Vec3& local)
{
    return reference.frame.LocalToGlobalVector(local) + reference.frame.origin + self.BlockDisplacement(reference) -
           self.frame.origin;
}

bool FitsWorldExtent(const Position& position)
{
    if (!IsPositionWithinWorldExtent(position)) return false;
    // Indoors, or without a real location, the extent is the only limit. Outdoors the origin must
    // also pass the block margin test.
    if (!IsCoverLocation(position) || position.IsInside()) return true;
    return position.IsWithinBlockMargin(0.0f);
}

bool FitsWorldExtent(const Position& position, float radius)
{
    const Vec3 r(radius, radius, radius);
    // Both opposite corners of the cube around the origin are tested, since one can be within the
    // extent while the other is past it.
    if (!IsWithinWorldExtent(position.frame.origin - r) || !IsWithinWorldExtent(position.frame.origin + r)) return false;
    if (!IsCoverLocation(position) || position.IsInside()) return true;
    return position.IsWithinBlockMargin(radius);
}

bool FitsWorldExtentOf(const Position& position, const Position& reference, float radius)
{
    const auto inReferenceBlock = [&reference](const Position& p) {
        return p.region == reference.region && p.blockX == reference.blockX && p.blockY == reference.blockY &&
               p.instance == reference.instance;
    };
    // An indoor position is compared by the block it names. Any other is normalised first, so an
    // offset past the block's edge counts for the block it really falls in.
    if (IsCoverLocation(position) && position.IsInside())
        return inReferenceBlock(position) && FitsWorldExtent(position, radius);
    Position copy = position;
    if (!copy.Normalize(false) || !inReferenceBlock(copy)) return false;
    return FitsWorldExtent(copy, radius);
}

// Outdoors the answer is true when unforced normalisation fails; elsewhere, when the offset is
// past the world extent.
bool NeedsNormalizing(const Position& position)
{
    if (IsCoverLocation(position) && position.IsOutside()) {
        Position copy = position;
        return !copy.Normalize(false);
    }
    return !IsPositionWithinWorldExtent(position);
}

bool WithinBlocks(const Position& position, const Position& reference, std::int32_t n)
{
    if (!IsCoverLocation(position) || !IsCoverLocation(reference) || position.region != reference.region ||
        position.instance != reference.instance)
        return false;
    // Distance is counted per axis, so n = 1 accepts the 3 by 3 blocks around the reference. For
    // an indoor reference or an isolated instance n is ignored and the block must be the same.
    if (reference.IsOutside() && !IsIsolatedInstance(reference.instance))
        return std::abs(position.blockX - reference.blockX) <= n && std::abs(position.blockY - reference.blockY) <= n;
    return position.blockX == reference.blockX && position.blockY == reference.blockY;
}

// Exact counterpart of ToLocal apart from rounding; the fourth component is left alone by both.
void Rebase::ToWorld(float v[4]) const noexcept
{
    v[0] += base.x;
    v[1] += base.y;
    v[2] += base.z;
}

void Rebase::ToLocal(float v[4]) const noexcept
{
    v[0] -= base.x;
    v[1] -= base.y;
    v[2] -= base.z;
}

bool LocationDisplacement(const CellLocation& from, const CellLocation& to, Vec3& out)
{
    // Set first, so a false answer leaves a zero vector. Identical locations succeed with it even
    // when they name no real block.
    out = Vec3();
    if (from.SameFields(to)) return true;
    if (!IsCoverLocation(from) || !IsCoverLocation(to) || from.region != to.region || from.instance != to.instance)
        return false;
    // A point of from's block is that much farther from to's block origin.
    out = Vec3(static_cast<float>(from.blockX - to.blockX) * kBlockSize,
               static_cast<float>(from.blockY - to.blockY) * kBlockSize, 0.0f);
    return true;
}

bool MoveRayBetween(Ray& out, const CellLocation& from, const Ray& ray, const CellLocation& to)
{
    Vec3 d;
    // On failure out is left untouched, which lets the caller keep its original ray.
    if (!LocationDisplacement(from, to, d)) return false;
    SetRayFromPoints(out, ray.origin + d, ray.End() + d);
    return true;
}

bool CoverBox(const Position& position, const AxisBox& box, std::vector<BlockOrigin>& out)
{
    if (position.region == 0 || position.blockX == kNoBlock || position.blockY == kNoBlock) return false;
    if (position.IsInside()) {
        out.push_back(OwnLocation(position));
        return true;
    }
    Position lo;
    Position hi;
    // One corner that needed forcing is tolerated, for example where a box hangs over the edge of
    // the region; only when both did is the box given up.
    const bool loOk = NormalizedCorner(position, box.minimum, lo);
    const bool hiOk = NormalizedCorner(position, box.maximum, hi);
    if (!loOk && !hiOk) return false;
    // Heights play no part. Corners in blocks (3, 4) and (4, 5) give four blocks, less those
    // outside the region.
    for (std::int32_t x = lo.blockX; x <= hi.blockX; ++x)
        for (std::int32_t y = lo.blockY; y <= hi.blockY; ++y)
            if (IsBlockInRegion(x, y)) out.push_back(OutsideBlock(position, x, y));
    return true;
}

bool CoverRay(const Position& position, const Ray& ray, std::vector<BlockOrigin>& out)
{
    // Answers true with nothing appended, so callers that need a block must look at the list as
    // well.
    if (!IsCoverLocation(position)) return true;
    if (position.IsInside()) {
        out.push_back(OwnLocation(position));
        return true;
    }
    Position from;
    Position to;
    const bool fromOk = NormalizedCorner(position, ray.origin, from);
    const bool toOk = NormalizedCorner(position, ray.End(), to);
    if (!fromOk && !toOk) return false;
    std::int32_t bx = from.blockX;
    std::int32_t by = from.blockY;
    // From here x and y are the walk's place within the current block, and clamping keeps the
    // distances to the edges from going negative.
    float x = std::clamp(from.frame.origin.x, 0.0f, kBlockSize);
    float y = std::clamp(from.frame.origin.y, 0.0f, kBlockSize);
    const float dx = ray.direction.x;
    const float dy = ray.direction.y;
    float travelled = 0.0f;
    // At most every block of the region once: a bound on the walk whatever the floats do.
    for (int guard = 0; travelled < ray.length && IsBlockInRegion(bx, by) && guard < 2 * kRegionBlocks; ++guard) {
        out.push_back(OutsideBlock(position, bx, by));
        // Distance along the ray to the next block edge on each axis. The largest float stands for
        // an axis the ray does not move on. With a block taken as 100 wide, a start at (90, 50)
        // and direction (0.6, 0.8), toX is 16.7 and toY 62.5, so the walk enters the next block in
        // x at y = 63.3.
        const float toX = dx > 0.0f ? (kBlockSize - x) / dx : dx < 0.0f ? x / -dx : 3.4028235e38f;
        const float toY = dy > 0.0f ? (kBlockSize - y) / dy : dy < 0.0f ? y / -dy : 3.4028235e38f;
        const float step = std::min(toX, toY);
        // Both axes are still, as for a vertical ray: the one block just added is all it touches.
        if (step >= 3.4028235e38f) break;
        if (toX <= toY) {
            bx += dx > 0.0f ? 1 : -1;
            x = dx > 0.0f ? 0.0f : kBlockSize;
        } else {
            x = std::clamp(x + dx * step, 0.0f, kBlockSize);
        }
        // Not an else: when both edges are reached together, both branches step and the walk goes
        // diagonally, without adding the two blocks beside the corner.
        if (toY <= toX) {
            by += dy > 0.0f ? 1 : -1;
            y = dy > 0.0f ? 0.0f : kBlockSize;
        } else {
            y = std::clamp(y + dy * step, 0.0f, kBlockSize);
        }
        travelled += step;
    }
    return true;
}

bool CoverRing(const Position& position, std::int32_t n, std::vector<BlockOrigin>& out)
{
    if (!IsCoverLocation(position)) return true;
    const std::size_t before = out.size();
    for (std::int32_t i = -n; i <= n; ++i)
        for (std::int32_t j = -n; j <= n; ++j) {
            // Keeps only the rim: n = 1 leaves 8 of 9 blocks, and n = 0 leaves the position's own.
            if (std::max(std::abs(i), std::abs(j)) != n) continue;
            const std::int32_t x = position.blockX + i;
            const std::int32_t y = position.blockY + j;
            if (!IsBlockInRegion(x, y)) continue;
            BlockOrigin entry = OutsideBlock(position, x, y);
            // Replaces the offset from OutsideBlock with one of opposite sign: here it is the
            // neighbour's origin as seen from the position's block.
            entry.offset = Vec3(static_cast<float>(i) * kBlockSize, static_cast<float>(j) * kBlockSize, 0.0f);
            out.push_back(entry);
        }
    return out.size() > before;
}

bool CoverSquare(const Position& position, std::int32_t n, std::vector<CellLocation>& out)
{
    if (!IsCoverLocation(position)) return true;
    const std::size_t before = out.size();
    // Such a position has no neighbours to add, so its own location is the whole answer, with its
    // cell kept.
    if (position.cell != CellOutside || IsIsolatedInstance(position.instance)) {
        CellLocation own;
        own.CopyLocation(position);
        out.push_back(own);
        return true;
    }
    for (std::int32_t i = -n; i <= n; ++i)
        for (std::int32_t j = -n; j <= n; ++j) {
            const std::int32_t x = position.blockX + i;
            const std::int32_t y = position.blockY + j;
            if (IsBlockInRegion(x, y)) out.push_back(OutsideBlock(position, x, y).location);
        }
    // Compares with the size on entry because the list may already hold entries from the caller;
    // false means that no block of the square lies in the region.
    return out.size() > before;
}
