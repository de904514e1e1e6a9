// The derived data and terrain queries of LandBlockData.
#include <algorithm>
#include <cmath>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionPropertyTable.h"
#include "engine/shared/region/SceneDesc.h"
#include "engine/shared/region/WaterDesc.h"
#include "engine/shared/region/terrain/TerrainDesc.h"

namespace landblock_terrain_detail {

// Not owned. While it is null there are no encounter or cell attribute rows: lookups return
// nothing and IsAreaClear reports clear.
TerrainTableSource* g_tableSource = nullptr;

constexpr std::uint32_t kPassableProperty = 241;
constexpr std::uint32_t kEncounterCountProperty = 1574;
// A point has to lie deeper than this below the water plane to count as under water.
constexpr float kPlaneTolerance = 0.0002f;

// Index within this block and the block offset for a vertex index that may lie past a border.
void SplitIndex(std::int32_t index, std::int32_t& local, std::int32_t& offset)
{
    // Adjacent blocks share their border vertices, so index 32 here is index 0 of the next block.
    // Therefore -1 becomes 31 of the block before and 33 becomes 1 of the block after. Indices
    // further out map to the same two values, so callers may step only one past the border.
    if (index < 0) {
        local = 31;
        offset = -1;
    } else if (index >= static_cast<std::int32_t>(kHeightGridWidth)) {
        local = 1;
        offset = 1;
    } else {
        local = index;
        offset = 0;
    }
}

Vec3 Normalized(const Vec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A vector without length gives the zero vector, which avoids dividing by zero.
    return length > 0.0f ? Vec3(v.x / length, v.y / length, v.z / length) : Vec3(0, 0, 0);
}

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The region's cell attribute table DID, or invalid when the region is missing.
bool RegionCellTable(const CellLocation& location, DID& out)
{
    // Region numbers start at 1; zero and negative ones count as missing and leave out unchanged.
    const Region* region = location.region > 0 ? GetRegion(static_cast<std::uint32_t>(location.region)) : nullptr;
    if (region == nullptr) return false;
    out = region->cellAttributeTable;
    return true;
}

} // namespace landblock_terrain_detail

using namespace landblock_terrain_detail;

// Keeps only the pointer, so the source must stay alive until it is replaced or set to null.
void SetTerrainTableSource(TerrainTableSource* source)
{
    g_tableSource = source;
}

TerrainTableSource* GetTerrainTableSource()
{
    return g_tableSource;
}

float TerrainSceneFraction(std::uint32_t gx, std::uint32_t gy)
{
    // A hash in unsigned arithmetic, where wrapping is intended. The upper 16 bits divided by
    // 65536 give a value from 0 up to but not including 1. Input (0, 0) leaves 0xC649DA05, so h is
    // 50761 and the result about 0.7745. Equal coordinates give equal results, which keeps the
    // choice of scenes repeatable.
    const std::uint32_t h = (gy * (0x019A266Fu * gy * gx * gx - 0x4A6506DBu) - 0x6B3C5F11u * gx - 0x39B625FBu) >> 16;
    return static_cast<float>(h) / 65536.0f;
}

float LandBlockData::GetHeight(std::uint32_t surface, std::int32_t x, std::int32_t y) const
{
    const HeightGrid& grid = surface == kSecondary ? secondaryHeights : primaryHeights;
    const std::uint32_t last = grid.width - 1;
    // A negative index turns into a huge unsigned value and is clamped to the last row, not to 0.
    // Coordinates that may cross the border belong in GetVertexHeight.
    const std::uint32_t ux = std::min(static_cast<std::uint32_t>(x), last);
    const std::uint32_t uy = std::min(static_cast<std::uint32_t>(y), last);
    const std::uint32_t index = ux * grid.width + uy;
    // The bounds test also covers an empty grid, where last has wrapped around; the height is then
    // 0.
    return index < grid.samples.size() ? HeightOfSample(grid.samples[index]) : 0.0f;
}

// A non-null result carries a reference that the caller must release. Null means that the position
// is outside the world or that the block could not be obtained.
LandBlockData* LandBlockData::GetNeighbour(std::int32_t dx, std::int32_t dy) const
{
    Position block;
    if (!block.SetOutside(location.region, location.blockX + dx, location.blockY + dy, 0)) return nullptr;
    DID did = InvalidDID;
    if (!WorldCell::MakeCellDataID(kDataType, block, did)) return nullptr;
    return GetDBObjectAs<LandBlockData>(did);
}

