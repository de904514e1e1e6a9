/*
 * Runs particle systems whose emitters the particle core simulates and whose particles are drawn
 * through a shared vertex batch. Load asks the description source, and OnDescriptionLoaded builds
 * the first binding; SpawnFork adds one for each child emitter. Each frame Place collects
 * placements, then Draw updates the core, which calls back into the functions InitBinding
 * installed to update, move, emit and draw. A ForkCoreEmitter stored as the emitter's user data
 * ties each PEmitter to its binding. The first binding stays until Unload, while finished children
 * are removed before the next update.
 */
#include "engine/client/render/particle/fork/CoreForkParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/math/Vec3.h"
#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/particle/EmitterInstance.h"
#include "engine/client/render/particle/ParticleCorners.h"
#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/client/render/particle/ParticleRenderBuffers.h"
#include "engine/client/render/particle/core/DescAnimator.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "platform/crt/FloatControl.h"

namespace {

constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
constexpr std::uint32_t kFacingMask = 0x7880078u;

// The installed source is a borrowed pointer, null until SetForkDescriptionSource is called. It
// must stay valid while installed, because Load and SpawnFork call through it.
ForkDescriptionSource*& SourceSlot()
{
    static ForkDescriptionSource* source = nullptr;
    return source;
}

// Copies vertices into the shared buffer, or returns false without writing when there is no
// buffer, the range would pass its end or the lock fails. Filling the buffer exactly is allowed.
bool WriteSharedVertices(std::uint32_t first, const NormalColourVertex* vertices, std::uint32_t count)
{
    VertexBuffer* buffer = ParticleRenderBuffers::GetVertexBuffer();
    if (buffer == nullptr || first + count > ParticleRenderBuffers::kVertices) return false;
    void* data = nullptr;
    const auto bytes = static_cast<std::uint32_t>(sizeof(NormalColourVertex));
    // Only the bytes of these vertices are locked: first 8 and count 4 cover vertices 8 to 11.
    if (buffer->Lock(first * bytes, count * bytes, kLockNoOverwrite, data) != 0 || data == nullptr) return false;
    std::copy(vertices, vertices + count, static_cast<NormalColourVertex*>(data));
    buffer->Unlock();
    return true;
}

float SceneCameraDistance(const Position& position)
{
    return GetSceneTransformState().viewerPosition.DistanceTo(position);
}

float WorldWindStrength()
{
    Vec3 wind;
    GetWorldWind(wind);
    return wind.Length();
}

void Name(char (&out)[16], std::uint32_t did)
{
    // Two characters of prefix, eight digits and the terminator take 11 of the 16 bytes; 0xABCD
    // prints as 0x0000ABCD.
    std::snprintf(out, sizeof out, "0x%08X", did);
}

// Null while an emitter has no user data, as before InitBinding finishes and once ReleaseBinding
// has cut the link.
ForkEmitterBinding* BindingOf(PEmitter* e)
{
    auto* core = static_cast<ForkCoreEmitter*>(PEmitter::GetUserData(e));
    return core != nullptr ? core->userData : nullptr;
}

Vec3 ToVec(const CoreVec3& v)
{
    return {v[0], v[1], v[2]};
}

// The 4 x 4 rotation of three angles in radians (rows, row vectors).
std::array<float, 16> RotationFromAngles(float rx, float ry, float rz)
{
    // rx turns about the first axis, ry about the third and rz about the second. With rx at 90
    // degrees alone, a is -1 and b is 0, so the second row becomes (0, 0, -1).
    const float a = std::sin(-rx), b = std::cos(-rx), c = std::sin(-ry), d = std::cos(-ry), e = std::sin(-rz),
                f = std::cos(-rz);
    return {d * f,
            c,
            -e * d,
            0,
            a * e - b * f * c,
            b * d,
            e * b * c + a * f,
            0,
            b * e + f * a * c,
            -d * a,
            b * f - e * a * c,
            0,
            0,
            0,
            0,
            1};
}

std::array<float, 16> AxisRotation(const Vec3& axis, float angle)
{
    CoreMat4 m{};
    Matrix::SetIdentity(m);
    Matrix::FromAxisAngle(m, {axis.x, axis.y, axis.z}, angle);
    return m;
}

Vec3 Turn(const Vec3& v, const std::array<float, 16>& m)
{
    return TransformParticlePoint(m.data(), v);
}

// With row vectors the product applies a first and then b, so the order of the arguments matters.
std::array<float, 16> Multiply(const std::array<float, 16>& a, const std::array<float, 16>& b)
{
    std::array<float, 16> out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                out[4 * r + c] += a[4 * r + k] * b[4 * k + c];
    return out;
}

void PreUpdate(PEmitter* e, float dt);
void ForkMove(PEmitter* e, float dt);
void ForkEmit(PEmitter* e);
void DrawParticle(PEmitter* e, Particle* p);
void Forget(PEmitter* e);
std::int32_t SpawnFork(PEmitter*& child, const EmitterKeySet*& keys, PSystem*& system, PEmitter* prototype,
                       const CoreMat4& placement, PEmitterDescData* copy, PEmitter* parent);

// The frame slot drawn last, shared by all emitters. It is compared by address, so two slots with
// equal names still count as a change of frame.
struct DrawState {
    const NamedSlot* lastFrame = nullptr;
};
DrawState& GetDrawState()
{
    static DrawState state;
    return state;
}

} // namespace

