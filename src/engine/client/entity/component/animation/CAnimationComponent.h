// CAnimationComponent: component type 2 of a client entity. It owns the entity's skeleton in
// the animation kit (from the setup, data type 11), the layers that play animations, and the
// blended pose with its model-space and skinning matrices that the model component skins
// meshes with. Callers play animations with AnimationPlayParams and steer them through the
// handle they get back.
//
// One component may serve every entity that shares a sharing key (shared static objects):
// such a component has no entity and only plays animations that never end by themselves.
// The component holds back its entity's construction until the animations requested during
// construction are resolved (started or failed).
//
// Time is the script timer queue's (0 without one); the component ticks on the per-frame
// update service. Matrices are computed lazily: sampling only after some control advanced,
// conversion only when asked for after a change. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/component/animation/CAnimationLayer.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/property/PropertyValue.h"

class SkeletonDesc;

// A 4x4 float matrix (translation in elements 12-14), 16-byte aligned for the skinning kernels.
struct alignas(16) BoneMatrix {
    float m[16];
};

struct PoseOverrideEntry {
    DID animation = InvalidDID;
    float fraction = 0.0f;
};

class CAnimationComponent final : public EntityComponentBase,
                                  public ScriptTimerOwner,
                                  private EntityDescriptionListener,
                                  private PropertyObserver {
public:
    static constexpr std::uint32_t kComponentType = 2;
    // {4A4AA431-6E9B-433E-965D-FD7C9FEF7694}
    static constexpr CLSID ClassId = MakeGuid(0x4A4AA431, 0x6E9B, 0x433E, 0x965D, 0xFD7C9FEF7694ull);
    // {19F6A57B-FCB9-40FB-A3C3-D420DB49C6A0}
    static constexpr IID InterfaceId = MakeGuid(0x19F6A57B, 0xFCB9, 0x40FB, 0xA3C3, 0xD420DB49C6A0ull);
    // {12FAF894-2B26-43CE-B46E-4A8021E5DC58}
    static constexpr IID SecondInterfaceId = MakeGuid(0x12FAF894, 0x2B26, 0x43CE, 0xB46E, 0x4A8021E5DC58ull);
    static constexpr std::uint32_t kMaxLayer = 255;
    static constexpr float kSpeedEpsilon = 0.0002f;
    static constexpr float kOneCycleEndCrop = 0.033333335f;
    // The entity's bool that pauses every animation while true.
    static constexpr PropertyID kAnimationPauseProperty = 25;

    CAnimationComponent();

    // --- EntityComponent ------------------------------------------------------------------
    HRESULT QueryInterface(REFIID iid, void** out) override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentType; }
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    bool OnConstructionComplete() override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    // The per-frame update service's tick: the update without notification.
    void Update(float seconds) override;

    // --- sharing -----------------------------------------------------------------------------
    void MakeShared(std::uint32_t key);
    bool IsShared() const noexcept { return m_shared; }
    std::uint32_t GetSharerCount() const noexcept { return m_sharers; }
    void AddSharer() noexcept { ++m_sharers; }

    // --- the animation interface -----------------------------------------------------------
    bool SetSetup(DID setup);
    void ReleaseSkeleton();
    bool IsSkeletonReady() const noexcept { return m_skeletonReady; }
    const SkeletonDesc* GetSetup() const noexcept { return m_setup; }
    AnimationHandle Play(const AnimationPlayParams& params);
    void AddMotionListener(AnimationMotionListener* listener);
    void RemoveMotionListener(AnimationMotionListener* listener);
    bool HasMotion() const;
    void SetWeight(AnimationHandle handle, float weight);
    void SetSpeed(AnimationHandle handle, float speed);
    void Stop(AnimationHandle handle);
    void SetNormalizedTime(AnimationHandle handle, float fraction);
    float GetNormalizedTime(AnimationHandle handle) const;
    void SetMaskBlend(AnimationHandle handle, bool apply, float duration);
    bool ExtractMotion(float timeOffset, Frame& out);
    void GetMotionToCycleStart(Frame& out);
    void ListAnimations(std::vector<AnimationListRecord>& out) const;
    double GetTime() const;
    void ResyncTime();
    void GetLocomotion(float scale, Vec3& out);
    bool GetAnimationLocomotion(AnimationHandle handle, Vec3& out) const;
    std::uint32_t GetBoneCount() const noexcept;
    // The per-frame update; true when the pose changed.
    bool Update(bool notify);
    void AddUpdateListener(AnimationNotifyListener* listener);
    void RemoveUpdateListener(AnimationNotifyListener* listener);
    void AddPoseOverrideListener(AnimationNotifyListener* listener);
    // Removing a listener that is not there does nothing.
    void RemovePoseOverrideListener(AnimationNotifyListener* listener);
    const BoneMatrix* GetModelMatrices();
    const BoneMatrix* GetSkinningMatrices();
    void SampleBoneTrack(std::uint32_t bone, float window, float step, std::vector<BoneMatrix>& out, double& start);
    const BoneMatrix* GetBoneMatrix(std::uint32_t bone);
    void AddPoseOverride(std::uint32_t& id, const PoseOverrideEntry& entry);
    bool SetPoseOverrideFraction(std::uint32_t id, float fraction);
    bool RemovePoseOverride(std::uint32_t id);
    bool HasPoseOverrides() const noexcept { return !m_poseOverrides.empty(); }
    // The override under the id, or null.
    const PoseOverrideEntry* FindPoseOverride(std::uint32_t id) const
    {
        const auto found = m_poseOverrides.find(id);
        return found == m_poseOverrides.end() ? nullptr : &found->second;
    }
    // The skinning matrices of a fixed pose (the pose-override table when list is null) into
    // out (bone count entries); the playing animations are left as they were.
    void ComputeOverridePose(BoneMatrix* out, const std::vector<PoseOverrideEntry>* list);
    void SetAllNormalizedTimes(float fraction);
    void PauseAnimations();
    void ResumeAnimations();
    bool IsPaused() const noexcept { return m_paused; }
    // What an own (unshared) component subscribes on its entity at construction and takes off
    // at destruction: the description listener (a new setup) and the pause property listener.
    EntityDescriptionListener& DescriptionListener() noexcept { return *this; }
    PropertyObserver& PausePropertyListener() noexcept { return *this; }

    // --- used by the layers ----------------------------------------------------------------
    void Register(AnimationInstance& instance);
    void Unregister(AnimationInstance& instance);
    void OnPlayResolved(AnimationHandle handle, bool success);
    static void CountStarted() noexcept;
    // A control over the resource (creating the binding into bindingOut when the resource has
    // none); cycle limit 1 crops 1/30 s off the end.
    std::unique_ptr<animkit::DefaultAnimationControl>
    CreateAnimationControl(const AnimationMotionData& resource, std::int32_t cycleLimit,
                           std::unique_ptr<animkit::AnimationBinding>& bindingOut) const;
    void ComputeBlendWeights();
    bool AdvanceAnimations();
    WorldEntity* GetOwnerEntity() const noexcept { return m_entity; }
    std::int32_t GetPendingRequests() const noexcept { return m_pendingRequests; }
    ScriptTimerOwner* GetStopCallback() noexcept { return this; }
    void OnScriptTimer(const ScriptTimerInfo& info) override; // the stop callback
    bool IsDestroying() const noexcept { return m_destroying; }
    float GetEntityScale() const;
    double GetLastUpdateTime() const noexcept { return m_lastUpdateTime; }
    const std::vector<AnimationInstance*>& GetPriorityList() const noexcept { return m_priority; }
    CAnimationLayer* FindLayer(std::uint32_t index) const;
    std::uint32_t GetMotionCount() const noexcept { return m_motionCount; }

