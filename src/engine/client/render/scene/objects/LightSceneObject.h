// LightSceneObject: one point light of a client entity in a scene. Its sphere proxy takes
// part in culling, and its world box (the cube of its range) gives it the objects within its
// reach as neighbours. Only point lights are placed.
#pragma once

#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"

class LightSceneObject : public SceneObject {
public:
    LightSceneObject();
    ~LightSceneObject() override;

    // Null for lights other than point lights, or when Initialize refuses.
    static LightSceneObject* Create(LightSourcePort* light, std::uint32_t flags);

    bool Initialize() override;
    void AttachToScene(Scene* scene, bool flag) override;
    void DetachFromScene() override;
    void GetPosition(Position& out) const override;
    const Position* GetPositionPointer() const override;
    void UpdateTransform(const CellLocation& renderOrigin) override;
    void UpdateTransformForced(const CellLocation& renderOrigin) override;
    void UpdateFade() override;
    void PrepareToDraw(bool flag) override;
    const BoundingBox& GetLocalBounds() const override { return bounds; }

    // The corona's strength seen from a camera: 1, fading to 0 within 9 to 18 units.
    static float CoronaStrength(const Vec3& camera, const Vec3& light);
    // Draws or drops the corona of a point light with one (not in the current cull generation).
    void DrawCorona(const Vec3& camera) override;
    SceneLightDescription* GetLightDescription() const override
    {
        return light != nullptr ? light->Description() : nullptr;
    }

    LightSourcePort* light = nullptr;
    Buffer<SceneObject*> shadowObjects;
    Buffer<std::uint32_t> shadowedCasters;
    BoundingBox bounds;
    float reach = 0.0f;
    float reachSquared = 0.0f;
    // The light's placement as last seen by the transform refresh.
    Vec3 lastPosition;
    CellLocation lastLocation;
    float lastRange = -1.0f;
    bool placed = false;
    // A static light: once placed, its owner's moves are not followed.
    bool keepStill = false;

private:
    // Clears the description's scene object when it is this one.
    void ForgetDescriptionLink();
};

// The scene's ambient matrix and the eight lighting floats of the scene render parameters
// that active lights take when prepared.
struct SceneLightingValues {
    float ambient[16] = {};
    float lighting[8] = {};
};
SceneLightingValues& GetSceneLightingValues();
