/*
 * Runs the particle core's frame: PSystem::Update walks a system's emitters, counts down their
 * start delays and calls each one's update slot. The default PEmitter::Update works out how many
 * particles are due, then runs the emit, ageing and move slots in that order, writes draw records
 * and releases the particles left in the shared batch. That batch, the sort arrays and their
 * counts live in process-wide state, so what one step leaves there is seen by the next.
 * PEmitter::Create only fills the slots; Restart resets the clocks and brings on the burst and
 * warm-up, at once or after a delay. Emitters may also hang child emitters on their particles,
 * which outlive the particle they followed.
 */
#include "engine/client/render/particle/core/CoreSystem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/client/render/particle/core/DescAnimator.h"
#include "engine/client/render/particle/core/ParticleCoreMemory.h"
#include "engine/client/render/particle/core/RecordPool.h"
#include "platform/crt/MsRand.h"

namespace {

platform::MsRand& CoreRand()
{
    static platform::MsRand rand;
    return rand;
}

// Sorts the pointers only, so the records and their list links stay where they are. std::sort does
// not keep the order of equal depths, so items at the same depth may change places between frames.
template <typename T> void SortByDepth(T** items, std::int32_t count, bool descending)
{
    if (descending)
        std::sort(items, items + count, [](const T* a, const T* b) { return a->depth > b->depth; });
    else
        std::sort(items, items + count, [](const T* a, const T* b) { return a->depth < b->depth; });
}

// Depth is the third component of the point after the system's transform, so its sign and scale
// depend on that matrix.
float DepthOf(const PSystem* system, const CoreVec3& point)
{
    return Matrix::TransformPoint(point, system->transform)[2];
}

// The payload destructor PSystem::Create gives the emitter list. It works on the list's own
// pointer through a reference, so PEmitter::Destroy also nulls the payload held by the node.
void DestroyPayload(void** payload)
{
    auto*& emitter = reinterpret_cast<PEmitter*&>(*payload);
    // The system is going away: the emitter's node goes with its list.
    emitter->node = nullptr;
    // With no system set, PEmitter::Destroy skips RemoveEmitter and does not touch the list that
    // is being torn down.
    emitter->system = nullptr;
    PEmitter::Destroy(emitter);
}

// Unlinks and releases the particles now in the batch. They must belong to e, because they are
// removed from e's list, and hooks that read them have to run earlier. Clearing the count leaves
// an empty batch for the next emitter.
void ReleaseBatch(PEmitter* e)
{
    PCoreShared& shared = GetPCoreShared();
    for (std::int32_t i = 0; i < shared.batchCount; ++i) {
        frkLL::Remove(e->particles, shared.batch[i]);
        RecordPool::Release(shared.batch[i]);
    }
    shared.particlesRetired += static_cast<std::uint64_t>(shared.batchCount);
    shared.batchCount = 0;
}

// ageWithChildren wins because it calls ageParticles itself; running both would age the particles
// twice.
void RunAgeing(PEmitter* e, float scaled)
{
    if (e->ageWithChildren != nullptr)
        e->ageWithChildren(e, scaled);
    else if (e->ageParticles != nullptr)
        e->ageParticles(e, scaled);
}

// Copies through memcpy because the output position need not be aligned for T, and moves the
// caller's position on by the value's size.
template <typename T> void Put(std::uint8_t*& at, T value)
{
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
}

// Takes the pointer by value, so the caller's copy is not nulled and must not be used afterwards.
void RemoveAndDestroy(PSystem* system, PEmitter* e)
{
    PSystem::RemoveEmitter(system, e);
    PEmitter::Destroy(e);
}

} // namespace

PCoreShared& GetPCoreShared()
{
    static PCoreShared shared;
    return shared;
}

int PCoreRandom::Next()
{
    return CoreRand().Next();
}

void PCoreRandom::Seed(std::uint32_t seed)
{
    CoreRand().Seed(seed);
}

// Gives one of a hundred values from 0 to 0.99 and never 1. A draw of 250 leaves 50 and gives 0.5,
// so Between(2, 4) returns 3; Between does not reach its second bound unless both are equal.
float PCoreRandom::Unit()
{
    return static_cast<float>(Next() % 100) * 0.01f;
}

// ---- Systems ----