// ---- ports and sources ---------------------------------------------------------------------------

void ForkDescriptionSource::Request(CoreForkParticleSystem& system, bool unregistered)
{
    // Answers within the call, so the load is finished when Load returns. A null result from Find
    // is passed on and reported as a failed load.
    system.OnDescriptionLoaded(Find(system.GetDescriptionID()), unregistered);
}

void SetForkDescriptionSource(ForkDescriptionSource* source)
{
    SourceSlot() = source;
}

ForkDescriptionSource* GetForkDescriptionSource()
{
    return SourceSlot();
}

// The replaceable links to the device and the scene. No material lookup is installed at first, and
// each user here checks its port for null, so a port may be left empty.
ForkDrawPorts& GetForkDrawPorts()
{
    static ForkDrawPorts ports{&WriteSharedVertices, nullptr, &WorldWindStrength, &SceneCameraDistance};
    return ports;
}

void ForkCoreEmitter::SetStateBits(std::uint32_t bits, bool set)
{
    if (emitter != nullptr) PEmitter::SetFlags(emitter, bits, set);
    // Stopping also ends the animation's looping, so that it can reach the end IsDone waits for.
    // Clearing the bits does not turn looping back on.
    if (set && (bits & ForkCoreSystem::kStopEmitting) != 0 && animator != nullptr)
        PDescAnimator::SetLoop(*animator, false);
}

// Points into the emitter while there is one, so the result must not be kept beyond the emitter's
// life; without an emitter it is a shared identity matrix.
const float* ForkCoreEmitter::GetTransform() const
{
    static const CoreMat4 kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return emitter != nullptr ? emitter->transform.data() : kIdentity.data();
}

CoreForkParticleSystem::Counts& CoreForkParticleSystem::GetCounts()
{
    static Counts counts;
    return counts;
}

// ---- the system ----------------------------------------------------------------------------------

CoreForkParticleSystem::CoreForkParticleSystem()
{
    // The first start counts this system as a user; later systems count themselves.
    if (ParticleCore::GetBlock() != nullptr || !ParticleCore::StartForRender()) ParticleCore::AddUser();
}

CoreForkParticleSystem::~CoreForkParticleSystem()
{
    // The emitters and the core system live in the core's pools, so they are destroyed before this
    // system gives up its use of that memory.
    Unload();
    ParticleCore::ReleaseUser();
}

void CoreForkParticleSystem::RegisterWithFactory()
{
    GetParticleFactory().SetCreator(ForkParticleSystem::CoreDescription::kDataType,
                                    [] { return static_cast<ParticleSystem*>(new CoreForkParticleSystem()); });
}

// Takes apart a binding in any state, including one InitBinding left half built, and so serves as
// the cleanup after each failure.
void CoreForkParticleSystem::ReleaseBinding(ForkEmitterBinding* binding)
{
    if (ForkCoreEmitter* core = CoreOf(*binding)) {
        if (core->emitter != nullptr) {
            // Cutting the link first makes Forget find no core emitter when it is called for the
            // destruction; the core emitter is deleted just below.
            PEmitter::SetUserData(core->emitter, nullptr);
            PEmitter::Destroy(core->emitter);
        }
        // Gives back the reference InitBinding took for this emitter, after the emitter that reads
        // the description's data is gone.
        if (core->description != nullptr) core->description->Release();
        delete core;
    }
    // The pointers are cleared before Release so that a binding someone else still holds does not
    // lead to deleted objects.
    binding->coreSystem = nullptr;
    binding->holder = nullptr;
    binding->Release();
}

ForkCoreEmitter* CoreForkParticleSystem::CoreOf(const ForkEmitterBinding& binding)
{
    return static_cast<ForkCoreEmitter*>(binding.coreSystem);
}

// Releases the emitters one by one before the system that lists them, and the system's own
// description reference after both. Load calls this first, so it also has to work on an empty
// system.
void CoreForkParticleSystem::Unload()
{
    for (ForkEmitterBinding* b : bindings) {
        if (b != nullptr) ReleaseBinding(b);
    }
    bindings.clear();
    PSystem::Destroy(core);
    coreSystem = nullptr;
    if (description != nullptr) description->Release();
    description = nullptr;
    coreDescription = nullptr;
    placements.clear();
}

bool CoreForkParticleSystem::Load(std::uint32_t did, bool unregistered)
{
    Unload();
    Reset();
    // Set before the request because the source reads the id back from the system, possibly before
    // Request returns.
    descriptionId = did;
    if (ForkDescriptionSource* source = GetForkDescriptionSource())
        source->Request(*this, unregistered);
    else
        OnDescriptionLoaded(nullptr, unregistered);
    // True means the request was made, not that it succeeded; the outcome reaches the factory
    // through OnSystemLoaded.
    return true;
}

bool CoreForkParticleSystem::MakeCoreSystem()
{
    char name[16];
    Name(name, descriptionId);
    if (PSystem::Create(core, name) != 0) return false;
    coreSystem = core;
    return true;
}

