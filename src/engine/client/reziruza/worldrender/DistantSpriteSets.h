// DistantSpriteSets: turns a distant sector's sprite placements into the sprite set the
// distant sprite painter draws (one set per sector).
//
// A placement is the 23-byte record of the distant landblock data (`ChunkSpriteRecord`:
// offset, scale and value as float bits, heading byte, sprite type); the sprite types (atlas
// column and row, width and height), the two atlas textures and the atlas cell size come with
// the sector's sprite placement data, through `SectorSpriteData`. A placement of an unknown
// sprite type is skipped. Pure functions; no device access.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/reziruza/worldrender/DistantSpritePainter.h"

struct ChunkSpriteRecord;
class LandscapeTextureTable;

struct DistantSpriteType {
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    float width = 0.0f;
    float height = 0.0f;
};

// A sector's sprite placement data beside its placements.
struct SectorSpriteData {
    DistantSpriteTexture first;
    DistantSpriteTexture second;
    bool hasSecond = false;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    std::unordered_map<std::uint16_t, DistantSpriteType> types;
};

// What the far sprites' sizes are measured against.
struct DistantSpriteView {
    float screenHeight = 0.0f;      // pixels
    float fieldOfView = 0.0f;       // the scene's, in radians
    float drawDistanceScale = 1.0f; // the render device's
};

// The sprite placement data a distant landblock data object names through its texture table:
// the two atlas textures (ids 1 and 2; an atlas flagged upside down by bit 0 of its load
// flags, where it is loaded), the atlas cell width and height (values e and f) and one sprite
// type per entry whose key fits 16 bits (column a, row b, width c, height the float bits of d).
void ReadSectorSpriteData(const LandscapeTextureTable& table, SectorSpriteData& out);

// The set of one sector: origin is the sector's origin relative to the landscape centre. The
// set's texture pointers point into data, which must outlive it.
DistantSpriteSet BuildSectorSpriteSet(const Vec3& origin, const std::vector<ChunkSpriteRecord>& placements,
                                      const SectorSpriteData& data, const DistantSpriteView& view);
