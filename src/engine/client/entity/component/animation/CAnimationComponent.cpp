/*
 * Plays, blends and samples skeletal animations for one entity, or for several entities that share
 * one component. A play request goes to a layer, which registers the started instance here. Each
 * update then purges layers, spreads blend weights per bone from high to low priority, steps the
 * animation controls and samples the local pose. Model and skinning matrices are derived from that
 * pose on demand, guarded by dirty flags. A setup must be in place before anything can play, and
 * replacing it ends everything that plays. While play requests are pending, fades and purging
 * wait, so animations requested together begin to blend together.
 */
#include "engine/client/entity/component/animation/CAnimationComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/log/Diagnostic.h"
#include "core/object/ClassFactory.h"
#include "core/util/ProcessMode.h"
#include "engine/client/entity/component/SharedComponentCreation.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/entity/desc/AnimationMotionData.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/EntityTypeHelpers.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/objdesc/VisualDesc.h"

namespace {

constexpr float kEpsilon = CAnimationComponent::kSpeedEpsilon;
constexpr IID kEngineBaseInterface = MakeGuid(0xDEADBEEF, 0x0000, 0x0000, 0x0000, 0x00000000ABCDull);
constexpr IID kComponentInterface2 = MakeGuid(0xE5F97BF3, 0xA5AA, 0x403D, 0x82E4, 0xCD199D322112ull);
// The process mode bit that turns on the report of locomotion in more than one layer;
// GetLocomotion tests it.
constexpr std::uint32_t kApplicationModeLocomotionReport = 0x40000000u;

// One counter serves every component, so an id from one component does not match an override of
// another until the counter wraps. It starts at 1, which leaves 0 free at the start.
std::uint32_t g_nextPoseOverrideId = 1;
AnimationComponentCounts g_animationCounts;

template <class T> void AppendUnique(std::vector<T*>& list, T* item)
{
    // A null or already listed item is ignored, so a listener added twice is told once and needs
    // one removal.
    if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Removes without keeping the order.
template <class T> void RemoveUnordered(std::vector<T*>& list, T* item)
{
    // The last item fills the gap, so the order in which the remaining listeners are told can
    // change. One occurrence is removed per call, and an absent item changes nothing.
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return;
    *found = list.back();
    list.pop_back();
}

// A weight fade or mask blend at time t: the value between from and to once the start has
// passed, to at the end. False when the transition has ended.
bool StepTransition(double t, double start, double end, float from, float to, float& value)
{
    // Before the start the value stays as it is, and true keeps the transition alive.
    if (t < start) return true;
    // Testing the end before dividing covers an empty span: with start == end, t is either before
    // the start or at the end, and the division is never reached.
    if (t >= end) {
        value = to;
        return false;
    }
    // From 0 to 1 between 10.0 and 12.0, t = 10.5 gives 0.25.
    value = from + (to - from) * static_cast<float>((t - start) / (end - start));
    return true;
}

// Motion deltas summed: translations added, rotation components added (w first) and the sum
// normalised at the end.
struct MotionSum {
    // Does not raise count. The callers do that per visited instance, including one that yields no
    // delta.
    void Add(const Frame& delta)
    {
        translation =
            Vec3{translation.x + delta.origin.x, translation.y + delta.origin.y, translation.z + delta.origin.z};
        rotation.w += delta.rotation.w;
        rotation.x += delta.rotation.x;
        rotation.y += delta.rotation.y;
        rotation.z += delta.rotation.z;
    }
    // {translation / divisor, normalised rotation}; the identity without instances.
    Frame Result(float divisor) const
    {
        if (count == 0) return Frame{};
        Frame out;
        out.origin = Vec3{translation.x / divisor, translation.y / divisor, translation.z / divisor};
        Quaternion q = rotation;
        // Falls back to the default rotation when the sum cannot be normalised, for example when
        // nothing was added to it.
        out.rotation = q.Normalize() ? q : Quaternion{};
        return out;
    }

    Vec3 translation;
    // Starts at four zeros, not at the identity, so that the sum holds nothing but the added
    // deltas.
    Quaternion rotation{0.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t count = 0;
};

// Every instance whose resource carries extracted motion and that is not fading out.
template <class Layers, class F> void ForEachMotionInstance(Layers& layers, F&& f)
{
    // Walks the live containers, so the callback must not start, stop or remove instances.
    for (auto& entry : layers)
        for (const auto& item : entry.second->Instances()) {
            AnimationInstance& instance = *item.second;
            if (instance.resource != nullptr && instance.resource->HasMotion() && !instance.fadingOut) f(instance);
        }
}

void StoreMatrix(const animkit::QsTransform& t, BoneMatrix& out)
{
    animkit::ToMatrix(t, out.m);
}

} // namespace

CAnimationComponent::CAnimationComponent()
{
    ++g_animationCounts.made;
}

AnimationComponentCounts GetAnimationComponentCounts() noexcept
{
    return g_animationCounts;
}

void CAnimationComponent::CountStarted() noexcept
{
    ++g_animationCounts.started;
}

CAnimationComponent::~CAnimationComponent()
{
    // Set first, so that a listener reached during the teardown gets 0 from Play and cannot create
    // a new layer.
    m_destroying = true;
    if (m_entity != nullptr) Unsubscribe(m_entity);
    if (m_onUpdateService) {
        if (UpdateClock* clock = GetEntityFrameUpdateService()) clock->RemoveClient(this);
    }
    // Must run while the tables and the animated skeleton still exist, because the teardown of a
    // layer calls Unregister, which uses them. The setup goes after the animated skeleton that was
    // built from its skeleton.
    DestroyLayers();
    m_priority.clear();
    m_instanceTable.clear();
    m_animatedSkeleton.reset();
    if (m_setup != nullptr) m_setup->Release();
    if (!m_unregistered) LeaveSharedRegistry();
}

HRESULT CAnimationComponent::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // The four ids answer with the same EntityComponent pointer; ExtractEntityOwnMotion relies on
    // that when it casts the result back. The caller owns the added reference.
    if (iid == InterfaceId || iid == SecondInterfaceId || iid == kComponentInterface2 || iid == kEngineBaseInterface) {
        *out = static_cast<EntityComponent*>(this);
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

void CAnimationComponent::MakeShared(std::uint32_t key)
{
    // The key must not be 0xFFFFFFFF, which LeaveSharedRegistry takes to mean that there is no
    // registration to remove.
    m_shared = true;
    m_key = key;
}

void CAnimationComponent::LeaveSharedRegistry()
{
    // Clearing the key makes a second call do nothing, since both the loss of the last sharer and
    // the destructor can lead here.
    if (m_shared && m_key != 0xFFFFFFFFu) {
        SharedComponentObjects::Unregister({kComponentType, m_key}, static_cast<EntityComponent*>(this));
        m_key = 0xFFFFFFFFu;
        m_unregistered = true;
    }
}

void CAnimationComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&)
{
    // A shared component records instance ids and leaves m_entity unset, so the description and
    // pause property of a single sharer do not steer the common animations. An own component keeps
    // its entity and subscribes once.
    if (m_shared) {
        if (entity != nullptr) m_sharerSet.push_back(entity->instanceID);
    } else {
        m_entity = entity;
        if (entity != nullptr && !m_subscribed) {
            entity->SubscribeDescription(this);
            (void)EntityProperties::AddListener(entity, kAnimationPauseProperty, this, true);
            m_subscribed = true;
        }
    }
    // The flag keeps a shared component, which passes here once per sharer, from being registered
    // for updates again. Without a clock the next construction tries again.
    if (!m_onUpdateService) {
        if (UpdateClock* clock = GetEntityFrameUpdateService()) {
            clock->AddClient(this);
            m_onUpdateService = true;
        }
    }
    // The model component usually names the setup once it has resolved its visual; one that
    // already knows it hands it over here.
    if (!m_skeletonReady && entity != nullptr) {
        if (auto* model = dynamic_cast<ModelComponent*>(entity->GetComponent(ModelComponent::kComponentType)))
            if (model->GetPhysicsDataID() != InvalidDID) SetSetup(model->GetPhysicsDataID());
    }
    result = S_OK;
}

bool CAnimationComponent::OnConstructionComplete()
{
    // With requests still pending this returns false, and OnPlayResolved reports readiness to the
    // entity once the last one has resolved.
    m_readyNotified = m_pendingRequests == 0;
    return m_readyNotified;
}

void CAnimationComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t)
{
    // An own component stops its animations at once, while a shared one forgets one entity and
    // plays on for the others.
    if (!m_shared) {
        Unsubscribe(entity);
        m_destroying = true;
        DestroyLayers();
    } else if (entity != nullptr) {
        const auto found = std::find(m_sharerSet.begin(), m_sharerSet.end(), entity->instanceID);
        if (found != m_sharerSet.end()) m_sharerSet.erase(found);
    }
    if (m_sharers > 0) --m_sharers;
    // With the last sharer gone the registry entry is removed as well, so a later request with
    // this key builds a new component instead of finding this one.
    if (m_sharers == 0) {
        m_destroying = true;
        ReleaseSkeleton();
        if (m_shared && m_key != 0xFFFFFFFFu) {
            LeaveSharedRegistry();
        }
    }
    if (m_entity == entity) m_entity = nullptr;
}

void CAnimationComponent::Unsubscribe(WorldEntity* entity)
{
    // Runs from both the entity's destruction and the destructor; the flag makes the second call
    // do nothing.
    if (!m_subscribed || entity == nullptr) return;
    entity->UnsubscribeDescription(this);
    (void)EntityProperties::RemoveAllListeners(entity, this);
    m_subscribed = false;
}

// The setup a description names: the one the top part of its resolved visual names.
static DID SetupNamedBy(const EntityDesc& description)
{
    // The result is InvalidDID when there is no visual, when it cannot be resolved or when it has
    // no top part. Both callers then leave the current setup alone.
    const DID visualId = EntityTypeHelpers::FindRootTypeDID(description.GetSourceDID());
    if (visualId == InvalidDID) return InvalidDID;
    // Flattening merges a description's parents, not the description itself: resolve a
    // description derived from the visual, as the model does.
    VisualDesc derived;
    derived.parent = visualId;
    VisualDesc resolved;
    if (!derived.FlattenAndResolve(resolved)) return InvalidDID;
    return resolved.topPart != nullptr ? resolved.topPart->model : InvalidDID;
}

void CAnimationComponent::OnEntityDescriptionChanged(WorldEntity&, const EntityDesc& description)
{
    const DID setup = SetupNamedBy(description);
    // An unchanged setup is kept because SetSetup would destroy every layer and with it all
    // running animations.
    if (setup == InvalidDID || (m_setup != nullptr && m_setup->GetDID() == setup)) return;
    ReleaseSkeleton();
    SetSetup(setup);
}

void CAnimationComponent::ApplyPauseProperty(const PropertyValue& value)
{
    // Other properties and values that are not Bool are ignored, so a malformed value neither
    // pauses nor resumes.
    bool paused = false;
    if (value.GetPropertyID() != kAnimationPauseProperty || value.GetType() != PropertyType::Bool ||
        !value.GetBool(paused))
        return;
    if (paused)
        PauseAnimations();
    else
        ResumeAnimations();
}

void CAnimationComponent::OnPropertyAdded(void*, const PropertyValue& value)
{
    ApplyPauseProperty(value);
}

void CAnimationComponent::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    ApplyPauseProperty(newValue);
}

