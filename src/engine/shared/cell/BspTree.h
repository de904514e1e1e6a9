// Space-partitioning trees of indoor geometry: every inner node splits space by a plane
// into a positive and a negative half; leaves say whether their region is solid.
//
// A tree is held by its owner as a root pointer and a tree kind, which selects how much
// each node stores (kind 0 stores bounds and leaf data, other kinds only planes). Four-
// character tags name the node kinds in the stored form and decide which children follow.
//
// Guarantees:
//   - reading never builds a tree deeper than kMaxBspDepth: a deeper stored tree fails
//     with E_FAIL, so neither reading, queries nor destruction can exhaust the stack;
//   - a failed read leaves the owner's root null (nothing half-read is kept).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Plane.h"

class Archive;

inline constexpr std::uint32_t kBspTagLeaf = 0x4C454146;        // "LEAF"
inline constexpr std::uint32_t kBspTagLeafPortal = 0x4250464C;  // "BPFL"
inline constexpr std::uint32_t kBspTagBoth = 0x42502D4E;        // "BP-N"
inline constexpr std::uint32_t kBspTagPositive = 0x42502D2D;    // "BP--"
inline constexpr std::uint32_t kBspTagNegative = 0x422D2D4E;    // "B--N"
inline constexpr std::uint32_t kBspTagUnset = 0x23232323;       // "####"

// Deep enough for any tree a builder makes, shallow enough for a worker thread's stack.
inline constexpr int kMaxBspDepth = 512;

struct BspSegment {
    Vec3 start;
    Vec3 end;
};

class BspNode {
public:
    BoundingSphere bounds;
    Plane plane;
    std::uint32_t tag = kBspTagUnset;
    std::unique_ptr<BspNode> positive;
    std::unique_ptr<BspNode> negative;

    BspNode() = default;
    BspNode(const BspNode&) = delete;
    BspNode& operator=(const BspNode&) = delete;
    virtual ~BspNode();

    // The node body in the stored form of a tree of the given kind (the tag is the
    // caller's). `depth` is this node's depth, for the reader's limit.
    virtual void Serialize(Archive& archive, int treeKind, int depth);
    // Does the sphere touch solid space? `parentPlane` is the plane of the node above
    // (a leaf tests the sphere against it); with `solidOnly` a solid leaf answers at once.
    virtual bool SphereHitsSolid(const BoundingSphere& sphere, const Plane& parentPlane, bool solidOnly) const;
    virtual bool PointIsSolid(const Vec3& point) const;
    // Where the segment first enters solid space, as a fraction of its length, and the
    // normal of the surface it enters by.
    virtual bool SegmentHitsSolid(const BspSegment& segment, float& fraction, Vec3& normal) const;
    // This plane and those down the chain of positive children.
    virtual bool CollectPlanes(std::vector<Plane>& planes) const;
    virtual void SetSolid(bool) {}
    virtual bool IsSolid() const { return false; }

    // 0 wholly behind some plane of the positive chain, 1 straddling, 2 in front of all.
    int ClassifySphere(const BoundingSphere& sphere) const;

protected:
    // True when the sphere overlaps this node's bounds (within the tolerance).
    bool OverlapsBounds(const BoundingSphere& sphere) const;
};

class BspLeaf : public BspNode {
public:
    bool solid = false;

    void Serialize(Archive& archive, int treeKind, int depth) override;
    bool SphereHitsSolid(const BoundingSphere& sphere, const Plane& parentPlane, bool solidOnly) const override;
    bool PointIsSolid(const Vec3&) const override { return solid; }
    bool SegmentHitsSolid(const BspSegment& segment, float& fraction, Vec3& normal) const override;
    bool CollectPlanes(std::vector<Plane>&) const override { return true; }
    void SetSolid(bool value) override { solid = value; }
    bool IsSolid() const override { return solid; }
};

// The tree as its owner holds it.
class BspTree {
public:
    std::unique_ptr<BspNode> root;
    int kind = 0;

    BspTree() = default;
    explicit BspTree(int treeKind) : kind(treeKind) {}

    // Writes or reads the root as a child record (tag, then body). A missing root when
    // writing, and any failure when reading, records E_FAIL; a failed read leaves the
    // root null.
    static void Serialize(std::unique_ptr<BspNode>& root, int treeKind, Archive& archive);
    void Serialize(Archive& archive) { Serialize(root, kind, archive); }
};
