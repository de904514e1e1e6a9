// DecalSceneObject: a projected decal volume in a scene. It re-projects when receivers it
// projects onto enter, leave or move among its neighbours, and resamples its lit colour every
// 20 seconds.
#pragma once

#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"

// Borrows its volume: Create sets it, and methods that use it test for null first. Neighbour
// changes don't re-project at once but set a pending mark, so several changes collapse into one.
class DecalSceneObject : public SceneObject {
public:
    DecalSceneObject();
    ~DecalSceneObject() override;

    static DecalSceneObject* Create(DecalVolumePort* volume, std::uint32_t flags);

    bool Initialize() override;
    void AttachToScene(Scene* scene, bool flag) override;
    void DetachFromScene() override;
    void GetPosition(Position& out) const override;
    const Position* GetPositionPointer() const override;
    void UpdateTransform(const CellLocation& renderOrigin) override;
    // A forced update does nothing here; the decal is placed by UpdateTransform alone.
    void UpdateTransformForced(const CellLocation&) override {}
    void UpdateFade() override;
    void Draw(std::uint32_t lightingCode, std::uint32_t pass) override;
    const BoundingBox& GetLocalBounds() const override { return bounds; }
    void OnNeighbourAdded(SceneObject& other) override { OnNeighbourChange(other); }
    void OnNeighbourRemoved(SceneObject& other) override { OnNeighbourChange(other); }
    void OnNeighbourMoved(bool moved, SceneObject& other) override
    {
        if (!moved) OnNeighbourChange(other);
    }
    // Zero makes the next lit Draw sample again, whatever was left of the 20 seconds.
    void BeginFrame() override { nextColourRefresh = 0.0; }

    void OnNeighbourChange(SceneObject& other);

    DecalVolumePort* volume = nullptr;
    // An empty box at the origin until Initialize copies the volume's bounds.
    BoundingBox bounds{Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f}};
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Game time from which the colour is due for sampling, not the time of the last sample.
    double nextColourRefresh = 0.0;
    bool reprojectPending = false;
};