void CAnimationComponent::Update(float)
{
    // The tick's time step is not used: AdvanceAnimations measures its own from GetTime. Passing
    // false means that update listeners are not told on this path.
    ++g_animationCounts.ticks;
    Update(false);
}

// --- setup ------------------------------------------------------------------------------------

bool CAnimationComponent::SetSetup(DID setup)
{
    // The layers and the animated skeleton go before the old setup is released, because the
    // animated skeleton was built from that setup's skeleton.
    ReleaseSkeleton();
    if (m_setup != nullptr) {
        m_setup->Release();
        m_setup = nullptr;
    }
    m_setup = setup != InvalidDID ? GetDBObjectAs<SkeletonDesc>(setup) : nullptr;
    // Without a setup m_skeletonReady stays false and Play returns 0 until a later call succeeds.
    if (m_setup == nullptr) return false;
    // Every per-bone array gets this length here. The blending and matrix code indexes them by
    // bone without further checks, so a new per-bone array must be sized here too.
    const std::uint32_t bones = GetBoneCount();
    if (const animkit::Skeleton* skeleton = m_setup->GetSkeleton()) {
        m_animatedSkeleton = std::make_unique<animkit::AnimatedSkeleton>(*skeleton);
        // Starts from the reference pose, so the matrices are meaningful before anything has
        // played.
        m_localPose = skeleton->referencePose;
        m_localPose.resize(bones);
    } else {
        m_localPose.assign(bones, animkit::QsTransform{});
    }
    m_modelPose.assign(bones, animkit::QsTransform{});
    m_remaining.assign(bones, 1.0f);
    m_accumulated.assign(bones, 0.0f);
    m_modelMatrices.assign(bones, BoneMatrix{});
    m_skinningMatrices.assign(bones, BoneMatrix{});
    m_modelDirty = m_skinningDirty = true;
    m_skeletonReady = true;
    // Lets a component play again after an earlier teardown had set the flag.
    m_destroying = false;
    return true;
}

