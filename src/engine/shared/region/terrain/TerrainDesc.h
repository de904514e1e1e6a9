// TerrainDesc: the database object (data type 28) naming a region's terrain types and, per
// terrain type and scene index, the scene id the landscape uses there.
//
// GetScene turns a vertex's terrain type, scene index and a position-derived value in [0, 1)
// into the DID of one scene's data through the region's scene table; every missing piece gives
// the invalid DID (the diagnostics go to a debug print that shows nothing in the client).
// Reading refuses presence bytes other than 0 and 1 and counts beyond the bytes left.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"

struct TerrainScene {
    std::uint32_t sceneId = 0;
    std::uint8_t unused = 0;
    std::uint32_t sceneIndex = 0;
};

struct TerrainEntry {
    RefString name;
    std::uint8_t flag = 0;
    std::uint32_t terrainIndex = 0;
    std::uint32_t valueA = 0;
    float valueB = 0.7f;
    std::unique_ptr<TerrainScene> defaultScene;
    std::vector<std::unique_ptr<TerrainScene>> scenes;

    std::uint32_t GetSceneID(std::uint32_t sceneIndex) const;
    void Clear();
    void Serialize(Archive& archive);
};

class TerrainDesc : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 28;

    TerrainDesc() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void Reset() override { Clear(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new TerrainDesc(); }
    static DBObject* Create() { return new TerrainDesc(); }

    void Clear();
    const TerrainEntry* FindTerrain(std::uint32_t terrainIndex) const;
    RefString GetTerrainName(std::uint32_t terrainIndex) const;
    DID GetScene(std::uint32_t region, std::uint32_t terrainIndex, std::uint32_t sceneIndex, float x) const;

    std::uint32_t headerWord = 0;
    std::unique_ptr<TerrainEntry> defaultTerrain;
    std::vector<std::unique_ptr<TerrainEntry>> terrains;

protected:
    ~TerrainDesc() override = default;
};
