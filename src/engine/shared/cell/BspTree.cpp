/*
 * Reads and writes binary space-partitioning trees and tests points, spheres and segments against
 * their solid space. SerializeChild and the virtual Serialize call each other down the tree: the
 * first handles the tag, the depth limit and ownership, the second the body, where the tag decides
 * which children follow. Queries descend by signed distance to each node's plane until a leaf
 * answers; in the solidity tests a missing child counts as empty space.
 */
#include "engine/shared/cell/BspTree.h"

#include <cmath>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"

namespace bsptree_detail {

// Mostly compared with plain distances, but OverlapsBounds applies it to a difference of squares
// and SegmentHitsSolid also to a fraction, so a change shifts those tests by different amounts.
constexpr float kTolerance = 0.0002f;

bool StoresPositive(std::uint32_t tag)
{
    return tag == kBspTagBoth || tag == kBspTagPositive;
}

bool StoresNegative(std::uint32_t tag)
{
    return tag == kBspTagBoth || tag == kBspTagNegative;
}

bool IsLeafTag(std::uint32_t tag)
{
    return tag == kBspTagLeaf || tag == kBspTagLeafPortal;
}

void SerializePlane(Archive& archive, Plane& plane)
{
    plane.normal.Serialize(archive);
    SerializeFloat32(archive, plane.d);
}

void SerializeBounds(Archive& archive, BoundingSphere& bounds)
{
    bounds.centre.Serialize(archive);
    SerializeFloat32(archive, bounds.radius);
}

void SerializeChild(std::unique_ptr<BspNode>& child, int treeKind, int depth, Archive& archive)
{
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        // The parent's tag has promised this child to the reader, so a null one cannot simply be
        // left out.
        if (child == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        std::uint32_t tag = child->tag;
        archive.SerializeUInt32(tag);
        child->Serialize(archive, treeKind, depth);
        return;
    }
    // The old subtree goes before anything is read, and the new node is handed over only once its
    // whole body has been read. A failure deep down thus discards each enclosing node on the way
    // up.
    child.reset();
    // The root is read at depth 0, so a node at depth 512 is accepted and one at 513 fails.
    if (depth > kMaxBspDepth) {
        archive.SetError(E_FAIL);
        return;
    }
    std::uint32_t tag = 0;
    if (archive.SerializeUInt32(tag) == nullptr) return;
    std::unique_ptr<BspNode> node;
    // In kind 1 a leaf tag gives a plain BspNode: its body is just a plane and no children follow.
    // An unknown tag is not rejected and also gives a childless node.
    if (IsLeafTag(tag) && treeKind != 1)
        node = std::make_unique<BspLeaf>();
    else
        node = std::make_unique<BspNode>();
    node->tag = tag;
    node->Serialize(archive, treeKind, depth);
    if (!archive.IsInError()) child = std::move(node);
}

// 0 in front, 1 behind, 2 on the plane.
int ClassifyPoint(const Plane& plane, const Vec3& p)
{
    const float distance = plane.Distance(p);
    if (distance > kTolerance) return 0;
    if (distance < -kTolerance) return 1;
    return 2;
}

} // namespace bsptree_detail

using namespace bsptree_detail;

BspNode::~BspNode()
{
    // Children go first, deepest first, through their own destructors; the tag is reset so
    // a node reached through a stale pointer shows as never built.
    positive.reset();
    negative.reset();
    tag = kBspTagUnset;
}

// The tag must be set before this runs. The field order is the stored form: bounds come after both
// subtrees.
void BspNode::Serialize(Archive& archive, int treeKind, int depth)
{
    SerializePlane(archive, plane);
    if (StoresPositive(tag)) SerializeChild(positive, treeKind, depth + 1, archive);
    if (StoresNegative(tag)) SerializeChild(negative, treeKind, depth + 1, archive);
    if (treeKind == 0) SerializeBounds(archive, bounds);
}

void BspLeaf::Serialize(Archive& archive, int treeKind, int)
{
    // Outside kind 0 a leaf has no body, so after reading it keeps solid == false.
    if (treeKind != 0) return;
    archive.SerializeBool(solid);
    SerializePlane(archive, plane);
    SerializeBounds(archive, bounds);
}

// Compares squares to avoid a root. Touching counts: radii 1 and 2 with centres 3 apart give 9 - 9
// = 0, which is below the tolerance.
bool BspNode::OverlapsBounds(const BoundingSphere& sphere) const
{
    const float reach = sphere.radius + bounds.radius;
    return (sphere.centre - bounds.centre).LengthSquared() - reach * reach < kTolerance;
}

