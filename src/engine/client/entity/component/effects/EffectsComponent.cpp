/*
 * Keeps the particle systems, lights, decals, streaks and timed visual effects attached to one
 * entity, each kind in its own list. Particle systems are requested from a factory and attached
 * when they arrive; the other kinds are made or taken over at once. Attaching the render object
 * brings lights, systems and decals into the scene, and detaching takes the lights and systems out
 * while their records stay. UpdateTransforms moves everything with the entity's model, and Submit
 * then places the particle systems for drawing. Purge drops what has run out, and decal volumes
 * belong to a table that may free them first, so their pointers are compared with the table's
 * before use.
 */
#include "engine/client/entity/component/effects/EffectsComponent.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <cstdio>
#include <cstring>

#include "core/log/Diagnostic.h"
#include "core/object/ClassFactory.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/client/entity/LightSource.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/client/entity/component/render/AttachmentFrames.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/vertex/NormalColourVertex.h"
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/ParticleSceneEntry.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/streak/StreakEffect.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/physics/component/PhysicsComponent.h"

namespace {

// Fade times and durations up to this size count as zero in the light code.
constexpr float kTolerance = 0.0002f;

EffectsComponentCounts g_counts;
// Shared by the lights of all components and incremented before use, so ids start at 1 and 0 is
// left for AddLight's failure.
std::uint32_t g_lightCounter = 0;

// The factory's requester of one particle attachment: it keeps the component until the
// system arrives, then hands it over (or the component is gone from its entity and the
// system goes with the handle).
class EffectsParticleRequest final : public CountedParticleRequester {
public:
    // The reference taken here is given back in the destructor, so the component outlives the
    // request even if its entity lets go of it meanwhile.
    EffectsParticleRequest(EffectsComponent* component, const ParticleAttachDesc& desc)
        : m_component(component), m_desc(desc)
    {
        m_component->AddRef();
    }
    // Passes ownership of the handle on: OnParticleSystemCreated either stores it in m_particles
    // or deletes it.
    void Deliver(std::uint32_t id, ParticleSystemHandle* handle) override
    {
        if (m_component->GetEntity() != nullptr)
            m_component->OnParticleSystemCreated(id, handle, m_desc);
        else
            delete handle;
    }

private:
    ~EffectsParticleRequest() override { m_component->Release(); }
    EffectsComponent* m_component;
    ParticleAttachDesc m_desc;
};

AttachmentPoint PointOf(const ParticleAttachDesc& desc)
{
    AttachmentPoint point;
    point.boneType = desc.boneType;
    point.holdingLocation = desc.holdingLocation;
    point.offset = desc.offset;
    return point;
}

// Removes every equal entry and keeps the order of the rest; a value that is not in the list
// changes nothing.
template <class T> void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

EffectsComponentCounts GetEffectsComponentCounts() noexcept
{
    return g_counts;
}

namespace {
// A function and not a table, so the table is asked for at each use. DecalTable gives null both
// when no function is installed and when the function itself has no table, and callers handle the
// two alike.
DecalVolumeTable* (*g_decalTable)() = nullptr;
DecalVolumeTable* DecalTable()
{
    return g_decalTable != nullptr ? g_decalTable() : nullptr;
}
} // namespace

void SetEffectsDecalTable(DecalVolumeTable* (*table)())
{
    g_decalTable = table;
}

bool HasEffectsDecalTable()
{
    return g_decalTable != nullptr;
}

EffectsComponent::~EffectsComponent()
{
    // Sounds are left alone here; they are stopped through the entity's id when the entity is
    // destroyed. After that call the lists are already empty and this one finds nothing to do.
    RemoveAllEffects();
}

void EffectsComponent::OnEntityDestruction(WorldEntity*, std::int32_t)
{
    RemoveAllEffectsAndSounds();
}

void EffectsComponent::RemoveAllEffectsAndSounds()
{
    RemoveAllEffects();
    WorldEntity* entity = GetEntity();
    sound::SoundManager* sounds = sound::SoundManager::Get();
    if (entity != nullptr && sounds != nullptr) g_counts.soundsStopped += sounds->StopEntitySounds(entity->instanceID);
}

// Builds the frame a decal projects along: the attachment point's origin with a horizontal first
// axis turned by heading, a second axis straight down and a third from their cross product. The
// result is written only on success, and AddToScene relies on that to keep its fallback frame.
bool EffectsComponent::ComputeAttachFrame(const RenderComponent& render, std::uint32_t boneType,
                                          std::uint32_t holdingLocation, const Vec3& offset, bool translationOnly,
                                          const Vec3& secondOffset, float heading, Position& out) const
{
    AttachmentPoint point;
    // An id of 0 means "not given", so the point's field is left as it was constructed.
    if (boneType != 0) point.boneType = boneType;
    if (holdingLocation != 0) point.holdingLocation = holdingLocation;
    point.offset = offset;
    point.translationOnly = translationOnly;
    Position at;
    if (!ComputeAttachmentPosition(render, point, at)) return false;
    // Added to the origin as it stands, without turning it by the attachment's rotation.
    at.frame.origin = at.frame.origin + secondOffset;
    const Vec3 y = at.frame.LocalToGlobalVector(Vec3{0.0f, 1.0f, 0.0f});
    const float c = std::cos(heading), s = std::sin(heading);
    // Turns the attachment's y axis about the vertical and drops its height, so tilt does not
    // reach the decal. For y = (0, 1, 0), heading 0 gives (0, 1, 0) and a quarter turn gives (-1,
    // 0, 0).
    Vec3 first{y.x * c - y.y * s, y.x * s + y.y * c, 0.0f};
    const float length = first.Length();
    // A y axis that points straight up or down has no horizontal part; first is then set to zero
    // instead of being divided by a length near zero.
    first = length > 1e-6f ? first * (1.0f / length) : Vec3{};
    const Vec3 second{0.0f, 0.0f, -1.0f};
    const Vec3 third = first.Cross(second);
    const Matrix4 m = Matrix4::Placement(first, second, third, at.frame.origin);
    at.frame.SetFromMatrix(m);
    out = at;
    return true;
}

// Takes ownership of desc.volume whatever happens: the table gets it on success, and on failure it
// is deleted here and 0 is returned. The caller must not use the volume after a 0.
std::uint32_t EffectsComponent::AddDecal(const EffectDecalDesc& desc)
{
    if (desc.volume == nullptr) return 0;
    DecalVolumeTable* table = DecalTable();
    if (table == nullptr) {
        delete desc.volume;
        return 0;
    }
    DecalAttachment record;
    record.desc = desc;
    record.volume = desc.volume;
    // The unscaled size is kept because UpdateTransforms multiplies it by the entity's scale again
    // on each pass.
    record.baseScale = desc.volume->orthoScale;
    // m_render is the component last seen by UpdateTransforms; before the first pass it is looked
    // up through the entity.
    const RenderComponent* render = m_render != nullptr ? m_render : GetRenderComponent(GetEntity());
    if (render != nullptr) {
        Position frame;
        // When the attachment point cannot be found the decal sits at the entity's own position.
        if (!ComputeAttachFrame(*render, desc.boneType, desc.holdingLocation, desc.offset, desc.translationOnly,
                                desc.secondOffset, desc.heading, frame))
            frame = render->GetPosition();
        desc.volume->SetPosition(frame);
    }
    // The table places the volume in the scene, fades it and, once it is done, frees it.
    if (!table->AddVolume(desc.volume, desc.persistent, desc.fadeIn, desc.hold, desc.fadeOut, GetRenderComponentScene(),
                          record.id)) {
        delete desc.volume;
        return 0;
    }
    m_decals.push_back(record);
    ++g_counts.decals;
    return record.id;
}

// Null when there is no table or the table no longer holds the id. Callers compare the result with
// the stored volume pointer before they touch that pointer, since the table may have freed it.
DecalVolume* EffectsComponent::GetDecal(std::uint32_t id) const
{
    DecalVolumeTable* table = DecalTable();
    return table != nullptr ? table->Find(id) : nullptr;
}

double EffectsComponent::StreakSampleWindow(double elapsed, double step)
{
    return elapsed > 256.0 * step ? step : elapsed;
}

namespace {

// The bone of the parent's model the binding holds the child by; false when there is none.
bool BoneOfBinding(WorldEntity* parent, const AttachmentBinding& binding, std::uint32_t& bone)
{
    switch (binding.kind) {
    case AttachmentBinding::kHoldingLocation: {
        ModelComponentRef model(parent);
        SkeletonTransformA record;
        // The holding location's record names its bone in last; a negative value means it has
        // none, and the streak then trails the entity itself.
        if (!model || !model->GetHoldingLocationFrame(binding.value, &record, nullptr) || record.last < 0) return false;
        bone = static_cast<std::uint32_t>(record.last);
        return true;
    }
    case AttachmentBinding::kBoneType: {
        AnimationComponentRef animation(parent);
        const SkeletonDesc* setup = animation ? animation->GetSetup() : nullptr;
        return setup != nullptr && setup->FindBoneIndex(binding.value, bone);
    }
    case AttachmentBinding::kBoneIndex: bone = binding.value; return true;
    default: return false;
    }
}

} // namespace

// Feeds the streaks points between frames, so that a fast swing of the parent's bone gives a curve
// and not a straight jump. It samples the parent's bone track at the streak's step, interpolates
// the parent's own position for each sample time, and places the held entity on the two combined.
void EffectsComponent::UpdateStreaks(const RenderComponent& owner)
{
    if (m_streaks.empty()) return;
    const Position& at = owner.GetPosition();
    const Vec3& scale = owner.GetFinalScale();
    // The streak takes one scale, the largest axis: (1, 2, 1.5) gives 2.
    const float largest = std::max({scale.x, scale.y, scale.z});
    constexpr std::array<float, 4> kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    WorldEntity* entity = GetEntity();
    auto* hierarchy =
        entity != nullptr ? dynamic_cast<HierarchyComponent*>(entity->GetComponent(kComponentHierarchy)) : nullptr;
    WorldEntity* parent = hierarchy != nullptr ? hierarchy->GetParent() : nullptr;
    const RenderComponent* parentRender = GetRenderComponent(parent);
    AnimationComponentRef animation(parent);
    const HierarchyComponent::ChildNode* node = hierarchy != nullptr ? hierarchy->GetOwnNode() : nullptr;
    AttachmentBinding binding;
    std::uint32_t bone = 0;
    // Sampling needs a drawn parent with at least one animated bone and the record of how this
    // entity hangs on it.
    const bool follows = parentRender != nullptr && animation && animation->GetBoneCount() > 0 && node != nullptr &&
                         node->record != nullptr;
    if (follows) {
        binding.value = node->record->value;
        binding.kind = node->record->type;
        binding.offset = node->record->frame;
    }
    if (!follows || !BoneOfBinding(parent, binding, bone)) {
        // Not held by a skinned parent: the streak trails the entity's own frame.
        for (StreakEffect* streak : m_streaks)
            streak->SetHost(at, largest, kWhite);
        // Forgotten here, so that a parent gained later is not interpolated from a position
        // recorded before the gap.
        m_havePreviousParent = false;
        return;
    }
    const Position parentAt = parentRender->GetPosition();
    const double now = animation->GetTime();
    std::vector<BoneMatrix> samples;
    for (std::size_t i = m_streaks.size(); i-- > 0;) {
        StreakEffect* streak = m_streaks[i];
        streak->SetHost(at, largest, kWhite);
        if (!streak->IsEmitting() || !streak->enabled || streak->paused) continue;
        const double step = streak->Params().minSegmentTime;
        // A step this small would ask for a huge number of samples, so such a streak gets its host
        // frame only.
        if (step <= 0.0002) continue;
        const double elapsed = StreakSampleWindow(now - streak->LastSampleTime(), step);
        const double sinceParent = m_havePreviousParent ? now - m_previousParentTime : elapsed;
        // Nothing to sample when the parent's clock has not moved since the last pass or less than
        // one step has gone by. In the second case the time stays open and counts towards the next
        // pass.
        if (sinceParent <= 0.0 || elapsed < step) continue;
        double first = 0.0;
        samples.clear();
        animation->SampleBoneTrack(bone, static_cast<float>(elapsed), static_cast<float>(step), samples, first);
        for (std::size_t j = 0; j < samples.size(); ++j) {
            const double t = first + static_cast<double>(j) * step;
            Position carrier = parentAt;
            // Finds where the parent stood at sample time t. With the last pass at 10.0, now at
            // 10.1 and t at 10.05, f is 0.5 and the carrier is halfway. The clamp holds samples
            // older than the last pass at the recorded position.
            if (m_havePreviousParent && now > m_previousParentTime) {
                const float f =
                    static_cast<float>(std::clamp((t - m_previousParentTime) / (now - m_previousParentTime), 0.0, 1.0));
                // The previous origin is first brought into the coordinates of the parent's
                // current block, as the two origins cannot be blended while they count from
                // different blocks.
                const Vec3 from = m_previousParent.frame.origin - m_previousParent.BlockDisplacement(parentAt);
                carrier.frame.origin = from + (parentAt.frame.origin - from) * f;
                carrier.frame.rotation = Quaternion::Slerp(m_previousParent.frame.rotation, parentAt.frame.rotation, f);
            }
            Matrix4 matrix;
            std::memcpy(matrix.m, samples[j].m, sizeof matrix.m);
            Position host;
            // The binding is the same for all samples, so a failure ends this streak's loop.
            if (!ComputeBindingPosition(*parentRender, carrier, &owner, binding, &matrix, nullptr, host)) break;
            streak->AddSample(t, host);
            ++m_streakSamples;
        }
    }
    // Stored after the loop, so that every streak of this pass interpolates from the same earlier
    // position.
    m_previousParent = parentAt;
    m_previousParentTime = now;
    m_havePreviousParent = true;
}

// Draws the skeleton as debug lines from each bone to its parent, with spheres at the bones that
// have none and the axes of the motion cycle's start frame. Returns false when the entity lacks a
// model, an animation, a skeleton or its matrices.
bool EffectsComponent::DrawSkeleton()
{
    WorldEntity* entity = GetEntity();
    AnimationComponentRef animation(entity);
    if (!animation || !ModelComponentRef(entity)) return false;
    const SkeletonDesc* setup = animation->GetSetup();
    const BoneMatrix* matrices = animation->GetModelMatrices();
    const std::uint32_t bones = animation->GetBoneCount();
    if (setup == nullptr || matrices == nullptr) return false;
    constexpr DebugColour kBoneLine{1.0f, 1.0f, 1.0f, 1.0f};
    constexpr DebugColour kRootSphere{1.0f, 0.0f, 0.0f, 1.0f};
    constexpr DebugColour kBoneSphere{1.0f, 1.0f, 0.0f, 1.0f};
    const std::uint32_t colour = PackVertexColour(kBoneLine[0], kBoneLine[1], kBoneLine[2], kBoneLine[3]);
    const auto linePoint = [&](std::uint32_t i) {
        const float* m = matrices[i].m;
        // These raw vertices carry z before y, while the DebugDraw calls below take the same point
        // in x, y, z order.
        return DebugVertex{m[12], m[14], m[13], colour, 0.0f, 0.0f};
    };
    std::vector<DebugVertex> lines;
    lines.reserve(std::size_t{bones} * 2);
    for (std::uint32_t i = 0; i < bones; ++i) {
        const std::int32_t parent = setup->GetParentIndex(i);
        lines.push_back(linePoint(i));
        if (parent >= 0) {
            lines.push_back(linePoint(static_cast<std::uint32_t>(parent)));
            continue;
        }
        // A bone without a parent adds its own point twice, a line of no length. That keeps two
        // vertices for each bone, so the primitive count can simply be the bone count: 3 bones
        // give 6 vertices and 3 lines.
        lines.push_back(linePoint(i));
        const float* m = matrices[i].m;
        // Bone 0 gets the larger red sphere, other parentless bones a smaller yellow one.
        DebugDraw::Sphere(Vec3{m[12], m[13], m[14]}, i == 0 ? 0.02f : 0.01f, i == 0 ? kRootSphere : kBoneSphere, true,
                          true, false, false);
    }
    constexpr std::uint32_t kLineList = 2;
    // A single bone has only its line of no length, so there is nothing to draw.
    if (bones > 1)
        DrawDebugPrimitives(kLineList, bones, lines.data(), static_cast<std::uint32_t>(lines.size()), true, true,
                            false);
    Frame cycle;
    animation->GetMotionToCycleStart(cycle);
    const DebugColour axes[3] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    const Vec3 units[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    for (int a = 0; a < 3; ++a)
        DebugDraw::Line(cycle.origin, cycle.origin + cycle.LocalToGlobalVector(units[a]), axes[a], true, true);
    return true;
}

void EffectsComponent::RefreshDecalRenderObjects()
{
    for (std::size_t i = m_decals.size(); i-- > 0;) {
        const DecalAttachment& d = m_decals[i];
        // The pointer comparison comes before the dereference, because the table may have freed
        // the volume while this record is still here.
        if (d.desc.active && GetDecal(d.id) == d.volume && d.volume->sceneObject != nullptr)
            d.volume->sceneObject->RequeueDeferredUpdate();
    }
}

void EffectsComponent::Update(float)
{
    // The float argument is not used; purging goes by the particle clock, against which the
    // lights' start times were taken.
    DeliverParticleEvents();
    Purge(ParticleFrameClock());
}

std::uint32_t EffectsComponent::RequestParticleSystem(const ParticleAttachDesc& desc)
{
    // Without a model there is nothing to attach to, so no request is made.
    if (!ModelComponentRef(GetEntity())) return kNoRequest;
    auto* request = new EffectsParticleRequest(this, desc);
    // The id is known before a system that answers at once arrives.
    ParticleFactory& factory = GetParticleFactory();
    m_pending.push_back(factory.PeekNextRequestId());
    // Create may deliver before it returns. The id has then already left m_pending, and the system
    // is attached or refused by the time the caller gets the id.
    const std::uint32_t id = factory.Create(desc.system, request);
    request->Release();
    return id;
}

// Moves the id from waiting to finished; used for requests that end without an attached system.
void EffectsComponent::Finish(std::uint32_t id)
{
    EraseValue(m_pending, id);
    m_finished.push_back(id);
}

void EffectsComponent::OnParticleSystemCreated(std::uint32_t id, ParticleSystemHandle* handle,
                                               const ParticleAttachDesc& desc)
{
    // An id that is no longer pending was withdrawn by RemoveParticleSystem while its system was
    // being made, so the late system is thrown away.
    if (std::find(m_pending.begin(), m_pending.end(), id) == m_pending.end()) {
        m_finished.push_back(id);
        delete handle;
        return;
    }
    if (handle == nullptr) {
        Finish(id);
        return;
    }
    WorldEntity* entity = GetEntity();
    EntityComponentRef<RenderComponent, RenderComponent::kComponentType> render(entity);
    // The model was there at the request but may have gone since, so it is checked again.
    if (!ModelComponentRef(entity)) {
        Finish(id);
        delete handle;
        ++g_counts.systemsRefused;
        return;
    }
    if (desc.boneType || desc.holdingLocation) {
        Matrix4 matrix;
        // The bone or holding location must resolve now. A system that names one the model lacks
        // is reported and refused, not attached at the entity's origin.
        if (!render || !ComputeAttachmentMatrix(*render.Get(), PointOf(desc), matrix)) {
            char text[400];
            if (desc.boneType)
                std::snprintf(text, sizeof text,
                              "The particle system has specified a bone type \"%s\" (0x%08X) but has an invalid bone "
                              "index in model \"%s\" (0x%08X). This will cause the particle system to not display.",
                              "", *desc.boneType, "", 0u);
            else
                std::snprintf(text, sizeof text,
                              "The particle system has specified a holding location id \"%s\" (0x%08X) but the model "
                              "setup \"%s\" (0x%08X) has no such holding location. This will cause the particle "
                              "system to not display.",
                              "", *desc.holdingLocation, "", 0u);
            ReportDataError(text);
            Finish(id);
            delete handle;
            ++g_counts.systemsRefused;
            return;
        }
    }
    EraseValue(m_pending, id);
    if (render) {
        handle->SetPosition(render->GetPosition());
        handle->scale = {render->GetFinalScale().x, render->GetFinalScale().y, render->GetFinalScale().z};
    }
    // From here the record owns the handle; DropParticleHandle is what frees it.
    m_particles.push_back({id, desc, handle});
    ++g_counts.systemsAttached;
    // A listener may have been set while the request was pending; this is where it gets connected.
    ListenOnSystem(id, handle, true);
    if (Scene* scene = SceneOfRender(); scene != nullptr) AddParticleToScene(m_particles.back(), *scene, false);
}

// Stores, replaces or, with an empty listener, removes the callback for one request. It works for
// a pending id too, where the connection waits for the system's arrival. Returns false for an id
// that is neither pending nor attached.
bool EffectsComponent::SetParticleEventListener(std::uint32_t id, ParticleEventListener listener)
{
    ParticleSystemHandle* attached = nullptr;
    for (const ParticleAttachment& p : m_particles)
        if (p.requestId == id) attached = p.handle;
    const bool pending = std::find(m_pending.begin(), m_pending.end(), id) != m_pending.end();
    if (attached == nullptr && !pending) return false;
    const bool listen = static_cast<bool>(listener);
    auto entry = std::find_if(m_particleListeners.begin(), m_particleListeners.end(),
                              [id](const auto& e) { return e.first == id; });
    if (!listen) {
        if (entry != m_particleListeners.end()) m_particleListeners.erase(entry);
    } else if (entry != m_particleListeners.end()) {
        entry->second = std::move(listener);
    } else {
        m_particleListeners.emplace_back(id, std::move(listener));
    }
    if (attached != nullptr) ListenOnSystem(id, attached, listen);
    return true;
}

void EffectsComponent::ListenOnSystem(std::uint32_t id, ParticleSystemHandle* handle, bool listen)
{
    if (handle == nullptr || handle->system == nullptr) return;
    // An attached system is connected only if a listener is stored for its id; otherwise the call
    // takes the system's callback off.
    const bool wanted = std::any_of(m_particleListeners.begin(), m_particleListeners.end(),
                                    [id](const auto& e) { return e.first == id; });
    // The handle is the key: it goes with the attachment, and its end takes the listener off.
    if (listen && wanted)
        handle->system->AddEventListener(handle, [this, id](std::size_t data) { ForwardParticleEvent(id, data); });
    else
        handle->system->RemoveEventListener(handle);
}

void EffectsComponent::ForwardParticleEvent(std::uint32_t id, std::size_t eventData)
{
    // The event arrives in the middle of the system's advance; a listener may end the very
    // system, so it hears of the event on the component's next update.
    m_queuedEvents.emplace_back(id, eventData);
}

void EffectsComponent::DeliverParticleEvents()
{
    std::vector<std::pair<std::uint32_t, std::size_t>> events;
    // Swapped out first, so events raised by a listener during this loop go into the emptied queue
    // and wait for the next delivery.
    events.swap(m_queuedEvents);
    for (const auto& [id, data] : events) {
        auto entry = std::find_if(m_particleListeners.begin(), m_particleListeners.end(),
                                  [id = id](const auto& e) { return e.first == id; });
        // The listener was removed after the event was queued, so the event is dropped.
        if (entry == m_particleListeners.end()) continue;
        ++g_counts.particleEvents;
        // The listener may replace or remove itself.
        const ParticleEventListener call = entry->second;
        call(data);
    }
}

void EffectsComponent::DropParticleHandle(ParticleSystemHandle* handle)
{
    // The scene node was made from this handle, so it is unlinked and taken out before the handle
    // is deleted.
    if (handle->node != nullptr) {
        ParticleSceneNode* node = handle->node;
        handle->node = nullptr;
        node->RemoveFromScene();
    }
    delete handle;
}

// Null while the entity's render object is detached, even if a scene exists. Attachments added in
// that time are only recorded, and OnRenderObjectAttached brings them in.
Scene* EffectsComponent::SceneOfRender() const
{
    if (!m_inScene) return nullptr;
    Scene* scene = GetRenderComponentScene();
    return scene != nullptr && Scene::IsLiveScene(scene) ? scene : nullptr;
}

bool EffectsComponent::IsImmobile() const
{
    WorldEntity* entity = GetEntity();
    auto* physics =
        entity != nullptr ? dynamic_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics)) : nullptr;
    return physics != nullptr && physics->GetPhysicsKind() == kPhysicsKindImmobile;
}