void CAnimationComponent::DestroyLayers()
{
    // A layer's teardown reaches back into the component (Unregister, resolutions).
    while (!m_layers.empty()) {
        // The layer leaves the map before its teardown, so a callback that looks it up finds
        // nothing. Starting again from begin() avoids holding an iterator across callbacks that
        // may change the map. The node keeps the layer alive until DestroyAll has returned.
        auto node = m_layers.extract(m_layers.begin());
        node.mapped()->DestroyAll();
    }
}

void CAnimationComponent::ReleaseSkeleton()
{
    // First, because the teardown takes controls out of the animated skeleton and instances out of
    // the tables. Matrix pointers handed out earlier are invalid after this method.
    DestroyLayers();
    m_modelMatrices.clear();
    m_skinningMatrices.clear();
    m_localPose.clear();
    m_modelPose.clear();
    m_remaining.clear();
    m_accumulated.clear();
    m_animatedSkeleton.reset();
    // Blocks Play until the next successful SetSetup. The setup reference itself is kept here, so
    // GetBoneCount still answers while the arrays are empty.
    m_skeletonReady = false;
}

std::uint32_t CAnimationComponent::GetBoneCount() const noexcept
{
    return m_setup != nullptr ? m_setup->GetBoneCount() : 0;
}

float CAnimationComponent::GetEntityScale() const
{
    if (m_entity == nullptr) return 1.0f;
    auto* model = dynamic_cast<ModelComponent*>(m_entity->GetComponent(ModelComponent::kComponentType));
    if (model == nullptr) return 1.0f;
    const Vec3& s = model->GetScale();
    // The mean of the three axes: a scale of (1, 1, 2.5) gives 1.5. Without an entity or a model
    // the answer is 1.
    return (s.x + s.y + s.z) / 3.0f;
}

double CAnimationComponent::GetTime() const
{
    // The script timer queue is the one time base for fades, stepping and motion; without a queue
    // time stands at 0.
    const ScriptTimerQueue* queue = GetScriptTimerQueue();
    return queue != nullptr ? queue->CurrentTime() : 0.0;
}

void CAnimationComponent::ResyncTime()
{
    // Drops the time since the last update, so the next step does not jump over it. The value -1
    // means no update yet and must stay, because AdvanceAnimations recognises its first run by it.
    if (m_lastUpdateTime != -1.0) m_lastUpdateTime = GetTime();
}

// --- layers and play requests ---------------------------------------------------------------

CAnimationLayer& CAnimationComponent::GetOrCreateLayer(std::uint32_t index)
{
    auto& slot = m_layers[index];
    if (!slot) {
        slot = std::make_unique<CAnimationLayer>(index, *this);
        // A layer made during a pause has to start paused, since PauseAnimations reached only the
        // layers that existed then.
        if (m_paused) slot->SetPaused(true);
    }
    return *slot;
}

CAnimationLayer* CAnimationComponent::FindLayer(std::uint32_t index) const
{
    const auto found = m_layers.find(index);
    return found != m_layers.end() ? found->second.get() : nullptr;
}

AnimationInstance* CAnimationComponent::FindInstance(AnimationHandle handle) const
{
    // Knows registered instances only, so the handle of a request that is still loading gives
    // null.
    const auto found = m_instanceTable.find(handle);
    return found != m_instanceTable.end() ? found->second : nullptr;
}

AnimationHandle CAnimationComponent::Play(const AnimationPlayParams& params)
{
    // Refusals return 0 without raising m_pendingRequests; a count raised here would never be
    // lowered again and would hold back fades and purging for good.
    if (m_destroying || !m_skeletonReady || params.layer > kMaxLayer) return 0;
    // The pose is common to all sharers, so a shared component takes only animations that loop,
    // hold or have a speed at or below kEpsilon.
    if (m_shared && !(params.looping || params.hold || params.speed <= kEpsilon)) {
        char text[256];
        std::snprintf(text, sizeof text, "Shared object is attempting to run a non-looping animation \"%s\" (0x%08X).",
                      "", params.animation);
        ReportDataError(text);
        return 0;
    }
    // Counted before the layer is asked, so that a request resolved within the call finds itself
    // counted. Counted afterwards, it would remain pending forever.
    ++m_pendingRequests;
    return GetOrCreateLayer(params.layer).RequestPlay(params);
}

void CAnimationComponent::OnPlayResolved(AnimationHandle, bool)
{
    // Failed requests count down like successful ones, which is why the result argument is not
    // looked at.
    if (m_pendingRequests > 0) --m_pendingRequests;
    m_weightsDirty = true;
    UpdateMotionState();
    // Overrides and the readiness report wait for the last request of a batch.
    if (m_pendingRequests != 0) return;
    for (auto& entry : m_layers)
        entry.second->ApplyOverrides(false);
    if (!m_readyNotified) {
        // Set before the entity is told, so that a play started and resolved from that call does
        // not report again.
        m_readyNotified = true;
        if (m_entity != nullptr) m_entity->ReportComponentReady(this, true);
    }
}

void CAnimationComponent::Register(AnimationInstance& instance)
{
    m_instanceTable[instance.handle] = &instance;
    // Keeps the list sorted by falling priority, with a newcomer ahead of its equals: inserting
    // priority 3 into 5, 3, 3, 1 puts it at index 1. The blending and stepping loops need equal
    // priorities to stand next to each other.
    auto at = std::find_if(m_priority.begin(), m_priority.end(),
                           [&](const AnimationInstance* other) { return other->priority <= instance.priority; });
    m_priority.insert(at, &instance);
    if (m_animatedSkeleton) m_animatedSkeleton->AddControl(instance.control.get());
    // Only the control is stopped; instance.speed keeps the requested speed for ResumeAnimations.
    if (m_paused) instance.control->SetPlaybackSpeed(0.0f);
    m_weightsDirty = true;
}

void CAnimationComponent::Unregister(AnimationInstance& instance)
{
    // The skeleton and the tables hold plain pointers to the instance and its control, so this has
    // to run before the instance is destroyed.
    if (m_animatedSkeleton) m_animatedSkeleton->RemoveControl(instance.control.get());
    m_instanceTable.erase(instance.handle);
    const auto found = std::find(m_priority.begin(), m_priority.end(), &instance);
    if (found != m_priority.end()) m_priority.erase(found);
    m_weightsDirty = true;
    // Comes after the removal, so the recount no longer sees the instance and can report the end
    // of motion.
    UpdateMotionState();
}

