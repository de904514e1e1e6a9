// ShadowSceneObject: a projected shadow in the scene. The shadow set creates and places it;
// it fades with its own fade distance scaled by the shadow distance scale.
#pragma once

#include "engine/client/render/scene/SceneObject.h"
#include "engine/shared/position/Position.h"

class ShadowSceneObject : public SceneObject {
public:
    ShadowSceneObject();
    ~ShadowSceneObject() override;

    std::uint32_t GetOwnerKey() const override { return key; }
    bool Initialize() override { return true; }
    void GetPosition(Position& out) const override { out = position; }
    const Position* GetPositionPointer() const override { return &position; }
    void UpdateTransform(const CellLocation& renderOrigin) override;
    void UpdateTransformForced(const CellLocation&) override {}
    void UpdateFade() override;
    const BoundingBox& GetLocalBounds() const override { return bounds; }

    SceneObjectAux* receiver = nullptr; // released on destruction
    Position position;
    float scales[2] = {1.0f, 1.0f};
    BoundingBox bounds;
    float fadeDistance = 20.0f;
    Position secondPosition;
    Vec3 vectors[2];
    bool flag = false;
    std::uint32_t key = 0;
};
