// DecalVolume: a placeable box that projects a material onto the world and keeps exactly one
// persistent decal of the decal manager up to date, rebuilding it at the next update after
// any attribute that shapes it changed. It is bound to the "DecalVolume" class description,
// so data and property collections set it field by field (through the setters, which mark
// it for rebuild). DecalVolumeTable holds the volumes a scene renderer owns, fading them in
// and out and deleting them when done. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/client/render/decal/DecalManager.h"
#include "engine/client/render/scene/FadeTimer.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/shared/entity/desc/PropertyValidator.h"

class PFileNode;
class ReflectedClass;

// What volumes reach of the running renderer; the scene renderer fills it in.
struct DecalVolumeServices {
    DecalManager* manager = nullptr;
    // The decal view of the scene a scene object belongs to.
    DecalScenePort* (*sceneOf)(SceneObject* object) = nullptr;
    std::int32_t frame = 0;
    double now = 0.0;
    // The default decal material (data-id map 15, key 41); 0 while unknown.
    std::uint32_t defaultMaterial = 0;
    // The draw distance of a LOD class; false when the table or the class is missing.
    bool (*lodDistance)(std::uint32_t lodClass, float& out) = nullptr;
};
DecalVolumeServices& GetDecalVolumeServices();

// The "DecalVolume" class description, built on first use.
const ReflectedClass* GetDecalVolumeDescription();

class DecalVolume : public PropertyValidator, public DecalVolumePort {
public:
    static constexpr std::uint32_t kExtraPropertyId = 1230;

    DecalVolume();
    ~DecalVolume() override;

    void SetPosition(const Position& value);
    void SetMaterial(std::uint32_t value);
    void SetLODClass(std::uint32_t value);
    void SetColorAndOpacity(const ReflectValue16& value);
    void SetLightingBlend(std::uint32_t value);
    void SetUseBackfaceCulling(bool value) { Store(useBackfaceCulling, value); }
    void SetUsePreciseBackfaceCulling(bool value) { Store(usePreciseBackfaceCulling, value); }
    void SetUseLandscapeBackfaceCulling(bool value) { Store(useLandscapeBackfaceCulling, value); }
    void SetBackfaceCullingAngle(float value) { Store(backfaceCullingAngle, value); }
    void SetUseHeightBasedOpacity(bool value) { Store(useHeightBasedOpacity, value); }
    void SetHeightBasedOpacityRange(float value) { Store(heightBasedOpacityRange, value); }
    void SetUseDepthBasedOpacity(bool value) { Store(useDepthBasedOpacity, value); }
    void SetDepthBasedOpacityRange(float value) { Store(depthBasedOpacityRange, value); }
    void SetStickToWorldEntities(bool value) { Store(stickToWorldEntities, value); }
    void SetStickToCells(bool value) { Store(stickToCells, value); }
    void SetStickToLandscape(bool value) { Store(stickToLandscape, value); }
    void SetStickToWater(bool value) { Store(stickToWater, value); }
    void SetRenderPhase(std::uint32_t value) { Store(renderPhase, value); }
    void SetDepthBias(std::uint32_t value) { Store(depthBias, value); }
    void SetExcludedObject(std::uint32_t value) { Store(excludedObject, value); }
    void SetOrthoScale(const ReflectValue16& value);
    void SetUpdateOnlyWhenStamped(bool value) { updateOnlyWhenStamped = value; }
    void SetStamp(std::int32_t value) { stamp = value; }

    std::uint32_t GetMaterial() const { return material; }
    std::uint32_t GetLODClass() const { return lodClass; }
    std::uint32_t GetLightingBlend() const { return lightingBlend; }
    std::uint32_t GetDepthBias() const { return depthBias; }

    Matrix4 GetTransform() const override;
    BoundingBox GetLocalBounds() const;
    bool CollectPropertyIDs(PropertyIDMap& ids) override;

    void Update(const float (&ambient)[3], const float (&tint)[4], float factor, float depth,
                const Buffer<DecalLight>* lights);
    void Rebuild();