std::int32_t PSystem::Create(PSystem*& out, const char* name)
{
    out = nullptr;
    void* record = RecordPool::Take(ParticleCoreMemory::Get().systemPool);
    if (record == nullptr) return -1;
    auto* system = new (record) PSystem();
    if (frkLL::Create(system->emitters, name, &DestroyPayload) != 0) {
        RecordPool::Release(record);
        return -1;
    }
    Matrix::SetIdentity(system->transform);
    ++GetPCoreShared().systemsCreated;
    out = system;
    return 0;
}

// The list goes first, as its payload destructor is what ends the emitters, and owned is freed
// while the record holding the pointer is still valid. Null is accepted, and the caller's pointer
// is nulled.
void PSystem::Destroy(PSystem*& system)
{
    if (system == nullptr) return;
    frkLL::Destroy(system->emitters);
    GetCoreArena().Free(system->owned);
    RecordPool::Release(system);
    system = nullptr;
}

// The node and the system pointer are set together: if no node could be made, emitter->system
// keeps its old value. The emitter should not already be in a list, since its node pointer is
// overwritten.
void PSystem::AddEmitter(PSystem* system, PEmitter* emitter)
{
    if (system == nullptr || emitter == nullptr) return;
    emitter->node = frkLL::InsertNode(system->emitters, "LocEmitter", emitter, frkLL::kFront);
    if (emitter->node != nullptr) emitter->system = system;
}

// Takes the emitter out without destroying it. system must be the one whose list holds the node. A
// second call finds a null node and does nothing.
void PSystem::RemoveEmitter(PSystem* system, PEmitter* emitter)
{
    if (system == nullptr || emitter == nullptr || emitter->node == nullptr) return;
    frkLL::Remove(system->emitters, emitter->node);
    RecordPool::Release(emitter->node);
    emitter->node = nullptr;
    emitter->system = nullptr;
}

void PSystem::Update(PSystem* system, float dt)
{
    if (system == nullptr) return;
    PCoreShared& shared = GetPCoreShared();
    ParticleCoreMemory::State& core = ParticleCoreMemory::Get();
    if (system->outputEnabled != 0 && system->buffersInUse > 0) {
        // Buffers are used in turn, at most kOutputBuffers of them. With buffersInUse 3 and
        // nextBuffer 2, index is 2 and nextBuffer wraps to 0; with buffersInUse 6 the turn covers
        // 4.
        const std::int32_t index = system->nextBuffer % std::min(system->buffersInUse, kOutputBuffers);
        system->nextBuffer = (index + 1) % std::min(system->buffersInUse, kOutputBuffers);
        system->writePosition = system->outputBuffers[index];
        system->writeEnd = system->writePosition != nullptr ? system->writePosition + system->outputBytes : nullptr;
        if (system->writePosition != nullptr && system->outputBytes >= kSystemHeaderBytes) {
            const std::int32_t count = system->emitters->count;
            std::memcpy(system->writePosition + 8, &count, sizeof count);
            system->writePosition += kSystemHeaderBytes;
        } else {
            // A null position is the signal WriteDrawRecords checks, so a missing buffer, or one
            // too small for the system header, yields no records in this update.
            system->writePosition = system->writeEnd = nullptr;
        }
    }
    // Must be zero before the emitters run, so that the sort further down covers only entries
    // gathered in this update.
    shared.particleSortCount = 0;
    const bool descending = (system->flags & kDescending) != 0;

    auto step = [&](PEmitter* e) {
        if ((e->flags & PEmitter::kDelayPending) != 0) {
            // The delay runs on unscaled dt, and an emitter still waiting is not updated at all. A
            // delay of 0.05 with dt 0.02 goes to 0.03, 0.01, then below zero, so the third update
            // starts the emitter and also gives it its normal step.
            e->startDelay -= dt;
            if (e->startDelay > 0.0f) return;
            e->flags &= ~static_cast<std::uint32_t>(PEmitter::kDelayPending);
            PEmitter::Start(e);
        }
        if (e->update != nullptr) e->update(e, dt);
        // Checked after the update, so an emitter whose last particle died in this step goes at
        // once. e is gone after this call.
        if ((e->flags & PEmitter::kDestroyWhenEmpty) != 0 && PEmitter::GetParticleCount(e) == 0)
            RemoveAndDestroy(system, e);
    };

    if ((system->flags & kSortEmitters) != 0 && core.emitterSort != nullptr) {
        auto** sorted = reinterpret_cast<PEmitter**>(core.emitterSort);
        std::int32_t count = 0;
        for (CoreListLink* at = system->emitters->first;
             at != nullptr && count < static_cast<std::int32_t>(core.emitters); at = at->next) {
            auto* e = static_cast<PEmitter*>(static_cast<frkLLNode*>(at)->payload);
            // Without this flag the sort uses whatever depth the emitter already carries.
            if ((system->flags & kDepthFromTransform) != 0)
                e->depth = DepthOf(system, Matrix::Translation(e->transform));
            sorted[count++] = e;
        }
        shared.emitterSortCount = count;
        SortByDepth(sorted, count, descending);
        for (std::int32_t i = 0; i < count; ++i)
            step(sorted[i]);
    } else {
        for (CoreListLink* at = system->emitters->first; at != nullptr;) {
            // The next link is read before the step, because the step may destroy the emitter and
            // release its node.
            CoreListLink* next = at->next;
            step(static_cast<PEmitter*>(static_cast<frkLLNode*>(at)->payload));
            at = next;
        }
    }

    if ((system->flags & kSortAllParticles) == 0) return;
    auto** particles = reinterpret_cast<Particle**>(core.particleSort);
    SortByDepth(particles, shared.particleSortCount, descending);
    PEmitter* last = nullptr;
    for (std::int32_t i = 0; i < shared.particleSortCount; ++i) {
        Particle* p = particles[i];
        p->depth = 0.0f;
        // Tells an emitter that a new run of its particles begins. For particles sorted as A A B A
        // the calls are A, B, A with 0, and after the loop A once more with 1.
        if (p->emitter != last && p->emitter->batchBoundary != nullptr) p->emitter->batchBoundary(p->emitter, 0);
        last = p->emitter;
        PEmitter::Visit(p->emitter, p);
    }
    if (last != nullptr && last->batchBoundary != nullptr) last->batchBoundary(last, 1);
    // The step above has already made this check, but the visits since then run user hooks that
    // may have emptied or flagged an emitter.
    for (CoreListLink* at = system->emitters->first; at != nullptr;) {
        CoreListLink* next = at->next;
        auto* e = static_cast<PEmitter*>(static_cast<frkLLNode*>(at)->payload);
        if ((e->flags & PEmitter::kDestroyWhenEmpty) != 0 && PEmitter::GetParticleCount(e) == 0)
            RemoveAndDestroy(system, e);
        at = next;
    }
}

