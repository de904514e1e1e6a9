// WorldCellScene: the world renderer's side of the environment cells. A cell that enters the
// world becomes a visibility cell and a Cell scene object of the world's scene, drawing the
// cell's render mesh in its frame; its openings become portals into its neighbours. A cell that
// leaves takes its scene object, visibility cell and portals with it.
//
// Cells may enter before the world's scene exists (the landblocks load first): they wait and
// enter the scene at the next frame. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ccell/CEnvCell.h"
#include "engine/client/ccell/ClientLandBlock.h"
#include "engine/client/render/cull/InteriorPortalQueue.h"

class Scene;

struct WorldCellCounts {
    std::uint32_t added = 0;       // cells the world announced
    std::uint32_t inScene = 0;     // of them, entered into a scene
    std::uint32_t withMesh = 0;    // of them, with a render mesh to draw
    std::uint32_t portals = 0;     // openings queued as portals
    std::uint32_t removed = 0;
};

class WorldCellScene final : public CellWorldObserver {
public:
    WorldCellScene();
    ~WorldCellScene() override;
    WorldCellScene(const WorldCellScene&) = delete;
    WorldCellScene& operator=(const WorldCellScene&) = delete;

    void OnCellObjectAdded(CEnvCell& cell) override;
    void OnCellObjectRemoved(CEnvCell& cell) override;
    // Enters waiting cells into the scene and flushes their portals. Cells whose scene let
    // them go (it destroys its objects with itself) wait again and enter afresh.
    void Update(Scene* scene);
    std::size_t GetCellCount() const { return m_cells.size(); }

    class Entry;

private:
    void Enter(Entry& entry);
    void Leave(Entry& entry);
    void DropPending(Entry& entry);

    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<Entry>> m_cells;
    InteriorPortalQueue m_portals;
};

WorldCellCounts GetWorldCellCounts();
// The process's one, installed as the cells' world observer in the start-up list (the
// landblocks, and their cells, may load before the world renderer exists); the renderer
// updates it every frame.
WorldCellScene& GetWorldCellScene();
void InstallWorldCellScene();

// The world renderer's side of a landblock's own contents: its lights go into the world's scene
// as lights that stay where they are placed. Its static objects keep the port's default: a
// placement alone carries nothing the scene could draw.
class WorldLandBlockScene final : public LandBlockSceneHost {
public:
    // A light already in a scene, or one that comes before the world's scene exists, is not
    // added (the block adds its contents once).
    bool AddLightToScene(LightSource& light, std::uint32_t layerMask, std::uint32_t mode) override;
    void RemoveLightFromScene(LightSource& light) override;
};

// The landblocks' scene host and the mode query they build their contents by: the world data
// cache's, whether it loads in place.
void InstallWorldLandBlockScene();
