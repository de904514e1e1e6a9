// A landscape mesh builder for tests: it builds every near block and distant sector it is
// asked for and counts what it is told.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "engine/client/reziruza/worldrender/WorldLandscape.h"

namespace worldrendertest {

class CountingBuilder : public WorldLandscapeBuilder {
public:
    bool BuildNearBlock(const CellLocation&, float x, float, bool, float& lowest, bool& water) override
    {
        ++nearBuilt;
        lastBuildX = x;
        lowest = -5.0f;
        water = false;
        return true;
    }
    void ReleaseNearBlock(const CellLocation&) override { ++nearReleased; }
    bool BuildDistantSector(std::int32_t, std::uint16_t key, std::array<float, 9>& edges,
                            std::array<bool, 9>& second) override
    {
        built.insert(key);
        edges.fill(-20.0f);
        second.fill(false);
        return true;
    }
    void ReleaseDistantSector(std::uint16_t key) override { released.insert(key); }
    void RebuildDistantIndices(std::uint16_t, const std::array<DistantLandblockState, 9>&) override { ++indexRebuilds; }
    double GetFrameTime() override { return now; }
    // Each near block stands for two meshes (two surface sets): tokens made of the block's x,
    // only compared, never used as objects.
    void CollectBlockObjects(const CellLocation& block, std::vector<SceneObject*>& out) override
    {
        out.push_back(reinterpret_cast<SceneObject*>(static_cast<std::uintptr_t>(block.blockX) << 8 | 1));
        out.push_back(reinterpret_cast<SceneObject*>(static_cast<std::uintptr_t>(block.blockX) << 8 | 2));
    }

    int nearBuilt = 0, nearReleased = 0, indexRebuilds = 0;
    float lastBuildX = 0.0f;
    std::set<std::uint16_t> built, released;
    double now = 1000.0;
};

} // namespace worldrendertest