// Takes over the caller's reference to the description, which Unload releases. A null description
// empties the system and reports failure.
void CoreForkParticleSystem::OnDescriptionLoaded(ForkDescription* loaded, bool unregistered)
{
    if (loaded == nullptr) {
        Unload();
        GetParticleFactory().OnSystemLoaded(this, false);
        return;
    }
    description = loaded;
    // One empty object shared by all loaded systems; here it serves as a non-null mark that Unload
    // clears.
    static const CoreDescription kLoaded{};
    coreDescription = &kLoaded;
    // If the core system or the binding cannot be made, the load still succeeds with no bindings,
    // and IsForkFinished then reports the system as finished.
    if (MakeCoreSystem()) {
        auto* binding = new ForkEmitterBinding();
        if (InitBinding(*binding, description, nullptr, true) == 0)
            bindings.push_back(binding);
        else
            ReleaseBinding(binding);
    }
    ++GetCounts().loaded;
    startTime = lastUpdateTime = ParticleFrameTimer();
    // The position is not known yet, so the restart waits for the first Place.
    restartPending = true;
    if (!unregistered) registrationNumber = Register(this);
    GetParticleFactory().OnSystemLoaded(this, true);
}

// Builds the core emitter behind a binding and returns 0, or another code with the binding half
// built for the caller to pass to ReleaseBinding. A non-null data marks a child: the emitter then
// uses the core's copy of the data instead of the description's own.
std::int32_t CoreForkParticleSystem::InitBinding(ForkEmitterBinding& binding, ForkDescription* desc,
                                                 PEmitterDescData* data, bool addToSystem)
{
    binding.owner = this;
    if (desc == nullptr || !desc->IsForkDescription()) return -1;
    auto* coreEmitter = new ForkCoreEmitter();
    coreEmitter->description = desc;
    // Each core emitter holds its own reference, so emitter data taken from the description
    // outlives the emitter that reads it.
    desc->AddRef();
    coreEmitter->userData = &binding;
    binding.coreSystem = coreEmitter;
    binding.holder = desc;
    PEmitterDescData* emitterData = data != nullptr ? data : desc->GetEmitterData();
    if (emitterData == nullptr) return -1;
    char name[16];
    Name(name, desc->GetDid());
    CoreMat4 transform{};
    binding.ComputeTransform(transform.data());
    if (const std::int32_t code = PEmitter::Create(coreEmitter->emitter, name, &transform, emitterData); code != 0)
        return code;
    PEmitter* e = coreEmitter->emitter;
    // From here the core reaches this system through the functions at the end of the file; they
    // find their way back through the user data set further down.
    PEmitter::SetCallback(e, PEmitter::kUpdate, PEmitter::SlotOf(&PreUpdate));
    PEmitter::SetCallback(e, PEmitter::kMove, PEmitter::SlotOf(&ForkMove));
    PEmitter::SetCallback(e, PEmitter::kEmit, PEmitter::SlotOf(&ForkEmit));
    PEmitter::SetCallback(e, PEmitter::kVisitParticle, PEmitter::SlotOf(&DrawParticle));
    PEmitter::SetCallback(e, PEmitter::kCreateChild, PEmitter::SlotOf(&SpawnFork));
    PEmitter::SetCallback(e, PEmitter::kDestroyed, PEmitter::SlotOf(&Forget));
    desc->ConfigureEmitter(e);
    // A child's animator comes from the core, which owns it on the emitter.
    if (data == nullptr && emitterData->hasKeySet && !emitterData->keySet.keys.empty()) {
        coreEmitter->animator = new PDescAnimator();
        PDescAnimator::Init(*coreEmitter->animator, *emitterData);
        PDescAnimator::Bind(*coreEmitter->animator, emitterData->keySet);
        // The keyframe set's events go to whoever listens on this system.
        coreEmitter->animator->timeline.callback = &ParticleSystem::OnKeyEvent;
        coreEmitter->animator->timeline.context = static_cast<ParticleSystem*>(this);
        // The emitter now owns the animator. The pointer in the core emitter is borrowed: Forget
        // clears it and ReleaseBinding does not delete it.
        e->animator = coreEmitter->animator;
        e->animatedHead = PDescAnimator::CurrentHead(*coreEmitter->animator);
    }
    // Moves the first spin angle to the third place once per description: (30, 0, 0) becomes (0,
    // 0, 30). The data is shared by each system using the description, and a second pass would
    // copy the zero over the 30, hence the flag.
    if (emitterData->extraSlots.empty() && !desc->anglesSettled && data == nullptr) {
        emitterData->head.spinOffset[2] = emitterData->head.spinOffset[0];
        emitterData->head.spinOffset[0] = 0.0f;
        desc->anglesSettled = true;
    }
    // A child is not added here, because SpawnFork hands the emitter and the system back to the
    // core.
    if (addToSystem) PSystem::AddEmitter(core, e);
    PEmitter::SetUserData(e, coreEmitter);
    ForkDrawPorts& ports = GetForkDrawPorts();
    for (std::size_t mode = 0; mode < kBlendModeKeys.size(); ++mode)
        if (ports.lookupMaterial != nullptr) binding.pairs[mode] = ports.lookupMaterial(kBlendModeKeys[mode]);
    ++GetCounts().bindings;
    return 0;
}