// ---- Emitters ----

std::int32_t PEmitter::Create(PEmitter*& out, const char* name, const CoreMat4* transform,
                              PEmitterDescData* description)
{
    out = nullptr;
    void* record = RecordPool::Take(ParticleCoreMemory::Get().emitterPool);
    if (record == nullptr) return -1;
    auto* e = new (record) PEmitter();
    if (const std::int32_t code = frkLL::Create(e->particles, "LclParticles", nullptr); code != 0) {
        RecordPool::Release(record);
        return code;
    }
    if (transform != nullptr)
        e->transform = *transform;
    else
        Matrix::SetIdentity(e->transform);
    // Equal matrices mean the first step sees no movement of the emitter.
    e->previousTransform = e->transform;
    e->description = e->initialDescription = description;
    e->update = &PEmitter::Update;
    e->move = &PEmitter::Move;
    e->emit = &PEmitter::Emit;
    e->expired = &PEmitter::ExpireDefault;
    const std::uint32_t descFlags = description != nullptr ? description->head.flags : 0;
    e->ageParticles = (descFlags & (PEmitterDescData::kEmitterOnPath | PEmitterDescData::kPathMotion)) != 0
                          ? &PEmitter::PathAndAge
                          : &PEmitter::Age;
    // Placing particles along the path applies only while the emitter itself does not travel it;
    // with both flags set the box is used.
    e->placeParticle =
        (descFlags & PEmitterDescData::kPlaceOnPath) != 0 && (descFlags & PEmitterDescData::kEmitterOnPath) == 0
            ? &PEmitter::PlaceOnPath
            : &PEmitter::PlaceBox;
    if (description != nullptr && !description->childSlots.empty()) {
        e->ageWithChildren = &PEmitter::AgeWithChildren;
        e->visitWithChild = &PEmitter::VisitWithChild;
        e->flushChildren = &PEmitter::FlushChildren;
    }
    if (name != nullptr) {
        // Cuts the name to 255 characters; the zeroed array supplies the terminator.
        const std::size_t length = std::min<std::size_t>(std::strlen(name), sizeof e->name - 1);
        std::memcpy(e->name, name, length);
    }
    e->flags = kActive | kVisitParticles;
    ++GetPCoreShared().emittersCreated;
    out = e;
    return 0;
}

