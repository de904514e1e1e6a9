// The precipitation fields' world in the program: drops are probed through the collision
// query service with the precipitation probe filter, water comes from the world landscape
// around the view, the wind from the world wind, and the field textures through DID map 15.
#pragma once

#include <vector>

#include "engine/client/reziruza/worldrender/PrecipitationField.h"

class DBObject;

class WorldLandscapeGrid;

class EnginePrecipitationWorld final : public PrecipitationWorld {
public:
    explicit EnginePrecipitationWorld(WorldLandscapeGrid* landscape) : m_landscape(landscape) {}
    ~EnginePrecipitationWorld() override;

    // False when no collision query service is registered.
    bool Probe(const Position& start, const Vec3& direction, float length, bool& hit, Position& point) override;
    bool FindWater(const Position& at, float& height) override;
    Vec3 GetWind(double now) override;
    double GetFrameTime() override;
    bool LoadTexture(std::uint32_t key) override;

private:
    WorldLandscapeGrid* m_landscape;
    class PrecipitationProbeFilter* m_filter = nullptr;
    // The loaded textures, held while the fields live.
    std::vector<DBObject*> m_textures;
};