// Moves a binding and keeps its particles where they are in the world. An invalid position is
// noted but leaves the old placement in force.
void CoreForkParticleSystem::SetBindingPosition(ForkEmitterBinding& binding, const Position& position)
{
    ForkCoreEmitter* core = CoreOf(binding);
    const bool wasValid = core != nullptr && core->positionValid;
    const bool valid = position.IsValid();
    if (core != nullptr) core->positionValid = valid;
    if (!valid || position == binding.placement) return;
    const Position old = binding.placement;
    binding.placement = position;
    // Particle positions are relative to the binding's block, so a move within one block needs no
    // correction. After an invalid position the old block is no basis for a shift.
    if (!wasValid || core->emitter == nullptr || (position.blockX == old.blockX && position.blockY == old.blockY))
        return;
    const Vec3 shift = position.BlockDisplacement(old);
    for (CoreListLink* l = core->emitter->particles->first; l != nullptr; l = l->next) {
        auto* p = static_cast<Particle*>(l);
        p->position[0] += shift.x;
        // The second world component goes into the third core component, because the core keeps
        // height second.
        p->position[2] += shift.y;
    }
}

void CoreForkParticleSystem::Stop(double time)
{
    ForkParticleSystem::Stop(time);
}

bool CoreForkParticleSystem::UsesLighting()
{
    if (description == nullptr || description->GetEmitterData() == nullptr) return false;
    return (description->GetEmitterData()->head.flags & kLitEmitterFlag) != 0;
}

std::uint32_t CoreForkParticleSystem::GetDescriptionType()
{
    return description != nullptr ? CoreDescription::kDataType : 0;
}

void CoreForkParticleSystem::Place(std::uint32_t frameNumber, const ParticlePlacement& placement, const float* light,
                                   ParticleOwnerEntity* owner)
{
    if (description == nullptr) return;
    // The first placement of a new frame drops those of the last. Draw resets visibleFrame, so a
    // Place after it starts a new list even in the same frame.
    if (visibleFrame != frameNumber) placements.clear();
    visibleFrame = frameNumber;
    lastDrawnFrame = frameNumber;
    attachment = owner;
    ParticlePlacement p = placement;
    p.first = p.second;
    placements.push_back(p);
    // The emitters follow the first placement of the frame; further ones are just recorded for
    // Draw.
    if (placements.size() == 1) {
        for (ForkEmitterBinding* b : bindings)
            if (b != nullptr) SetBindingPosition(*b, p.second);
        if (!bindings.empty() && bindings.front() != nullptr) bindings.front()->scale = p.scale;
    }
    // Runs after the bindings have been moved, so the transform is computed from the new placement
    // and the emitters restart there.
    if (restartPending) {
        for (ForkEmitterBinding* b : bindings) {
            ForkCoreEmitter* c = b != nullptr ? CoreOf(*b) : nullptr;
            if (c == nullptr || c->emitter == nullptr) continue;
            CoreMat4 m{};
            b->ComputeTransform(m.data());
            PEmitter::SetTransform(c->emitter, m);
            PEmitter::Restart(c->emitter);
        }
        restartPending = false;
    }
    // A null light keeps the colour of an earlier placement.
    if (light != nullptr) lightColour = {light[0], light[1], light[2], light[3]};
}

bool CoreForkParticleSystem::Draw()
{
    if (core == nullptr || visibleFrame != DeviceFrameCounter() || placements.empty()) return false;
    // Marks the placements as used, so a second Draw in the same frame returns false.
    visibleFrame = 0xFFFFFFFFu;
    bool drawn = false;
    for (const ParticlePlacement& p : placements)
        drawn = DrawPlacement(p.second, p.scale, p.secondaryScale, p.opacity) || drawn;
    return drawn;
}

bool CoreForkParticleSystem::DrawPlacement(const Position& position, const std::array<float, 3>& scale,
                                           const std::array<float, 3>&, float opacity)
{
    if (description == nullptr) return false;
    SetRenderOrigin(position);
    const float farMin = fadeDistances[0], farMax = fadeDistances[1];
    const float closeMin = fadeDistances[2], closeMax = fadeDistances[3];
    // Fades near and far. With a far band of 50 to 100, a distance of 75 gives 1 - 25/50, half the
    // opacity. With a close band of 2 to 6, a distance of 3 gives 1 - 3/4, a quarter. Outside the
    // outer limits the placement is skipped.
    if (shouldFade && !IsShareable()) {
        const ForkDrawPorts& ports = GetForkDrawPorts();
        const float d = ports.cameraDistance != nullptr ? ports.cameraDistance(position) : 0.0f;
        if (d > farMax || d < closeMin) return false;
        if (d > farMin) {
            // A band of almost no width would divide by nearly zero, so it leaves the opacity as
            // it is and the effect cuts off sharply at the limit.
            if (farMax - farMin > 0.0002f) opacity *= 1.0f - (d - farMin) / (farMax - farMin);
        } else if (d < closeMax) {
            if (closeMax - closeMin > 0.0002f) opacity *= 1.0f - (closeMax - d) / (closeMax - closeMin);
        }
    }
    SceneTransformState& transforms = GetSceneTransformState();
    RenderMatrix world = IdentityRenderMatrix();
    for (std::size_t axis = 0; axis < 3; ++axis)
        world[axis * 5] = scale[axis];
    world[12] = transforms.renderOriginOffset.x;
    world[13] = transforms.renderOriginOffset.y;
    world[14] = transforms.renderOriginOffset.z;
    SetDeviceWorldMatrix(world);
    const std::uint32_t frame = DeviceFrameCounter();
    // Several placements can come through here in one frame; this test keeps the particles from
    // ageing more than once. The opacity used is that of the placement that gets here first.
    if (lastUpdateFrame != frame) {
        lastUpdateFrame = frame;
        ForkBatchState& batch = GetForkBatchState();
        // DrawParticle appends at these counts during the update, so they start at zero.
        batch.vertexCount = batch.indexCount = 0;
        if (!bindings.empty() && bindings.front() != nullptr) {
            ForkCoreEmitter* c = CoreOf(*bindings.front());
            if (c != nullptr && c->emitter != nullptr) {
                CoreMat4 m{};
                bindings.front()->ComputeTransform(m.data());
                PEmitter::SetTransform(c->emitter, m);
            }
        }
        // Done before the update, so that finished children are not stepped again and no emitter
        // is removed while the core walks its system.
        RemoveFinishedBindings();
        for (ForkEmitterBinding* b : bindings)
            if (b != nullptr) b->opacity = opacity;
        const double now = ParticleFrameTimer();
        // The step covers the time since the last update, so a system left undrawn for two seconds
        // catches up in a single two-second step.
        const auto dt = static_cast<float>(now - lastUpdateTime);
        lastUpdateTime = now;
        PSystem::Update(core, dt);
        // SpawnFork may add bindings during the update, so this loop starts after it. Children are
        // skipped because their animators belong to the core. The new head takes effect at the
        // next update.
        for (ForkEmitterBinding* b : bindings) {
            ForkCoreEmitter* c = b != nullptr ? CoreOf(*b) : nullptr;
            if (c == nullptr || c->animator == nullptr) continue;
            PDescAnimator::Advance(*c->animator, dt);
            if (c->emitter != nullptr) c->emitter->animatedHead = PDescAnimator::CurrentHead(*c->animator);
        }
    }
    return true;
}

