// Queries on a world location rather than an entity: the terrain surface under an outdoor
// position, what the landblock's terrain mesh reports for it, whether something lies just
// below it, and a yes/no state of its loaded landblock. Landblock data comes from the data
// archives; loaded landblocks are reached through LoadedLandblockSource, which the resident
// landblocks install. The probe's filter and result are process-wide and the functions must
// not be used re-entrantly. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/position/Position.h"

class LandBlockData;
class LandBlockMesh;
class WorldEntity;

// What the cell service tells about its loaded landblocks.
class LoadedLandblockSource {
public:
    // The terrain mesh of the loaded landblock at the location; null when none is loaded.
    virtual const LandBlockMesh* GetLandblockMesh(const CellLocation& location) = 0;
    // Whether the loaded landblock at the location is ready; false when none is loaded.
    virtual bool GetLandblockState(const CellLocation& location) = 0;

protected:
    ~LoadedLandblockSource() = default;
};
void SetLoadedLandblockSource(LoadedLandblockSource* source) noexcept;
LoadedLandblockSource* GetLoadedLandblockSource() noexcept;

// Finds a landblock data object (data type 17) with a reference; the default reads the database.
using LandblockDataLoader = LandBlockData* (*)(const CellLocation& location);
void SetLandblockDataLoader(LandblockDataLoader loader) noexcept;

// The id of the surface under an outdoor position, else (indoors, no data, off the grid)
// InvalidDID.
void GetTerrainSurfaceAt(DID& out, const Position& position);
// The plane of the terrain mesh element under the position, as the bits of four floats: the unit
// normal, then the distance term. False for an invalid location, no loaded landblock, no element
// or a collapsed one.
bool GetLandblockSurfaceInfo(const Position& position, std::uint32_t (&out)[4]);
// out: 1 when the position lies more than 0.0002 behind the landblock's plane or a short ray
// below it hits something, else 0. False (out untouched) only for an invalid location.
bool ProbeBelowPosition(const Position& position, std::uint8_t& out);
bool QueryLandblockState(const Position& position);

// The plane (nx, ny, nz, d with n·p + d = 0) of the highest volume-monitor face a short ray
// down from the position meets; the ray starts 40 above when something lies just below, so a
// monitor the position already stands on is still found. False for an invalid location, when
// not enabled, or with no monitor hit.
bool FindMonitorSurfacePlane(const Position& position, bool enabled, float (&plane)[4]);
// The terrain height of the loaded landblock at the position's x and y (FLT_MAX on a vertical
// face); false, the output untouched, off the loaded terrain.
bool GetBlockSurfaceHeight(const Position& position, std::uint32_t unused, float& height);
// QueryLandblockState at the entity's physics position; false without an entity or physics.
bool TestEntityBlock(const WorldEntity* entity);
