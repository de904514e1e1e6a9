// UIViewportObject: shows a 3D UIScene inside a UI rectangle, either rendered straight into
// its rectangle of the back buffer while the UI draws, or (texture mode) rendered before the
// world into one of two shared scene render targets whose texture the UI then draws.
//
// The process-wide registry holds every UI render object the UI shows, in UI drawing order,
// with one reference each. After the world the frame draws them in that order; a direct 3D
// viewport at the front becomes the full-screen background. The registry also tells the
// world renderer which part of the screen docked panels leave free. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/render/ui/object/UIRenderObject.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/shared/database/DataID.h"

class DBObject;

// What a texture-mode viewport uses of the scene layer: the two shared scene render targets
// with their depth target, screen quads, the queued debug primitives and the device's 2D
// state. Installed by the scene layer; the default has no targets, so texture mode fails.
class UIViewportScenePorts {
public:
    virtual ~UIViewportScenePorts() = default;
    virtual bool SceneTargetsReady() { return false; }
    // The indexed target with its size, or null.
    virtual TexturePort* GetSceneTarget(std::int32_t index, std::uint32_t& width, std::uint32_t& height)
    {
        (void)index, (void)width, (void)height;
        return nullptr;
    }
    virtual bool HasSharedDepthTarget() { return false; }
    virtual bool SupportsPostTexture() { return false; }
    virtual bool BindSceneTarget(std::int32_t index)
    {
        (void)index;
        return false;
    }
    virtual void ResolveSceneTarget(std::int32_t index) { (void)index; }
    virtual void NotifySceneTargetUsed(std::int32_t index) { (void)index; }
    virtual void BeginDebugPrimitiveFrame() {}
    virtual void DrawPostTexture(DBObject* texture) { (void)texture; }
    virtual bool IsTextureLost(TexturePort* texture)
    {
        (void)texture;
        return false;
    }
    // The screen quad over the current viewport: texture-coordinate scale, the blend flag
    // and point (true) or linear filtering.
    virtual void DrawScreenQuad(TexturePort* texture, float uScale, float vScale, bool blend, bool point)
    {
        (void)texture, (void)uScale, (void)vScale, (void)blend, (void)point;
    }
};
UIViewportScenePorts& GetUIViewportScenePorts();
void SetUIViewportScenePorts(UIViewportScenePorts* ports);

class UIViewportObject final : public UIRenderObject {
public:
    UIViewportObject() = default;

    void Render() override { Render(false); }
    void Render(bool full);
    bool RenderToTexture();
    UIViewportObject* AsViewportObject() override { return this; }

    void SetSceneId(DID id) { m_sceneId = id; }
    DID GetSceneId() const { return m_sceneId; }
    // Keeps the passed reference, releasing the previous scene.
    void SetUIScene(UIScene* scene);
    void SetBackdropMaterial(DID id);
    void SetPostTexture(DID id);
    void SetTargetIndex(std::int32_t index) { m_targetIndex = index; }
    std::int32_t GetTargetIndex() const { return m_targetIndex; }
    void SetTextureSize(std::uint32_t width, std::uint32_t height) { m_textureWidth = width, m_textureHeight = height; }
    UISceneRenderArgs& Args() { return m_args; }
    DBObject* GetBackdropMaterial() const { return m_backdrop; }
    DBObject* GetPostTexture() const { return m_postTexture; }
    TexturePort* GetLastTexture() const { return m_lastTexture; }

private:
    ~UIViewportObject() override;
    UIScene* Scene();
    void ReleaseLastTexture();
    void ReleasePostTexture();

    DID m_sceneId = InvalidDID;
    UIScene* m_scene = nullptr;
    std::uint32_t m_textureWidth = 256, m_textureHeight = 256;
    std::int32_t m_targetIndex = -1;
    DBObject* m_postTexture = nullptr;
    TexturePort* m_lastTexture = nullptr;
    std::uint32_t m_lastWidth = 0, m_lastHeight = 0;
    DBObject* m_backdrop = nullptr;
    // Camera role, clear colour, ambient colour, the five values, fog, shadows, last flag.
    UISceneRenderArgs m_args;
};

// ---- the registry of UI render objects, in UI drawing order
// Adds the object behind `after` (at the front when after is null or not registered) with a
// reference of the registry's own.
void RegisterUIRenderObject(UIRenderObject* object, UIRenderObject* after);
void UnregisterUIRenderObject(UIRenderObject* object);
void ReleaseAllUIRenderObjects();
const std::vector<UIRenderObject*>& GetRegisteredUIRenderObjects();
bool RenderFrontViewportFullScreen();
void RenderUIRenderObjects(bool skipFirst);
void CollectTextureViewports(std::vector<UIViewportObject*>& out);
// The screen area docked render objects leave free.
void GetWorldViewRect(std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height);
// The same for a given screen size (what GetWorldViewRect uses with the device's screen).
void ComputeWorldViewRect(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t& x, std::int32_t& y,
                          std::int32_t& width, std::int32_t& height);
