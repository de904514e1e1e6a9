// PreviewSceneWorld: the world the UI scenes draw their preview entities from. Each preview
// entity is built by the client's entity factory from its description and properties, as a
// local entity of its own InstanceID, and handed back to the factory when the scene drops it.
// A scene's render scene keeps its members (entities and lights) for the scene renderer, and
// its cameras keep the frame and settings they are given. Drawing the members' models from a
// scene camera into the element's rectangle is the scene renderer's: until it offers a scene
// of its own for a UI view, a frame of a preview scene draws nothing and is counted.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/shared/property/PropertyCollection.h"

class WorldEntity;

class PreviewSceneWorld : public UISceneWorld {
public:
    UIEntityPort* CreateEntity(DID description, const PropertyCollection& properties, InstanceID id) override;
    void DestroyEntity(UIEntityPort* entity) override;
    double Now() override;
    UIRenderScenePort* CreateRenderScene() override;
    UICameraPort* CreateCamera() override;
    UILightPort* CreateLight() override;
    void RenderScene(UIRenderScenePort& renderScene, UICameraPort& camera, const UISceneRenderParams& params,
                     UIScene& scene) override;

    // Preview entities made since the program started, and those alive now.
    static std::uint32_t GetMadeCount();
    static std::uint32_t GetLiveCount();
    // Frames of preview scenes asked for since the program started.
    static std::uint32_t GetFrameCount();
};

// The members of one preview scene, as the scene renderer will take them.
class PreviewRenderScene final : public UIRenderScenePort {
public:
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

private:
    std::vector<Member> m_members;
};

// A preview scene's camera or light: the settings and placement it was given.
class PreviewCamera final : public UICameraPort {
public:
    void ApplyProperties(const PropertyCollection& properties) override;
    void SetTransform(const Frame& frame) override { m_frame = frame; }
    bool SetProperty(const PropertyValue& value) override;
    const Frame& GetFrame() const { return m_frame; }
    const PropertyCollection& GetSettings() const { return *m_settings; }

private:
    Frame m_frame;
    std::unique_ptr<PropertyCollection> m_settings = std::make_unique<PropertyCollection>();
};

class PreviewLight final : public UILightPort {
public:
    void ApplyProperties(const PropertyCollection& properties) override;
    void SetPosition(const Vec3& origin) override { m_origin = origin; }
    bool SetProperty(const PropertyValue& value) override;
    const Vec3& GetPosition() const { return m_origin; }

private:
    Vec3 m_origin;
    std::unique_ptr<PropertyCollection> m_settings = std::make_unique<PropertyCollection>();
};

// The entity a preview shows, over the entity the factory built.
class PreviewEntityPort : public UIEntityPort {
public:
    PreviewEntityPort(WorldEntity* entity, InstanceID id) : m_entity(entity), m_id(id) {}
    InstanceID GetInstanceID() const override { return m_id; }
    void PlaceAt(const Frame& frame) override { m_frame = frame; }
    void SetFlag(std::uint32_t flag) override { m_flags |= flag; }
    bool SetProperty(const PropertyValue& value) override;
    // The entity itself stands for its model in a preview scene.
    void* GetRenderObject() override { return this; }

    WorldEntity* GetEntity() const { return m_entity; }
    const Frame& GetFrame() const { return m_frame; }

private:
    WorldEntity* m_entity;
    InstanceID m_id;
    Frame m_frame;
    std::uint32_t m_flags = 0;
};