void EffectsComponent::AddLightToScene(LightAttachment& l, Scene& scene, bool pass) const
{
    // A set sceneEntry means the light is already in a scene, so attaching twice does not create a
    // second object.
    if (l.light->sceneEntry != nullptr) return;
    SceneObject* object = scene.CreateObject(static_cast<LightSourcePort*>(l.light), SceneObject::KindLight,
                                             IsImmobile() ? 3u : 2u, 0, 0, 0, pass);
    if (object == nullptr) return;
    ++g_counts.lightObjects;
    // The kind is checked before the cast, since CreateObject returns a plain SceneObject.
    if (l.desc.isStatic && object->kind == SceneObject::KindLight)
        static_cast<LightSceneObject*>(object)->keepStill = true;
}

void EffectsComponent::TakeLightOutOfScene(LightSource& light)
{
    SceneObject* object = light.sceneEntry;
    if (object == nullptr) return;
    // The light forgets its object first. The removal itself runs only while the object's scene is
    // still alive; when the scene has gone, clearing the pointer is all there is to do.
    light.sceneEntry = nullptr;
    if (object->scene != nullptr && Scene::IsLiveScene(object->scene)) object->scene->RemoveObject(object);
}

void EffectsComponent::AddParticleToScene(ParticleAttachment& p, Scene& scene, bool) const
{
    // The handle's node plays the part that sceneEntry plays for a light: when it is set, the
    // system is already in.
    if (p.handle->node != nullptr) return;
    ParticleHandleSceneEntry* entry = ParticleHandleSceneEntry::Create(&scene, *p.handle, IsImmobile() ? 1u : 0u);
    if (entry == nullptr) return;
    p.handle->SetSceneNode(entry);
    ++g_counts.particleObjects;
}