// Leaves the system before anything is freed, so the system's list never holds a dead emitter.
// Null is accepted.
void PEmitter::Destroy(PEmitter*& emitter)
{
    if (emitter == nullptr) return;
    PEmitter* e = emitter;
    if (e->system != nullptr) PSystem::RemoveEmitter(e->system, e);
    // Particles still holding children leave them to run out on their own.
    for (CoreListLink* at = e->particles->first; at != nullptr; at = at->next) {
        auto* p = static_cast<Particle*>(at);
        // With both flags the child emits no more, and its own system destroys it once its last
        // particle is gone. Clearing its parent keeps it from pointing at this record.
        if (p->child != nullptr) SetFlags(p->child, kStopped | kDestroyWhenEmpty, true);
        if (p->child != nullptr) p->child->parent = nullptr;
        p->child = nullptr;
    }
    GetPCoreShared().particlesRetired += static_cast<std::uint64_t>(e->particles->count);
    frkLL::Destroy(e->particles);
    delete e->animator;
    e->animator = nullptr;
    if ((e->flags & kOwnsDescription) != 0) delete e->description;
    e->description = nullptr;
    // The hook comes last but before the destructor: userData and name can still be read, while
    // animator and description are already null.
    if (e->destroyed != nullptr) e->destroyed(e);
    e->~PEmitter();
    RecordPool::Release(e);
    emitter = nullptr;
}

void PEmitter::Restart(PEmitter* e)
{
    KillAll(e, nullptr);
    e->remainder = e->age = e->pathTime = e->pathAngle = 0.0f;
    e->previousTransform = e->transform;
    const EmitterDescHead& head = Head(e);
    e->startDelay = PCoreRandom::Between(head.startDelayMin, head.startDelayMax);
    // The countdown is done by PSystem::Update, so a delayed emitter starts only while it is in a
    // system that is being updated.
    if (e->startDelay > 0.0f)
        e->flags |= kDelayPending;
    else
        Start(e);
}

// Runs the burst and then the warm-up, with the visit slot taken away so that users do not see
// particles from steps that were never on screen. Children are still moved along, as
// VisitWithChild does that without a visitor.
void PEmitter::Start(PEmitter* e)
{
    const PEmitterVisit visit = e->visitParticle;
    e->visitParticle = nullptr;
    const EmitterDescHead& head = Head(e);
    if (head.burst > 0) EmitNow(e, 0.0f, head.burst);
    // Only whole steps are run: a warmUp of 0.11 gives about 6.6 and so 6 updates.
    const float warm = head.warmUp / kWarmUpStep;
    // A warm-up no int holds is a broken description, not a request for endless steps.
    const std::int32_t steps = warm > 0.0f && warm < 1.0e6f ? static_cast<std::int32_t>(warm) : 0;
    for (std::int32_t i = 0; i < steps && e->update != nullptr; ++i)
        e->update(e, kWarmUpStep);
    e->visitParticle = visit;
}

// Emits a given count at once, past the rate and the particle limit that Update applies. Time is
// scaled as in Update, so the burst's dt of 0 places particles without ageing them. Gravity is
// read here too, since no Update may have run yet.
void PEmitter::EmitNow(PEmitter* e, float dt, std::int32_t count)
{
    if ((e->flags & kActive) == 0) return;
    const EmitterDescHead& head = Head(e);
    e->gravityDirection = {ParticleCoreMemory::Get().gravityDirection[0], ParticleCoreMemory::Get().gravityDirection[1],
                           ParticleCoreMemory::Get().gravityDirection[2]};
    e->toEmit = std::max(count, 0);
    const float scaled = (e->flags & kFrozen) != 0 ? 0.0f : head.timeScale * dt;
    if (e->emit != nullptr) e->emit(e);
    RunAgeing(e, scaled);
    if (e->move != nullptr) e->move(e, scaled);
    ReleaseBatch(e);
}

