// CoreForkParticleSystem: the fork particle system run on the particle core. It owns one core
// system, binds every core emitter to the engine through a ForkEmitterBinding, replaces the
// emitters' update, move, emit and visit slots with its own, and draws the particles into the
// shared particle buffers batch by batch while the core updates inside DrawPlacement.
//
// The fork description (data type 86) is a database object of the script side: it is reached
// through ForkDescription, and loaded through ForkDescriptionSource, which the program installs
// with the creator of the data type. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/render/core/vertex/NormalColourVertex.h"
#include "engine/client/render/particle/ForkEmitterBinding.h"
#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/particle/core/CoreSystem.h"

struct PDescAnimator;
class CoreForkParticleSystem;

// One fork description: its own DID, whether it loops, its duration, the core emitter data it
// holds (with its keyframe set when animated) and the check that it is a fork description at
// all. Counted; the holder operations of ForkDescriptionHolder come with it.
class ForkDescription : public ForkDescriptionHolder {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual std::uint32_t GetDid() const = 0;
    virtual bool IsLooping() const = 0;
    virtual float GetDuration() const = 0;
    // Null when the description has none.
    virtual PEmitterDescData* GetEmitterData() = 0;
    virtual bool IsForkDescription() const = 0;
    // Lets the description set its emitter up after creation (nothing by default).
    virtual void ConfigureEmitter(PEmitter* emitter) { (void)emitter; }

    // The first binding set up on a description without extra slots moves its first draw angle
    // to the third once (a second move would lose it).
    bool anglesSettled = false;
};

// Where fork descriptions come from. Request answers through system.OnDescriptionLoaded (at
// once or later); Find answers a description at once (one reference for the caller) or null.
class ForkDescriptionSource {
public:
    virtual ~ForkDescriptionSource() = default;
    virtual ForkDescription* Find(std::uint32_t did) = 0;
    virtual void Request(CoreForkParticleSystem& system, bool unregistered);
};
void SetForkDescriptionSource(ForkDescriptionSource* source);
ForkDescriptionSource* GetForkDescriptionSource();

// What the fork draw needs of the engine, replaceable for tests: the vertex writes into the
// shared dynamic buffer, the blend-mode materials by mapped key, the wind strength, the camera.
struct ForkDrawPorts {
    // Writes count vertices at the running vertex index; false when they could not be written.
    bool (*writeVertices)(std::uint32_t first, const NormalColourVertex* vertices, std::uint32_t count) = nullptr;
    // The material pair of a mapped key (348, 350, 351, 349, 345, 346, 347 for modes 0 to 6).
    ForkMaterialPair (*lookupMaterial)(std::uint32_t key) = nullptr;
    float (*windStrength)() = nullptr;
    // The camera's distance to a position (the scene's viewer by default).
    float (*cameraDistance)(const Position& position) = nullptr;
};
ForkDrawPorts& GetForkDrawPorts();

// The core side of one binding: the core emitter, its animator and the binding's run-time
// state the landed binding does not keep.
class ForkCoreEmitter : public ForkCoreSystem {
public:
    void SetStateBits(std::uint32_t bits, bool set) override;
    const float* GetTransform() const override;

    PEmitter* emitter = nullptr;
    PDescAnimator* animator = nullptr;
    ForkDescription* description = nullptr;
    bool positionValid = false;
    float windInstalled = 0.0f;
    double timeOffset = 0.0;
};

class CoreForkParticleSystem : public ForkParticleSystem {
public:
    // Blend modes 0 to 6 and the mapped key of each one's material.
    static constexpr std::array<std::uint32_t, 7> kBlendModeKeys{348, 350, 351, 349, 345, 346, 347};
    // The emitter data's flag that lights its particles by the system's light colour.
    static constexpr std::uint32_t kLitEmitterFlag = 0x80;

    CoreForkParticleSystem();

    // Installs the creator of data type 86 on the process-wide factory.
    static void RegisterWithFactory();

    bool Load(std::uint32_t did, bool unregistered) override;
    void OnDescriptionLoaded(ForkDescription* description, bool unregistered);
    void Stop(double time) override;
    bool UsesLighting() override;
    std::uint32_t GetDescriptionType() override;
    ParticleSystem* Clone() override;
    bool AreAllEmittersDone() override;
    bool IsMaterialReady() override { return true; }
    std::uint32_t GetVisibleFrame() const override { return visibleFrame; }
    void Place(std::uint32_t frameNumber, const ParticlePlacement& placement, const float* lightColour,
               ParticleOwnerEntity* attachment) override;
    bool Draw() override;
    bool DrawPlacement(const Position& position, const std::array<float, 3>& scale,
                       const std::array<float, 3>& secondaryScale, float opacity);
    // Whether the fork rules call the system finished (IsFinished also answers it).
    bool IsForkFinished();
    void Unload();

    // Binding set-up: 0, or -1 (not a fork description) or the core's code.
    std::int32_t InitBinding(ForkEmitterBinding& binding, ForkDescription* description, PEmitterDescData* data,
                             bool addToSystem);
    static void SetBindingPosition(ForkEmitterBinding& binding, const Position& position);
    static ForkCoreEmitter* CoreOf(const ForkEmitterBinding& binding);
    // Destroys the binding's core emitter, drops its description and gives the binding back.
    static void ReleaseBinding(ForkEmitterBinding* binding);
    bool IsExpired(const ForkEmitterBinding& binding) const;
    bool IsDone(const ForkEmitterBinding& binding) const;
    bool IsLive(const ForkEmitterBinding& binding) const;

    PSystem* core = nullptr;
    ForkDescription* description = nullptr;
    bool restartPending = false;
    std::uint32_t visibleFrame = 0xFFFFFFFFu;
    std::uint32_t lastUpdateFrame = 0xFFFFFFFFu;
    double lastUpdateTime = 0.0;
    std::vector<ParticlePlacement> placements;
    std::array<float, 4> lightColour{0.0f, 0.0f, 0.0f, 1.0f};
    ParticleOwnerEntity* attachment = nullptr;

    // Process-wide totals, for the program's counts.
    struct Counts {
        std::uint64_t loaded = 0, bindings = 0, particlesDrawn = 0, batches = 0, children = 0;
    };
    static Counts& GetCounts();

protected:
    ~CoreForkParticleSystem() override;

private:
    bool MakeCoreSystem();
    void RemoveFinishedBindings();
};