void EffectsComponent::AddToScene(bool pass, const Position& frame, const Vec3& scale)
{
    Scene* scene = GetRenderComponentScene();
    if (scene == nullptr || !Scene::IsLiveScene(scene)) return;
    for (LightAttachment& l : m_lights) {
        // Placed before the scene object is created, so the object starts out at the entity and
        // not at the origin.
        PlaceLight(*l.light, l.desc.offset, frame, scale);
        AddLightToScene(l, *scene, pass);
    }
    for (ParticleAttachment& p : m_particles) {
        // Starts at the entity's frame; the next UpdateTransforms moves the system to its bone or
        // holding location.
        p.handle->SetPosition(frame);
        AddParticleToScene(p, *scene, pass);
    }
    DecalVolumeTable* table = DecalTable();
    const RenderComponent* render = m_render != nullptr ? m_render : GetRenderComponent(GetEntity());
    for (DecalAttachment& d : m_decals) {
        if (table == nullptr || table->Find(d.id) != d.volume) continue;
        if (d.volume->sceneObject == nullptr) table->AddToScene(d.volume, scene);
        // The entity's frame is the fallback, which stays in place when ComputeAttachFrame fails.
        Position at = frame;
        if (render != nullptr)
            ComputeAttachFrame(*render, d.desc.boneType, d.desc.holdingLocation, d.desc.offset, d.desc.translationOnly,
                               d.desc.secondOffset, d.desc.heading, at);
        d.volume->SetPosition(at);
    }
}