void CAnimationComponent::UpdateMotionState()
{
    // Counts afresh instead of keeping a running total, since an instance stops counting when it
    // fades out or finishes, not just when it is removed.
    std::uint32_t count = 0;
    for (const AnimationInstance* instance : m_priority)
        if (instance->resource != nullptr && instance->resource->HasMotion() && !instance->fadingOut &&
            !instance->finished)
            ++count;
    m_motionCount = count;
    const bool active = count > 0;
    // Only the change between none and some is reported: going from 2 to 1 tells nobody, going
    // from 1 to 0 reports a stop.
    if (active == m_motionActive) return;
    m_motionActive = active;
    // The copy lets a listener add or remove listeners while being told. One removed during the
    // round is still called in it, so it has to live until the round ends.
    const std::vector<AnimationMotionListener*> listeners = m_motionListeners;
    for (AnimationMotionListener* listener : listeners) {
        if (active)
            listener->OnMotionStarted(this);
        else
            listener->OnMotionStopped(this);
    }
}

void CAnimationComponent::AddMotionListener(AnimationMotionListener* listener)
{
    if (listener == nullptr ||
        std::find(m_motionListeners.begin(), m_motionListeners.end(), listener) != m_motionListeners.end())
        return;
    m_motionListeners.push_back(listener);
    // A listener that joins while motion is playing is told at once, as it would otherwise wait
    // for a change that has already happened.
    if (HasMotion()) listener->OnMotionStarted(this);
}

void CAnimationComponent::RemoveMotionListener(AnimationMotionListener* listener)
{
    if (listener != nullptr) RemoveUnordered(m_motionListeners, listener);
}

bool CAnimationComponent::HasMotion() const
{
    for (const auto& entry : m_layers)
        if (entry.second->HasMotion()) return true;
    return false;
}

void CAnimationComponent::SetWeight(AnimationHandle handle, float weight)
{
    // The layer is also told whether requests are pending; OnPlayResolved has the layers apply
    // their overrides once the last one has resolved.
    if (CAnimationLayer* layer = FindLayer(AnimationHandleLayer(handle)))
        layer->SetWeight(handle, weight, m_pendingRequests > 0);
    m_weightsDirty = true;
}

void CAnimationComponent::SetSpeed(AnimationHandle handle, float speed)
{
    if (CAnimationLayer* layer = FindLayer(AnimationHandleLayer(handle))) layer->SetSpeed(handle, speed);
}

void CAnimationComponent::Stop(AnimationHandle handle)
{
    CAnimationLayer* layer = FindLayer(AnimationHandleLayer(handle));
    if (layer == nullptr) return;
    layer->StopWithFade(handle);
    // An instance that fades out no longer counts as motion even though it is still registered, so
    // listeners can hear of the stop before the fade is over.
    UpdateMotionState();
}

void CAnimationComponent::OnScriptTimer(const ScriptTimerInfo& info)
{
    // The owner word of the timer is used as the animation handle, so a timer running out takes
    // the same path as an explicit Stop.
    Stop(info.ownerWord);
}

void CAnimationComponent::SetNormalizedTime(AnimationHandle handle, float fraction)
{
    if (CAnimationLayer* layer = FindLayer(AnimationHandleLayer(handle))) layer->SetNormalizedTime(handle, fraction);
}

float CAnimationComponent::GetNormalizedTime(AnimationHandle handle) const
{
    const AnimationInstance* instance = FindInstance(handle);
    if (instance == nullptr) return 0.0f;
    const float length = instance->Length();
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // lengths. A local time of 0.5 in a length of 2.0 gives 0.25.
    if (!(length > 0.0f)) return 0.0f;
    return std::clamp(instance->control->GetLocalTime() / length, 0.0f, 1.0f);
}

void CAnimationComponent::SetMaskBlend(AnimationHandle handle, bool apply, float duration)
{
    if (CAnimationLayer* layer = FindLayer(AnimationHandleLayer(handle))) layer->SetMaskBlend(handle, apply, duration);
    m_weightsDirty = true;
}

void CAnimationComponent::ListAnimations(std::vector<AnimationListRecord>& out) const
{
    out.clear();
    for (const auto& entry : m_layers)
        entry.second->List(out);
}

void CAnimationComponent::SetAllNormalizedTimes(float fraction)
{
    // Handles are collected first, so that a change of the instance table while times are set
    // cannot invalidate the loop.
    std::vector<AnimationHandle> handles;
    for (const auto& entry : m_instanceTable)
        handles.push_back(entry.first);
    for (AnimationHandle handle : handles)
        SetNormalizedTime(handle, fraction);
}

void CAnimationComponent::PauseAnimations()
{
    for (auto& entry : m_layers)
        entry.second->SetPaused(true);
    m_paused = true;
    // Zeroes the controls and leaves instance->speed alone. AdvanceAnimations must skip its speed
    // calculation while m_paused is set, or it would overwrite these zeros.
    for (AnimationInstance* instance : m_priority)
        instance->control->SetPlaybackSpeed(0.0f);
}

void CAnimationComponent::ResumeAnimations()
{
    for (auto& entry : m_layers)
        entry.second->SetPaused(false);
    m_paused = false;
    // Restores each instance's own speed; the next AdvanceAnimations adjusts synchronised ones to
    // their common period again.
    for (AnimationInstance* instance : m_priority)
        instance->control->SetPlaybackSpeed(instance->speed);
}

// --- listeners and pose overrides -------------------------------------------------------------

void CAnimationComponent::AddUpdateListener(AnimationNotifyListener* listener)
{
    AppendUnique(m_updateListeners, listener);
}

void CAnimationComponent::RemoveUpdateListener(AnimationNotifyListener* listener)
{
    RemoveUnordered(m_updateListeners, listener);
}

void CAnimationComponent::AddPoseOverrideListener(AnimationNotifyListener* listener)
{
    // Unlike update listeners, duplicates are accepted here: a listener added twice is told twice
    // and needs two removals.
    if (listener != nullptr) m_poseOverrideListeners.push_back(listener);
}

void CAnimationComponent::RemovePoseOverrideListener(AnimationNotifyListener* listener)
{
    RemoveUnordered(m_poseOverrideListeners, listener);
}

void CAnimationComponent::NotifyPoseOverrideListeners()
{
    // Tells the newest listener first, from a copy, so that listeners may register or leave while
    // being told.
    const std::vector<AnimationNotifyListener*> listeners = m_poseOverrideListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        (*it)->OnAnimationNotify();
}

