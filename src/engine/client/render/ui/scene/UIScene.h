// UIScene: a small 3D scene the user interface shows inside a rectangle (character views),
// filled from a scene description with entities, lights and a camera, rendered from its
// camera through the scene renderer, and shared by description id through a process-wide
// registry. The game UI can ask which entities lie under a pick query; the answer is filled
// in after the next render has drawn the scene. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/render/ui/scene/UISceneObject.h"
#include "engine/shared/database/DataID.h"

class EntityDesc;
class UISceneDesc;

// The arguments of UIScene::Render, named by their roles in the scene render.
struct UISceneRenderArgs {
    std::int32_t cameraRole = 0;
    bool full = false;
    const void* backdropMaterial = nullptr;
    bool clear = false;
    std::array<float, 4> clearColour{0, 0, 0, 1};
    std::array<float, 4> ambientColour{0, 0, 0, 1};
    std::array<float, 5> values{0, 0, 0.3f, 1.0f, 0};
    bool fog = false;
    std::array<float, 4> fogColour{1, 1, 1, 1};
    float fogStart = 100.0f, fogEnd = 500.0f;
    bool shadows = false;
    std::array<float, 4> shadowColour{0.5f, 0.5f, 0.5f, 1.0f};
    bool lastFlag = false;
};

class UIScene {
public:
    UIScene();
    UIScene(const UIScene&) = delete;
    UIScene& operator=(const UIScene&) = delete;

    std::uint32_t AddRef() { return static_cast<std::uint32_t>(++m_references); }
    std::uint32_t Release();
    std::int32_t GetRefCount() const { return m_references; }

    bool Load(DID id);
    bool AddObject(UISceneObject* object);
    // The object, no longer listed (the caller deletes it), or null.
    UISceneObject* RemoveObject(UISceneObject* object);
    void Clear();
    bool CreateObject(const EntityDesc& entry);
    bool CreateEntityObject(UIEntityPort* entity, const Frame& frame);
    UISceneObject* FindObjectByRole(std::int32_t role) const;
    UISceneObject* FindObjectByInstanceID(InstanceID id) const;
    // The first entity object showing that entity.
    UISceneObject* FindEntityObject(InstanceID id) const;
    UISceneObject* FindObjectByName(const char* name) const;
    void Render(const UISceneRenderArgs& args);
    void SetPickQuery(const std::array<std::uint32_t, 4>& query, std::uint8_t mode);
    void ClearPicked() { m_picked.clear(); }
    const std::vector<InstanceID>& GetPicked() const { return m_picked; }

    // The entity service removes an entity: its object leaves the scene.
    void OnEntityRemoved(InstanceID id);
    // The scene renderer's frame observer, after drawing: the pick update.
    void AfterDrawing();

    const std::vector<UISceneObject*>& GetObjects() const { return m_objects; }
    std::uint32_t GetLightCount() const { return m_lightCount; }
    UIRenderScenePort* GetRenderScene() const { return m_renderScene; }
    UISceneDesc* GetDescription() const { return m_description; }
    DID GetDescriptionId() const;

private:
    ~UIScene();
    void RemoveFromRenderScene(UISceneObject& object);

    int m_references = 1;
    std::vector<UISceneObject*> m_objects;
    UIRenderScenePort* m_renderScene = nullptr;
    UISceneDesc* m_description = nullptr;
    std::uint32_t m_lightCount = 0;
    bool m_pickPending = false;
    std::uint8_t m_pickMode = 0;
    std::vector<InstanceID> m_picked;
    std::array<std::uint32_t, 4> m_pickQuery{};
};

// The process-wide registry of scenes by description id.
UIScene* GetOrCreateUIScene(DID id);
UIScene* CreateUIScene(DID id);
UIScene* FindUIScene(DID id);
bool ReleaseUIScene(DID id);
// Update() of every object of every registered scene (once per frame).
void UpdateUIScenes();
// Releases every registered scene (render-engine shutdown).
void ReleaseAllUIScenes();
// Files the scene description type (67) with the database.
bool RegisterUISceneTypes();