// Tells whether a binding has outlived its description's duration. A binding without a core
// emitter, emitter or description counts as expired, and a looping one that has not been stopped
// does not expire.
bool CoreForkParticleSystem::IsExpired(const ForkEmitterBinding& b) const
{
    const ForkCoreEmitter* c = CoreOf(b);
    if (c == nullptr || c->emitter == nullptr || c->description == nullptr) return true;
    if (!b.stopped && c->description->IsLooping()) return false;
    // A child spawned 4 seconds after the system started, with a duration of 10, has an age of 8
    // at 12 seconds and expires just past 14. A stopped binding counts from its stopAge instead.
    const double since = ParticleFrameTimer() - startTime - (b.stopped ? b.stopAge : c->timeOffset);
    return since > static_cast<double>(c->description->GetDuration());
}

bool CoreForkParticleSystem::IsDone(const ForkEmitterBinding& b) const
{
    // Also covers a missing core emitter or emitter, so the lines below may use both unchecked.
    if (IsExpired(b)) return true;
    const ForkCoreEmitter* c = CoreOf(b);
    const bool animationOver = c->animator == nullptr || PDescAnimator::IsAtEnd(*c->animator);
    // An age of zero means the emitter has not run yet, so a fresh binding is not taken for a
    // finished one; nor is one whose start delay is still pending.
    return animationOver && PEmitter::GetAge(c->emitter) != 0.0f && (c->emitter->flags & PEmitter::kDelayPending) == 0;
}

bool CoreForkParticleSystem::IsLive(const ForkEmitterBinding& b) const
{
    const ForkCoreEmitter* c = CoreOf(b);
    if (c == nullptr || c->emitter == nullptr || c->description == nullptr) return false;
    return (!b.stopped && c->description->IsLooping()) || !IsDone(b);
}

// More than a query: once the first binding has ended, it stops the children as well, so that
// looping children cannot keep the system alive.
bool CoreForkParticleSystem::IsForkFinished()
{
    if (bindings.empty()) return true;
    const double frameTime = ParticleFrameTimer();
    ForkEmitterBinding* first = bindings.front();
    const ForkCoreEmitter* fc = first != nullptr ? CoreOf(*first) : nullptr;
    if (fc == nullptr || fc->emitter == nullptr || fc->description == nullptr || IsExpired(*first) ||
        (!IsLive(*first) && PEmitter::GetParticleCount(fc->emitter) == 0)) {
        // Starts at 1 because the first binding is the one that has ended. The stopped test keeps
        // a repeated call from moving a child's stop time.
        for (std::size_t i = 1; i < bindings.size(); ++i)
            if (bindings[i] != nullptr && !bindings[i]->stopped) bindings[i]->Stop(frameTime);
    }
    for (ForkEmitterBinding* b : bindings) {
        const ForkCoreEmitter* c = b != nullptr ? CoreOf(*b) : nullptr;
        if (c == nullptr || c->emitter == nullptr || c->description == nullptr) continue;
        if (c->description->IsLooping() && !b->stopped) return false;
        // Before its duration is over, a binding holds the system while it is not done or still
        // has particles. Past that, leftover particles no longer count.
        if (!IsExpired(*b) && (!IsDone(*b) || PEmitter::GetParticleCount(c->emitter) > 0)) return false;
    }
    return true;
}

bool CoreForkParticleSystem::AreAllEmittersDone()
{
    // Without a description the answer is false, although an empty binding list alone would count
    // as finished; a system still waiting for its load is not reported as done.
    return description != nullptr && IsForkFinished();
}

