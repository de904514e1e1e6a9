/*
 * Runs particle systems from loading to the last release and keeps the registry of live ones.
 * Loading a description ends in OnDescriptionLoaded, which builds the emitters and registers the
 * system. Place then records where the system appears in a frame, and the first placement moves
 * the emitters and ticks them; drawing later calls FillVertices to turn the particles into
 * vertices. When the last reference goes, a system may be handed over to die out instead of being
 * deleted. Core-run systems hold bindings in place of emitters and share the base's reference,
 * stop and event handling.
 */
#include "engine/client/render/particle/ParticleSystem.h"

#include <algorithm>

#include "core/time/Clock.h"
#include "engine/client/render/particle/ForkEmitterBinding.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/shared/script/desc/PSDescRecord.h"

namespace {

// Attractor thresholds and durations below this count as not set.
constexpr float kRegistryTolerance = 0.0002f;

} // namespace

// Used for the emitters' done test, the batches' frame time and the stopping of core bindings.
// Creation times, hand-over stop times and ticks use ParticleFrameClock, which reads a different
// value.
double ParticleFrameTimer()
{
    return FrameTimerSeconds.load();
}
double ParticleFrameClock()
{
    return FrameTimeSeconds.load();
}

// Minimum corner first, then maximum. It stands in while a system has no description and is the
// starting box of core-run systems.
const ParticleBox& DefaultParticleBox()
{
    static const ParticleBox box{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    return box;
}

// ---- base ------------------------------------------------------------------------------------

ParticleSystem::~ParticleSystem() = default;

// A key has one listener: adding it again replaces the old one in place and keeps its position in
// the delivery order.
void ParticleSystem::AddEventListener(const void* key, EventListener listener)
{
    for (auto& entry : m_eventListeners)
        if (entry.first == key) {
            entry.second = std::move(listener);
            return;
        }
    m_eventListeners.emplace_back(key, std::move(listener));
}

void ParticleSystem::RemoveEventListener(const void* key)
{
    for (std::size_t i = 0; i < m_eventListeners.size(); ++i)
        if (m_eventListeners[i].first == key) {
            m_eventListeners.erase(m_eventListeners.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void ParticleSystem::DeliverEvent(std::size_t eventData)
{
    // A listener may remove itself or another one while it runs: walk the keys as they were and
    // call only those still listening.
    std::vector<const void*> keys;
    keys.reserve(m_eventListeners.size());
    for (const auto& entry : m_eventListeners)
        keys.push_back(entry.first);
    for (const void* key : keys)
        for (const auto& entry : m_eventListeners)
            if (entry.first == key) {
                // Copied before the call because the listener may remove its own entry, which
                // would destroy the function while it runs. The break matters for the same reason:
                // the list may have changed, so the loop must not go on.
                const EventListener call = entry.second;
                if (call) call(eventData);
                break;
            }
}

// The context must have been registered as a ParticleSystem pointer, since the cast from void
// cannot adjust a pointer to another type.
void ParticleSystem::OnKeyEvent(void* context, std::size_t eventData)
{
    if (context != nullptr) static_cast<ParticleSystem*>(context)->DeliverEvent(eventData);
}

std::int32_t ParticleSystem::Release()
{
    const std::int32_t count = --m_references;
    if (count != 0) return count;
    // The owner link and the registration go before the system's fate is decided, so a handed-over
    // system is no longer in the registry and is reached through its handle.
    owner = nullptr;
    UnregisterParticleSystem(this);
    registrationNumber = 0;
    // Asked here and not in the destructor, where a virtual call would no longer reach the derived
    // class. The answer below is 0 even if the system lives on, so the caller must drop its
    // pointer either way.
    if (!HandOverOnLastRelease()) delete this;
    return 0;
}

bool ParticleSystem::IsShareable()
{
    return !UsesLighting() && !IsWorldSpace() && CanBeShared();
}

// Records the request and its time; particles already born go on being updated. Calling it again
// moves the time and so starts the linger period anew.
void ParticleSystem::Stop(double time)
{
    stopRequested = true;
    stopTime = time;
}

bool ParticleSystem::Load(std::uint32_t did, bool)
{
    descriptionId = did;
    return true;
}

// Finished either when the linger period after a stop has passed or, stopped or not, when all
// emitters are done.
bool ParticleSystem::IsFinished()
{
    if (stopRequested && ParticleFrameClock() - stopTime > kStopLinger) return true;
    return AreAllEmittersDone();
}

// ---- description-driven systems --------------------------------------------------------------

PSDescParticleSystem::PSDescParticleSystem() : ParticleSystem(kDescriptionKind)
{
    Reset();
}

PSDescParticleSystem::~PSDescParticleSystem()
{
    Unload();
}

bool PSDescParticleSystem::Reload()
{
    if (desc == nullptr) return true;
    desc = nullptr;
    ParticleRegistry& registry = GetParticleRegistry();
    registry.reloading = true;
    AddRef();
    // The second argument keeps the system from being registered again, which would put it in the
    // registry twice.
    const bool loaded = Load(descriptionId, true);
    registry.reloading = false;
    return loaded;
}

// The flags are set again by the first placement of a frame, in Place.
void PSDescParticleSystem::ResetEmitterTracking()
{
    for (EmitterInstance* e : emitters)
        if (e != nullptr) e->placementValid = false;
}

// The result points at a member or the shared default box, so callers must not free it, and a
// later call rewrites the member.
const float* PSDescParticleSystem::GetBoundingBox()
{
    if (desc == nullptr) return DefaultParticleBox().data();
    m_box = {desc->BoundingBoxMin.x, desc->BoundingBoxMin.y, desc->BoundingBoxMin.z,
             desc->BoundingBoxMax.x, desc->BoundingBoxMax.y, desc->BoundingBoxMax.z};
    return m_box.data();
}

bool PSDescParticleSystem::IsMaterialReady()
{
    return desc != nullptr && materialReady != nullptr && materialReady(*this);
}

bool PSDescParticleSystem::AreAllEmittersDone()
{
    const double now = ParticleFrameTimer();
    // An empty list also counts as done, so a system whose description has not arrived answers
    // true.
    return std::all_of(emitters.begin(), emitters.end(),
                       [now](const EmitterInstance* e) { return e == nullptr || e->IsEmitterDone(now); });
}

void PSDescParticleSystem::GetPlacementOffset(Vec3& out) const
{
    if (!placements.empty() && desc != nullptr && !desc->WorldSpace)
        out = placements.front().second.GetOffset();
    else
        out = {};
}

// Moves the start back by FastForward so that the next tick has that much time to catch up. With
// time 100, FastForward 5 and an emitter StartTime of 2, the system starts at 95 and the emitter
// at 97.
void PSDescParticleSystem::RestartAt(double time)
{
    if (desc == nullptr) return;
    restarted = true;
    restartTime = time - desc->FastForward;
    for (EmitterInstance* e : emitters) {
        if (e == nullptr || e->desc == nullptr) continue;
        const double t = restartTime + e->desc->StartTime;
        e->lastStep = e->nextBirth = e->thirdTime = t;
    }
}

// Sets plain fields back and drops desc without releasing anything; the record and the emitters
// are given back by Unload.
void PSDescParticleSystem::Reset()
{
    creationTime = restartTime = 0.0;
    desc = nullptr;
    lastDrawnFrame = 0;
    restarted = false;
    scaleFactors = {1.0f, 1.0f, 1.0f};
    colour = {1.0f, 1.0f, 1.0f, 1.0f};
    drawWords = {-1, -1, -1, -1};
    drawPointerWord = -1;
}

void PSDescParticleSystem::Unload()
{
    // desc points into the record, so it must not outlive the reference released next.
    desc = nullptr;
    if (record != nullptr) record->Release();
    record = nullptr;
    for (EmitterInstance* e : emitters)
        if (e != nullptr) e->Release();
    emitters.clear();
    serviceHandle = 0;
}

void PSDescParticleSystem::CreateEmitters()
{
    if (desc == nullptr) return;
    for (std::size_t i = 0; i < desc->Emitters.size(); ++i) {
        // Each emitter keeps a pointer to its element of desc->Emitters, so that list must not be
        // resized while emitters exist. New emitters are appended, which is why loading calls
        // Unload first.
        auto* e = new EmitterInstance(this, static_cast<std::uint32_t>(i), &desc->Emitters[i]);
        e->SetUpRecords();
        e->AllocateStore();
        emitters.push_back(e);
    }
}

// True means the load was started, not that it worked. In synchronous mode the description is
// delivered before this returns, otherwise later; both outcomes are reported through the factory's
// OnSystemLoaded.
bool PSDescParticleSystem::Load(std::uint32_t did, bool unregistered)
{
    Unload();
    descriptionId = did;
    ParticleFactory& factory = GetParticleFactory();
    if (factory.IsSynchronous())
        OnDescriptionLoaded(factory.GetDescriptionSource().Find(did), unregistered);
    else
        factory.GetDescriptionSource().Request(*this, unregistered);
    return true;
}

void PSDescParticleSystem::OnDescriptionLoaded(PSDescRecord* loaded, bool unregistered)
{
    ParticleFactory& factory = GetParticleFactory();
    if (loaded == nullptr) {
        Unload();
        factory.OnSystemLoaded(this, false);
        return;
    }
    Unload();
    // Takes over the caller's reference without adding one; Unload releases it.
    record = loaded;
    desc = &loaded->desc;
    CreateEmitters();
    // Makes the next Place restart the emitters from the creation time set below.
    restarted = false;
    particleCount = 0;
    RefreshEmitterForces();
    creationTime = ParticleFrameClock();
    if (!unregistered) registrationNumber = Register(this);
    factory.OnSystemLoaded(this, true);
}

void PSDescParticleSystem::RefreshEmitterForces()
{
    // The lengths are extra results of the call and are not kept.
    float gravityLength = 0.0f, windLength = 0.0f;
    for (EmitterInstance* e : emitters)
        if (e != nullptr)
            EmitterInstance::GetFrameGravityAndWind(current.first, e->gravity, e->wind, gravityLength, windLength);
}

// Several calls with one frame number add up to several placements of the same particles. The
// first call of a new frame drops the old placements. Before the description arrives nothing is
// recorded, so the system does not count as placed.
void PSDescParticleSystem::Place(std::uint32_t frameNumber, const ParticlePlacement& placement, const float* light,
                                 ParticleOwnerEntity* attachment)
{
    if (desc == nullptr) return;
    const bool newFrame = frameNumber != visibleFrame;
    if (newFrame) placements.clear();
    visibleFrame = frameNumber;
    owner = attachment;
    placements.push_back(placement);
    if (desc->WorldSpace) {
        current = placement;
        current.second = placement.second;
        // Adds the distance between the two blocks, so that the emitter's origin is measured from
        // the block of placement.first.
        current.second.frame.origin =
            placement.second.frame.origin + placement.first.BlockDisplacement(placement.second);
    }
    // The emitters have a single position, so the first placement drives them and later ones
    // merely show the same particles elsewhere.
    if (placements.size() == 1)
        for (EmitterInstance* e : emitters)
            if (e != nullptr) {
                e->placementValid = true;
                e->SetPosition(desc->WorldSpace ? current.second : placement.second);
            }
    // Has to come before the tick, which does nothing until the system has been started.
    if (!restarted) RestartAt(creationTime);
    if (newFrame) Tick();
    if (light != nullptr) lightColour = {light[0], light[1], light[2], light[3]};
}

void ParticleSystem::SetNearbyLights(const std::vector<const LightSourcePort*>& lights, std::uint32_t frame)
{
    m_nearbyLights.clear();
    m_nearbyLightList.clear();
    for (const LightSourcePort* light : lights)
        if (light != nullptr) m_nearbyLights.emplace_back(*light);
    // A second loop, because adding to m_nearbyLights may move its elements; pointers taken during
    // the first loop could be left dangling.
    for (const PortParticleLight& light : m_nearbyLights)
        m_nearbyLightList.push_back(&light);
    m_nearbyLightFrame = frame;
}

// Lights stored for another frame are treated as none, so a system the scene did not visit this
// frame is not lit by old ones.
const std::vector<const ParticleLight*>& ParticleSystem::NearbyLights(std::uint32_t frame) const
{
    static const std::vector<const ParticleLight*> kNone;
    return frame == m_nearbyLightFrame ? m_nearbyLightList : kNone;
}

void PSDescParticleSystem::Tick()
{
    // Cleared before the early returns, so a paused or expired system reports no particles.
    particleCount = 0;
    if (!restarted || desc == nullptr || paused) return;
    const double now = std::max(ParticleFrameClock(), creationTime);
    // A duration of 0 sets no limit. With a duration of 3 and a restart at 100, ticks still run at
    // 103 and stop after that.
    if (desc->PhysicsDuration > 0.0f && now - restartTime > static_cast<double>(desc->PhysicsDuration)) return;
    ++ticks;
    for (EmitterInstance* e : emitters) {
        if (e == nullptr) continue;
        // Stopping ends new births, while the update below lets existing particles live out their
        // time.
        if (!stopRequested) e->Emit(now);
        e->Update(now);
        particleCount += e->store.count;
    }
}

// The copy is not put in the registry here. It shares the record but has emitters of its own, with
// the particle state copied into them.
ParticleSystem* PSDescParticleSystem::Clone()
{
    auto* copy = new PSDescParticleSystem();
    copy->descriptionId = descriptionId;
    copy->stopRequested = stopRequested;
    copy->stopTime = stopTime;
    copy->scene = scene;
    copy->placements = placements;
    copy->current = current;
    copy->visibleFrame = visibleFrame;
    copy->scaleFactors = scaleFactors;
    copy->colour = colour;
    copy->lightColour = lightColour;
    copy->frame = frame;
    copy->materialReady = materialReady;
    copy->creationTime = creationTime;
    if (record != nullptr) {
        // Both systems release the record in Unload, so the copy needs its own reference.
        record->AddRef();
        copy->record = record;
        copy->desc = &record->desc;
        copy->CreateEmitters();
        copy->restarted = restarted;
        copy->restartTime = restartTime;
        for (std::size_t i = 0; i < emitters.size() && i < copy->emitters.size(); ++i)
            if (emitters[i] != nullptr && copy->emitters[i] != nullptr) copy->emitters[i]->CopyStateFrom(*emitters[i]);
    }
    return copy;
}

// Runs when the count has reached zero and answers true if the system is to live on. Shareable,
// unloaded, nearly invisible or already handed-over systems are refused, as are those without a
// live scene or, in object space, without a placement. Release then deletes them.
bool PSDescParticleSystem::HandOverOnLastRelease()
{
    if (desc == nullptr || handedOver || IsShareable()) return false;
    if (!placements.empty() && placements.front().opacity < 0.0002f) return false;
    ParticleFactory& factory = GetParticleFactory();
    if (scene == nullptr || !factory.IsSceneLive(scene)) return false;
    if (!desc->WorldSpace && placements.empty()) return false;
    // The count is back at 1 before the factory receives the system, which gives the new holder a
    // reference to release.
    SetRefCount(1);
    Stop(ParticleFrameClock());
    factory.HandOver(scene, this, desc->WorldSpace ? current : placements.front());
    return true;
}

// ---- core-run systems ------------------------------------------------------------------------

ForkParticleSystem::ForkParticleSystem() : ParticleSystem(kForkKind)
{
    Reset();
}

ForkParticleSystem::~ForkParticleSystem()
{
    for (ForkEmitterBinding* b : bindings)
        if (b != nullptr) b->Release();
}

void ForkParticleSystem::Stop(double time)
{
    ParticleSystem::Stop(time);
    // The base keeps the caller's time, while the bindings are stopped with the frame timer's
    // value.
    const double frameTime = ParticleFrameTimer();
    for (ForkEmitterBinding* b : bindings)
        if (b != nullptr) b->Stop(frameTime);
}

// Reads one float more than fadeDistances holds: the first is the on/off switch, the rest are the
// distances.
void ForkParticleSystem::SetFadeDistances(const float* values)
{
    shouldFade = values[0] != 0.0f;
    for (std::size_t i = 0; i < fadeDistances.size(); ++i)
        fadeDistances[i] = values[i + 1];
}

bool ForkParticleSystem::UsesLighting()
{
    return coreDescription != nullptr && (coreDescription->flags & 0x80) != 0;
}

std::uint32_t ForkParticleSystem::GetDescriptionType()
{
    return coreDescription != nullptr ? CoreDescription::kDataType : 0;
}

bool ForkParticleSystem::Reload()
{
    if (coreDescription == nullptr) return true;
    coreDescription = nullptr;
    ParticleRegistry& registry = GetParticleRegistry();
    registry.reloading = true;
    AddRef();
    const bool loaded = Load(descriptionId, true);
    registry.reloading = false;
    return loaded;
}

void ForkParticleSystem::ResetEmitterTracking()
{
    for (ForkEmitterBinding* b : bindings)
        if (b != nullptr) b->placementWord = 0;
}

// Grows from the default box, so the result is never smaller than -1 to 1 on an axis. A holder
// spanning -3 to 0.5 in x gives -3 to 1. Without a description or core system the last box is
// returned unchanged.
const float* ForkParticleSystem::GetBoundingBox()
{
    if (coreDescription == nullptr || coreSystem == nullptr) return box.data();
    box = DefaultParticleBox();
    for (const ForkEmitterBinding* b : bindings) {
        if (b == nullptr || b->holder == nullptr) continue;
        const float* h = b->holder->GetBox();
        for (int i = 0; i < 3; ++i) {
            box[i] = std::min(box[i], h[i]);
            box[3 + i] = std::max(box[3 + i], h[3 + i]);
        }
    }
    return box.data();
}

void ForkParticleSystem::Reset()
{
    startTime = secondTime = 0.0;
    coreDescription = nullptr;
    lastDrawnFrame = 0;
    restarted = false;
    serviceHandle = 0;
    frameWords = {0.0f, 0.0f, 0.0f, 1.0f};
    box = DefaultParticleBox();
}

// ---- registries ------------------------------------------------------------------------------

ParticleRegistry& GetParticleRegistry()
{
    static ParticleRegistry registry;
    return registry;
}

// Empties the lists without releasing the systems or handles in them, and puts the serial counter
// back to its starting value.
void ResetParticleRegistries()
{
    GetParticleRegistry() = {};
    GetParticleHandleList().clear();
}

std::uint32_t Register(ParticleSystem* system)
{
    if (system == nullptr) return 0;
    ParticleRegistry& r = GetParticleRegistry();
    r.systems.push_back(system);
    // The number is a running serial, not a position in the list, which changes as systems leave.
    return r.serialCounter++;
}

// Fills the gap with the last entry, so order is not kept: removing A from A, B, C leaves C, B.
// Answers the index where the system stood, or the list's size if it was not there.
std::uint32_t UnregisterParticleSystem(ParticleSystem* system)
{
    std::vector<ParticleSystem*>& list = GetParticleRegistry().systems;
    std::size_t i = 0;
    while (i < list.size() && list[i] != system)
        ++i;
    if (i < list.size()) {
        list[i] = list.back();
        list.back() = nullptr;
        list.pop_back();
    }
    return static_cast<std::uint32_t>(i);
}

bool CompareSortingPriority(ParticleSystem* a, ParticleSystem* b)
{
    return a->GetSortingPriority() < b->GetSortingPriority();
}

// A set threshold above the level switches the attractor off: 0.5 against a level of 0.3 is
// inactive. A duration near zero means no time limit; otherwise a start at 10 with duration 2 is
// active until just before 12.
bool IsAttractorActive(const ParticleAttractor& a, double now)
{
    if (a.threshold > kRegistryTolerance && a.threshold > a.level) return false;
    if (a.duration < kRegistryTolerance) return true;
    return now - a.startTime < a.duration;
}

// Calls IsMaterialReady for its effect and ignores the answer. A null visible callback falls back
// to the node's own test.
void PrepareVisibleMaterials(std::uint32_t frameCounter, double now, bool (*visible)(const ParticleSystemHandle&))
{
    std::vector<ParticleSystem*>& systems = GetParticleRegistry().systems;
    for (std::size_t i = systems.size(); i-- > 0;)
        if (systems[i] != nullptr && systems[i]->lastDrawnFrame == frameCounter) systems[i]->IsMaterialReady();
    std::vector<ParticleSystemHandle*>& handles = GetParticleHandleList();
    for (std::size_t i = handles.size(); i-- > 0;) {
        const ParticleSystemHandle& h = *handles[i];
        if (h.node != nullptr && !(visible != nullptr ? visible(h) : h.node->IsVisibleInCurrentView())) continue;
        ParticleSystem* s = h.system;
        if (s == nullptr) continue;
        if ((s->stopRequested && now - s->stopTime > ParticleSystem::kStopLinger) || s->AreAllEmittersDone()) continue;
        if (s->lastDrawnFrame == frameCounter) s->IsMaterialReady();
    }
}

std::uint32_t PSDescParticleSystem::FillVertices(const float* view, const std::array<float, 3>& scale,
                                                 const std::array<float, 3>& secondaryScale, NormalColourVertex* buffer,
                                                 std::uint32_t capacity)
{
    verticesWritten = 0;
    if (desc == nullptr || buffer == nullptr) return 0;
    const double now = std::max(ParticleFrameClock(), creationTime);
    // Particles take a single size, the largest of the three axis products: scale 1, 2, 1 with
    // secondary scale 1, 1, 3 gives 3.
    const float size =
        std::max({scale[0] * secondaryScale[0], scale[1] * secondaryScale[1], scale[2] * secondaryScale[2]});
    std::uint32_t count = 0;
    quadVertices = 0;
    // Quads first, then triangles, each pass stopping at the first emitter that did not fit.
    bool fitted = true;
    // Quads have to start at vertex 0 and lie together, because DrawPlacement splits the buffer at
    // quadVertices.
    for (std::int32_t shape : {2, 1}) {
        if (!fitted) break;
        for (EmitterInstance* e : emitters) {
            if (e == nullptr || e->desc->ParticleShape != shape) continue;
            if (!e->FillVertices(view, size, now, buffer + count, capacity - count, count)) {
                // Ends both passes, but vertices already counted are kept and drawn.
                fitted = false;
                break;
            }
        }
        if (shape == 2) quadVertices = count;
    }
    verticesWritten = count;
    return count;
}
