// The mesh effect node: an effect entity made from its description and placed on the script's
// entity (attached at a holding location or bone, or placed beside it), scaled, faded in, and
// faded out and removed when its life ends or its run stops. The spawn record follows the
// creation; a persistent node hands the run a running effect that takes the entity down.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "core/object/RefCounted.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptRef.h"

class Archive;
class EntityCreationInfo;
class WorldEntity;

// One appearance the effect entity is made with.
struct MeshFXScriptNodeAppearance {
    DID appearanceId = InvalidDID;
    std::uint32_t appearanceKey = 0;
    float appearanceMod = 0.0f;
    void Serialize(Archive& archive);
};
using MeshFXAppearanceList = Buffer<MeshFXScriptNodeAppearance>;

class MeshFXScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 41;
    static constexpr std::uint32_t kHoldingEnum = 117;
    static constexpr std::uint32_t kBoneEnum = 44;
    static constexpr std::uint32_t kBehaviorEnum = 31;
    static constexpr PropertyID kScaleProperty = 827;
    static constexpr PropertyID kOpacityProperty = 1599;
    // The holding location an attachment without one uses.
    static constexpr std::uint32_t kDefaultHolding = 6;
    // The appearance list as a property: an array of records of the three members.
    static constexpr PropertyID kAppearancesProperty = 2654;
    static constexpr PropertyID kAppearanceElementProperty = 2650;
    static constexpr PropertyID kAppearanceIdProperty = 2653;
    static constexpr PropertyID kAppearanceKeyProperty = 2652;
    static constexpr PropertyID kAppearanceModProperty = 2651;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // A presentation node: an object's first start-up phase starts it.
    bool IsKindThreeNode() const override { return false; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return persistent ? 0 : 1; }
    void GetDisplayText(RefString& out) const override;
    DataID GetReferencedDataId() const override { return DataID(entity, 0); }
    // The entity description and every appearance (the appearances with flag 0).
    void CollectDataIds(DataIDSet& out) const override;
    // The appearance list from an array of records: anything but an array is refused and
    // leaves the list; an element that is not a record ends the read (false) with the
    // elements before it kept.
    bool ApplyProperty(const PropertyValue& value) override;
    bool CollectPropertyIDs(PropertyIDMap& ids) override;
    // The appearance list as that array (the published form), and with the other properties.
    bool ExportProperty(PropertyID id, PropertyValue& out) override;
    bool ExportProperties(PropertyCollection& out) override;

    DID entity = InvalidDID;
    bool attachToParent = true;
    bool allowPhysics = false;
    float fadeInTime = 0.25f;
    float lifeTime = 0.25f;
    float fadeOutTime = 0.25f;
    float destroyTime = 0.25f;
    std::uint32_t holding = 0;
    Vec3 boneOffset{0.0f, 0.0f, 0.0f};
    float offsetRotationYaw = 0.0f;
    float offsetRotationPitch = 0.0f;
    float offsetRotationRoll = 0.0f;
    bool removeRotation = false;
    std::uint32_t bone = 0;
    std::uint32_t behavior = 0;
    bool persistent = false;
    bool spawnOnWater = false;
    // The entity state flags an attached effect entity carries for the two.
    static constexpr std::uint32_t kUseParticleScaleFlag = 0x4000;
    static constexpr std::uint32_t kIgnoreChildScaleFlag = 0x40000000;
    bool useParticleScale = true;
    bool ignoreChildScale = false;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    MeshFXAppearanceList appearances;
    PropertyID meshIIDTargetProperty = 0;
};

// Follows one effect entity from its creation to its removal.
class MeshEffectSpawn final : public SimpleRefCounted {
public:
    // The spawning entity, its appearances and the published id ride in the creation info.
    static constexpr PropertyID kSkipProperty = 103;
    static constexpr PropertyID kSpawnerProperty = 2806;
    static constexpr PropertyID kAppearanceArrayProperty = 1359;
    static constexpr PropertyID kAppearanceRecordProperty = 343;
    static constexpr PropertyID kAppearanceIdProperty = 164;
    static constexpr PropertyID kAppearanceKeyProperty = 10;
    static constexpr PropertyID kAppearanceModProperty = 649;
    // Run flag: the effect entity is made at once instead of by the factory's queue.
    static constexpr std::uint32_t kRunFlagCreateAtOnce = 0x10;

    // The spawner's property in the run parameters of the effect entity's behaviour script.
    static constexpr PropertyID kBehaviorSpawnerProperty = 1000;
    static constexpr std::uint32_t kRunFlagClearedForBehavior = 0x4;

    // Makes the effect entity for the run's entity at the time (asynchronously unless the
    // run asks for it at once).
    void Spawn(const MeshFXScriptNode& node, InstanceID spawner, double now,
               const ScriptRunParams& run = ScriptRunParams());
    // The creation info the effect entity is made from (one reference for the caller): the
    // program's class of creation info, which starts the node's Behavior script on the new
    // entity with the run's parameters at full intensity.
    static EntityCreationInfo* MakeCreationInfo(const MeshFXScriptNode& node, InstanceID spawner,
                                                const ScriptRunParams& run = ScriptRunParams());
    // The creation ended (E null or a negative result: nothing was made).
    void OnEntityCreated(WorldEntity* created, HRESULT result, double now);
    // Takes the effect down: the published property goes and the entity fades out at once.
    void Remove();

    InstanceID GetCreated() const { return m_created; }
    bool IsPending() const { return m_pending; }

private:
    bool Attach(WorldEntity* spawner, WorldEntity* created);
    void Fail(WorldEntity* created);

    double m_start = 0.0;
    InstanceID m_spawner = kInvalidEntityInstanceID;
    InstanceID m_created = kInvalidEntityInstanceID;
    const MeshFXScriptNode* m_node = nullptr;
    bool m_pending = false;
    std::uint32_t m_request = 0;
};

// A persistent mesh effect held by its run; the stop takes it down.
class MeshEffectRunning final : public ScriptNodeInstance {
public:
    MeshEffectRunning(const ScriptRunContext::Holder& run, const ScriptNodeContext& node, MeshEffectSpawn* spawn);
    MeshEffectSpawn* GetSpawn() const { return m_spawn.Get(); }

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    ScriptRef<MeshEffectSpawn> m_spawn;
};

// The fade and removal of an effect entity after a delay (on the script timers; at once
// without them): its opacity goes to 0 over fadeOut, and it is removed destroyTime later.
void FadeAndDestroyEntity(InstanceID entity, float fadeOut, float destroyTime, double delay);

// What the mesh effect nodes did in this process.
struct MeshEffectCounts {
    std::uint32_t spawned = 0;
    std::uint32_t failed = 0;
    std::uint32_t removed = 0;
};
const MeshEffectCounts& GetMeshEffectCounts();
