// ShadowSceneObject: a shadow in the scene. The shadow set creates and places it; it fades
// with its own fade distance scaled by the shadow distance scale. A cached stencil shadow
// volume (a static caster's volume for one light, built once by the shadow set) keeps its
// geometry here, in the caster's unscaled local space, and is placed by the caster's frame
// and scale.
#pragma once

#include <vector>

#include "engine/client/render/scene/SceneObject.h"
#include "engine/shared/geometry/Matrix4.h"
#include "engine/shared/position/Position.h"

class ShadowSceneObject : public SceneObject {
public:
    ShadowSceneObject();
    ~ShadowSceneObject() override;

    std::uint32_t GetOwnerKey() const override { return key; }
    // A cached volume takes its geometry's bounds and a box proxy over them.
    bool Initialize() override;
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

    // ---- cached stencil shadow volume ----
    bool HasVolume() const { return !volumeIndices.empty(); }
    std::uint32_t casterId = 0;
    std::uint32_t lightId = 0; // 0: the sun
    Vec3 casterScale{1.0f, 1.0f, 1.0f};
    float perView = 0.0f;
    Position lightPosition;
    float lightRange = 0.0f;
    bool pointLight = false; // also: registered with its light
    Vec3 localLight;
    Matrix4 localFrame; // the caster's scale, then its frame
    std::vector<float> volumeVertices; // three floats each, as the volume builder writes them
    std::vector<std::uint16_t> volumeIndices;
};
