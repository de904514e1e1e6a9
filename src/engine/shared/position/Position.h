// World positions: the place of every entity, camera, waypoint and message in the world.
//
// A location names a region (1 to 15), a block of that region (x and y 0 to 254; 255 none),
// a cell (CellOutside on the landscape, CellUnresolved inside a cell not found yet, another
// number for an interior cell, CellInvalid for no location) and an instance (0 the main
// world). CellPoint adds an offset inside the 160-unit block, Position a whole Frame
// (offset and orientation; z is up, headings clockwise from +y). CellSphere is a point with
// a radius.
//
// Guarantees:
//   - the serialised form writes only the fields whose presence flag is set, little-endian,
//     and in archives with flag 0x800 leaves out region 1 and CellOutside; readers leave
//     fields they cannot read as they were, with the error in the archive;
//   - operations that refuse (bad region, block out of range, positions in different
//     spaces) change nothing and say so;
//   - offsets are normalised only when the result is a valid block: a non-finite or huge
//     offset makes Normalize answer false without a change.
// Positions belong to the main thread (ValidRegionMask is a plain global).
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "core/string/RefWString.h"
#include "engine/shared/geometry/Frame.h"

class Archive;
class CellLocationList;
class MapCoordinateText;
template <class T> class List;

inline constexpr std::uint16_t CellInvalid = 0xFFFF;
inline constexpr std::uint16_t CellOutside = static_cast<std::uint16_t>(CellInvalid + 1);    // 0
inline constexpr std::uint16_t CellUnresolved = static_cast<std::uint16_t>(CellOutside + 1); // 1
inline constexpr float kBlockSize = 160.0f;
inline constexpr std::int32_t kRegionBlocks = 255;
inline constexpr std::uint8_t kNoBlock = 255;

// Bit r - 1 set: region r is known. Starts with region 1; the data-file cache adds the
// regions whose data it opens.
extern std::uint32_t ValidRegionMask;
// A region in 1 to 15 whose bit is set.
bool IsUsableRegion(std::int32_t region);
// 255 by 255 blocks for a usable region (true); 0 by 0 and false otherwise.
bool RegionSize(std::int32_t region, std::int32_t& width, std::int32_t& height);

class CellLocation {
public:
    // Presence flags (GetFlags), which also select the fields of the serialised form.
    static constexpr std::uint8_t kHasRegion = 0x01;
    static constexpr std::uint8_t kHasBlock = 0x02;
    static constexpr std::uint8_t kHasInstance = 0x04;
    static constexpr std::uint8_t kHasCell = 0x08;
    static constexpr std::uint8_t kHasOffset = 0x10;
    static constexpr std::uint8_t kHasOrientation = 0x20;
    static constexpr std::uint8_t kRegionIsOne = 0x40;
    static constexpr std::uint8_t kCellIsOutside = 0x80;

    CellLocation() = default;
    CellLocation(const CellLocation&) = default;
    CellLocation& operator=(const CellLocation&) = default;
    virtual ~CellLocation() = default;

    virtual void Serialize(std::uint8_t flags, Archive& archive);
    virtual std::uint8_t GetFlags() const;
    // The offset within the block ((0, 0, 0) for a bare location).
    virtual const Vec3& GetOffset() const;
    // The orientation (identity unless this is a Position).
    virtual const Quaternion& GetRotation() const;
    virtual bool IsValid() const;
    // The debug text form ("R[ 1] BX[ 10] BY[ 20] ...").
    virtual void ToString(RefString& out) const;
    void ToWString(RefWString& out) const;
    RefString ToString() const
    {
        RefString s;
        ToString(s);
        return s;
    }

    // Flag byte, then the fields it selects (the form of network messages and records).
    void SerializeCompact(Archive& archive);
    // Region, blocks, cell and instance of another location (the offset is not touched).
    void CopyLocation(const CellLocation& other);

    // Both valid, same region and instance: vectors between them are defined.
    bool Equals(const CellLocation& other) const;
    // Same region unless one of them is valid and their regions differ.
    static bool SameRegion(const CellLocation& a, const CellLocation& b);
    bool GetBlockXY(std::int32_t& x, std::int32_t& y) const;
    bool IsOutside() const { return cell == CellOutside; }
    bool IsInside() const { return cell != CellOutside && cell != CellInvalid; }
    bool IsLocationValid() const
    {
        return region != 0 && blockX != kNoBlock && blockY != kNoBlock && cell != CellInvalid;
    }
    bool SameFields(const CellLocation& o) const
    {
        return region == o.region && blockX == o.blockX && blockY == o.blockY && cell == o.cell &&
               instance == o.instance;
    }

    // ---- Geometry between locations --------------------------------------------------------

    // From this block's origin to the other's: (0, 0, 0) for the same block or when either
    // is invalid; (-2000, -2000, -2000) and false for different instances or regions.
    bool BlockDisplacement(const CellLocation& other, Vec3& out) const;
    Vec3 BlockDisplacement(const CellLocation& other) const
    {
        Vec3 v;
        BlockDisplacement(other, v);
        return v;
    }
    Vec3 VectorTo(const CellLocation& other) const;
    float DistanceTo(const CellLocation& other) const { return VectorTo(other).Length(); }
    float HorizontalDistanceTo(const CellLocation& other) const;

    std::int32_t region = 0;
    std::uint8_t blockX = kNoBlock;
    std::uint8_t blockY = kNoBlock;
    std::uint16_t cell = CellInvalid;
    std::uint16_t instance = 0;
};

class CellPoint : public CellLocation {
public:
    CellPoint() = default;
    CellPoint(const CellPoint&) = default;
    CellPoint& operator=(const CellPoint&) = default;
    // Location and offset of any location (a Position loses its orientation).
    explicit CellPoint(const CellLocation& source);

