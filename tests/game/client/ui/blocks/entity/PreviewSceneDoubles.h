// A scene world for the preview tests: it records what a preview asks for and answers a fixed
// clock; its entities record where they are placed and the flags they are given.
#pragma once

#include <utility>
#include <vector>

#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/client/ui/uicontrol/UIElement_Viewport.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "support/gameui/GameUITestKit.h"

namespace previewtest {

class RecordedPreviewEntity final : public UIEntityPort {
public:
    explicit RecordedPreviewEntity(InstanceID id) : m_id(id) {}
    InstanceID GetInstanceID() const override { return m_id; }
    void PlaceAt(const Frame& frame) override { placed.push_back(frame); }
    void SetFlag(std::uint32_t) override {}
    bool SetProperty(const PropertyValue& value) override
    {
        bool on = false;
        if (value.GetBool(on)) set.push_back({value.GetPropertyID(), on});
        return true;
    }
    void* GetRenderObject() override { return this; }
    std::vector<Frame> placed;
    std::vector<std::pair<PropertyID, bool>> set;

private:
    InstanceID m_id;
};

// A render scene that keeps nothing: the scenes load and hold their objects themselves.
class SilentRenderScene final : public UIRenderScenePort {
public:
    void AddObject(void*, std::uint32_t, std::uint32_t) override {}
    void RemoveObject(void*) override {}
    void Gather(const std::array<std::uint32_t, 4>&, std::uint8_t,
                std::vector<std::pair<std::uint32_t, InstanceID>>&) override
    {
    }
};

// Records what the preview asks of the scene world and answers a fixed clock.
class RecordingSceneWorld final : public UISceneWorld {
public:
    RecordingSceneWorld() { SetUISceneWorld(this); }
    ~RecordingSceneWorld() override { SetUISceneWorld(nullptr); }
    UIEntityPort* CreateEntity(DID description, const PropertyCollection& properties, InstanceID id) override
    {
        descriptions.push_back(description);
        lastProperties = properties;
        if (refuse) return nullptr;
        last = new RecordedPreviewEntity(id);
        return last;
    }
    void DestroyEntity(UIEntityPort* entity) override
    {
        ++destroyed;
        delete entity;
    }
    double Now() override { return now; }
    UIRenderScenePort* CreateRenderScene() override { return new SilentRenderScene(); }
    PropertyCollection lastProperties;
    std::vector<DID> descriptions;
    RecordedPreviewEntity* last = nullptr;
    int destroyed = 0;
    bool refuse = false;
    double now = 10.0;
};

// A preview scene with a camera only, served by the entity world's database; previews that name
// it (UIElement_Viewport::kScene) load it and hold their entities in it.
inline constexpr DID kPreviewScene = 0x21000E60;
inline void PutPreviewScene(gameuitest::GameUIEntityWorld& entities, DID scene = kPreviewScene)
{
    RegisterUISceneTypes();
    auto* desc = new UISceneDesc();
    desc->SetDID(scene);
    desc->entries = {EntityDesc(UISceneObject::kKindCamera, InvalidDID)};
    entities.PutObject(scene, *desc);
    desc->Release();
}

} // namespace previewtest