// Reads a height for indices from -1 to 33, fetching the adjacent block when needed: (33, 5) is
// vertex (1, 5) of the block at dx = 1. Only the return value tells whether out is valid; a
// missing neighbour sets it to 0, a missing secondary surface leaves it alone.
bool LandBlockData::GetVertexHeight(std::int32_t x, std::int32_t y, bool secondary, float& out) const
{
    std::int32_t lx = 0, ly = 0, dx = 0, dy = 0;
    SplitIndex(x, lx, dx);
    SplitIndex(y, ly, dy);
    if (dx == 0 && dy == 0) {
        if (secondary && !hasSecondarySurface) return false;
        out = GetHeight(secondary ? kSecondary : kPrimary, lx, ly);
        return true;
    }
    LandBlockData* neighbour = GetNeighbour(dx, dy);
    if (neighbour == nullptr) {
        out = 0.0f;
        return false;
    }
    bool ok = false;
    // The neighbour's own flag counts here, since a block with a secondary surface may border on
    // one without.
    if (!secondary || neighbour->hasSecondarySurface) {
        out = neighbour->GetHeight(secondary ? kSecondary : kPrimary, lx, ly);
        ok = true;
    }
    neighbour->Release();
    return ok;
}

bool LandBlockData::GetCellDiagonal(std::uint32_t x, std::uint32_t y, bool secondary) const
{
    // The limit is the vertex count, 33, and not the cell count. Flag 32 belongs to no cell of
    // this block, but GetCellDiagonalAcross reads it for the cells that start on the far border.
    if (x >= kHeightGridWidth || y >= kHeightGridWidth) return false;
    const std::uint8_t flags = vertexFlags[x * kHeightGridWidth + y];
    return (flags & (secondary ? 0x01 : 0x80)) != 0;
}

bool LandBlockData::GetCellDiagonalAcross(std::int32_t x, std::int32_t y, bool secondary) const
{
    std::int32_t lx = 0, ly = 0, dx = 0, dy = 0;
    SplitIndex(x, lx, dx);
    SplitIndex(y, ly, dy);
    if (dx == 0 && dy == 0) return GetCellDiagonal(lx, ly, secondary);
    LandBlockData* neighbour = GetNeighbour(dx, dy);
    // With a set diagonal, both triangles that GetVertexNormal takes from a primary cell below and
    // left of a corner use the vertex inside the missing block, so they fail and add nothing.
    if (neighbour == nullptr) return true;
    const bool d = neighbour->GetCellDiagonal(lx, ly, secondary);
    neighbour->Release();
    return d;
}

// The cross product of Q - P and R - P, so corners that run counter-clockwise seen from above give
// an upward normal. If one height is missing the result is the zero vector and false, and the
// caller leaves the triangle out.
bool LandBlockData::GetTriangleNormal(float cellSize, const std::int32_t (&p)[2], const std::int32_t (&q)[2],
                                      const std::int32_t (&r)[2], bool secondary, Vec3& out) const
{
    float hp = 0, hq = 0, hr = 0;
    if (!GetVertexHeight(p[0], p[1], secondary, hp) || !GetVertexHeight(q[0], q[1], secondary, hq) ||
        !GetVertexHeight(r[0], r[1], secondary, hr)) {
        out = Vec3(0, 0, 0);
        return false;
    }
    // Positions are relative to this block also for vertices across the border, where index -1
    // gives a negative coordinate, so the three corners fit together.
    const Vec3 P(static_cast<float>(p[0]) * cellSize, static_cast<float>(p[1]) * cellSize, hp);
    const Vec3 Q(static_cast<float>(q[0]) * cellSize, static_cast<float>(q[1]) * cellSize, hq);
    const Vec3 R(static_cast<float>(r[0]) * cellSize, static_cast<float>(r[1]) * cellSize, hr);
    out = Normalized(Cross(Vec3(Q.x - P.x, Q.y - P.y, Q.z - P.z), Vec3(R.x - P.x, R.y - P.y, R.z - P.z)));
    return true;
}

