// The records the imposter manager and the imposter groups share: sources and their capture
// slots, instance records, texture batches, the imposter data of one group member, and the
// narrow ports through which the imposter code reaches the render device and the entity
// service.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Matrix4.h"

class EntityRenderComponentPort;
class EntitySceneObject;
class ImposterManager;
class ScriptRunCallbackInterface;

inline constexpr std::uint32_t kImposterInvalidDataId = 0;
inline constexpr std::uint32_t kImposterCaptureProperty = 2784;
inline constexpr std::uint32_t kImposterSourceProperty = 1731;
inline constexpr std::uint32_t kImposterValueProperty = 1671;
inline constexpr std::uint32_t kImposterCaptureValueProperty = 669;

// One property entry of a source descriptor (four 32-bit words).
struct ImposterPropertyEntry {
    std::uint32_t words[4] = {0, 0, 0, 0};
    bool operator==(const ImposterPropertyEntry& other) const
    {
        for (int i = 0; i < 4; ++i) {
            if (words[i] != other.words[i]) return false;
        }
        return true;
    }
};

// The object description to capture and the properties it is made with.
struct ImposterSourceDescriptor {
    std::uint32_t id = kImposterInvalidDataId;
    std::vector<ImposterPropertyEntry> entries;
    bool operator==(const ImposterSourceDescriptor& other) const { return id == other.id && entries == other.entries; }
};

// What the entity service is asked to create for a capture.
struct ImposterCreationRecord {
    std::uint32_t kindWord = 0x81;
    std::uint32_t creationType = 6; // property 1150
    std::uint32_t dataId = kImposterInvalidDataId;
    // Property 1731: element i converted from entry i (empty when the descriptor has none).
    std::vector<ImposterPropertyEntry> sourceProperty;
};

// A world object made for a capture.
class ImposterEntity {
public:
    virtual ~ImposterEntity() = default;
    virtual EntityRenderComponentPort* RenderComponent() = 0;
    virtual std::uint32_t InstanceId() const { return 0; }
    // A float property (false when the entity has none of that type).
    virtual bool ReadFloatProperty(std::uint32_t id, float& out) const
    {
        (void)id, (void)out;
        return false;
    }
    virtual void SendFloatProperty(std::uint32_t id, float value) { (void)id, (void)value; }
    virtual void SendWordProperty(std::uint32_t id, std::uint32_t value) { (void)id, (void)value; }
    // The attached render object learns the slot's key, or that its capture was asked again.
    virtual void NotifyRenderObject(float key) { (void)key; }
    virtual void NotifyOwner(float key) { (void)key; }
    // Starts the script; whenFinished (may be null) is told when the run ends.
    virtual void StartScript(std::uint32_t script, std::uint32_t argument, ScriptRunCallbackInterface* whenFinished)
    {
        (void)script, (void)argument, (void)whenFinished;
    }
    // The world object the entity stands for (null when none): how a script-run report that
    // names a world entity finds this one.
    virtual const void* WorldObject() const { return nullptr; }
    virtual void StopScripts(std::uint32_t scriptKey) { (void)scriptKey; }
    // Skinned and stored bounds and the scale of its model.
    virtual BoundingBox ModelBounds(bool skinned) const
    {
        (void)skinned;
        return BoundingBox(Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f});
    }
    virtual Vec3 ModelScale() const { return Vec3{1.0f, 1.0f, 1.0f}; }
};

// The entity service as the imposter manager uses it.
class ImposterEntityServicePort {
public:
    virtual ~ImposterEntityServicePort() = default;
    // The request identifier of an asynchronous creation (negative when refused); the entity
    // arrives through ImposterManager::OnCapturedObjectReady.
    virtual std::int32_t CreateAsync(const ImposterCreationRecord& record) = 0;
    virtual ImposterEntity* Create(const ImposterCreationRecord& record) = 0;
    virtual void Unregister(std::int32_t requestId) { (void)requestId; }
    virtual void Subscribe(ImposterEntity& entity) { (void)entity; }
    virtual void StopReports(ImposterEntity& entity) { (void)entity; }
    virtual void ReleaseEntity(ImposterEntity* entity) { (void)entity; }
    // Asynchronous creations finished since the last call reach OnCapturedObjectReady now.
    virtual void DeliverFinished() {}
};