void CAnimationComponent::AddPoseOverride(std::uint32_t& id, const PoseOverrideEntry& entry)
{
    // Both the id and the table entry are written before the listeners hear of it, so one that
    // reads the overrides sees the new one.
    id = g_nextPoseOverrideId++;
    m_poseOverrides[id] = entry;
    NotifyPoseOverrideListeners();
}

bool CAnimationComponent::SetPoseOverrideFraction(std::uint32_t id, float fraction)
{
    const auto found = m_poseOverrides.find(id);
    if (found == m_poseOverrides.end()) return false;
    // True tells the caller that the id exists; an unchanged fraction does not trigger a
    // notification.
    if (found->second.fraction == fraction) return true;
    found->second.fraction = fraction;
    NotifyPoseOverrideListeners();
    return true;
}

bool CAnimationComponent::RemovePoseOverride(std::uint32_t id)
{
    if (m_poseOverrides.erase(id) == 0) return false;
    NotifyPoseOverrideListeners();
    return true;
}

// --- blending, stepping, sampling -------------------------------------------------------------

std::unique_ptr<animkit::DefaultAnimationControl>
CAnimationComponent::CreateAnimationControl(const AnimationMotionData& resource, std::int32_t cycleLimit,
                                            std::unique_ptr<animkit::AnimationBinding>& bindingOut) const
{
    // Stands in for a resource without an animation. It is static so that it outlives every
    // binding made from it.
    static const animkit::InterleavedAnimation kEmpty{};
    bindingOut = std::make_unique<animkit::AnimationBinding>(
        animkit::MakeIdentityBinding(resource.animation != nullptr ? *resource.animation : kEmpty));
    // The control is built on the binding, so the caller has to keep the binding at least as long
    // as the control.
    auto control = std::make_unique<animkit::DefaultAnimationControl>(*bindingOut, cycleLimit, true, GetBoneCount());
    if (cycleLimit == 1) {
        control->SetEndCrop(kOneCycleEndCrop);
        // Sets the current time again now that the end crop is in place.
        control->SetLocalTime(control->GetLocalTime());
    }
    return control;
}

bool CAnimationComponent::Update(bool notify)
{
    if (notify) {
        const std::vector<AnimationNotifyListener*> listeners = m_updateListeners;
        for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
            (*it)->OnAnimationNotify();
    }
    // Purging waits while requests are pending, in step with ComputeBlendWeights, which does not
    // move transitions on during that time.
    if (m_pendingRequests == 0) {
        for (auto& entry : m_layers) {
            CAnimationLayer& layer = *entry.second;
            // A running transition changes weights with time, so it asks for new weights on every
            // update, not just when something was purged.
            if (layer.Purge() || layer.TransitionCount() > 0) m_weightsDirty = true;
        }
    }
    if (m_weightsDirty) {
        // Weights come before stepping because AdvanceAnimations uses the control weight and the
        // dirty flag set here to decide which instances to step.
        ComputeBlendWeights();
        m_weightsDirty = false;
    }
    const bool advanced = AdvanceAnimations();
    // The pose is sampled only if a control was stepped, so an idle or paused set keeps its last
    // pose and matrices.
    if (advanced && m_animatedSkeleton) SamplePose();
    return advanced;
}

void CAnimationComponent::ComputeBlendWeights()
{
    if (m_priority.empty()) return;
    const std::uint32_t bones = GetBoneCount();
    // Each bone starts with a full share of 1.0, and every priority group takes its part from what
    // higher groups left. With weight 0.6 at priority 5 and 1.0 at priority 1, the upper animation
    // gets 0.6 and the lower one 0.4.
    std::fill(m_remaining.begin(), m_remaining.end(), 1.0f);
    std::fill(m_accumulated.begin(), m_accumulated.end(), 0.0f);
    const double t = GetTime();
    std::size_t i = 0;
    while (i < m_priority.size()) {
        const std::int32_t group = m_priority[i]->priority;
        std::size_t end = i;
        for (; end < m_priority.size() && m_priority[end]->priority == group; ++end) {
            AnimationInstance& instance = *m_priority[end];
            instance.largestTrackWeight = 0.0f;
            // Stays 0 if no bone gets a positive weight, for example under a full-weight higher
            // layer, and AdvanceAnimations then skips the instance once it is no longer dirty.
            instance.control->SetMasterWeight(0.0f);
            instance.dirty = true;
            if (m_pendingRequests == 0 && (instance.fading || instance.maskBlending)) {
                // The priority of an instance doubles as the index of its layer.
                CAnimationLayer* layer = FindLayer(static_cast<std::uint32_t>(group));
                // Has to happen while the instance still has its old weight and mask blend, so
                // that the matching Add below puts back the new values and not a second share.
                if (layer != nullptr) layer->Subtract(instance);
                if (instance.fading)
                    instance.fading = StepTransition(t, instance.fadeStart, instance.fadeEnd, instance.fadeFrom,
                                                     instance.fadeTo, instance.weight);
                if (instance.maskBlending)
                    instance.maskBlending = StepTransition(t, instance.maskStart, instance.maskEnd, instance.maskFrom,
                                                           instance.maskTo, instance.maskBlend);
                if (layer != nullptr) layer->Add(instance);
            }
            const float effective = instance.EffectiveWeight();
            const float c = instance.maskBlend;
            // From 0.9998 upwards the mask counts as fully faded out and the per-bone mask work is
            // skipped.
            const bool masked = c < 0.9998f && !instance.maskWeights.empty();
            for (std::uint32_t j = 0; j < bones; ++j) {
                float w = effective * m_remaining[j];
                if (masked) {
                    // Bones beyond the end of the mask list are treated as unmasked.
                    const float m = j < instance.maskWeights.size() ? instance.maskWeights[j] : 1.0f;
                    // Blends between the mask and full weight: with m = 0.25 and c = 0.5 the
                    // factor is 0.625, with c = 0 it is m itself.
                    w = (m + c * (1.0f - m)) * w;
                }
                instance.control->SetTrackWeight(j, w);
                m_accumulated[j] += w;
                if (w > instance.largestTrackWeight) {
                    // Holds at the first bone with a positive weight only, so the master weight is
                    // raised once per pass.
                    if (instance.largestTrackWeight == 0.0f) {
                        instance.control->SetMasterWeight(1.0f);
                        instance.dirty = true;
                    }
                    instance.largestTrackWeight = w;
                }
            }
        }
        // Taken off only after the whole group, so animations of equal priority do not reduce each
        // other. Two with weight 0.6 add up to 1.2, and the clamp leaves 0 for lower groups
        // instead of a negative share.
        for (std::uint32_t j = 0; j < bones; ++j) {
            m_remaining[j] = std::max(0.0f, m_remaining[j] - m_accumulated[j]);
            m_accumulated[j] = 0.0f;
        }
        i = end;
    }
}