    void Serialize(std::uint8_t flags, Archive& archive) override;
    std::uint8_t GetFlags() const override;
    const Vec3& GetOffset() const override { return offset; }
    const Quaternion& GetRotation() const override;
    void ToString(RefString& out) const override;
    using CellLocation::ToString;
    Vec3& GetOffset() { return offset; }
    void SetOffset(const Vec3& v) { offset = v; }

    Vec3 offset;
};

class Position : public CellLocation {
public:
    Position() = default;
    Position(const Position&) = default;
    Position& operator=(const Position&) = default;

    void Serialize(std::uint8_t flags, Archive& archive) override;
    std::uint8_t GetFlags() const override;
    const Vec3& GetOffset() const override { return frame.origin; }
    const Quaternion& GetRotation() const override { return frame.rotation; }
    bool IsValid() const override;
    void ToString(RefString& out) const override;
    using CellLocation::ToString;
    Vec3& GetOffset() { return frame.origin; }
    void SetOffset(const Vec3& v) { frame.origin = v; }

    // Location and offset of any location; the orientation becomes the identity.
    void AssignLocation(const CellLocation& source);
    // Same cell, blocks, instance and region, frames equal within 0.0002.
    bool operator==(const Position& other) const;
    // Same cell, blocks, instance and region and the very same offset: no vector between the
    // two, whatever their orientations (a cheap answer for a position that did not move).
    bool SamePoint(const Position& other) const { return SameFields(other) && frame.origin == other.frame.origin; }
    // A usable region and blocks 0 to 254: stores them with CellOutside (offset and
    // orientation untouched); false and no change otherwise.
    bool SetOutside(std::int32_t region, std::int32_t x, std::int32_t y, std::int32_t instance);

    // ---- Geometry ------------------------------------------------------------------------

    // Moves an outside offset into its block (clamp: stop at the region's edge), or looks an
    // unresolved interior cell up with the cell locator.
    bool Normalize(bool clamp);
    // Asks the cell locator again for an inside position; normalises any other.
    bool ResolveCell();
    bool GetLandcellXY(std::int32_t& x, std::int32_t& y) const;
    bool SetFromLandcell(std::int32_t region, std::uint32_t x, std::uint32_t y);
    // (block x · 160 + offset x, block y · 160 + offset y, offset z); false (out untouched)
    // for an invalid position.
    bool GetRegionCoordinates(Vec3& out) const;
    bool IsWithinBlockMargin(float margin) const;
    // This position becomes a's location with the offset a + (b - a)·t.
    void Interpolate(const CellLocation& a, const CellLocation& b, float t);
    // A point of b's local frame expressed in this position's local frame.
    Vec3 TransformPointFrom(const CellLocation& b, const Vec3& point) const;
    // b's frame seen from this position.
    Frame RelativeFrame(const CellLocation& b) const;

    // ---- Text forms ----------------------------------------------------------------------

    // Parse a place name or a member list ("r1 lx1234 ly2045 ox12.5 h90"); on failure the
    // error text is stored (when error is given) and the target is not touched.
    static bool Parse(const Buffer<RefString>& tokens, Position& position, RefString* error);
    static bool ParseTokens(const List<RefString>& tokens, Position& position, RefString* error);
    static bool ParseText(const RefString& text, Position& position, RefString* error);
    static bool ParseWideText(const RefWString& text, Position& position, RefWString* error);
    static bool ParseWideTokens(const Buffer<RefWString>& tokens, Position& position, RefWString* error);
    static bool ParseWideTokens(const List<RefWString>& tokens, Position& position, RefWString* error);
    static bool HasInstanceToken(const List<RefWString>& tokens);
    // The command form "r%d lx%d ly%d ..." that Parse reads back; false when the region
    // service refuses the region.
    static bool FormatCommand(const Position& position, RefString& text);
    static bool FormatCommandW(const Position& position, RefWString& text);
    static RefString GetUsageText();
    static RefWString GetUsageWText();
    static bool FormatMapCoordinates(const Position& position, MapCoordinateText& northSouth,
                                     MapCoordinateText& eastWest);

    Frame frame;
};

struct CellSphere {
    CellPoint centre;
    float radius = 0.0f;

    CellSphere();
    void Serialize(Archive& archive);
    // The centres at most the sum of the radii apart.
    bool Overlaps(const CellSphere& other) const;
};

class CellLocationList {
public:
    // Index of the first element with the same region, blocks, cell and instance, or -1.
    std::int32_t Find(const CellLocation& location) const;
    bool Add(const CellLocation& location);
    std::uint32_t Count() const { return m_items.Count(); }
    const CellLocation& operator[](std::uint32_t i) const { return m_items[i]; }
    void Clear() { m_items.Clear(); }

private:
    Buffer<CellLocation> m_items;
};

extern const Position InvalidPosition;
extern const CellLocation InvalidCellLocation;
extern const CellPoint InvalidCellPoint;

// Vertical cylinders standing on each position (radius r, from z up to z + h): the gap
// between them; false (distance 0) when the positions are not in one space.
bool CylinderDistance(const CellLocation& a, float radiusA, float heightA, const CellLocation& b, float radiusB,
                      float heightB, float& distance);
bool CylinderDistanceWithOffsets(const CellLocation& a, const Vec3& offsetA, float radiusA, float heightA,
                                 const CellLocation& b, const Vec3& offsetB, float radiusB, float heightB,
                                 float& distance);
// Whether the segment a-b passes through block c.
bool SegmentCrossesBlock(const Position& a, const Position& b, const CellLocation& c);
// Adds the blocks the segment a-b crosses; false for positions in different spaces.
bool CollectBlocksAlongSegment(const Position& a, const Position& b, CellLocationList& list);
