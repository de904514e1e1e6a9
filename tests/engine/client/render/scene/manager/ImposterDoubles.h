// Test doubles of what the imposter code reaches through ports: atlas textures and the
// render device, the entity service and the world objects it makes for captures.
#pragma once

#include <memory>
#include <vector>

#include "../objects/SceneObjectDoubles.h"
#include "engine/client/render/scene/manager/ImposterTypes.h"

// Reference-counted like a real texture, beginning with the creator's one reference. It also keeps
// a live count in its maker, so a test can tell whether the references were balanced.
class FakeImposterTexture : public ImposterTexture {
public:
    // The counter is borrowed: it must not be null and must outlive the texture.
    explicit FakeImposterTexture(std::uint32_t size, int* live) : m_size(size), m_live(live) { ++*m_live; }
    void AddRef() override { ++references; }
    void Release() override
    {
        // The counter is lowered first because m_live is gone after the delete. As the object
        // deletes itself, it has to be made with new and not used after its last Release.
        if (--references == 0) {
            --*m_live;
            delete this;
        }
    }
    std::uint32_t Size() const override { return m_size; }
    int references = 1;

private:
    std::uint32_t m_size;
    int* m_live;
};

class FakeImposterRender : public ImposterRenderPort {
public:
    ImposterTexture* CreateAtlasTexture(std::uint32_t size) override
    {
        // This total never falls, while liveTextures drops on the last release; the difference is
        // the number of textures destroyed.
        ++created;
        return new FakeImposterTexture(size, &liveTextures);
    }
    void SaveState() override { ++saves; }
    void RestoreState() override { ++restores; }
    void BeginAtlas(ImposterTexture&) override { ++atlasBegins; }
    void SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) override
    {
        viewports.push_back({x, y, w, h});
    }
    // Copies the four values, since the caller's array may not outlive the call. A later fill
    // replaces them.
    void FillTile(const float (&colour)[4]) override { lastTile = {colour[0], colour[1], colour[2], colour[3]}; }
    void SetCaptureCamera(const Matrix4&, float halfSize) override { halfSizes.push_back(halfSize); }
    // Notes the pass number and leaves the object alone, so a capture can be followed without a
    // device.
    void DrawCaptured(EntitySceneObject&, std::uint32_t pass) override { passes.push_back(pass); }
    bool LoadImposterMaterial() override
    {
        ++materialLoads;
        return true;
    }

    int created = 0;
    int liveTextures = 0;
    int saves = 0;
    int restores = 0;
    int atlasBegins = 0;
    int materialLoads = 0;
    std::vector<std::array<std::uint32_t, 4>> viewports;
    std::array<float, 4> lastTile{};
    std::vector<float> halfSizes;
    std::vector<std::uint32_t> passes;
};

class FakeImposterEntity : public ImposterEntity {
public:
    EntityRenderComponentPort* RenderComponent() override { return &component; }
    // Answers for the capture property alone, and only once a test has set hasCaptureValue.
    // Otherwise out keeps the caller's value.
    bool ReadFloatProperty(std::uint32_t id, float& out) const override
    {
        if (id != kImposterCaptureProperty || !hasCaptureValue) return false;
        out = captureValue;
        return true;
    }
    void SendFloatProperty(std::uint32_t id, float value) override
    {
        // The id is turned into a float to share an array with the value; this is exact up to
        // 2^24.
        floats.push_back({static_cast<float>(id), value});
    }
    void SendWordProperty(std::uint32_t id, std::uint32_t value) override { words.push_back({id, value}); }
    void NotifyRenderObject(float key) override { keys.push_back(key); }
    void NotifyOwner(float key) override { ownerKeys.push_back(key); }
    void StopScripts(std::uint32_t key) override { stopped.push_back(key); }
    // Runs nothing. The script and its callback are stored at the same index of two lists, and a
    // test plays the end of the run by calling the callback itself.
    void StartScript(std::uint32_t script, std::uint32_t, ScriptRunCallbackInterface* whenFinished) override
    {
        started.push_back(script);
        callbacks.push_back(whenFinished);
    }
    const void* WorldObject() const override { return worldObject; }

    FakeRenderComponent component;
    bool hasCaptureValue = false;
    float captureValue = 0.0f;
    std::vector<std::array<float, 2>> floats;
    std::vector<std::array<std::uint32_t, 2>> words;
    std::vector<float> keys;
    std::vector<float> ownerKeys;
    std::vector<std::uint32_t> stopped;
    std::vector<std::uint32_t> started;
    std::vector<ScriptRunCallbackInterface*> callbacks;
    const void* worldObject = nullptr;
};

class FakeEntityService : public ImposterEntityServicePort {
public:
    // Records the request and hands out 1, 2, 3 and so on without making an entity. Create writes
    // to the same records list, so the order across both kinds of request is kept.
    std::int32_t CreateAsync(const ImposterCreationRecord& record) override
    {
        records.push_back(record);
        return nextRequest++;
    }
    ImposterEntity* Create(const ImposterCreationRecord& record) override
    {
        records.push_back(record);
        // The service stays the owner. ReleaseEntity merely counts, so a test can still inspect an
        // entity after the code under test has released it.
        entities.push_back(std::make_unique<FakeImposterEntity>());
        return entities.back().get();
    }
    void Subscribe(ImposterEntity&) override { ++subscriptions; }
    void StopReports(ImposterEntity&) override { ++stopped; }
    void ReleaseEntity(ImposterEntity*) override { ++released; }

    std::vector<ImposterCreationRecord> records;
    std::vector<std::unique_ptr<FakeImposterEntity>> entities;
    std::int32_t nextRequest = 1;
    int subscriptions = 0;
    int released = 0;
    int stopped = 0;
};
