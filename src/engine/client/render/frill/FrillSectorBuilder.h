// FrillSectorBuilder: the frill engine's sector port over the real data. It collects a
// sector's records from the landblock placement data, loads the frill sources they name
// (shared by DataID across all sectors), and merges the records into one vertex and index
// list per sector with the landscape light and each vertex's sway weight baked in.
#pragma once

#include <unordered_map>

#include "engine/client/render/frill/FrillEngine.h"

class FrillSectorBuilder final : public FrillSectorPort {
public:
    FrillSectorBuilder(FrillPlacementPort* placement, FrillEntityPort* entities, FrillLightingPort* lighting)
        : m_placement(placement), m_entities(entities), m_lighting(lighting)
    {
    }
    ~FrillSectorBuilder() override;
    FrillSectorBuilder(const FrillSectorBuilder&) = delete;
    FrillSectorBuilder& operator=(const FrillSectorBuilder&) = delete;

    bool FillSectorCell(FrillSector& sector, std::int32_t cellX, std::int32_t cellY) override;
    RebuildResult Rebuild(FrillSector& sector, std::int32_t generation, double now) override;
    SourcesState PollSources() override;
    void CollectSources(double now) override;

    // Merges the batches' records into the sector's geometry.
    static void BuildGeometry(FrillSector& sector, std::uint32_t indexCount, std::uint32_t vertexCount,
                              FrillLightingPort* lighting);
    FrillSource* FindSource(std::uint32_t dataId) const;
    std::size_t SourceCount() const { return m_sources.size(); }

private:
    FrillPlacementPort* m_placement;
    FrillEntityPort* m_entities;
    FrillLightingPort* m_lighting;
    std::unordered_map<std::uint32_t, FrillSource*> m_sources;
    std::vector<FrillRecord> m_cell;
};

// ARGB of four [0, 1] components.
std::uint32_t PackFrillColour(float r, float g, float b, float a);
