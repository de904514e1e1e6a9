// A scene world for the preview tests: it records what a preview asks for and answers a fixed
// clock; its entities record where they are placed and the flags they are given.
#pragma once

#include <utility>
#include <vector>

#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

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
    void* GetRenderObject() override { return nullptr; }
    std::vector<Frame> placed;
    std::vector<std::pair<PropertyID, bool>> set;

private:
    InstanceID m_id;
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
    PropertyCollection lastProperties;
    std::vector<DID> descriptions;
    RecordedPreviewEntity* last = nullptr;
    int destroyed = 0;
    bool refuse = false;
    double now = 10.0;
};

} // namespace previewtest