// Ends one request in whatever state it is. The id leaves the listener, pending and finished lists
// first, so a system still on its way is deleted when it arrives. An attached one is dropped,
// after a Stop on its system if finish is set.
void EffectsComponent::RemoveParticleSystem(std::uint32_t id, bool finish)
{
    m_particleListeners.erase(std::remove_if(m_particleListeners.begin(), m_particleListeners.end(),
                                             [id](const auto& e) { return e.first == id; }),
                              m_particleListeners.end());
    EraseValue(m_pending, id);
    EraseValue(m_finished, id);
    for (std::size_t i = m_particles.size(); i-- > 0;) {
        if (m_particles[i].requestId != id) continue;
        ParticleSystemHandle* handle = m_particles[i].handle;
        if (finish && handle->system != nullptr) handle->system->Stop(ParticleFrameClock());
        DropParticleHandle(handle);
        // The last record fills the gap, so the order changes: taking A out of A, B, C leaves C,
        // B.
        m_particles[i] = m_particles.back();
        m_particles.pop_back();
        return;
    }
}

std::uint32_t EffectsComponent::AddLight(const EffectLightDesc& desc)
{
    auto* light = new (std::nothrow) LightSource();
    if (light == nullptr) return 0;
    FillLight(*light, desc);
    const std::uint32_t id = ++g_lightCounter;
    // The start time recorded here is the zero point for the light's fades and its duration. The
    // record keeps the light's reference, which RemoveLightAt or RemoveAllEffects gives back.
    m_lights.push_back({id, light, desc, ParticleFrameClock()});
    EntityComponentRef<RenderComponent, RenderComponent::kComponentType> render(GetEntity());
    if (render) PlaceLight(*light, desc.offset, render->GetPosition(), render->GetFinalScale());
    if (Scene* scene = SceneOfRender(); scene != nullptr) AddLightToScene(m_lights.back(), *scene, false);
    ++g_counts.lights;
    return id;
}