protected:
    ~CAnimationComponent() override;

private:
    CAnimationLayer& GetOrCreateLayer(std::uint32_t index);
    AnimationInstance* FindInstance(AnimationHandle handle) const;
    void SamplePose();
    void NotifyPoseOverrideListeners();
    void UpdateMotionState();
    void DestroyLayers();
    void LeaveSharedRegistry();
    bool MotionDelta(AnimationInstance& instance, float timeOffset, double now, Frame& delta) const;

    std::vector<InstanceID> m_sharerSet;
    bool m_shared = false;
    bool m_unregistered = false;
    std::uint32_t m_sharers = 1;
    std::uint32_t m_key = 0xFFFFFFFFu;
    bool m_skeletonReady = false;
    bool m_weightsDirty = false;
    bool m_destroying = false;
    bool m_readyNotified = true;
    bool m_onUpdateService = false;
    WorldEntity* m_entity = nullptr;
    SkeletonDesc* m_setup = nullptr;
    std::map<std::uint32_t, std::unique_ptr<CAnimationLayer>> m_layers;
    std::map<std::uint32_t, PoseOverrideEntry> m_poseOverrides;
    std::vector<AnimationNotifyListener*> m_poseOverrideListeners;
    std::vector<AnimationMotionListener*> m_motionListeners;
    std::uint32_t m_motionCount = 0;
    bool m_motionActive = false;
    std::int32_t m_pendingRequests = 0;
    std::vector<AnimationNotifyListener*> m_updateListeners;
    std::vector<AnimationInstance*> m_priority; // descending layer index
    std::unordered_map<AnimationHandle, AnimationInstance*> m_instanceTable;
    std::unique_ptr<animkit::AnimatedSkeleton> m_animatedSkeleton;
    std::vector<float> m_remaining;
    std::vector<float> m_accumulated;
    std::vector<animkit::QsTransform> m_localPose;
    std::vector<animkit::QsTransform> m_modelPose;
    bool m_modelDirty = true;
    std::vector<BoneMatrix> m_modelMatrices;
    bool m_skinningDirty = true;
    std::vector<BoneMatrix> m_skinningMatrices;
    bool m_paused = false;
    double m_lastUpdateTime = -1.0;
    bool m_subscribed = false;

    void OnEntityDescriptionChanged(WorldEntity& entity, const EntityDesc& description) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void ApplyPauseProperty(const PropertyValue& value);
    void Unsubscribe(WorldEntity* entity);
};

// What the animation components of this process have done: components made, ticks of the
// update service, animations started.
struct AnimationComponentCounts {
    std::uint64_t made = 0;
    std::uint64_t ticks = 0;
    std::uint64_t started = 0;
};
AnimationComponentCounts GetAnimationComponentCounts() noexcept;

// The component type 2 creator of the client's component sequence (own instance for the
// creation types that get one, else the shared instance of the description's key).
HRESULT CreateClientAnimationComponent(EntityConstructionRequest& request, EntityComponent** out);
// Files the class factory under {4A4AA431-...}.
void RegisterAnimationComponentClass();
// The entity's own motion over the time from its animation component (the root motion since
// the last extraction, in the entity's frame); false without the component or its motion.
bool ExtractEntityOwnMotion(WorldEntity* entity, float dt, Vec3& out);