bool CAnimationComponent::AdvanceAnimations()
{
    // Skipped while paused, because setting speeds here would undo the zeros from PauseAnimations.
    if (!m_paused && !m_priority.empty()) {
        std::size_t i = 0;
        while (i < m_priority.size()) {
            const std::int32_t group = m_priority[i]->priority;
            std::size_t end = i;
            float sum = 0.0f, total = 0.0f;
            for (; end < m_priority.size() && m_priority[end]->priority == group; ++end) {
                const AnimationInstance& instance = *m_priority[end];
                if (!instance.synchronised || !(instance.speed > kEpsilon)) continue;
                // Sums the cycle times weighted by blend weight. Lengths 1.0 and 2.0 at speed 1
                // and weight 0.5 each give a period of 1.5, so their speeds become 0.67 and 1.33
                // and both cycles take 1.5 seconds.
                sum += instance.EffectiveWeight() * (instance.Length() / instance.speed);
                total += instance.EffectiveWeight();
            }
            // When no synchronised instance has weight, the controls keep the speeds they have,
            // and no division by zero can occur.
            if (total > 0.0f) {
                const float period = sum / total;
                for (std::size_t k = i; k < end; ++k) {
                    AnimationInstance& instance = *m_priority[k];
                    if (instance.synchronised && instance.speed > kEpsilon && period > 0.0f)
                        instance.control->SetPlaybackSpeed(instance.Length() / period);
                    else
                        instance.control->SetPlaybackSpeed(instance.speed);
                }
            }
            i = end;
        }
    }
    const double t = GetTime();
    // The first run only records the time, since there is no earlier update to measure a step
    // from.
    if (m_lastUpdateTime == -1.0) {
        m_lastUpdateTime = t;
        return false;
    }
    // Subtracted as doubles and narrowed afterwards, so that a large clock value does not cost the
    // small step its precision.
    const auto dt = static_cast<float>(t - m_lastUpdateTime);
    m_lastUpdateTime = t;
    bool stepped = false;
    for (AnimationInstance* instance : m_priority) {
        animkit::DefaultAnimationControl& control = *instance->control;
        // A dirty instance is stepped even at speed 0 or weight 0, so that a changed weight
        // reaches the pose once. After that, instances that cannot move are skipped.
        if (!instance->dirty &&
            (control.GetPlaybackSpeed() == 0.0f || !(instance->Length() > 0.0f) || !(control.GetWeight() > 0.0f)))
            continue;
        control.Step(dt);
        instance->dirty = false;
        stepped = true;
    }
    return stepped;
}

void CAnimationComponent::SamplePose()
{
    if (m_animatedSkeleton) m_animatedSkeleton->SampleAndCombine(m_localPose.data());
    // The matrices are only marked stale here and rebuilt when someone asks for them.
    m_modelDirty = m_skinningDirty = true;
}

const BoneMatrix* CAnimationComponent::GetModelMatrices()
{
    if (m_modelMatrices.empty()) return nullptr;
    if (m_modelDirty) {
        // Before the first update nothing has been sampled, so this brings animations that have
        // already started into the pose.
        if (m_lastUpdateTime == -1.0) SamplePose();
        if (m_animatedSkeleton) {
            animkit::ModelFromLocal(m_animatedSkeleton->GetSkeleton(), m_localPose.data(), m_modelPose.data());
        } else {
            // Without an animated skeleton there is no hierarchy to apply, so the local transforms
            // serve as model transforms.
            m_modelPose = m_localPose;
        }
        for (std::size_t i = 0; i < m_modelPose.size(); ++i)
            StoreMatrix(m_modelPose[i], m_modelMatrices[i]);
        m_modelDirty = false;
        // Skinning matrices are built from the model pose and are stale whenever it has been
        // rebuilt.
        m_skinningDirty = true;
    }
    return m_modelMatrices.data();
}

const BoneMatrix* CAnimationComponent::GetSkinningMatrices()
{
    if (m_skinningMatrices.empty()) return nullptr;
    if (m_skinningDirty || m_modelDirty) {
        // Called for its effect on m_modelPose, which the loop below reads.
        GetModelMatrices();
        const std::vector<animkit::QsTransform>& reference = m_setup->GetInverseReferencePose();
        for (std::size_t i = 0; i < m_modelPose.size(); ++i) {
            const animkit::QsTransform& m = m_modelPose[i];
            const animkit::QsTransform r = i < reference.size() ? reference[i] : animkit::QsTransform{};
            animkit::QsTransform scaled = r;
            // Scale is kept out of the multiplication and applied by hand. The inverse reference
            // translation is stretched by the bone's scale first, so -2 under a scale of 1.5
            // becomes -3, and the two scales are multiplied per axis afterwards.
            for (int k = 0; k < 3; ++k)
                scaled.translation[k] = r.translation[k] * m.scale[k];
            animkit::QsTransform unscaled = m;
            unscaled.scale = {1.0f, 1.0f, 1.0f, 0.0f};
            animkit::QsTransform combined = animkit::Multiply(unscaled, scaled);
            for (int k = 0; k < 3; ++k)
                combined.scale[k] = m.scale[k] * r.scale[k];
            StoreMatrix(combined, m_skinningMatrices[i]);
        }
        m_skinningDirty = false;
    }
    return m_skinningMatrices.data();
}

const BoneMatrix* CAnimationComponent::GetBoneMatrix(std::uint32_t bone)
{
    if (m_setup == nullptr || bone >= GetBoneCount()) return nullptr;
    const BoneMatrix* matrices = GetModelMatrices();
    return matrices != nullptr ? matrices + bone : nullptr;
}