void EffectsComponent::PlaceLight(LightSource& light, const Vec3& offset, const Position& frame, const Vec3& scale)
{
    // The offset is scaled along the entity's axes before it is rotated: (0, 0, 1) at scale 2
    // becomes (0, 0, 2) and then turns with the frame.
    const Vec3 local{offset.x * scale.x, offset.y * scale.y, offset.z * scale.z};
    // The world position carries the cell only: the render record adds the local point to it.
    light.worldPosition = Position();
    light.worldPosition.CopyLocation(frame);
    light.localPosition = frame.frame.origin + frame.frame.rotation.Rotate(local);
    // A light already in the scene has to be queued again, or its object would go on showing the
    // old place.
    if (light.sceneEntry != nullptr) light.sceneEntry->RequeueDeferredUpdate();
}

void EffectsComponent::FillLight(LightSource& light, const EffectLightDesc& desc)
{
    light.range = desc.range;
    for (int i = 0; i < 4; ++i)
        light.diffuse[i] = desc.colour[static_cast<std::size_t>(i)];
}

// Takes over range and colour only. The stored offset, duration and fade time stay as they were
// given to AddLight. Returns false for an unknown id.
bool EffectsComponent::UpdateLight(std::uint32_t id, const EffectLightDesc& desc)
{
    bool found = false;
    for (LightAttachment& l : m_lights) {
        if (l.id != id) continue;
        FillLight(*l.light, desc);
        found = true;
    }
    return found;
}

void EffectsComponent::RemoveLightAt(std::size_t index)
{
    // Out of the scene before the release, as the scene object was created from this light.
    TakeLightOutOfScene(*m_lights[index].light);
    m_lights[index].light->Release();
    m_lights.erase(m_lights.begin() + static_cast<std::ptrdiff_t>(index));
}

