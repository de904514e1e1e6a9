// LandscapeRenderObject: the render-object face the scene renderer draws terrain through —
// landscape block objects, distant chunk objects and distant water chunks. Each has a
// location, the scene node the scene registered it under (null before), and an optional
// physics visual mesh (landscape blocks only).
//
// Moving an object marks its scene node dirty, so the scene re-places it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/position/Position.h"

class DistantChunkRenderer;
class LandBlockData;
class LandscapeMesh;
class Material;
class RenderMesh;

// The scene's node of a render object, as far as the terrain objects move it.
class LandscapeSceneNode {
public:
    virtual ~LandscapeSceneNode() = default;
    virtual void MarkDirty() = 0;
};

// One collision shape of a landblock: its vertices, three floats each.
struct LandscapeCollisionShape {
    std::vector<float> vertices;
};

// The arguments of a terrain draw, passed through unchanged to the mesh draws.
struct LandscapeDrawArgs {
    const void* extra = nullptr;
    const float* colour = nullptr;
    Material* materialOverride = nullptr;
    Material* runtimeOverride = nullptr;
    bool copyTexture = false;
    bool sharedMaterialMode = false;
    bool useExtraLevel = false;
};

class LandscapeRenderObject {
public:
    LandscapeRenderObject() = default;
    LandscapeRenderObject(const LandscapeRenderObject&) = delete;
    LandscapeRenderObject& operator=(const LandscapeRenderObject&) = delete;
    virtual ~LandscapeRenderObject();

    virtual RenderMesh* GetRenderMesh() = 0;
    // The mesh that shows the collision geometry; null for objects that have none.
    virtual RenderMesh* GetPhysicsVisualMesh() { return nullptr; }
    virtual bool Draw(const LandscapeDrawArgs& args) = 0;
    virtual bool TexturesReady(std::uint32_t passKind, Material* material, Material* runtimeMaterial) = 0;
    virtual bool PlainDraw() = 0;
    virtual bool IsLandscapeBlock() const { return false; }
    virtual bool IsDistantLandscape() const { return false; }
    virtual bool IsWater() const { return false; }
    virtual LandscapeMesh* GetLandscapeMesh() { return nullptr; }
    virtual DistantChunkRenderer* GetChunkRenderer() { return nullptr; }
    // The landblock's collision shapes of the object's surface set; false when it has none.
    virtual bool GetCollisionShapes(const LandBlockData& data, std::vector<LandscapeCollisionShape>& out)
    {
        (void)data, (void)out;
        return false;
    }

    // Copies the location when it differs and marks the scene node dirty.
    void SetLocation(const Position& position);
    const Position& GetLocation() const { return m_location; }
    void SetSceneNode(LandscapeSceneNode* node) { m_sceneNode = node; }
    LandscapeSceneNode* GetSceneNode() const { return m_sceneNode; }

protected:
    Position m_location;
    LandscapeSceneNode* m_sceneNode = nullptr;
    RenderMesh* m_physicsVisualMesh = nullptr;
};