void CoreForkParticleSystem::RemoveFinishedBindings()
{
    // The first binding is kept even when finished, because Place, DrawPlacement and
    // IsForkFinished rely on it being at the front.
    for (std::size_t i = 1; i < bindings.size();) {
        ForkEmitterBinding* b = bindings[i];
        const ForkCoreEmitter* c = b != nullptr ? CoreOf(*b) : nullptr;
        const bool keep = c != nullptr && c->emitter != nullptr && c->description != nullptr &&
                          ((c->description->IsLooping() && !b->stopped) ||
                           (!IsExpired(*b) && (!IsDone(*b) || PEmitter::GetParticleCount(c->emitter) > 0)));
        if (keep) {
            ++i;
            continue;
        }
        if (b != nullptr) ReleaseBinding(b);
        // The last entry fills the gap and i stays put, so the moved entry is tested next. The
        // order of the children is not kept.
        bindings[i] = bindings.back();
        bindings.pop_back();
    }
}

// Makes a system with the same description, fading and times but its own core system and emitters.
// Particles are not copied; the emitters restart when the copy is first placed. Returns null when
// the core has no system to give.
ParticleSystem* CoreForkParticleSystem::Clone()
{
    auto* copy = new CoreForkParticleSystem();
    copy->descriptionId = descriptionId;
    copy->owner = owner;
    copy->scene = scene;
    copy->startTime = startTime;
    copy->lastUpdateTime = lastUpdateTime;
    copy->shouldFade = shouldFade;
    copy->fadeDistances = fadeDistances;
    copy->description = description;
    copy->coreDescription = coreDescription;
    // Taken before anything can fail, because the copy's Unload gives one reference back.
    if (description != nullptr) description->AddRef();
    if (!copy->MakeCoreSystem()) {
        copy->Release();
        return nullptr;
    }
    for (ForkEmitterBinding* b : bindings) {
        const ForkCoreEmitter* c = b != nullptr ? CoreOf(*b) : nullptr;
        if (c == nullptr) continue;
        auto* binding = new ForkEmitterBinding();
        if (copy->InitBinding(*binding, c->description, nullptr, true) == 0)
            copy->bindings.push_back(binding);
        else
            ReleaseBinding(binding);
    }
    copy->restartPending = true;
    return copy;
}

// ---- the core's callbacks --------------------------------------------------------------------------