bool BspNode::SphereHitsSolid(const BoundingSphere& sphere, const Plane&, bool solidOnly) const
{
    if (!OverlapsBounds(sphere)) return false;
    const float distance = plane.Distance(sphere.centre);
    // Shrinking the radius keeps a sphere that barely touches the plane out of the far side. With
    // radius 1 and distance 0.9999, reach is 0.9998 and only the positive child is asked.
    const float reach = sphere.radius - kTolerance;
    if (distance >= reach) return positive != nullptr && positive->SphereHitsSolid(sphere, plane, solidOnly);
    if (distance <= -reach) return negative != nullptr && negative->SphereHitsSolid(sphere, plane, solidOnly);
    if (positive != nullptr && positive->SphereHitsSolid(sphere, plane, solidOnly)) return true;
    return negative != nullptr && negative->SphereHitsSolid(sphere, plane, solidOnly);
}

bool BspLeaf::SphereHitsSolid(const BoundingSphere& sphere, const Plane& parentPlane, bool solidOnly) const
{
    if (solidOnly && solid) return true;
    if (!OverlapsBounds(sphere)) return false;
    return sphere.radius > parentPlane.Distance(sphere.centre);
}

// No tolerance here: a point exactly on the plane belongs to the positive side.
bool BspNode::PointIsSolid(const Vec3& point) const
{
    const BspNode* child = plane.Distance(point) >= 0.0f ? positive.get() : negative.get();
    return child != nullptr && child->PointIsSolid(point);
}

// The normal is left alone, so a segment that lies in one solid leaf and is never split returns
// true with the caller's normal unchanged.
bool BspLeaf::SegmentHitsSolid(const BspSegment&, float& fraction, Vec3&) const
{
    fraction = solid ? 0.0f : 1.0f;
    return solid;
}

bool BspNode::SegmentHitsSolid(const BspSegment& segment, float& fraction, Vec3& normal) const
{
    const int a = ClassifyPoint(plane, segment.start);
    const int b = ClassifyPoint(plane, segment.end);
    // A segment wholly on one side stays on that side: with no child there it meets
    // nothing (it must not be extended across the plane to reach the other child).
    if (a != 1 && b != 1) {
        if (positive != nullptr) return positive->SegmentHitsSolid(segment, fraction, normal);
        if (a == 2 && b == 2 && negative != nullptr) return negative->SegmentHitsSolid(segment, fraction, normal);
        fraction = 1.0f;
        return false;
    }
    if (a != 0 && b != 0) {
        if (negative != nullptr) return negative->SegmentHitsSolid(segment, fraction, normal);
        fraction = 1.0f;
        return false;
    }

    // Here one end is in front and the other behind. The near child holds the start and is asked
    // first, so the earliest hit wins.
    const BspNode* nearChild = a == 1 ? negative.get() : positive.get();
    const BspNode* farChild = a == 1 ? positive.get() : negative.get();
    const float ds = plane.Distance(segment.start);
    const float de = plane.Distance(segment.end);
    // Start distance 3 and end distance -1 give f = 3 / 4 = 0.75. A hit halfway along the near
    // part is then 0.375 of the whole segment, and one halfway along the far part 0.75 + 0.25 *
    // 0.5 = 0.875.
    const float f = std::fabs(ds - de) > kTolerance ? ds / (ds - de) : 0.0f;
    const Vec3 middle = segment.start + (segment.end - segment.start) * f;

    float partFraction = 1.0f;
    if (nearChild != nullptr && nearChild->SegmentHitsSolid({segment.start, middle}, partFraction, normal)) {
        fraction = f * partFraction;
    } else if (farChild != nullptr && farChild->SegmentHitsSolid({middle, segment.end}, partFraction, normal)) {
        fraction = f + (1.0f - f) * partFraction;
    } else {
        fraction = 1.0f;
        return false;
    }
    if (std::fabs(partFraction) > kTolerance) return true;
    // The hit lies on this node's plane: the surface faces the side the segment came from.
    normal = a == 1 ? -plane.normal : plane.normal;
    return true;
}

// Appends to the caller's list without clearing it.
bool BspNode::CollectPlanes(std::vector<Plane>& planes) const
{
    planes.push_back(plane);
    return positive == nullptr || positive->CollectPlanes(planes);
}

int BspNode::ClassifySphere(const BoundingSphere& sphere) const
{
    for (const BspNode* node = this; node != nullptr; node = node->positive.get()) {
        const float e = node->plane.Distance(sphere.centre);
        if (e <= -sphere.radius) return 0;
        if (e >= sphere.radius) continue;
        if (node->positive == nullptr) return 1;
        // Once one plane is straddled, the rest of the chain can only turn the answer into 0. With
        // radius 1, distances 5, 0.5, -2 give 0, while 5, 0.5, 3 give 1.
        return node->positive->ClassifySphere(sphere) == 0 ? 0 : 1;
    }
    return 2;
}

void BspTree::Serialize(std::unique_ptr<BspNode>& root, int treeKind, Archive& archive)
{
    SerializeChild(root, treeKind, 0, archive);
}