// One default step. The order matters: expiry before emission, so a stop takes effect in the same
// step; draw records after the move, so they hold the new positions; the died hook before
// ReleaseBatch, while its particles still exist.
void PEmitter::Update(PEmitter* e, float dt)
{
    if ((e->flags & kActive) == 0) return;
    const EmitterDescHead& head = Head(e);
    float scaled = head.timeScale * dt;
    const float* gravity = ParticleCoreMemory::Get().gravityDirection;
    e->gravityDirection = {gravity[0], gravity[1], gravity[2]};
    if ((head.flags & PEmitterDescData::kNoDistanceFade) == 0) {
        if (e->fadeDistanceSlot != nullptr) e->fadeDistance = e->fadeDistanceSlot(e);
        UpdateFade(e);
    }
    std::int32_t count = 0;
    if ((e->flags & kFrozen) != 0) {
        // A frozen emitter still runs its slots, with a step of zero and nothing to emit, so its
        // particles stand still but are not skipped.
        scaled = 0.0f;
    } else {
        e->age += scaled;
        // A duration of 0 means no end. The test stays true once the age has passed it, so the
        // hook is called again on each later step and must bear that.
        if (e->duration > 0.0f && e->duration <= e->age && e->expired != nullptr) e->expired(e);
        if ((e->flags & kStopped) == 0) {
            if (e->emissionCount != nullptr) {
                count = e->emissionCount(e, scaled);
            } else {
                const float x = head.rate * scaled * e->fadeFactor;
                // The upper bound keeps the conversion to int defined. Fractions collect in
                // remainder: rate 30 with a step of 0.02 gives 0.6, so the first step emits none,
                // and the second reaches 1.2, emits one and starts again from 0.
                count = x > 0.0f && x < 2.0e9f ? static_cast<std::int32_t>(x) : 0;
                e->remainder += x - static_cast<float>(count);
                if (e->remainder >= 1.0f) {
                    e->remainder = 0.0f;
                    ++count;
                }
                if ((head.flags & PEmitterDescData::kOnePerStep) != 0) count = std::min(count, 1);
            }
            // The limit shrinks with the fade and also binds counts from the emissionCount slot.
            // With maxParticles 100, fadeFactor 0.5 and 45 live, a count of 10 becomes 5; with 60
            // live it turns negative and is raised to 0. The sum is taken in 64 bits because a
            // slot may return a huge count.
            const float limit = head.maxParticles * e->fadeFactor;
            const std::int32_t max = limit > 0.0f && limit < 2.0e9f ? static_cast<std::int32_t>(limit) : 0;
            const std::int32_t live = GetParticleCount(e);
            if (static_cast<std::int64_t>(count) + live > max) count = max - live;
            count = std::max(count, 0);
        }
    }
    e->toEmit = count;
    if (e->emit != nullptr) e->emit(e);
    RunAgeing(e, scaled);
    if (e->move != nullptr) e->move(e, scaled);
    if (e->system != nullptr && e->system->outputEnabled != 0) WriteDrawRecords(e);
    if (GetPCoreShared().batchCount > 0 && e->particlesDied != nullptr) e->particlesDied(e);
    ReleaseBatch(e);
    e->previousTransform = e->transform;
}

// The function is cast back to the slot's own type with no check, so it must have exactly that
// signature. Null empties a slot. The three child slots have no index here; Create sets them.
void PEmitter::SetCallback(PEmitter* e, std::int32_t index, PEmitterAnySlot f)
{
    switch (index) {
    case kUpdate: e->update = reinterpret_cast<PEmitterStep>(f); break;
    case kMove: e->move = reinterpret_cast<PEmitterStep>(f); break;
    case kEmit: e->emit = reinterpret_cast<PEmitterHook>(f); break;
    case kVisitParticle: e->visitParticle = reinterpret_cast<PEmitterVisit>(f); break;
    case kPlaceParticle:
        e->placeParticle = reinterpret_cast<PEmitterPlace>(f);
        // The flag stays set even when null is passed later.
        e->flags |= kCustomPlacement;
        break;
    case kAgeParticles: e->ageParticles = reinterpret_cast<PEmitterStep>(f); break;
    case kCreateChild: e->createChild = reinterpret_cast<PEmitterCreateChild>(f); break;
    case kBatchBoundary: e->batchBoundary = reinterpret_cast<PEmitterBoundary>(f); break;
    case kDestroyed: e->destroyed = reinterpret_cast<PEmitterHook>(f); break;
    case kEmissionCount: e->emissionCount = reinterpret_cast<PEmitterCount>(f); break;
    case kParticlesDied: e->particlesDied = reinterpret_cast<PEmitterHook>(f); break;
    case kFadeDistance: e->fadeDistanceSlot = reinterpret_cast<PEmitterDistance>(f); break;
    case kExpired: e->expired = reinterpret_cast<PEmitterHook>(f); break;
    default: break;
    }
}