void CAnimationComponent::SampleBoneTrack(std::uint32_t bone, float window, float step, std::vector<BoneMatrix>& out,
                                          double& start)
{
    // Returns with out and start untouched; the check on step further down instead leaves out
    // empty and start written.
    if (!m_animatedSkeleton || bone >= GetBoneCount()) return;
    out.clear();
    const double t = m_lastUpdateTime == -1.0 ? 0.0 : m_lastUpdateTime;
    start = t - window + step;
    if (!(step > 0.0f)) return;
    // The count is cut to a whole number: a window of 1.0 with a step of 0.25 gives 3 samples. A
    // window no longer than one step gives none.
    const auto n = static_cast<std::int32_t>((window - step) / step);
    std::vector<float> saved;
    // Saved in m_priority order and put back by index, so the list must not change until the times
    // are restored.
    for (const AnimationInstance* instance : m_priority)
        saved.push_back(instance->control->GetLocalTime());
    for (std::int32_t k = 0; k < n; ++k) {
        for (std::size_t i = 0; i < m_priority.size(); ++i)
            m_priority[i]->control->SetLocalTime(std::max(0.0f, saved[i] + static_cast<float>(k) * step));
        // Uses the component's own pose buffers as scratch space, which is why the final
        // SamplePose is needed to bring back the current pose and mark the matrices stale.
        m_animatedSkeleton->SampleAndCombine(m_localPose.data());
        animkit::ModelFromLocal(m_animatedSkeleton->GetSkeleton(), m_localPose.data(), m_modelPose.data());
        BoneMatrix matrix{};
        StoreMatrix(m_modelPose[bone], matrix);
        out.push_back(matrix);
    }
    for (std::size_t i = 0; i < m_priority.size(); ++i)
        m_priority[i]->control->SetLocalTime(saved[i]);
    SamplePose();
}

void CAnimationComponent::ComputeOverridePose(BoneMatrix* out, const std::vector<PoseOverrideEntry>* list)
{
    const std::uint32_t bones = GetBoneCount();
    // The caller's buffer must hold one matrix per bone; it is left untouched when there is no
    // setup.
    if (out == nullptr || bones == 0 || m_setup == nullptr) return;
    std::vector<PoseOverrideEntry> entries;
    if (list != nullptr) {
        entries = *list;
    } else {
        for (const auto& entry : m_poseOverrides)
            entries.push_back(entry.second);
    }
    std::vector<animkit::DefaultAnimationControl*> saved;
    // The playing controls are set aside so that nothing but the overrides shapes the sampled
    // pose.
    if (m_animatedSkeleton) saved = m_animatedSkeleton->TakeControls();
    struct OverrideControl {
        AnimationMotionData* resource;
        std::unique_ptr<animkit::AnimationBinding> binding;
        std::unique_ptr<animkit::DefaultAnimationControl> control;
    };
    std::vector<OverrideControl> made;
    for (const PoseOverrideEntry& entry : entries) {
        auto* resource = GetDBObjectAs<AnimationMotionData>(entry.animation);
        if (resource == nullptr) continue;
        if (AnimationBoneCount(*resource) != bones) {
            // The debug trace prints nothing in this build; the text is kept with the check.
            char text[320];
            std::snprintf(
                text, sizeof text,
                "An animation must have the same number of bones as the setup! [%s 0x%08X] has [%u] bones, and "
                "[%s 0x%08X] has [%u] bones.",
                "", entry.animation, AnimationBoneCount(*resource), "", m_setup->GetDID(), bones);
            (void)text;
            resource->Release();
            continue;
        }
        OverrideControl item{resource, nullptr, nullptr};
        item.control = CreateAnimationControl(*resource, 1, item.binding);
        const float duration = AnimationDuration(*resource);
        // The fraction is taken of the full duration, so 0.25 of 2.0 seconds samples at 0.5.
        // Fractions outside 0 to 1 end up at either end.
        item.control->SetLocalTime(std::clamp(duration * entry.fraction, 0.0f, duration));
        for (std::uint32_t j = 0; j < bones; ++j) {
            // The resource's own track weights act as the mask, and bones past the end of the list
            // get full weight.
            const float mask = j < resource->trackWeights.size() ? resource->trackWeights[j] : 1.0f;
            item.control->SetTrackWeight(j, mask);
        }
        if (m_animatedSkeleton) m_animatedSkeleton->AddControl(item.control.get());
        // Moving the item does not move the control it owns, so the pointer given to the skeleton
        // above stays valid.
        made.push_back(std::move(item));
    }
    // Also marks the matrices stale; otherwise GetSkinningMatrices could return those of the
    // playing animations.
    SamplePose();
    std::memcpy(out, GetSkinningMatrices(), sizeof(BoneMatrix) * bones);
    if (m_animatedSkeleton) {
        // The override controls leave the skeleton before they are destroyed below, then the
        // playing ones go back in.
        m_animatedSkeleton->TakeControls();
        m_animatedSkeleton->SetControls(std::move(saved));
    }
    for (OverrideControl& item : made) {
        // Torn down in reverse of construction: the control uses the binding, and the binding uses
        // the resource.
        item.control.reset();
        item.binding.reset();
        item.resource->Release();
    }
    // Puts the pose of the playing animations back into the buffers that the overrides used.
    SamplePose();
}

// --- motion ---------------------------------------------------------------------------------

bool CAnimationComponent::MotionDelta(AnimationInstance& instance, float timeOffset, double now, Frame& delta) const
{
    const float a = instance.control->GetPlaybackSpeed();
    if (a == 0.0f) return false;
    const float length = instance.Length();
    // A zero playable length has no motion (it would divide by zero).
    if (!(length > 0.0f)) return false;
    // Measured from the start time, not added up step by step, and timeOffset looks ahead of the
    // current time by that much.
    float t = a * timeOffset + static_cast<float>(now - instance.startTime) * a;
    // Only a real cycle limit bounds the time: -1 (loops forever) is no limit.
    if (instance.cycleLimit >= 1) t = std::min(t, length * static_cast<float>(instance.cycleLimit));
    // At length 2.0, t = 4.5 is cycle 2 at local time 0.5. If the last call stopped in cycle 1 at
    // 1.5, the motion is the piece from 1.5 back to 0.5 plus that of one whole loop.
    const auto cycles = static_cast<std::int32_t>(std::floor(t / length));
    const float local = t - static_cast<float>(cycles) * length;
    instance.resource->GetMotion(instance.lastLocalTime, local - instance.lastLocalTime, delta);
    if (cycles != instance.cyclesPassed) {
        Frame loops;
        instance.resource->GetLoopMotion(cycles - instance.cyclesPassed, loops);
        delta.origin =
            Vec3{delta.origin.x + loops.origin.x, delta.origin.y + loops.origin.y, delta.origin.z + loops.origin.z};
        delta.rotation = loops.rotation * delta.rotation;
    }
    // Each call consumes the motion it returns, so a second call for the same moment yields only
    // what has been added since. Once a limited animation has reached its last cycle, t stops
    // growing and no further motion comes out.
    instance.cyclesPassed = cycles;
    instance.lastLocalTime = local;
    return true;
}