void EffectsComponent::StopLight(std::uint32_t id)
{
    for (std::size_t i = m_lights.size(); i-- > 0;) {
        LightAttachment& l = m_lights[i];
        if (l.id != id) continue;
        if (l.desc.fadeTime > kTolerance) {
            const double now = ParticleFrameClock();
            // A light with a fade is not removed but given an end. Started at 10 with fade 1 and
            // stopped at 14, it gets duration 5: LightIntensity dims it from 14 to 15, and Purge
            // removes it after that.
            const float fadeOut = static_cast<float>(now - l.start) + l.desc.fadeTime;
            // The end is only ever brought forward, or set where there was none. A second stop
            // therefore does not lengthen the light.
            if (l.desc.duration == 0.0f || fadeOut < l.desc.duration) l.desc.duration = fadeOut;
        } else {
            RemoveLightAt(i);
        }
        return;
    }
}

// The brightness from 0 to 1 at a given time. Duration 10 with fade 2 gives 0.25 after 0.5, 1 from
// 2 to 8, 0.5 at 9 and 0 from 10 on. A duration of 0 means no end, so such a light fades in and
// stays at 1.
float EffectsComponent::LightIntensity(float duration, float fadeTime, double start, double now)
{
    if (fadeTime <= kTolerance) return 1.0f;
    const bool limited = std::fabs(duration) > kTolerance;
    const double elapsed = now - start;
    if (limited && elapsed >= duration) return 0.0f;
    // A light shorter than its fade rises over its whole life: duration 1 with fade 2 reaches 0.5
    // at 0.5.
    const float fade = limited ? std::min(fadeTime, duration) : fadeTime;
    double intensity = 1.0;
    if (elapsed >= 0.0 && elapsed <= fade)
        intensity = elapsed / fade;
    else if (limited) {
        const float fadeOutStart = std::max(duration - fadeTime, fade);
        // The fade-out runs only if it begins after the fade-in has ended. With duration 3 and
        // fade 2 both fall at 2, so the light stays at 1 until it goes out at 3.
        if (fade < fadeOutStart && elapsed >= fadeOutStart && elapsed <= duration)
            intensity = 1.0 - (elapsed - fadeOutStart) / (duration - fadeOutStart);
    }
    return static_cast<float>(std::clamp(intensity, 0.0, 1.0));
}