void PEmitter::SetFlags(PEmitter* e, std::uint32_t bits, bool on)
{
    if (on)
        e->flags |= bits;
    else
        e->flags &= ~bits;
}

// The matrix being replaced becomes the previous one, so two calls between updates leave the first
// call's matrix as previousTransform.
void PEmitter::SetTransform(PEmitter* e, const CoreMat4& matrix)
{
    e->previousTransform = e->transform;
    e->transform = matrix;
}

std::int32_t PEmitter::SetAttractor(PEmitter* e, std::int32_t index, const EmitterAttractor& attractor)
{
    if (index < 0 || index >= kAttractors) return -1;
    e->attractors[static_cast<std::size_t>(index)] = attractor;
    return 0;
}

std::int32_t PEmitter::GetParticleCount(const PEmitter* e)
{
    return e->particles != nullptr ? e->particles->count : 0;
}

// The cursor is held by the list, so there is one walk per emitter at a time, and an inner walk
// would move the outer one. CurrentParticle gives null at the end, and NextParticle then does
// nothing.
void PEmitter::FirstParticle(PEmitter* e)
{
    e->particles->cursor = e->particles->first;
}

Particle* PEmitter::CurrentParticle(PEmitter* e)
{
    return static_cast<Particle*>(e->particles->cursor);
}

void PEmitter::NextParticle(PEmitter* e)
{
    if (e->particles->cursor != nullptr) e->particles->cursor = e->particles->cursor->next;
}

// Empties the list in batches, as the shared batch holds kBatchCapacity entries: 2500 particles
// arrive as 1024, 1024 and 452. What the batch held before is dropped.
void PEmitter::KillAll(PEmitter* e, PEmitterHook flush)
{
    PCoreShared& shared = GetPCoreShared();
    shared.batchCount = 0;
    auto deliver = [&] {
        if (flush != nullptr) flush(e);
        if (e->flushChildren != nullptr) e->flushChildren(e);
        shared.particlesRetired += static_cast<std::uint64_t>(shared.batchCount);
        shared.batchCount = 0;
    };
    while (CoreListLink* at = e->particles->first) {
        frkLL::Remove(e->particles, at);
        RecordPool::Release(at);
        shared.batch[shared.batchCount++] = static_cast<Particle*>(at);
        if (shared.batchCount == kBatchCapacity) deliver();
    }
    // Delivers the rest, which may be none, so flush has to accept a batchCount of 0.
    deliver();
}

// By default an expired emitter stops and lets its live particles run out, after which its system
// destroys it. With kKillOnExpiry they go at once; Update calls this before emitting, so the batch
// is free for KillAll to use.
void PEmitter::ExpireDefault(PEmitter* e)
{
    e->flags |= kStopped | kDestroyWhenEmpty;
    if ((Head(e).flags & PEmitterDescData::kKillOnExpiry) != 0) KillAll(e, nullptr);
}

// Turns the fade distance into fadeFactor, which scales both rate and limit and stays between 1
// and 0.4. A distance of 0.5 gives c = 0.2 + 0.9375 x 0.25, about 0.434, so the target is about
// 0.234 and the factor settles near 0.766.
void PEmitter::UpdateFade(PEmitter* e)
{
    constexpr float kNear = 0.2f, kFar = 0.8f, kCurve = 1.5625f, kRate = 0.005f;
    const float d = e->fadeDistance;
    float c = 0.0f;
    if (d <= kNear)
        c = kNear;
    else if (d >= kFar)
        c = kFar;
    else
        c = std::clamp(kNear + 0.6f * kCurve * d * d, kNear, kFar);
    const float target = c - kNear;
    // The step is set anew only when the target has moved, so the change is linear: about 200
    // updates to fade down and, at four times the step, about 50 to come back. It counts updates,
    // not seconds.
    if (std::abs(target - e->fadeTarget) > 0.0001f) {
        e->fadeStep = (target - e->fadeAmount) * kRate;
        e->fadeTarget = target;
    }
    if (target > e->fadeAmount)
        e->fadeAmount = std::min(e->fadeAmount + std::abs(e->fadeStep), target);
    else if (target < e->fadeAmount)
        e->fadeAmount = std::max(e->fadeAmount - 4.0f * std::abs(e->fadeStep), target);
    e->fadeFactor = 1.0f - e->fadeAmount;
}