// Averages the unit normals of the triangles around a vertex, taken from the four cells that meet
// there, and returns how many were found. At the edge of the world fewer count, and with none out
// is not written.
std::uint32_t LandBlockData::GetVertexNormal(std::int32_t x, std::int32_t y, float cellSize, bool secondary,
                                             Vec3& out) const
{
    using V = std::int32_t[2];
    const std::int32_t o = secondary ? -1 : 1;
    const std::int32_t xm = x - o, xp = x + o;
    Vec3 sum(0, 0, 0);
    std::uint32_t count = 0;
    auto add = [&](const V& p, const V& q, const V& r) {
        Vec3 n;
        if (GetTriangleNormal(cellSize, p, q, r, secondary, n)) {
            sum = Vec3(sum.x + n.x, sum.y + n.y, sum.z + n.z);
            ++count;
        }
    };
    const V a = {x, y};
    // In cell (x - 1, y - 1) the vertex is the high corner. A set diagonal ends there, so on the
    // primary surface two triangles touch the vertex; otherwise one does. The same holds for cell
    // (x, y) further down, where the vertex is the low corner.
    if (GetCellDiagonalAcross(x - 1, y - 1, secondary)) {
        add(a, {xm, y}, {xm, y - 1});
        add({xm, y - 1}, {x, y - 1}, a);
    } else {
        add({x, y - 1}, a, {xm, y});
    }
    // Here, and in cell (x - 1, y) below, the vertex is one of the two corners joined by the
    // default diagonal, so the cases swap: two triangles when the flag is clear, one when it is
    // set.
    if (GetCellDiagonalAcross(x, y - 1, secondary)) {
        add({xp, y}, a, {x, y - 1});
    } else {
        add({xp, y - 1}, {xp, y}, a);
        add(a, {x, y - 1}, {xp, y - 1});
    }
    if (GetCellDiagonalAcross(x - 1, y, secondary)) {
        add({xm, y}, a, {x, y + 1});
    } else {
        add({xm, y + 1}, {xm, y}, a);
        add(a, {x, y + 1}, {xm, y + 1});
    }
    if (GetCellDiagonalAcross(x, y, secondary)) {
        add(a, {xp, y}, {xp, y + 1});
        add({xp, y + 1}, {x, y + 1}, a);
    } else {
        add({x, y + 1}, a, {xp, y});
    }
    if (count != 0) {
        // The mean is not brought back to unit length. Normals (0.6, 0, 0.8) and (-0.6, 0, 0.8)
        // average to (0, 0, 0.8).
        const float inverse = 1.0f / static_cast<float>(count);
        out = Vec3(sum.x * inverse, sum.y * inverse, sum.z * inverse);
    }
    return count;
}

// Fills one normal per vertex and then marks the surface ready, so later calls return at once. If
// the region has no cell size the flag stays unset and the next call tries again.
bool LandBlockData::ComputeNormals(bool secondary)
{
    bool& ready = secondary ? secondaryNormalsReady : primaryNormalsReady;
    if (ready) return true;
    // A missing secondary surface counts as done, with its normals left untouched.
    if (secondary && !hasSecondarySurface) {
        ready = true;
        return true;
    }
    std::vector<Vec3>& normals = secondary ? secondaryNormals : primaryNormals;
    // The zero fill matters beyond sizing: GetVertexNormal leaves its output alone when no
    // triangle was found.
    normals.assign(kHeightGridSize, Vec3(0, 0, 0));
    float cellSize = 0.0f;
    if (!Region::GetCellSize(static_cast<std::uint32_t>(location.region), cellSize)) return false;
    // Stored at x * 33 + y like the height samples, so a mesh vertex numbered y * 33 + x needs its
    // index converted before it is matched with a normal.
    for (std::int32_t x = 0; x < static_cast<std::int32_t>(kHeightGridWidth); ++x)
        for (std::int32_t y = 0; y < static_cast<std::int32_t>(kHeightGridWidth); ++y)
            GetVertexNormal(x, y, cellSize, secondary, normals[x * kHeightGridWidth + y]);
    ready = true;
    return true;
}