    // DecalVolumePort, for the volume's scene object.
    const BoundingBox& Bounds() const override;
    const Position& GetPosition() const override { return position; }
    float Radius() const override { return lodDistance; }
    bool IsLit() const override { return lightingBlend != 0; }
    void SetSceneObject(SceneObject* object) override;
    void Draw(float fade, float distance, const Buffer<LightSourcePort*>* lights) override;

    Position position;
    bool updateOnlyWhenStamped = false;
    std::int32_t stamp = -1;
    std::uint32_t material = 0;
    std::uint32_t lodClass = 1;
    float colorAndOpacity[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t lightingBlend = 0;
    bool useBackfaceCulling = true;
    bool usePreciseBackfaceCulling = false;
    bool useLandscapeBackfaceCulling = true;
    float backfaceCullingAngle = 85.0f;
    bool useHeightBasedOpacity = false;
    float heightBasedOpacityRange = 0.0f;
    bool useDepthBasedOpacity = false;
    float depthBasedOpacityMin = 1.0f;
    float depthBasedOpacityRange = 1.0f;
    std::uint32_t excludedObject = 0;
    bool stickToWorldEntities = true;
    bool stickToCells = true;
    bool stickToLandscape = true;
    bool stickToWater = false;
    std::uint32_t renderPhase = 1;
    std::uint32_t depthBias = 1;
    Vec3 orthoScale{1.0f, 1.0f, 1.0f};
    SceneObject* sceneObject = nullptr;
    DecalInstance* decal = nullptr;
    std::uint32_t decalId = 0;
    bool dirty = true;
    float lodDistance = 30.0f;
    float fadeOpacity = 1.0f;

    // The parameters a rebuild hands to the decal manager.
    DecalParams MakeParams(Position& decalPosition) const;

private:
    template <class T> void Store(T& member, T value)
    {
        if (member != value) {
            member = value;
            dirty = true;
        }
    }
    void ReadLODDistance();
    void RemoveDecal();
    mutable BoundingBox m_bounds{Vec3{}, Vec3{}};
};

struct DecalVolumeEntry {
    FadeTimer timer;
    DecalVolume* volume = nullptr;
    bool owns = false;
};

class DecalVolumeTable {
public:
    DecalVolumeTable() = default;
    ~DecalVolumeTable() { Clear(); }
    DecalVolumeTable(const DecalVolumeTable&) = delete;
    DecalVolumeTable& operator=(const DecalVolumeTable&) = delete;

    // Hooks that place and remove a volume's scene object (kind 16) in a scene.
    bool (*addToScene)(DecalVolume* volume, void* scene, std::uint32_t sceneFlags) = nullptr;
    void (*removeFromScene)(DecalVolume* volume) = nullptr;
    // Which scene a scene object belongs to.
    void* (*sceneOfObject)(SceneObject* object) = nullptr;

    bool AddVolume(DecalVolume* volume, bool persistent, float fadeIn, float hold, float fadeOut, void* scene,
                   std::uint32_t& id);
    // Gives a volume the table holds a scene object in the scene again (mode 1 when it blends
    // with the lighting, else 3); false when the hook refuses it.
    bool AddToScene(DecalVolume* volume, void* scene) const;
    bool Add(DecalVolume* volume, bool persistent, float fadeIn, float hold, float fadeOut, bool owns,
             std::uint32_t& id);
    void Stop(std::uint32_t id);
    bool IsActive(std::uint32_t id) const;
    // The volume of the id, or null when the table holds no such entry.
    DecalVolume* Find(std::uint32_t id) const;
    void Remove(std::uint32_t id);
    void RemoveScene(void* scene);
    // The fades after the time given (its step from the last call; none on the first).
    void Update(double time);
    // The fades after a step; the finished entries leave.
    void Advance(double step);
    void Clear();
    std::uint32_t Count() const { return m_entries.Count(); }

private:
    struct Slot {
        std::uint32_t id;
        DecalVolumeEntry* entry;
    };
    void DeleteEntry(DecalVolumeEntry* entry);
    std::int32_t IndexOf(std::uint32_t id) const;
    std::uint32_t m_nextId = 1;
    double m_lastTime = -1.0;
    // Insertion order is the update order.
    Buffer<Slot> m_entries;
};
