// PreviewSceneWorld: the world the UI scenes draw their preview entities from. Each preview
// entity is built by the client's entity factory from its description and properties, as a
// local entity of its own InstanceID, and handed back to the factory when the scene drops it.
// Everything else (lights, cameras, the render scene) keeps the scene layer's defaults until
// the render side offers them. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/render/ui/scene/UISceneWorld.h"

class WorldEntity;

class PreviewSceneWorld : public UISceneWorld {
public:
    UIEntityPort* CreateEntity(DID description, const PropertyCollection& properties, InstanceID id) override;
    void DestroyEntity(UIEntityPort* entity) override;
    double Now() override;

    // Preview entities made since the program started, and those alive now.
    static std::uint32_t GetMadeCount();
    static std::uint32_t GetLiveCount();
};

// The entity a preview shows, over the entity the factory built.
class PreviewEntityPort : public UIEntityPort {
public:
    PreviewEntityPort(WorldEntity* entity, InstanceID id) : m_entity(entity), m_id(id) {}
    InstanceID GetInstanceID() const override { return m_id; }
    void PlaceAt(const Frame& frame) override { m_frame = frame; }
    void SetFlag(std::uint32_t flag) override { m_flags |= flag; }
    bool SetProperty(const PropertyValue& value) override;
    void* GetRenderObject() override { return nullptr; }

    WorldEntity* GetEntity() const { return m_entity; }
    const Frame& GetFrame() const { return m_frame; }

private:
    WorldEntity* m_entity;
    InstanceID m_id;
    Frame m_frame;
    std::uint32_t m_flags = 0;
};
