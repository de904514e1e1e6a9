// BlockNeighbourhood: the squares and rings of landblocks around a location that block
// loading and the landscape work on.
//
// Rings are walked in the one order every caller relies on: ring 0, 1, ..., R; within ring d
// the x step i = -d..d outside, the y step j = -d..d inside, keeping the border. Only the part
// of a ring or square that lies inside the region's blocks (0 to 254) is visited, in 64-bit
// arithmetic, and a walk stops once no valid block can follow, so a radius of any 32-bit value
// costs no more than the region itself. The lists equal those of the plain walk that skips
// invalid blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/position/Position.h"

class RenderMesh;

// Block location (cell 0) of a location's block with the same region and instance.
CellLocation BlockLocationOf(const CellLocation& location);
// The blocks of the valid part of the region: 0 to width - 1, 0 to height - 1.
bool IsBlockInRegion(std::int32_t region, std::int64_t x, std::int64_t y);

// Rings 0..radius around an outdoor centre (the centre's block alone indoors, nothing for an
// invalid centre); then every pinned block not yet listed.
void CollectNearBlocks(const CellLocation& centre, std::uint64_t radius, const std::vector<CellLocation>& pinned,
                       std::vector<CellLocation>& out);
// Rings first + 1 .. first + count around an outdoor centre, leaving out pinned blocks.
void CollectRingBlocks(const CellLocation& centre, std::uint64_t first, std::uint64_t count,
                       const std::vector<CellLocation>& pinned, std::vector<CellLocation>& out);

// First block and side of the square of radius r around the position's block; false for an
// invalid position.
bool GetLandblockSquare(const CellLocation& position, std::uint32_t radius, std::int64_t& x0, std::int64_t& y0,
                        std::int64_t& side);
// Cell locations (cell 0) of the square's valid blocks, i then j.
bool ListSquareCells(const CellLocation& position, std::uint32_t radius, std::vector<CellLocation>& out);
// (y << 8) | x of the square's valid blocks, i then j.
bool ListSquareBlockIds(const CellLocation& position, std::uint32_t radius, std::vector<std::uint16_t>& out);
// The data ids of one per-block data type (65: distant landscape) of the square's valid blocks;
// blocks without an id of that type are skipped.
bool ListSquareBlockDataIds(const CellLocation& position, std::uint32_t radius, std::uint32_t dataType,
                            std::vector<std::uint32_t>& out);

// Closes the outline, moves it by (offset.x, offset.y, offset.z + height) and appends one line
// (two points) per edge.
void OutlineToLines(std::vector<Vec3>& outline, const Vec3& offset, float height, std::vector<Vec3>& lines);
// A line-list mesh of position-only vertices drawing floor(m / 2) lines of the m points; none
// (null) for an empty list or when the mesh cannot be made.
RenderMesh* BuildLineMesh(const std::vector<Vec3>& lines);