void LandBlockData::ComputeScenes()
{
    if (scenesReady) return;
    // Filled before anything can fail, so an early return leaves a list of full length holding
    // InvalidDID. scenesReady stays false then, and a later call tries again.
    scenes.assign(kTerrainGridSize, InvalidDID);
    const std::uint32_t region = static_cast<std::uint32_t>(location.region);
    DID descId = InvalidDID;
    // "LandBlockStruct: Could not find terrain info" goes to a warning sink that shows nothing.
    if (!GetRegionTerrainDescID(region, descId) || descId == InvalidDID) return;
    TerrainDesc* desc = GetDBObjectAs<TerrainDesc>(descId);
    if (desc == nullptr) {
        const DataErrorRecord dropped(descId, "engine/shared/cell/LandBlockData", 800);
        (void)dropped;
        return;
    }
    // The hash gets coordinates counted across the whole region: in block 3, x = 5 becomes 53.
    // With indices inside the block alone, the fractions would repeat from block to block.
    const std::uint32_t x0 = std::uint32_t{location.blockX} * 16, y0 = std::uint32_t{location.blockY} * 16;
    for (std::uint32_t x = 0; x < kTerrainGridWidth; ++x) {
        for (std::uint32_t y = 0; y < kTerrainGridWidth; ++y) {
            // Bits 0 to 7 and bits 8 to 14 of the word go to GetScene separately: 0x1234 gives
            // 0x34 and 0x12.
            const std::uint32_t w = terrainWords[x * kTerrainGridWidth + y];
            scenes[x * kTerrainGridWidth + y] =
                desc->GetScene(region, w & 0xFF, (w >> 8) & 0x7F, TerrainSceneFraction(x0 + x, y0 + y));
        }
    }
    desc->Release();
    scenesReady = true;
}

// Finds the height limits first, then the water type and level. It returns false without setting
// waterReady when the description or a needed attribute cannot be read, so the next call repeats
// the work. A type without water is a success with hasWater false.
bool LandBlockData::ComputeWater()
{
    if (waterReady) return true;
    hasWater = false;
    auto minMax = [](const HeightGrid& grid, float& low, float& high) {
        low = high = 0.0f;
        // The first sample sets both limits, so a block wholly above or below zero does not keep
        // the starting 0. An empty grid gives 0 for both.
        bool first = true;
        for (std::uint16_t s : grid.samples) {
            const float h = HeightOfSample(s);
            if (first || h < low) low = h;
            if (first || h > high) high = h;
            first = false;
        }
    };
    // Has to come before the water level is compared with primaryMinHeight below. The limits are
    // also set when the function later returns false.
    minMax(primaryHeights, primaryMinHeight, primaryMaxHeight);
    if (hasSecondarySurface)
        minMax(secondaryHeights, secondaryMinHeight, secondaryMaxHeight);
    else
        secondaryMinHeight = secondaryMaxHeight = 0.0f;
    DID descId = InvalidDID;
    if (!GetRegionWaterDescID(static_cast<std::uint32_t>(location.region), descId) || descId == InvalidDID)
        return false;
    WaterDesc* desc = GetDBObjectAs<WaterDesc>(descId);
    if (desc == nullptr) {
        const DataErrorRecord dropped(descId, "engine/shared/cell/LandBlockData", 912);
        (void)dropped;
        return false;
    }
    bool ok = false;
    std::uint8_t type = 0, heightByte = 0;
    if (ReadBlockAttribute(location, desc->typeLayerKey, type)) {
        waterType = type;
        if (!desc->HasWater(waterType)) {
            ok = waterReady = true;
        } else if (ReadBlockAttribute(location, desc->heightLayerKey, heightByte)) {
            for (std::uint32_t i = 0; i < 6; ++i)
                waterDataIDs[i] = desc->GetDataID(waterType, i + 1);
            waterParameter = desc->GetValue(waterType);
            // Spreads the byte over 0 to 1000 units: 51 gives a level of 200 and 255 gives 1000.
            const float level = static_cast<float>(static_cast<long double>(heightByte) * 1000.0L * (1.0L / 255.0L));
            // Water that does not rise above the lowest primary vertex would be hidden by the
            // ground throughout, so the block counts as dry.
            if (level > primaryMinHeight) {
                waterPlane[0] = 0.0f;
                waterPlane[1] = 0.0f;
                waterPlane[2] = 1.0f;
                // With the normal straight up, the plane equation becomes z - level: negative
                // below the surface, positive above it.
                waterPlane[3] = -level;
                hasWater = true;
            }
            ok = waterReady = true;
        }
    }
    desc->Release();
    return ok;
}

bool LandBlockData::GetWaterPlane(float (&plane)[4]) const
{
    // Copied in either case; when the result is false the values describe no water and must not be
    // used.
    std::copy(std::begin(waterPlane), std::end(waterPlane), plane);
    return hasWater;
}

