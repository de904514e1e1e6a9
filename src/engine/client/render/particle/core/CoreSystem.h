// The particle core's run-time records: PSystem (a list of emitters updated together), PEmitter
// (one emitter running a description) and Particle. All three are records of the core's pools
// ("PSystemPool", "PEmitterPool", "ParticlePool"), so nothing is allocated from the program
// while particles are born, moved and retired. An emitter's steps are slots its users (the
// render class, script nodes) may replace or observe; the defaults do the simulation.
//
// The batch of particles born or retired in a step, the sort arrays and the list cursors are
// process-wide, so updates of different systems never overlap. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/client/render/particle/core/CoreList.h"
#include "engine/client/render/particle/core/CoreMatrix.h"
#include "engine/client/render/particle/core/EmitterDescData.h"

struct PDescAnimator;
struct PEmitter;
struct PSystem;

struct Particle : CoreListLink {
    float sizeBirth = 0.0f, sizeMiddle = 0.0f, sizeEnd = 0.0f;
    float spin = 0.0f;
    std::int32_t startFrame = 0;
    float lifeSpan = 0.0f;
    CoreVec3 position{};
    float depth = 0.0f;
    CoreVec3 velocity{};
    // 1.0 while fading out; users set it, the core never does.
    float fadeOut = 0.0f;
    std::array<float, 4> colour{};
    float age = 0.0f;
    float size = 0.0f;
    float angle = 0.0f;
    std::int32_t frame = 0;
    std::uint32_t spare = 0;
    PEmitter* child = nullptr;
    CoreVec3 orbit{};
    float orbitAngle = 0.0f;
    PEmitter* emitter = nullptr;
};

using PEmitterStep = void (*)(PEmitter* emitter, float dt);
using PEmitterHook = void (*)(PEmitter* emitter);
using PEmitterVisit = void (*)(PEmitter* emitter, Particle* particle);
using PEmitterPlace = void (*)(PEmitter* emitter, CoreVec3& position, CoreVec3& direction);
using PEmitterCount = std::int32_t (*)(PEmitter* emitter, float dt);
using PEmitterDistance = float (*)(PEmitter* emitter);
using PEmitterBoundary = void (*)(PEmitter* emitter, std::int32_t last);
// (out child, out keyframe set, out system, prototype, placement, description copy, parent).
using PEmitterCreateChild = std::int32_t (*)(PEmitter*& child, const EmitterKeySet*& keys, PSystem*& system,
                                             PEmitter* prototype, const CoreMat4& placement,
                                             PEmitterDescData* description, PEmitter* parent);
// Any slot, as SetCallback takes it; PEmitter::Slot converts a typed one.
using PEmitterAnySlot = void (*)();

struct PEmitter {
    enum Flags : std::uint32_t {
        kFrozen = 0x1,
        kActive = 0x2,
        kVisitParticles = 0x4,
        kStopped = 0x8,
        kDestroyWhenEmpty = 0x10,
        kOwnsDescription = 0x20,
        kDelayPending = 0x40,
        kCustomPlacement = 0x80,
    };
    enum Slot : std::int32_t {
        kUpdate = 0,
        kMove = 1,
        kEmit = 2,
        kVisitParticle = 3,
        kPlaceParticle = 4,
        kAgeParticles = 5,
        kCreateChild = 6,
        kBatchBoundary = 7,
        kDestroyed = 8,
        kEmissionCount = 9,
        kParticlesDied = 10,
        kFadeDistance = 11,
        kExpired = 12,
    };
    static constexpr std::int32_t kAttractors = 8;
    static constexpr std::int32_t kBatchCapacity = 1024;
    static constexpr float kWarmUpStep = 0.016666668f;

    char name[256] = {};
    std::uint32_t flags = 0;
    frkLL* particles = nullptr;
    float age = 0.0f;
    float remainder = 0.0f;
    CoreMat4 transform{};
    CoreVec3 gravityDirection{};
    std::int32_t toEmit = 0;
    std::int32_t currentFrame = 0;
    PEmitterDescData* description = nullptr;
    frkLLNode* node = nullptr;
    std::array<EmitterAttractor, kAttractors> attractors{};
    PEmitterStep update = nullptr;
    PEmitterStep move = nullptr;
    PEmitterHook emit = nullptr;
    PEmitterCount emissionCount = nullptr;
    PEmitterVisit visitParticle = nullptr;
    PEmitterPlace placeParticle = nullptr;
    PEmitterStep ageParticles = nullptr;
    PEmitterHook particlesDied = nullptr;
    PEmitterVisit visitWithChild = nullptr;
    PEmitterStep ageWithChildren = nullptr;
    PEmitterHook flushChildren = nullptr;
    PEmitterDistance fadeDistanceSlot = nullptr;
    PDescAnimator* animator = nullptr;
    float pathTime = 0.0f;
    float pathAngle = 0.0f;
    PEmitterHook destroyed = nullptr;
    PEmitter* parent = nullptr;
    PEmitterCreateChild createChild = nullptr;
    PEmitterBoundary batchBoundary = nullptr;
    float depth = 0.0f;
    PSystem* system = nullptr;
    CoreMat4 previousTransform{};
    float startDelay = 0.0f;
    float fadeDistance = 0.0f;
    float fadeFactor = 1.0f;
    float fadeAmount = 0.0f;
    float fadeTarget = 0.0f;
    float fadeStep = 0.0f;
    void* userData = nullptr;
    void* reserved = nullptr;
    float duration = 0.0f;
    PEmitterHook expired = nullptr;
    PEmitterDescData* initialDescription = nullptr;
    // The head an animator interpolated last (read instead of the description's while bound).
    EmitterDescHead animatedHead;

