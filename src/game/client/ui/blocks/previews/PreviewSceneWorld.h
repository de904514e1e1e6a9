// PreviewSceneWorld: the world the UI scenes draw their preview entities from. Each preview
// entity is built by the client's entity factory from its description and properties, as a
// local entity of its own InstanceID, and handed back to the factory when the scene drops it.
// A scene's render scene is a scene of the scene renderer of its own: a preview entity's model
// leaves the world's scene for it, stands where the preview places it, and is drawn from the UI
// scene's camera into the element's rectangle (depth cleared there first) after the world.
// Cameras keep the frame and settings they are given; roles are the names of the scene role
// enumeration (120). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/shared/property/PropertyCollection.h"

class LightSource;
class WorldEntity;
class PreviewEntityListener;

class BoundMaterialInstance;
class RenderDevice;
class MaterialInstance;

class PreviewSceneWorld : public UISceneWorld {
public:
    PreviewSceneWorld();
    ~PreviewSceneWorld() override;
    PreviewSceneWorld(const PreviewSceneWorld&) = delete;
    PreviewSceneWorld& operator=(const PreviewSceneWorld&) = delete;

    UIEntityPort* CreateEntity(DID description, const PropertyCollection& properties, InstanceID id) override;
    void DestroyEntity(UIEntityPort* entity) override;
    void ForgetEntity(UIEntityPort* entity) override;
    double Now() override;
    UIRenderScenePort* CreateRenderScene() override;
    UICameraPort* CreateCamera() override;
    UILightPort* CreateLight() override;
    void RenderScene(UIRenderScenePort& renderScene, UICameraPort& camera, const UISceneRenderParams& params,
                     UIScene& scene) override;
    std::int32_t RoleOfName(const RefString& name) override;
    // Stencil shadows are drawn in a preview on a device with a stencil buffer: the preview's
    // camera stands in no cell, so the shadow-map path never takes over.
    bool ShadowsAvailable() override;
    bool WorldShadowsAllowed() override;
    // The clears before a preview's scene is drawn.
    static void ClearTargets(RenderDevice& device, const UISceneRenderParams& params);
    // The record with its stencil shadows and marked-first order dropped where the device renders
    // shadow maps from the current camera's place.
    static UISceneRenderParams ShadowedParams(RenderDevice& device, const UISceneRenderParams& params);
    // A simple (not full) preview draws without the scene's texture and reflection features,
    // and never with the shadow map; the world's state comes back after it.
    void BeginSceneRender(bool full) override;
    void EndSceneRender() override;
    // UI scene renders begun since the program started.
    static std::uint32_t GetSceneRenderCount();
    // Backdrops drawn behind preview scenes.
    static std::uint32_t GetBackdropCount();
    static constexpr std::uint32_t kRoleEnumeration = 120;
    // Each scene's entity listener watches its entities with the entity service, so an entity
    // the service destroys leaves the scene before it is gone.
    void WatchEntity(UIScene& scene, InstanceID id, bool watch) override;
    // The entities a scene watches now (tests).
    std::size_t WatchedCount(const UIScene& scene) const;

    // Preview entities made since the program started, and those alive now.
    static std::uint32_t GetMadeCount();
    static std::uint32_t GetLiveCount();
    // Frames of preview scenes asked for, and those drawn through the scene renderer, since the
    // program started.
    static std::uint32_t GetFrameCount();
    static std::uint32_t GetDrawnFrameCount();

    // The backdrop material (the viewport's material database object, or null) drawn over the
    // whole preview behind its scene; bound once and kept, with a reference, until another is
    // asked for.
    void DrawBackdrop(const void* material);

private:
    MaterialInstance* m_backdrop = nullptr;
    std::unique_ptr<BoundMaterialInstance> m_boundBackdrop;

    struct SceneWatch {
        PreviewEntityListener* listener = nullptr; // one reference
        std::set<InstanceID> ids;
    };
    std::map<const UIScene*, SceneWatch> m_watches;
};

// The members of one preview scene, as the scene renderer will take them.
class Scene;

class PreviewRenderScene final : public UIRenderScenePort {
public:
    PreviewRenderScene();
    ~PreviewRenderScene() override;
    PreviewRenderScene(const PreviewRenderScene&) = delete;
    PreviewRenderScene& operator=(const PreviewRenderScene&) = delete;
    void AddObject(void* object, std::uint32_t kind, std::uint32_t flags) override;
    void RemoveObject(void* object) override;
    // The entity members.
    void Gather(const std::array<std::uint32_t, 4>& query, std::uint8_t mode,
                std::vector<std::pair<std::uint32_t, InstanceID>>& out) override;
    struct Member {
        void* object;
        std::uint32_t kind, flags;
    };
    const std::vector<Member>& GetMembers() const { return m_members; }
    // The scene renderer's scene the members' models stand in; null when none could be made.
    Scene* GetScene() const { return m_scene; }

private:
    std::vector<Member> m_members;
    Scene* m_scene = nullptr;
};

// A preview scene's camera: the settings and placement it was given. The camera's
// properties (near, far, field of view, orthographic height and switch) shape the view the
// scene is rendered from.
class PreviewCamera final : public UICameraPort {
public:
    void ApplyProperties(const PropertyCollection& properties) override;
    void SetTransform(const Frame& frame) override { m_frame = frame; }
    bool SetProperty(const PropertyValue& value) override;
    const Frame& GetFrame() const { return m_frame; }
    const PropertyCollection& GetSettings() const { return *m_settings; }
    // The camera the properties shaped, without its placement.
    const SceneCamera& GetLens() const { return m_lens; }

private:
    Frame m_frame;
    SceneCamera m_lens;
    std::unique_ptr<PropertyCollection> m_settings = std::make_unique<PropertyCollection>();
};

// A preview scene's light is a light source of its own: its properties are the light's, it
// stands at the frame's origin in no cell, and its render scene lights the models with it.
class PreviewLight final : public UILightPort {
public:
    PreviewLight();
    ~PreviewLight() override;
    PreviewLight(const PreviewLight&) = delete;
    PreviewLight& operator=(const PreviewLight&) = delete;
    void ApplyProperties(const PropertyCollection& properties) override;
    void SetPosition(const Vec3& origin) override;
    bool SetProperty(const PropertyValue& value) override;
    const Vec3& GetPosition() const { return m_origin; }
    LightSource& GetSource() const { return *m_source; }

private:
    Vec3 m_origin;
    LightSource* m_source;
};

// The entity a preview shows, over the entity the factory built.
class PreviewEntityPort : public UIEntityPort {
public:
    PreviewEntityPort(WorldEntity* entity, InstanceID id) : m_entity(entity), m_id(id) {}
    InstanceID GetInstanceID() const override { return m_id; }
    // The entity stands there in its preview scene.
    void PlaceAt(const Frame& frame) override;
    void SetFlag(std::uint32_t flag) override { m_flags |= flag; }
    bool SetProperty(const PropertyValue& value) override;
    // The entity itself stands for its model in a preview scene.
    void* GetRenderObject() override { return this; }

    // Null once the entity left the factory: at shutdown the entities go before the interface that
    // still holds their previews.
    WorldEntity* GetEntity() const;
    const Frame& GetFrame() const { return m_frame; }

private:
    WorldEntity* m_entity;
    InstanceID m_id;
    Frame m_frame;
    std::uint32_t m_flags = 0;
};
