// The data ids of the test world's content and the small helpers its writers share.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/database/DBObject.h"

class DBScriptTable;

namespace testworld::content {

// The grass texture the session's layout writes for the ground.
inline constexpr DID kGrassTexture = 0x40000012;
// The rock terrain's texture, the masked layer's material, and the first of the per-block
// masks (a surface and a texture of one id each).
inline constexpr DID kRockTexture = 0x40000100;
inline constexpr DID kRockSurface = 0x41000100;
inline constexpr DID kBlendLayerMaterial = 0x2B000101;
inline constexpr DID kFirstMask = 0x41000110;
// The entity visual's setup the session writes: one bone.
inline constexpr DID kOneBoneSetup = 0x04000001;

// The camp fire's particle system, the material instance and material it is drawn with, and
// the puff texture of its particles.
inline constexpr DID kFireSystem = 0x39000010;
inline constexpr DID kFireMaterialInstance = 0x31000120;
inline constexpr DID kFireMaterial = 0x2B000120;
inline constexpr DID kPuffTexture = 0x40000120;
inline constexpr DID kPuffSurface = 0x41000130;
// The scriptlet the fire's start-up script runs in place: it lights the fire's glow.
inline constexpr DID kFireScriptlet = 0x0C000010;
// The fire's crackle: its sound description and its bytes.
inline constexpr DID kFireSound = 0x2A000010;
inline constexpr DID kFireSoundData = 0x0A000010;

// The region's sky table, its one kind of day, and the sky description the outdoor sky (area
// key 2) draws all day.
inline constexpr DID kSkyTable = 0x15000010;
inline constexpr DID kSkyOverTheDay = 0x1A000010;
inline constexpr std::uint32_t kClearDay = 1;
inline constexpr std::uint32_t kOutdoorSkyKey = 2;
// The light the noon keyframe names: a description of a point light that goes with the player
// from dawn to dusk (the keyframes either side of noon), its range, colour and strength.
inline constexpr DID kNoonLight = 0x47000030;
inline constexpr float kNoonLightRange = 30.0f;

// The building's structure (its polygon geometry, collision mesh and render mesh in one) and
// its look.
inline constexpr DID kBuildingStructure = 0x01000010;

// The region's water: its description (the attribute layers of the water's height and type, and
// the type's data), the attribute tables of the region's blocks in its map file, the water type
// of the pond and that of dry ground.
inline constexpr DID kWaterDesc = 0x16000010;
inline constexpr std::uint32_t kWaterHeightLayer = 1;
inline constexpr std::uint32_t kWaterTypeLayer = 2;
inline constexpr std::uint32_t kPondWater = 1;
inline constexpr std::uint32_t kDryGround = 0;

// The region's environment table, the attribute layer of the landblocks' sky and weather codes
// it names, and the one code every block of the region has.
inline constexpr DID kEnvironmentTable = 0x17000010;
inline constexpr std::uint32_t kSkyCodeLayer = 3;
inline constexpr std::uint32_t kClearSkyCode = 1;

inline constexpr std::uint32_t kFormatArgb = 21;
inline constexpr std::uint32_t kFormatA8 = 28;

// A file of the content's data version, or of the one given.
datfiletest::BuildFile ContentFile(DID did, std::vector<std::uint8_t> bytes);
datfiletest::BuildFile ContentFile(DID did, std::vector<std::uint8_t> bytes, std::uint32_t dataVersion);
// An object's stored form as a file; empty (with a test failure) when it does not write.
datfiletest::BuildFile ContentObjectFile(DBObject& object);
// A script table's stored form as the client reads it (without the editor's fields); the table
// is released.
std::vector<std::uint8_t> StoredScriptTable(DBScriptTable* scripts);
// Puts the file in place of one of its id, or at the end.
void PutFile(std::vector<datfiletest::BuildFile>& files, datfiletest::BuildFile file);

void AddContentTerrain(clcachetest::ClientSetLayout& layout);
void AddContentObjects(clcachetest::ClientSetLayout& layout);
void AddContentCampfire(clcachetest::ClientSetLayout& layout);
void AddContentSky(clcachetest::ClientSetLayout& layout);
void AddContentBuilding(clcachetest::ClientSetLayout& layout);
void AddContentWater(clcachetest::ClientSetLayout& layout);

} // namespace testworld::content