    // 0, -1 when the emitter pool is empty, or the particle list's code.
    static std::int32_t Create(PEmitter*& out, const char* name, const CoreMat4* transform,
                               PEmitterDescData* description);
    static void Destroy(PEmitter*& emitter);
    static void Restart(PEmitter* emitter);
    static void Start(PEmitter* emitter);
    static void EmitNow(PEmitter* emitter, float dt, std::int32_t count);
    // The default Update slot.
    static void Update(PEmitter* emitter, float dt);
    // Indexes above 12 (or below 0) are ignored.
    static void SetCallback(PEmitter* emitter, std::int32_t index, PEmitterAnySlot function);
    template <typename F> static PEmitterAnySlot SlotOf(F function)
    {
        return reinterpret_cast<PEmitterAnySlot>(function);
    }
    static void SetFlags(PEmitter* emitter, std::uint32_t bits, bool on);
    static void SetTransform(PEmitter* emitter, const CoreMat4& matrix);
    // 0, or -1 for an index above 7.
    static std::int32_t SetAttractor(PEmitter* emitter, std::int32_t index, const EmitterAttractor& attractor);
    static void SetUserData(PEmitter* emitter, void* data) { emitter->userData = data; }
    static void* GetUserData(const PEmitter* emitter) { return emitter->userData; }
    static std::int32_t GetParticleCount(const PEmitter* emitter);
    static float GetAge(const PEmitter* emitter) { return emitter->age; }
    static void FirstParticle(PEmitter* emitter);
    static Particle* CurrentParticle(PEmitter* emitter);
    static void NextParticle(PEmitter* emitter);
    static void KillAll(PEmitter* emitter, PEmitterHook flush);
    static void ExpireDefault(PEmitter* emitter);
    static void UpdateFade(PEmitter* emitter);
    static void WriteDrawRecords(PEmitter* emitter);

    // The simulation behind the default slots.
    static void Emit(PEmitter* emitter);
    static void Move(PEmitter* emitter, float dt);
    static void MovePhysics(PEmitter* emitter, float dt);
    static void MoveParticlesOnPath(PEmitter* emitter, float dt);
    static void MoveAlongPath(PEmitter* emitter, float dt);
    static void PathAndAge(PEmitter* emitter, float dt);
    static void Age(PEmitter* emitter, float dt);
    static void PlaceOnPath(PEmitter* emitter, CoreVec3& position, CoreVec3& direction);
    // The shape of the description's shape index (9 and unknown ones give the box).
    static void PlaceShape(PEmitter* emitter, std::int32_t shape, CoreVec3& position, CoreVec3& direction);
    static void PlaceBox(PEmitter* emitter, CoreVec3& position, CoreVec3& direction);

    // Child emitters.
    static void AgeWithChildren(PEmitter* emitter, float dt);
    static void SpawnChildren(PEmitter* emitter, Particle* const* particles, std::int32_t count);
    static void DetachChildren(PEmitter* emitter, Particle* const* particles, std::int32_t count);
    static void VisitWithChild(PEmitter* emitter, Particle* particle);
    static void FlushChildren(PEmitter* emitter);

    // Through VisitWithChild or VisitParticle, while the emitter visits particles.
    static void Visit(PEmitter* emitter, Particle* particle);
    // The description head in force: an animator's while one is bound.
    static const EmitterDescHead& Head(const PEmitter* emitter);
};

struct PSystem {
    enum Flags : std::uint32_t {
        kSortEmitters = 0x1,
        kDepthFromTransform = 0x2,
        kDescending = 0x4,
        kSortParticles = 0x8,
        kSortAllParticles = 0x10,
    };
    static constexpr std::int32_t kOutputBuffers = 4;
    static constexpr std::size_t kSystemHeaderBytes = 32, kEmitterHeaderBytes = 128, kParticleRecordBytes = 64;

    frkLL* emitters = nullptr;
    std::uint32_t reserved[2] = {0, 0};
    std::uint32_t flags = 0;
    std::uint8_t userBytes[16] = {};
    CoreMat4 transform{};
    std::uint32_t userWord = 0;
    // Draw-record output. Each buffer holds outputBytes; records that would not fit are not
    // written.
    std::int32_t outputEnabled = 0;
    std::uint8_t* outputBuffers[kOutputBuffers] = {};
    std::size_t outputBytes = 0;
    std::uint8_t* writePosition = nullptr;
    std::uint8_t* writeEnd = nullptr;
    std::int32_t buffersInUse = 0;
    std::int32_t nextBuffer = 0;
    void* owned = nullptr;

    // 0, or -1 when the system pool is empty or its list cannot be made.
    static std::int32_t Create(PSystem*& out, const char* name);
    static void Destroy(PSystem*& system);
    static void AddEmitter(PSystem* system, PEmitter* emitter);
    static void RemoveEmitter(PSystem* system, PEmitter* emitter);
    static void Update(PSystem* system, float dt);
    static std::int32_t GetEmitterCount(const PSystem* system) { return system->emitters->count; }
};

// The process-wide state the core's steps share.
struct PCoreShared {
    Particle* batch[PEmitter::kBatchCapacity] = {};
    std::int32_t batchCount = 0;
    std::int32_t emitterSortCount = 0;
    std::int32_t particleSortCount = 0;
    // Totals since start (for the program's counts).
    std::uint64_t systemsCreated = 0, emittersCreated = 0, particlesBorn = 0, particlesRetired = 0;
};
PCoreShared& GetPCoreShared();

// The core's random draws: the C library generator's sequence, kept privately and never seeded
// by the core itself.
struct PCoreRandom {
    static int Next();
    static void Seed(std::uint32_t seed);
    // (rand() % 100) x 0.01.
    static float Unit();
    static float Between(float a, float b) { return a + Unit() * (b - a); }
};