// Appends one 128-byte header and then 64-byte particle records at the system's write position. at
// is a reference to that position, so the next emitter carries on where this one ends.
void PEmitter::WriteDrawRecords(PEmitter* e)
{
    PSystem* system = e->system;
    if (system == nullptr || system->writePosition == nullptr) return;
    const EmitterDescHead& head = Head(e);
    std::uint8_t*& at = system->writePosition;
    if (static_cast<std::size_t>(system->writeEnd - at) < PSystem::kEmitterHeaderBytes) return;
    std::uint8_t* header = at;
    Put(at, head.flags);
    // The count's place is kept and filled in at the end.
    std::uint8_t* countField = at;
    at += 4;
    Put(at, head.material);
    Put(at, e->currentFrame);
    for (float f : e->transform)
        Put(at, f);
    at = header + PSystem::kEmitterHeaderBytes;

    std::array<float, 4> texture{};
    if (e->description != nullptr && !e->description->frames.empty()) {
        // Clamps the frame into the table: frame 7 of 4 uses the last, a negative one the first.
        // With no frames the texture values stay zero.
        const std::size_t frame = std::min<std::size_t>(static_cast<std::size_t>(std::max(e->currentFrame, 0)),
                                                        e->description->frames.size() - 1);
        texture = e->description->frames[frame].texture;
    }
    auto write = [&](const Particle* p) {
        if (static_cast<std::size_t>(system->writeEnd - at) < PSystem::kParticleRecordBytes) return;
        std::uint8_t* record = at;
        for (float f : p->position)
            Put(at, f);
        Put(at, p->angle + head.spinOffset[0]);
        for (int i = 0; i < 4; ++i)
            Put(at, p->colour[static_cast<std::size_t>(i)] * head.colourMultiplier[static_cast<std::size_t>(i)]);
        Put(at, texture[0]);
        Put(at, texture[1]);
        Put(at, texture[2]);
        Put(at, texture[2]);
        Put(at, p->size * head.drawScale[0]);
        Put(at, p->size * head.drawScale[1]);
        // The values take 56 bytes; the jump keeps records at their fixed 64-byte spacing.
        at = record + PSystem::kParticleRecordBytes;
    };
    if ((system->flags & (PSystem::kSortParticles | PSystem::kSortAllParticles)) != 0) {
        auto** sorted = reinterpret_cast<Particle**>(ParticleCoreMemory::Get().particleSort);
        for (std::int32_t i = 0; i < GetPCoreShared().particleSortCount; ++i)
            if (sorted[i]->emitter == e) write(sorted[i]);
    } else {
        for (CoreListLink* l = e->particles->first; l != nullptr; l = l->next)
            write(static_cast<Particle*>(l));
    }
    const std::int32_t count = GetParticleCount(e);
    std::memcpy(countField, &count, sizeof count);
}

void PEmitter::Visit(PEmitter* e, Particle* p)
{
    if ((e->flags & kVisitParticles) == 0) return;
    if (e->visitWithChild != nullptr)
        e->visitWithChild(e, p);
    else if (e->visitParticle != nullptr)
        e->visitParticle(e, p);
}

// Never null, so callers need no check: with neither animator nor description a default head is
// returned. The result is a reference into the emitter or its description and must not outlive
// them.
const EmitterDescHead& PEmitter::Head(const PEmitter* e)
{
    static const EmitterDescHead kNone{};
    if (e->animator != nullptr) return e->animatedHead;
    return e->description != nullptr ? e->description->head : kNone;
}

// ---- Child emitters ----