// Gathers the block-wide facts once. Only a failure in ComputeWater makes it fail; without a
// property table the block is passable, has no encounters and still counts as ready.
bool LandBlockData::PrepareDerivedData()
{
    if (derivedReady) return true;
    if (!ComputeWater()) return false;
    // A block without a secondary surface keeps true. With one, a single compared vertex strictly
    // above the primary is enough, and equal heights are not.
    secondaryRises = true;
    if (hasSecondarySurface) {
        secondaryRises = false;
        for (std::int32_t x = 0; x < 32 && !secondaryRises; ++x)
            for (std::int32_t y = 0; y < 32; ++y)
                if (GetHeight(kSecondary, x, y) > GetHeight(kPrimary, x, y)) {
                    secondaryRises = true;
                    break;
                }
    }
    passable = true;
    encounterCount = 0;
    const std::uint32_t region = static_cast<std::uint32_t>(location.region);
    DID tableId = InvalidDID;
    if (GetRegionPropertyTableID(region, tableId) && tableId != InvalidDID) {
        RegionPropertyTable* table = GetDBObjectAs<RegionPropertyTable>(tableId);
        if (table == nullptr) {
            const DataErrorRecord dropped(tableId, "engine/shared/cell/LandBlockData", 695);
            (void)dropped;
        } else {
            Position here;
            here.SetOutside(location.region, location.blockX, location.blockY, 0);
            PropertyValue value;
            // A property that is missing reads as 0, and only the value 2 makes the block
            // impassable.
            const std::uint32_t passability = table->GetValueAt(kPassableProperty, here, value) ? value.GetWord32() : 0;
            passable = passability != 2;
            DID encounters = InvalidDID;
            std::uint32_t attribute = 0;
            std::uint8_t key = 0;
            // The order matters: each call supplies the input of the next, and && stops at the
            // first failure. The key and the count are then set together or not at all.
            if (GetRegionEncounterID(region, encounters) && encounters != InvalidDID && g_tableSource != nullptr &&
                g_tableSource->GetEncounterAttributeIndex(encounters, attribute) &&
                ReadBlockAttribute(location, attribute, key)) {
                PropertyValue count;
                float f = 0.0f;
                if (table->GetValueAt(kEncounterCountProperty, here, count) && count.GetFloat(f)) {
                    encounterTableKey = key;
                    // The fraction is cut off, so 2.9 gives 2.
                    encounterCount = static_cast<std::int32_t>(f);
                }
            }
            table->Release();
        }
    }
    derivedReady = true;
    return true;
}

// Picks by the block's table key, the terrain word at (x, y) and whether point is under water. The
// key and the water values come from PrepareDerivedData, which has to run first. Failures give
// InvalidDID.
DID LandBlockData::GetEncounterDataID(std::uint32_t x, std::uint32_t y, const Vec3& point) const
{
    if (x >= kTerrainGridWidth || y >= kTerrainGridWidth) return InvalidDID;
    const std::uint32_t w = terrainWords[x * kTerrainGridWidth + y];
    const float distance = waterPlane[0] * point.x + waterPlane[1] * point.y + waterPlane[2] * point.z + waterPlane[3];
    // hasWater must be tested too, since a dry block's plane holds no meaningful level. At a level
    // of 200, a point at z = 150 has distance -50 and is under water.
    const bool underWater = hasWater && distance < -kPlaneTolerance;
    DID table = InvalidDID;
    if (!GetRegionEncounterID(static_cast<std::uint32_t>(location.region), table) || table == InvalidDID ||
        g_tableSource == nullptr)
        return InvalidDID;
    DID out = InvalidDID;
    // Bits 15 to 19 and bits 0 to 7 of the word select the entry: 0x18005 gives 3 and 5. Above
    // water the water type is passed as 0.
    if (!g_tableSource->PickEncounter(table, encounterTableKey, (w >> 15) & 0x1F, w & 0xFF, underWater,
                                      underWater ? waterType : 0, out))
        return InvalidDID;
    return out;
}

// Looks up the attribute cell below point in the primary layer. True does not guarantee a valid
// ID: a block whose region is missing returns true with InvalidDID, so out has to be checked as
// well.
bool LandBlockData::GetCellAttributeDataID(const Vec3& point, DID& out) const
{
    out = InvalidDID;
    const std::vector<std::uint16_t>& grid = primaryLayer.cellAttributes;
    if (grid.empty()) return false;
    const float fx = point.x / 160.0f * 32.0f, fy = point.y / 160.0f * 32.0f;
    // Truncated first, so a point less than one cell below zero still reads cell 0; the range
    // test on the truncated value also keeps NaN and huge values out of the conversion.
    const float tx = std::trunc(fx), ty = std::trunc(fy);
    if (!(tx >= 0.0f) || !(ty >= 0.0f) || tx >= 32.0f || ty >= 32.0f) return false;
    const std::uint32_t cx = static_cast<std::uint32_t>(tx), cy = static_cast<std::uint32_t>(ty);
    DID table = InvalidDID;
    if (!RegionCellTable(location, table)) return true;
    bool found = false;
    CellAttributeRow row;
    // This grid is indexed y * 32 + x, unlike the flags and samples. Point (12, 7) lies in cell
    // (2, 1) and reads entry 34.
    if (g_tableSource == nullptr || !g_tableSource->FindCellAttributeRow(table, grid[cy * 32 + cx], found, row))
        return false;
    out = found ? row.cellDID : InvalidDID;
    return found && row.cellDID != InvalidDID;
}

