// ImposterManager: everything the imposter capture needs. Distant groups of world objects are
// drawn as cards textured from cells of large atlases; the manager keeps the sources to
// capture (one captured world object per slot, asked of the entity service), the instance
// records that tie a group member's imposter data to a slot, the atlases at four cell sizes
// (64, 128, 256 and 512 pixels in 1024-pixel atlases) grouped in texture batches, the
// instances waiting for a cell, and renders captured objects into their cells. One instance
// serves the scene renderer; imposter groups reach it through Get(). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/scene/manager/ImposterTypes.h"

class Scene;

class ImposterManager {
public:
    static constexpr std::uint32_t kLevels = 4;

    // S_OK with the manager, or E_FAIL with null.
    static std::int32_t Create(ImposterManager*& manager);
    ~ImposterManager();
    ImposterManager(const ImposterManager&) = delete;
    ImposterManager& operator=(const ImposterManager&) = delete;

    // The process-wide manager (null until installed). Cleared only by the manager it names.
    static ImposterManager* Get();
    static void Install(ImposterManager* manager);

    void SetRenderPort(ImposterRenderPort* port) { m_render = port; }
    void SetEntityService(ImposterEntityServicePort* service) { m_service = service; }
    ImposterRenderPort* GetRenderPort() const { return m_render; }
    ImposterEntityServicePort* GetEntityService() const { return m_service; }

    // ---- reset and release ----
    void ClearInstances();
    void ReleaseSlots();
    void Reset();
    void ReleaseResources();
    bool CreateResources();
    ImposterTexture* CreateAtlasTexture(std::uint32_t level);

    // ---- cells ----
    void AssignPending();
    void FillTextureBatch(ImposterTextureBatch& batch, std::uint32_t level, std::vector<ImposterInstance>& instances,
                          const Buffer<std::uint32_t>& pending);
    void RemoveImposter(ImposterData* data);
    static void RemoveInstanceIndex(Buffer<std::uint32_t>& indices, const std::vector<ImposterInstance>& records,
                                    const ImposterData* data);

    // ---- sources and captured objects ----
    std::uint32_t AddSingleSource(const ImposterSourceDescriptor& descriptor, bool async);
    std::uint32_t AddGroupSource(const ImposterSourceDescriptor& descriptor, std::uint32_t wanted, bool async);
    void AllocateInstances(std::vector<ImposterInstance>& list, const ImposterSourceDescriptor& descriptor,
                           std::uint32_t count, const std::function<void(ImposterData&)>& callback, bool async,
                           std::vector<ImposterData*>* dataOut, Buffer<std::uint32_t>* indicesOut);
    bool RequestImposters(const ImposterSourceDescriptor& descriptor, std::uint32_t count, std::int32_t level,
                          const std::function<void(ImposterData&)>& callback, Buffer<std::uint32_t>& indicesOut);
    void RequestCapturedObject(const ImposterSourceDescriptor& descriptor, bool async, float key, ImposterSlot& slot);
    void AttachCapturedObject(ImposterSlot& slot, ImposterEntity* entity);
    void OnCapturedObjectReady(ImposterEntity* entity, std::int32_t requestId);
    void ForgetCapturedObject(EntitySceneObject* object);
    // The entity service's notice that a captured world object was destroyed: its slot lets go
    // of the object and of its scene object.
    void ForgetCapturedEntity(ImposterEntity* entity);
    void ReleaseSlot(ImposterSlot& slot);
    std::int32_t ClearOwnerMark(std::int32_t slotId, void* owner);

    // ---- instances and capture ----
    ImposterSlot* FindSlot(const ImposterInstance& instance);
    void CollectCaptures(std::vector<ImposterInstance>& instances, Buffer<ImposterSlot*>& slots,
                         Buffer<ImposterInstance*>& records);
    void PrepareCaptures(std::uint32_t frameCounter);
    void RenderCaptures(const Buffer<ImposterInstance*>& instances, std::uint32_t pass, const Vec3& camera);
    void DrawQueued(std::uint32_t pass, const Vec3& camera);
    void SetCaptureValue(ImposterData* data, float value);
    void ApplyInstance(ImposterInstance& instance);
    void ApplyFlaggedInstances(std::vector<ImposterInstance>& list);
    void ReapplyInstances();
    void DrawDebugAtlases();

    // ---- fields ----
    std::vector<ImposterGroupSource> groupSources;
    std::vector<ImposterSingleSource> singleSources;
    std::vector<ImposterInstance> instances;
    std::vector<ImposterTextureBatch> batches[kLevels];
    Buffer<std::uint32_t> pending;
    std::int32_t pendingLevel = -1;
    std::vector<ImposterInstance> secondaryInstances;
    ImposterTextureBatch levelTargets[kLevels];
    Buffer<ImposterInstance*> captureList;
    bool materialLoaded = false;
    Scene* imposterScene = nullptr;
    std::uint32_t atlasSize[kLevels] = {1024, 1024, 1024, 1024};
    std::uint32_t cellSize[kLevels] = {};
    std::uint32_t cellsPerAtlas[kLevels] = {};
    bool capturePending = false;
    bool assignmentPending = false;
    std::uint32_t lastPreparedFrame = 0;
    bool debugCapture = false;
    // The capture byte handed to Scene::AddObject for captured objects.
    bool captureAttachArgument = false;

private:
    ImposterManager();
    void ReleaseSlotDrawData(ImposterSlot& slot);
    ImposterSlot* FindCaptureSlot(const EntitySceneObject* object, const ImposterEntity* entity);
    void ForgetSlotCapture(ImposterSlot& slot);
    static void MakeCreationRecord(const ImposterSourceDescriptor& descriptor, ImposterCreationRecord& record);

    ImposterRenderPort* m_render = nullptr;
    ImposterEntityServicePort* m_service = nullptr;
};

// The scene renderer's manager: made and installed when the render engine starts, deleted
// when it stops. False when it cannot be made.
bool StartImposterManager(ImposterRenderPort* render);
void StopImposterManager();

// The console variable "DynamicImposters.DebugDraw", registered with the first imposter group.
void RegisterImposterDebugOption();
bool& ImposterDebugDraw();