namespace {

// Stands in for the emitter's own update: it prepares the drawing state, runs PEmitter::Update and
// flushes what was batched. An emitter without a binding is simply updated.
void PreUpdate(PEmitter* e, float dt)
{
    auto* core = static_cast<ForkCoreEmitter*>(PEmitter::GetUserData(e));
    ForkEmitterBinding* binding = core != nullptr ? core->userData : nullptr;
    if (binding == nullptr) {
        PEmitter::Update(e, dt);
        return;
    }
    const ForkDrawPorts& ports = GetForkDrawPorts();
    const float wind = ports.windStrength != nullptr ? ports.windStrength() : 0.0f;
    // The attractor is installed again only when the wind strength differs from the last one
    // installed for this emitter.
    if (wind != core->windInstalled) {
        EmitterAttractor a;
        a.strength = wind;
        a.range = 1000.0f;
        a.kind = EmitterAttractor::kTurbulence;
        PEmitter::SetAttractor(e, 1, a);
        core->windInstalled = wind;
    }
    const EmitterDescHead& head = PEmitter::Head(e);
    if (e->description != nullptr && !e->description->frames.empty()) {
        // Clamped to the frames there are: with 4 frames, -1 gives 0 and 9 gives 3.
        const std::size_t frame = std::min<std::size_t>(static_cast<std::size_t>(std::max(e->currentFrame, 0)),
                                                        e->description->frames.size() - 1);
        binding->SetTextureName(RefString(e->description->frames[frame].name.c_str()));
    }
    // Facing and blend mode are settled before the update, so that particles drawn during it use
    // this frame's values.
    ForkEmitterBinding::ComputeFacing(*core, head.flags);
    ForkEmitterBinding::SetBlendMode(*core, static_cast<std::uint32_t>(head.material));
    PEmitter::Update(e, dt);
    // The core's request to destroy the emitter is turned into a stop, which leaves its removal to
    // RemoveFinishedBindings and the binding's ownership intact.
    if ((e->flags & PEmitter::kDestroyWhenEmpty) != 0) {
        PEmitter::SetFlags(e, PEmitter::kDestroyWhenEmpty, false);
        binding->Stop(ParticleFrameTimer());
    }
    if (GetForkBatchState().vertexCount > 0) ++CoreForkParticleSystem::GetCounts().batches;
    // Draws what is left in the batch before another emitter, with its own texture and blend mode,
    // starts adding to it.
    ForkEmitterBinding::FlushBatch(core);
    binding->blendMode = static_cast<std::uint32_t>(head.material);
}

void ForkMove(PEmitter* e, float dt)
{
    PEmitter::Move(e, dt);
}

void ForkEmit(PEmitter* e)
{
    auto* core = static_cast<ForkCoreEmitter*>(PEmitter::GetUserData(e));
    ForkEmitterBinding* binding = core != nullptr ? core->userData : nullptr;
    auto* system = binding != nullptr ? static_cast<CoreForkParticleSystem*>(binding->owner) : nullptr;
    if (system == nullptr || core->description == nullptr) return;
    // New particles appear only while the binding is live by the same rule as IsLive; those
    // already out are not touched here.
    if ((!binding->stopped && core->description->IsLooping()) || !system->IsDone(*binding)) PEmitter::Emit(e);
}

// Called when the core destroys an emitter. With the emitter pointer cleared, IsExpired reports
// the binding as expired, and a child is then cleaned up like any other finished one.
void Forget(PEmitter* e)
{
    auto* core = static_cast<ForkCoreEmitter*>(PEmitter::GetUserData(e));
    if (core != nullptr && core->emitter == e) {
        // The emitter took its animator with it.
        core->emitter = nullptr;
        core->animator = nullptr;
    }
}

// Makes the child emitter the core asks for, using the description named in the parent's first
// child slot. Returns 0 with child, keys and system filled in, or -1 with them untouched when the
// parent is no longer live, the name is no usable number or the description cannot be found or
// built.
std::int32_t SpawnFork(PEmitter*& child, const EmitterKeySet*& keys, PSystem*& system, PEmitter*,
                       const CoreMat4& placement, PEmitterDescData* copy, PEmitter* parent)
{
    ForkEmitterBinding* spawning = BindingOf(parent);
    auto* owner = spawning != nullptr ? static_cast<CoreForkParticleSystem*>(spawning->owner) : nullptr;
    if (owner == nullptr || !owner->IsLive(*spawning) || parent->description == nullptr ||
        parent->description->childSlots.empty())
        return -1;
    // The child slot's name holds the DID, in any base.
    const std::string& text = parent->description->childSlots[0].name;
    char* end = nullptr;
    // Base 0 lets the prefix decide: "0x10" and "16" both give 16, while "010" gives 8.
    const unsigned long did = std::strtoul(text.c_str(), &end, 0);
    // Refuses text without digits, zero, and values above 32 bits, which would otherwise be cut
    // down to a different id in the cast below.
    if (end == text.c_str() || did == 0 || did > 0xFFFFFFFFul) return -1;
    ForkDescriptionSource* source = GetForkDescriptionSource();
    ForkDescription* desc = source != nullptr ? source->Find(static_cast<std::uint32_t>(did)) : nullptr;
    if (desc == nullptr) return -1;
    auto* binding = new ForkEmitterBinding();
    // Starts from the parent's placement, so the child is in the same block.
    binding->placement = spawning->placement;
    const std::int32_t code = owner->InitBinding(*binding, desc, copy, false);
    // Drops the reference Find returned, on success and failure alike; the core emitter took its
    // own in InitBinding.
    desc->Release();
    ForkCoreEmitter* core = CoreForkParticleSystem::CoreOf(*binding);
    if (code != 0 || core == nullptr || core->emitter == nullptr) {
        // The copy stays the core's to free.
        if (core != nullptr && core->emitter != nullptr) core->emitter->description = nullptr;
        CoreForkParticleSystem::ReleaseBinding(binding);
        return -1;
    }
    // The child's birth in system time, from which IsExpired counts its duration.
    core->timeOffset = ParticleFrameTimer() - owner->startTime;
    Frame frame = binding->placement.frame;
    // Swaps the last two components from core to world order: a core translation of (1, 5, 2)
    // becomes the origin (1, 2, 5).
    frame.origin = {placement[12], placement[14], placement[13]};
    binding->placement.frame = frame;
    // Null tells the core that the child has no keyframes; otherwise the keys point into the copy,
    // which has to live as long as they are used.
    keys = copy->hasKeySet && !copy->keySet.keys.empty() ? &copy->keySet : nullptr;
    owner->bindings.push_back(binding);
    ++CoreForkParticleSystem::GetCounts().children;
    child = core->emitter;
    system = owner->core;
    return 0;
}

// Turns one particle into two or four vertices and appends them to the shared batch. The update in
// PreUpdate brings it here, between the setup of the binding's axes and the final flush.
void DrawParticle(PEmitter* e, Particle* p)
{
    auto* core = static_cast<ForkCoreEmitter*>(PEmitter::GetUserData(e));
    ForkEmitterBinding* binding = core != nullptr ? core->userData : nullptr;
    const PEmitterDescData* d = e->description;
    if (binding == nullptr || d == nullptr) return;
    const EmitterDescHead& head = PEmitter::Head(e);
    ForkBatchState& batch = GetForkBatchState();

    // The whole texture, used when the description has no frames.
    std::array<float, 4> rect{0.0f, 0.0f, 1.0f, 1.0f};
    if (!d->frames.empty()) {
        const std::size_t index =
            (head.flags & 0x3) != 0
                ? std::min<std::size_t>(static_cast<std::size_t>(std::max(e->currentFrame, 0)), d->frames.size() - 1)
                : std::min<std::size_t>(static_cast<std::size_t>(std::max(d->currentFrame, 0)), d->frames.size() - 1);
        const NamedSlot& frame = d->frames[index];
        rect = frame.texture;
        if ((head.flags & 0x3) != 0) {
            binding->SetTextureName(RefString(frame.name.c_str()));
            DrawState& state = GetDrawState();
            if (state.lastFrame != &frame) {
                binding->blendMode = static_cast<std::uint32_t>(head.material);
                ForkEmitterBinding::FlushBatch(core);
                state.lastFrame = &frame;
            }
        }
    }

    // The particle's own facing replaces the emitter's.
    std::array<Vec3, 3> axes = binding->axes;
    const auto& view = ParticleViewMatrix();
    // The second column of the view matrix, with its last two entries swapped to match the core's
    // height-second axes.
    const Vec3 up{view[1], view[9], view[5]};
    const Vec3 position = ToVec(p->position);
    // Turns the particle to face the emitter's origin. A particle sitting on that origin has no
    // such direction and keeps the emitter's axes.
    if ((head.flags & 0x80000) != 0) {
        const Vec3 toEmitter = ToVec(Matrix::Translation(e->transform)) - position;
        if (toEmitter.Length() > 1e-6f) {
            const Vec3 f = toEmitter * (1.0f / toEmitter.Length());
            Vec3 first{1, 0, 0};
            for (const Vec3& axis : {Vec3{1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0}}) {
                // Removes the part of the axis lying along f. If f is (1, 0, 0), the first
                // candidate leaves nothing, so (0, 0, 1) is used instead.
                first = axis - f * axis.Dot(f);
                if (first.Length() > 1e-6f) break;
            }
            first = first * (1.0f / std::max(first.Length(), 1e-6f));
            axes = {first, f.Cross(first), f};
        }
    } else if ((head.flags & 0x4000000) != 0) {
        Vec3 n = ToVec(p->velocity);
        // A particle at rest is not normalised, which avoids dividing by zero.
        if (n.Length() > 1e-6f) n = n * (1.0f / n.Length());
        axes = {n, n.Cross(up), up};
    }
    const std::int32_t drawType = PEmitterDescData::GetDrawType(*d);
    // An angle of 2.25 turns the particle by 2.25 * 40 = 90 degrees about its facing axis.
    const auto spin = AxisRotation(axes[2], p->angle * kDegreesToRadians * 40.0f);
    // The second and third angles are swapped because RotationFromAngles turns about the third
    // axis for ry and the second for rz; so spinOffset[i] turns about axis i.
    const auto tilt = RotationFromAngles(head.spinOffset[0] * kDegreesToRadians, head.spinOffset[2] * kDegreesToRadians,
                                         head.spinOffset[1] * kDegreesToRadians);
    const auto orientation = Multiply(spin, tilt);
    // a and b are half extents: size 4 with a draw scale of 1.5 gives 3 to each side of the
    // centre, 6 in all.
    const Vec3 a = Turn(axes[1], orientation) * (p->size * 0.5f * head.drawScale[0]);
    const Vec3 b = Turn(axes[0], orientation) * (p->size * 0.5f * head.drawScale[1]);
    float rgba[4] = {p->colour[0] * head.colourMultiplier[0], p->colour[1] * head.colourMultiplier[1],
                     p->colour[2] * head.colourMultiplier[2],
                     p->colour[3] * head.colourMultiplier[3] * binding->opacity};
    if ((head.flags & CoreForkParticleSystem::kLitEmitterFlag) != 0 && binding->owner != nullptr) {
        // The lights the scene found near the system this frame add to the placement's light.
        // The core keeps its particles in render axes (height second) relative to the
        // binding's block.
        const auto* system = static_cast<const CoreForkParticleSystem*>(binding->owner);
        EmitterInstance::LightParticleColour(
            binding->placement, system->lightColour.data(), system->NearbyLights(DeviceFrameCounter()),
            Vec3{position.x, position.z, position.y}, Vec3{}, ParticleFrameClock(), rgba);
    }
    const std::uint32_t colour = PackVertexColour(rgba[0], rgba[1], rgba[2], rgba[3]);
    Vec3 corners[4];
    NormalColourVertex out[4]{};
    std::uint32_t count = 0;
    if (drawType == 0 || drawType == 1) {
        BuildCoreParticleCorners(drawType, corners, position, a, b);
        const float uv[4][2] = {{rect[0], rect[1]}, {rect[0], rect[3]}, {rect[2], rect[1]}, {rect[2], rect[3]}};
        for (int i = 0; i < 4; ++i)
            out[i] = {corners[i].x, corners[i].y, corners[i].z, 0, 0, 0, colour, uv[i][0], uv[i][1]};
        count = 4;
    } else if (drawType == 2) {
        BuildCoreParticleCorners(2, corners, position, a, b);
        // Each particle adds two vertices, so bit 1 of the count alternates: counts 0, 2 and 4
        // pick rect[1], rect[3] and rect[1], giving neighbouring pairs opposite edges of the
        // texture.
        const float v = (batch.vertexCount & 0x2) != 0 ? rect[3] : rect[1];
        out[0] = {corners[0].x, corners[0].y, corners[0].z, 0, 0, 0, colour, rect[0], v};
        out[1] = {corners[1].x, corners[1].y, corners[1].z, 0, 0, 0, colour, rect[2], v};
        count = 2;
    }
    // Draw types other than 0, 1 and 2 produce no vertices.
    if (count == 0) return;
    const ForkDrawPorts& ports = GetForkDrawPorts();
    // Empties a batch that has no room for this particle; the default writer would refuse a range
    // past the end of the buffer.
    if (batch.vertexCount + count > ParticleRenderBuffers::kVertices) ForkEmitterBinding::FlushBatch(core);
    // A failed write drops this particle and leaves the counts alone, so the batch does not
    // include vertices that were not written.
    if (ports.writeVertices == nullptr || !ports.writeVertices(batch.vertexCount, out, count)) return;
    batch.vertexCount += count;
    batch.indexCount += 6;
    binding->renderShape = drawType;
    ++CoreForkParticleSystem::GetCounts().particlesDrawn;
}

} // namespace