// False only when a touched cell has a row that does not permit. Whatever cannot be judged counts
// as clear: no grid, a circle away from the block, values that are not finite, no table, a failed
// lookup or a cell without a row.
bool LandBlockData::IsAreaClear(const Vec3& point, float radius) const
{
    const std::vector<std::uint16_t>& grid = primaryLayer.cellAttributes;
    if (grid.empty()) return true;
    const float px = point.x / 160.0f * 32.0f, py = point.y / 160.0f * 32.0f, r = radius / 160.0f * 32.0f;
    // One cell more than the radius, so that truncating the limits below cannot lose a cell the
    // circle touches. Positions and radius are in cells from here on.
    const float e = r + 1.0f;
    if (px - e > 32.0f || py - e > 32.0f || px + e < 0.0f || py + e < 0.0f) return true;
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(e)) return true;
    const std::int32_t x0 = std::max(0, static_cast<std::int32_t>(px - e));
    const std::int32_t x1 = std::min(31, static_cast<std::int32_t>(px + e));
    const std::int32_t y0 = std::max(0, static_cast<std::int32_t>(py - e));
    const std::int32_t y1 = std::min(31, static_cast<std::int32_t>(py + e));
    DID table = InvalidDID;
    if (!RegionCellTable(location, table) || g_tableSource == nullptr) return true;
    for (std::int32_t cx = x0; cx <= x1; ++cx) {
        for (std::int32_t cy = y0; cy <= y1; ++cy) {
            const float dx = std::fabs(static_cast<float>(cx) + 0.5f - px);
            const float dy = std::fabs(static_cast<float>(cy) + 0.5f - py);
            // Cells in the point's own row or column count at once; the others are measured from
            // their nearest corner. For a point at (2.4, 2.4), cell (3, 3) has dx = dy = 1.1 and a
            // squared distance of 0.72, so a radius of 0.9 touches it and 0.8 does not.
            const bool touched =
                dx < 0.5f || dy < 0.5f || (dx - 0.5f) * (dx - 0.5f) + (dy - 0.5f) * (dy - 0.5f) <= r * r;
            if (!touched) continue;
            bool found = false;
            CellAttributeRow row;
            if (!g_tableSource->FindCellAttributeRow(table, grid[cy * 32 + cx], found, row)) return true;
            if (found && !row.permit) return false;
        }
    }
    return true;
}

// Collects the IDs this block refers to: attribute rows of the used batches on both layers,
// scenes, and one water ID. It adds nothing until PrepareDerivedData has succeeded.
void LandBlockData::CollectSceneDependencies(bool withSecondDID, DataIDSet& set)
{
    if (!derivedReady) return;
    DID table = InvalidDID;
    if (RegionCellTable(location, table) && g_tableSource != nullptr) {
        for (const CellAttributeLayer* layer : {&primaryLayer, &secondaryLayer}) {
            for (const LayerBatch& batch : layer->batches) {
                if (!batch.IsUsed()) continue;
                bool found = false;
                CellAttributeRow row;
                // A batch whose row is missing or cannot be looked up is skipped, and the rest are
                // still collected.
                if (!g_tableSource->FindCellAttributeRow(table, batch.attributeID, found, row) || !found) continue;
                set.Add(DataID(row.firstDID, 0), 16);
                if (withSecondDID) set.Add(DataID(row.secondDID, 0), 16);
                set.Add(DataID(row.cellDID, 0), 16);
            }
        }
    }
    // PrepareDerivedData does not work out the scenes, so it is done here; the call returns at
    // once when they are ready.
    ComputeScenes();
    for (DID scene : scenes)
        set.Add(DataID::Raw(scene, SceneData::kDataType), 16);
    if (waterDataIDs[5] != InvalidDID) set.Add(DataID(waterDataIDs[5], 0), 16);
}