bool CAnimationComponent::ExtractMotion(float timeOffset, Frame& out)
{
    // Read once, so that every instance is measured against the same moment.
    const double now = GetTime();
    MotionSum sum;
    ForEachMotionInstance(m_layers, [&](AnimationInstance& instance) {
        ++sum.count;
        Frame delta;
        if (MotionDelta(instance, timeOffset, now, delta)) sum.Add(delta);
    });
    // The divisor 1 makes this a sum over the instances, not an average, and blend weights play no
    // part in it.
    out = sum.Result(1.0f);
    return true;
}

void CAnimationComponent::GetMotionToCycleStart(Frame& out)
{
    MotionSum sum;
    ForEachMotionInstance(m_layers, [&](AnimationInstance& instance) {
        ++sum.count;
        Frame delta;
        // A negative span from the last extracted time back to 0. The instance's bookkeeping is
        // left alone, so this does not consume motion as ExtractMotion does.
        instance.resource->GetMotion(instance.lastLocalTime, -instance.lastLocalTime, delta);
        sum.Add(delta);
    });
    out = sum.Result(static_cast<float>(std::max<std::uint32_t>(sum.count, 1)));
}

void CAnimationComponent::GetLocomotion(float scale, Vec3& out)
{
    out = Vec3{};
    // The same refresh as in Update, because this can be called between updates and the sums below
    // need current weights.
    if (m_pendingRequests == 0) {
        for (auto& entry : m_layers)
            if (entry.second->Purge() || entry.second->TransitionCount() > 0) m_weightsDirty = true;
    }
    if (m_weightsDirty) {
        ComputeBlendWeights();
        m_weightsDirty = false;
    }
    std::int32_t previousLayer = -1;
    for (auto& entry : m_layers) {
        float sum = 0.0f, total = 0.0f;
        Vec3 direction;
        for (const auto& item : entry.second->Instances()) {
            const AnimationInstance& instance = *item.second;
            const float duration = instance.Duration();
            // Counts only endlessly looping animations that move, have a duration and are not
            // fading out.
            if (instance.cycleLimit != -1 || !(instance.speed > kEpsilon) || !(instance.locomotionLength > kEpsilon) ||
                instance.fadingOut || !(duration > 0.0f))
                continue;
            const float w = instance.EffectiveWeight();
            // Distance per cycle over seconds per cycle: 3 units in a 1.5 second animation at
            // speed 2 take 0.75 seconds, which is 4 units per second.
            const float rate = instance.locomotionLength / (duration / instance.speed);
            sum += w * rate;
            total += w;
            direction =
                Vec3{direction.x + w * instance.locomotionDirection.x, direction.y + w * instance.locomotionDirection.y,
                     direction.z + w * instance.locomotionDirection.z};
        }
        if (!(total > 0.0f)) continue;
        const float length =
            std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        // Opposite directions of equal weight cancel out; such a layer adds nothing, since there
        // is no direction to normalise.
        if (length > 1e-6f) {
            // The speed is the weighted average of the layer, applied along the blended direction
            // at full length, and the results of several layers add up.
            const float f = (sum / total) * scale / length;
            out = Vec3{out.x + direction.x * f, out.y + direction.y * f, out.z + direction.z * f};
        }
        // The value -1 means that no earlier layer had locomotion, so the report starts with the
        // second one.
        if (previousLayer != -1 && (GetProcessModeWord() & kApplicationModeLocomotionReport) != 0) {
            char text[256];
            std::snprintf(text, sizeof text, "Found locomotion in at least two different animation layers (%s, %s).",
                          CAnimationLayer::NameOf(static_cast<std::uint32_t>(previousLayer)).CStr(),
                          CAnimationLayer::NameOf(entry.first).CStr());
            ReportDataError(text);
        }
        previousLayer = static_cast<std::int32_t>(entry.first);
    }
}

bool CAnimationComponent::GetAnimationLocomotion(AnimationHandle handle, Vec3& out) const
{
    const AnimationInstance* instance = FindInstance(handle);
    if (instance == nullptr) return false;
    const float duration = instance->Duration();
    if (!(duration > kEpsilon)) return false;
    // Uses the natural duration, so playback speed, blend weight and entity scale do not enter.
    // For a known handle with a usable duration, out is written even when the result is too small
    // to return true.
    const float f = instance->locomotionLength / duration;
    out = Vec3{instance->locomotionDirection.x * f, instance->locomotionDirection.y * f,
               instance->locomotionDirection.z * f};
    return std::fabs(out.x) > kEpsilon || std::fabs(out.y) > kEpsilon || std::fabs(out.z) > kEpsilon;
}

// --- creation -------------------------------------------------------------------------------

HRESULT CreateClientAnimationComponent(EntityConstructionRequest& request, EntityComponent** out)
{
    const HRESULT made = CreateOwnOrSharedComponent<CAnimationComponent, &CAnimationComponent::AddSharer>(request, out);
    if (FAILED(made) || *out == nullptr) return made;
    // Ready to play from the start: the entity's start-up scripts play animations during its
    // construction, before the model has loaded its visual and named the setup.
    auto* component = static_cast<CAnimationComponent*>(*out);
    // A shared component found in the registry is usually set up already; calling SetSetup on it
    // again would stop the animations of its other sharers.
    if (!component->IsSkeletonReady()) {
        if (EntityDesc* description = GetDBObjectAs<EntityDesc>(request.dataID)) {
            const DID setup = SetupNamedBy(*description);
            description->Release();
            // A missing or unusable setup does not fail the creation; the entity's construction or
            // a description change can still supply one.
            if (setup != InvalidDID) component->SetSetup(setup);
        }
    }
    return made;
}

void RegisterAnimationComponentClass()
{
    RegisterClassFactoryOnce<CAnimationComponent>(CAnimationComponent::ClassId);
}

bool ExtractEntityOwnMotion(WorldEntity* entity, float dt, Vec3& out)
{
    EntityComponent* component = entity != nullptr ? entity->GetComponent(CAnimationComponent::kComponentType) : nullptr;
    void* offered = nullptr;
    // The query serves as a type check, and its reference is given back at once because the
    // component is used through the entity's own pointer.
    if (component == nullptr || FAILED(component->QueryInterface(CAnimationComponent::SecondInterfaceId, &offered)))
        return false;
    static_cast<EntityComponent*>(offered)->Release();
    auto* animation = dynamic_cast<CAnimationComponent*>(component);
    Frame moved;
    // Consumes the extracted motion up to dt ahead, so it should be called once per movement step.
    // Only the translation is passed on, and out stays unchanged on failure.
    if (animation == nullptr || !animation->ExtractMotion(dt, moved)) return false;
    out = moved.origin;
    return true;
}
