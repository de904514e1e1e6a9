// What the test world holds beyond its start-up data: a region of three by three landblocks
// with a hill, a rising rim, a pond and two terrain types blended by masks, and the objects standing in
// it (a tree and a rock, textured meshes from setup descriptions with materials, and a camp fire
// whose start-up script lights a particle system). The data set
// gets them from AddTestWorldContent, the session's world entry from QueueTestWorldContent.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/position/Position.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld::content {

inline constexpr std::uint32_t kDataVersion = 38;

// The region's blocks: x from kFirstBlockX, y from kFirstBlockY, kBlocksAcross of each.
inline constexpr std::uint8_t kFirstBlockX = 2;
inline constexpr std::uint8_t kFirstBlockY = 3;
inline constexpr std::uint8_t kBlocksAcross = 3;
inline constexpr float kBlockSize = 160.0f;

// The terrain types of the region's table: grass everywhere, rock blended over it on the hill
// top and the rim.
inline constexpr std::uint32_t kGrassTerrain = 1;
inline constexpr std::uint32_t kRockTerrain = 2;

// The objects the session places around the player.
inline constexpr std::uint64_t kTree = 0x5000000000000050ull;
inline constexpr std::uint64_t kRock = 0x5000000000000060ull;
inline constexpr std::uint64_t kCampfire = 0x5000000000000070ull;

// Where each object stands in the player's block (block coordinates; the height is the
// ground's there).
struct Placement {
    float x;
    float y;
};
// The fir stands ahead and to the left of the player (who faces north from 96, 96), the
// boulder and the camp fire nearer, on either side of the player and before the lane where the
// server walks a character across the view (north 111).
inline constexpr Placement kTreePlace{84.0f, 120.0f};
inline constexpr Placement kRockPlace{98.5f, 102.0f};
inline constexpr Placement kCampfirePlace{92.5f, 103.0f};

// The building: one cell of the player's block, a brick house ahead and to the right of the
// player, its doorway turned to the player (south). Its floor lies at the ground's height at its
// centre; the walls reach below the ground on the slope.
inline constexpr std::uint8_t kBuildingBlockX = 3;
inline constexpr std::uint8_t kBuildingBlockY = 4;
inline constexpr std::uint16_t kBuildingCell = 0x0100;
inline constexpr Placement kBuildingPlace{106.0f, 117.0f};
inline constexpr float kBuildingHalfWidth = 4.0f; // east-west
inline constexpr float kBuildingHalfDepth = 3.0f; // north-south
inline constexpr float kBuildingHeight = 3.5f;
inline constexpr float kDoorHalfWidth = 1.0f;
inline constexpr float kDoorHeight = 2.4f;

// The pond: a round hollow left of the camp fire, ahead and to the left of the player, whose
// water stands at the level the player's block's attribute table gives in steps of 1000 / 255
// metres (step 2: 7.84 m, below the ground around it at 10 m and above the hollow's bottom).
inline constexpr Placement kPondPlace{85.0f, 105.0f};
inline constexpr float kPondRadius = 6.5f;
inline constexpr float kPondDepth = 8.0f;
inline constexpr std::uint8_t kPondLevelStep = 2;
// The water's surface as drawn: a square this far from the pond's centre each way.
inline constexpr float kPondHalfWidth = 7.0f;

// The ground's height at a point of the region, in world units from the region's origin (block
// x times 160 plus the point's offset in the block).
float GroundHeight(float worldX, float worldY);
// The same at a point of a block of the region.
float GroundHeightIn(const CellLocation& block, float x, float y);
// How much rock shows over the grass at a point (0 to 1).
float RockWeight(float worldX, float worldY);

// Adds the content to a layout made by the test world's session (its landblocks, the region's
// terrain table, the entity visual and the grass texture): the region's blocks and terrain
// table take the places of those of the same ids.
void AddTestWorldContent(clcachetest::ClientSetLayout& layout);
// Queues the content's objects on the session's world entry.
void QueueTestWorldContent(testsupport::TestWorldServer& server);

} // namespace testworld::content