void PEmitter::AgeWithChildren(PEmitter* e, float dt)
{
    PCoreShared& shared = GetPCoreShared();
    SpawnChildren(e, shared.batch, shared.batchCount);
    if (e->ageParticles != nullptr) e->ageParticles(e, dt);
    DetachChildren(e, shared.batch, shared.batchCount);
}

void PEmitter::SpawnChildren(PEmitter* e, Particle* const* particles, std::int32_t count)
{
    if (e->description == nullptr || e->description->childSlots.empty()) return;
    // Only the first child slot is used.
    PEmitter* prototype = e->description->childSlots[0].prototype;
    if (prototype == nullptr || prototype->description == nullptr) return;
    for (std::int32_t i = 0; i < count; ++i) {
        Particle* p = particles[i];
        CoreMat4 placement{};
        Matrix::SetTranslation(placement, p->position[0], p->position[1], p->position[2]);
        // Every child needs a description of its own, because DetachChildren later writes the head
        // it reached into it.
        auto* copy = new (std::nothrow) PEmitterDescData(*prototype->description);
        if (copy == nullptr) break;
        copy->currentFrame = 0;
        PEmitter* child = nullptr;
        const EmitterKeySet* keys = nullptr;
        PSystem* target = nullptr;
        const std::int32_t code =
            e->createChild != nullptr ? e->createChild(child, keys, target, prototype, placement, copy, e) : -1;
        if (code < 0 || child == nullptr || target == nullptr) {
            // The copy is deleted here, so a failed child must let go of it first or Destroy might
            // delete it again.
            if (child != nullptr && child->description == copy) child->description = nullptr;
            delete copy;
            if (child != nullptr) Destroy(child);
            continue;
        }
        child->parent = e;
        if (keys != nullptr && !keys->keys.empty()) {
            auto* animator = new (std::nothrow) PDescAnimator();
            if (animator != nullptr) {
                PDescAnimator::Init(*animator, *copy);
                PDescAnimator::Bind(*animator, *keys);
                PDescAnimator::SetLoop(*animator, true);
                // A child's events go where its parent's go.
                if (e->animator != nullptr) {
                    animator->timeline.callback = e->animator->timeline.callback;
                    animator->timeline.context = e->animator->timeline.context;
                }
                child->animator = animator;
                child->animatedHead = PDescAnimator::CurrentHead(*animator);
            }
        }
        child->description = copy;
        child->flags |= kOwnsDescription;
        p->child = child;
        PSystem::AddEmitter(target, child);
        // Comes last, as Restart reads the delay, burst and warm-up through Head, which needs the
        // child's description or animated head in place.
        Restart(child);
    }
}

void PEmitter::DetachChildren(PEmitter*, Particle* const* particles, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i) {
        Particle* p = particles[i];
        if (p->child == nullptr) continue;
        PEmitter* child = p->child;
        if (child->animator != nullptr) {
            // The child keeps the head it reached.
            const EmitterDescHead reached = child->animatedHead;
            // Once the animator is gone, Head reads the description, so the saved head has to be
            // written there or the child would jump back to its starting values.
            delete child->animator;
            child->animator = nullptr;
            if (child->description != nullptr) child->description->head = reached;
        }
        child->flags |= kStopped | kDestroyWhenEmpty;
        child->parent = nullptr;
        p->child = nullptr;
    }
}

// The user's visitor runs first, so a position it changes is the one the child follows.
void PEmitter::VisitWithChild(PEmitter* e, Particle* p)
{
    if (e->visitParticle != nullptr) e->visitParticle(e, p);
    PEmitter* child = p->child;
    if (child == nullptr) return;
    // A set with a single key has nothing to interpolate. Otherwise each visit advances the
    // child's animation by one fixed step, whatever the frame's dt was.
    if (child->animator != nullptr && child->animator->timeline.set != nullptr &&
        child->animator->timeline.set->keys.size() > 1) {
        PDescAnimator::Advance(*child->animator, kWarmUpStep);
        child->animatedHead = PDescAnimator::CurrentHead(*child->animator);
    }
    CoreMat4 m{};
    Matrix::SetTranslation(m, p->position[0], p->position[1], p->position[2]);
    SetTransform(child, m);
}

// Lets KillAll detach the children of the particles in each batch it delivers.
void PEmitter::FlushChildren(PEmitter* e)
{
    PCoreShared& shared = GetPCoreShared();
    DetachChildren(e, shared.batch, shared.batchCount);
}