void EffectsComponent::Purge(double now)
{
    // Update and UpdateTransforms both call this; the shared time stamp keeps the work to one run
    // per interval.
    if (now - m_lastPurge <= kPurgeInterval) return;
    m_lastPurge = now;
    for (std::size_t i = 0; i < m_lights.size();) {
        const LightAttachment& l = m_lights[i];
        // A duration of exactly 0 has no end. The index stays put after a removal, because the
        // next light has moved into this place.
        if (l.desc.duration != 0.0f && l.start + l.desc.duration <= now)
            RemoveLightAt(i);
        else
            ++i;
    }
    for (std::size_t i = 0; i < m_particles.size();) {
        ParticleSystemHandle* handle = m_particles[i].handle;
        if (handle->system == nullptr || handle->system->IsFinished()) {
            DropParticleHandle(handle);
            // The last record moves into this place and is looked at next, which is why the index
            // does not advance.
            m_particles[i] = m_particles.back();
            m_particles.pop_back();
        } else {
            ++i;
        }
    }
    // A transient visual effect is over once it ramped in, held and ramped out (its render
    // modifier ends with the same envelope).
    bool outlineEnded = false;
    for (std::size_t v = 0; v < m_visualEffects.size();) {
        const VisualEffect& e = m_visualEffects[v];
        // Started at 5 with ramp in 1, sustain 2 and ramp out 1, the effect is over at 9.
        if (!e.desc.persistent && e.start + e.desc.rampIn + e.desc.sustain + e.desc.rampOut <= now) {
            outlineEnded |= e.desc.kind == kSilhouetteEffect;
            m_visualEffects.erase(m_visualEffects.begin() + static_cast<std::ptrdiff_t>(v));
        } else {
            ++v;
        }
    }
    // Runs once after the loop, when the ended silhouettes have left the list and cannot be chosen
    // again.
    if (outlineEnded) RefreshSilhouette();
    DecalVolumeTable* table = DecalTable();
    for (std::size_t k = 0; k < m_decals.size();) {
        // Without a table the volumes cannot be reached by id, so only the records are dropped.
        if (table == nullptr || !table->IsActive(m_decals[k].id)) {
            // A finished entry frees its volume when the table updates; take it out now.
            if (table != nullptr) table->Remove(m_decals[k].id);
            m_decals.erase(m_decals.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
    }
}

// The streak manager makes and destroys the streak; m_streaks only points at it. The returned
// pointer is valid until StopStreak or RemoveAllEffects. Null means the manager made none.
StreakEffect* EffectsComponent::StartStreak(const StreakParams& params)
{
    StreakEffect* streak = GetStreakEffectManager().CreateStreak(&ParticleFrameClock, params);
    if (streak == nullptr) return nullptr;
    streak->Start(ParticleFrameClock());
    m_streaks.push_back(streak);
    ++g_counts.streaks;
    return streak;
}

void EffectsComponent::StopStreak(StreakEffect* streak)
{
    for (std::size_t i = m_streaks.size(); i-- > 0;) {
        // Only a streak in this component's list is destroyed; any other pointer is ignored.
        if (m_streaks[i] != streak) continue;
        GetStreakEffectManager().DestroyStreak(streak);
        m_streaks[i] = m_streaks.back();
        m_streaks.pop_back();
        return;
    }
}

// With the invalid id this pauses the entity's own streaks and those of all its children, level by
// level. With a child's id the entity's own streaks are left alone, and that child and everything
// below it are paused. The time is only handed down.
void EffectsComponent::PauseStreaks(bool pause, double time, InstanceID childId)
{
    if (childId == kInvalidEntityInstanceID)
        for (StreakEffect* streak : m_streaks)
            streak->paused = pause;
    WorldEntity* entity = GetEntity();
    auto* hierarchy =
        entity != nullptr ? dynamic_cast<HierarchyComponent*>(entity->GetComponent(kComponentHierarchy)) : nullptr;
    if (hierarchy == nullptr) return;
    // The children are gathered first, so the hierarchy's table is not being walked while their
    // components are called.
    std::vector<WorldEntity*> children;
    for (auto it = hierarchy->GetChildren().Begin(); it != hierarchy->GetChildren().End(); ++it)
        if (it->value.child != nullptr && (childId == kInvalidEntityInstanceID || it->value.id == childId))
            children.push_back(it->value.child);
    for (WorldEntity* child : children)
        if (auto* effects = dynamic_cast<EffectsComponent*>(child->GetComponent(kComponentType)))
            effects->PauseStreaks(pause, time, kInvalidEntityInstanceID);
}

std::uint32_t EffectsComponent::AddVisualEffect(const EntityVisualEffectDesc& desc, double now)
{
    // Kinds outside 1 to 6 are refused; 0 is not given out as an id.
    if (desc.kind < 1 || desc.kind > 6) return 0;
    VisualEffect effect;
    effect.id = m_nextVisualEffect++;
    // When the counter wraps to 0 it is put back to 1, which keeps 0 free for the refusal above.
    if (m_nextVisualEffect == 0) m_nextVisualEffect = 1;
    effect.desc = desc;
    effect.start = now;
    const VisualModifierNodeDescription modifier = DescribeRenderModifier(desc);
    if (modifier.kind != 0) {
        if (RenderComponent* render = GetRenderComponent(GetEntity())) {
            if (SUCCEEDED(render->AddModifierForNode(modifier, &effect.renderModifier)))
                ++g_counts.visualEffectsDrawn;
            else
                effect.renderModifier = 0;
        }
    }
    m_visualEffects.push_back(effect);
    ++g_counts.visualEffects;
    // The silhouette is an outline and not a modifier. It is refreshed after the effect is in the
    // list, since RefreshSilhouette looks there for the newest one.
    if (desc.kind == kSilhouetteEffect && RefreshSilhouette()) ++g_counts.visualEffectsDrawn;
    return effect.id;
}

VisualModifierNodeDescription EffectsComponent::DescribeRenderModifier(const EntityVisualEffectDesc& desc)
{
    VisualModifierNodeDescription node;
    // The effect kinds and the render modifier kinds share the numbers of these three.
    if (desc.kind != 1 && desc.kind != 3 && desc.kind != 5) return node;
    node.kind = desc.kind;
    node.common.untilStopped = desc.persistent;
    node.common.fadeIn = desc.rampIn;
    node.common.sustain = desc.sustain;
    node.common.fadeOut = desc.rampOut;
    node.common.relativeTime = desc.useLocalTiming;
    node.common.strength = desc.intensity;
    // Negative priorities become 0; a plain cast would turn -3 into 4294967293.
    node.common.priority = desc.priority < 0 ? 0u : static_cast<std::uint32_t>(desc.priority);
    node.common.scale = desc.runIntensity;
    switch (desc.kind) {
    case 1:
        node.axisMode = desc.axis;
        node.axis = desc.vector;
        node.angle = desc.value;
        node.spinRate = desc.rate;
        break;
    case 3:
        node.operation = desc.combiner;
        node.value = desc.value;
        break;
    default:
        // The colour's channels scaled by the curves, combined with the entity's colour.
        node.operation = desc.combiner;
        node.channelScale[0] = desc.colour.r;
        node.channelScale[1] = desc.colour.g;
        node.channelScale[2] = desc.colour.b;
        for (int c = 0; c < 3; ++c)
            node.channel[c] = desc.scales[c];
        break;
    }
    return node;
}

// Brings the outline in line with the list: the last silhouette in it is drawn, or the outline is
// cleared when none is left. Returns true only when one was set.
bool EffectsComponent::RefreshSilhouette()
{
    RenderComponent* render = GetRenderComponent(GetEntity());
    if (render == nullptr) return false;
    // The newest silhouette effect gives the outline; the others wait beneath it.
    for (auto it = m_visualEffects.rbegin(); it != m_visualEffects.rend(); ++it) {
        if (it->desc.kind != kSilhouetteEffect) continue;
        const float colour[4] = {it->desc.colour.r, it->desc.colour.g, it->desc.colour.b, it->desc.colour.a};
        Waveform thickness = it->desc.value;
        // The thickness waveform is read once, at time 0, and handed over as a fixed number.
        render->SetSilhouetteOutline(colour, thickness.ValueAt(0.0));
        return true;
    }
    render->ClearSilhouetteOutline();
    return false;
}

void EffectsComponent::StopVisualEffectDrawing(const VisualEffect& effect)
{
    if (effect.renderModifier == 0) return;
    if (RenderComponent* render = GetRenderComponent(GetEntity())) render->StopVisualModifier(effect.renderModifier);
}

bool EffectsComponent::RemoveVisualEffect(std::uint32_t id)
{
    for (auto it = m_visualEffects.begin(); it != m_visualEffects.end(); ++it)
        if (it->id == id) {
            StopVisualEffectDrawing(*it);
            // Read before the erase, which invalidates the iterator. The refresh comes after it,
            // so that the next silhouette beneath takes over the outline.
            const bool outline = it->desc.kind == kSilhouetteEffect;
            m_visualEffects.erase(it);
            if (outline) RefreshSilhouette();
            return true;
        }
    return false;
}

// True means the id is known, not that the renderer took the value. The intensity is stored even
// for an effect without a modifier, and the counter rises only when the renderer accepts the
// change.
bool EffectsComponent::SetVisualEffectIntensity(std::uint32_t id, float intensity)
{
    for (VisualEffect& effect : m_visualEffects) {
        if (effect.id != id) continue;
        effect.desc.runIntensity = intensity;
        if (effect.renderModifier == 0) return true;
        if (RenderComponent* render = GetRenderComponent(GetEntity()))
            if (SUCCEEDED(render->SetVisualModifierScale(effect.renderModifier, intensity)))
                ++g_counts.visualEffectRates;
        return true;
    }
    return false;
}

void EffectsComponent::RemoveAllEffects()
{
    for (const VisualEffect& effect : m_visualEffects)
        StopVisualEffectDrawing(effect);
    // Asked before the list is cleared; the refresh after it then finds no silhouette and clears
    // the outline.
    const bool outline = std::any_of(m_visualEffects.begin(), m_visualEffects.end(),
                                     [](const VisualEffect& effect) { return effect.desc.kind == kSilhouetteEffect; });
    m_visualEffects.clear();
    if (outline) RefreshSilhouette();
    for (StreakEffect* streak : m_streaks)
        GetStreakEffectManager().DestroyStreak(streak);
    m_streaks.clear();
    // As in RemoveLightAt, each light leaves the scene before its reference is given back.
    for (LightAttachment& l : m_lights) {
        TakeLightOutOfScene(*l.light);
        l.light->Release();
    }
    m_lights.clear();
    for (ParticleAttachment& p : m_particles)
        DropParticleHandle(p.handle);
    m_particles.clear();
    // The volumes are removed by id through the table, which owns them, and not deleted here.
    if (DecalVolumeTable* table = DecalTable(); table != nullptr)
        for (const DecalAttachment& d : m_decals)
            table->Remove(d.id);
    m_decals.clear();
}

void EffectsComponent::OnRenderObjectAttached(RenderObjectLink&, bool attachFlag, const Position& position,
                                              const Vec3& finalScale)
{
    // From now on AddLight and arriving particle systems go straight into the scene; see
    // SceneOfRender.
    m_inScene = true;
    AddToScene(attachFlag, position, finalScale);
}

void EffectsComponent::OnRenderObjectDetached()
{
    m_inScene = false;
    // The lights and systems leave with the entity; AddToScene brings them back.
    for (LightAttachment& l : m_lights)
        TakeLightOutOfScene(*l.light);
    for (ParticleAttachment& p : m_particles) {
        if (p.handle->node != nullptr) {
            // Kept in a local, because unlinking it from the handle comes before the removal from
            // the scene.
            ParticleSceneNode* node = p.handle->node;
            p.handle->SetSceneNode(nullptr);
            node->RemoveFromScene();
        } else if (p.handle->system != nullptr) {
            p.handle->system->ResetEmitterTracking();
        }
    }
}

// Moves every attachment to the entity's current frame. A bone or holding location that cannot be
// resolved falls back to the entity's own position, so the attachment stays with it. Submit uses
// the particle positions and scales set here.
void EffectsComponent::UpdateTransforms(const RenderComponent& owner)
{
    // The frame's entity pass, apart from the systems' advance: a listener may end a system here.
    DeliverParticleEvents();
    const double now = ParticleFrameClock();
    Purge(now);
    const Position& at = owner.GetPosition();
    const Vec3& scale = owner.GetFinalScale();
    for (std::size_t i = m_lights.size(); i-- > 0;) {
        LightAttachment& l = m_lights[i];
        AttachmentPoint point;
        if (l.desc.holdingLocation != 0) point.holdingLocation = l.desc.holdingLocation;
        Position where;
        if (!ComputeAttachmentPosition(owner, point, where)) where = at;
        l.light->lightType = LightSource::kPointLight;
        PlaceLight(*l.light, l.desc.offset, where, scale);
        // The fade is worked out anew from the start time on each pass, so a duration shortened by
        // StopLight takes effect at the next one.
        l.light->intensityScale = LightIntensity(l.desc.duration, l.desc.fadeTime, l.start, now);
    }
    UpdateStreaks(owner);
    for (std::size_t i = m_particles.size(); i-- > 0;) {
        ParticleAttachment& p = m_particles[i];
        if (p.handle->system == nullptr) continue;
        Position where;
        if (!ComputeAttachmentPosition(owner, PointOf(p.desc), where)) where = at;
        // Keeps the attachment's place but takes the entity's rotation, so the system does not
        // turn with the bone.
        if (p.desc.keepUpright) where.frame.rotation = at.frame.rotation;
        p.handle->SetPosition(where);
        p.handle->scale = {scale.x, scale.y, scale.z};
    }
    // Remembered for AddDecal and AddToScene, which use it before looking up the render component
    // themselves.
    m_render = &owner;
    const std::int32_t pass = GetDecalVolumeServices().frame;
    for (std::size_t i = m_decals.size(); i-- > 0;) {
        DecalAttachment& d = m_decals[i];
        // The table frees a volume whose fade has ended; the purge drops its record later.
        if (!d.desc.active || GetDecal(d.id) != d.volume) continue;
        Position frame;
        if (!ComputeAttachFrame(owner, d.desc.boneType, d.desc.holdingLocation, d.desc.offset, d.desc.translationOnly,
                                d.desc.secondOffset, d.desc.heading, frame))
            frame = at;
        d.volume->SetPosition(frame);
        if (d.desc.scaled) {
            // Worked out from the base size and not from the current one, so the scale does not
            // build up: base 2 at entity scale 1.5 gives 3 on every pass.
            const Vec3 wanted{d.baseScale.x * scale.x, d.baseScale.y * scale.y, d.baseScale.z * scale.z};
            ReflectValue16 value{};
            // The vector fills the front of the 16-byte value; the rest stays zero from the
            // initialisation.
            std::memcpy(value.bytes, &wanted, sizeof wanted);
            d.volume->SetOrthoScale(value);
        }
        // Marks the volume with the decal services' current frame, as one placed in this pass.
        d.volume->SetStamp(pass);
    }
}

void EffectsComponent::Submit(const RenderComponent& owner)
{
    // Both kinds: a fork system updates its core and fills the shared buffers only for the
    // frames it was placed in.
    for (ParticleAttachment& p : m_particles) {
        ParticleSystem* system = p.handle->system;
        if (system == nullptr) continue;
        ParticlePlacement placement;
        // The first position is the entity's and the second the system's own, which can sit at a
        // bone. UpdateTransforms has to run before this, or the system is placed where it was last
        // time.
        placement.first = owner.GetPosition();
        placement.second = p.handle->current;
        placement.scale = p.handle->scale;
        system->Place(DeviceFrameCounter(), placement, nullptr, nullptr);
        ++g_counts.placements;
    }
}

HRESULT CreateClientEffectsComponent(EntityConstructionRequest&, EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    // If the allocation fails, the caller's pointer is still written, as null, before the error is
    // returned.
    auto* component = new (std::nothrow) EffectsComponent();
    *out = component;
    if (component == nullptr) return E_OUTOFMEMORY;
    ++g_counts.created;
    return S_OK;
}

void RegisterClientEffectsComponent()
{
    RegisterClassFactoryOnce<EffectsComponent>(EffectsComponent::ClassId);
    SetClientComponentCreator(EffectsComponent::kComponentType, &CreateClientEffectsComponent);
}