// A counted atlas texture (a render target).
class ImposterTexture {
public:
    virtual ~ImposterTexture() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual std::uint32_t Size() const = 0;
};

// The render device as the imposter capture uses it.
class ImposterRenderPort {
public:
    virtual ~ImposterRenderPort() = default;
    // A square render target, cleared to the imposter clear colour (depth 1, stencil 1).
    virtual ImposterTexture* CreateAtlasTexture(std::uint32_t size) = 0;
    virtual void SaveState() {}
    virtual void RestoreState() {}
    // Binds the atlas with the shared depth surface and clears depth and stencil only.
    virtual void BeginAtlas(ImposterTexture& texture) { (void)texture; }
    virtual void SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
    {
        (void)x, (void)y, (void)width, (void)height;
    }
    // Identity transforms, then the tile quad over the whole viewport.
    virtual void FillTile(const float (&colour)[4]) { (void)colour; }
    virtual void SetCaptureCamera(const Matrix4& view, float halfSize) { (void)view, (void)halfSize; }
    virtual void DrawCaptured(EntitySceneObject& object, std::uint32_t pass) { (void)object, (void)pass; }
    virtual void DrawDebugTexture(ImposterTexture& texture, float x, float y, float size)
    {
        (void)texture, (void)x, (void)y, (void)size;
    }
    // The imposter material loaded (GetMappedDBObject key 8, DID map 15, type 10).
    virtual bool LoadImposterMaterial() { return true; }
    virtual void ReleaseImposterMaterial() {}
};

// The imposter data of one group member (reference counted; count 1 at creation).
struct ImposterData {
    void AddRef() { ++references; }
    void Release();

    std::uint32_t references = 1;
    bool captureWanted = false;
    bool useOwnBounds = false;
    bool visible = false;
    bool applyFlag = false;
    bool firstSwitch = false;
    bool secondSwitch = false;
    bool changed = false;
    BoundingBox captureBounds{Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    // The texture record the manager's level lists keep for each group member: its imposter data
    // (the atlas texture it was captured into, its cell, level and capture placement).
    using ImposterTextureRecord = ImposterData;

    ImposterEntity* singleEntity = nullptr;
    std::int32_t instanceIndex = -1;
    std::function<void(ImposterData&)> boundsCallback;
    ImposterTexture* texture = nullptr;
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::int32_t level = -1;
    Matrix4 captureMatrix;
    Vec3 centre;
    float radius = 0.0f;
};

struct ImposterSlot {
    ImposterEntity* entity = nullptr;
    std::int32_t requestId = 0;
    EntitySceneObject* captured = nullptr;
    float key = 0.0f;
    float captureValue = 0.0f;
    float accumulated = 0.0f;
    std::uint32_t word = 0;
    void* owner = nullptr; // cleared by ClearOwnerMark
};

struct ImposterGroupSource {
    std::uint32_t id = kImposterInvalidDataId;
    std::vector<ImposterPropertyEntry> entries;
    std::vector<ImposterSlot> slots[2];
};

struct ImposterSingleSource {
    std::uint32_t id = kImposterInvalidDataId;
    std::vector<ImposterPropertyEntry> entries;
    bool taken = false;
    ImposterSlot slot;
};

struct ImposterInstance {
    ImposterData* source = nullptr;
    std::int32_t slot = -1;
    std::int32_t record = -1;
    std::uint32_t variant = 0;
    std::uint32_t value = 3;
    bool IsFree() const { return source == nullptr; }
    void MarkFree()
    {
        source = nullptr;
        slot = -1;
        record = -1;
        variant = 0;
        value = 3;
    }
};

struct ImposterTextureBatch {
    Buffer<std::uint32_t> indices; // one per used cell
    ImposterTexture* texture = nullptr;
};
