// ParticleSystem: the shared base of the two particle system kinds — PSDescParticleSystem,
// which simulates its own emitters from a system description (data type 30), and
// ForkParticleSystem, which runs its particles on the particle core from a fork description
// (data type 86) — with the queries that answer from the description, stop and expiry,
// reset and unload, and the process-wide registries the scene sweeps every frame.
//
// Every description query answers false, 0 or the default while no description is loaded.
// Loading, placement, emission, drawing and the factory belong to the visual-effects unit;
// it fills the description and emitters and calls Register. Main thread only: the reference
// counts and registries are unsynchronised.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/render/particle/EmitterInstance.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/script/desc/ParticleDescriptions.h"

class ForkEmitterBinding;
class PSDescRecord;
class Scene;

// The owner entity of a system, as far as emitters ask it for bone attachment matrices.
class ParticleOwnerEntity {
public:
    virtual ~ParticleOwnerEntity() = default;
    virtual bool GetAttachmentMatrix(std::uint32_t boneType, std::uint32_t location, const Vec3& offset,
                                     float* matrix) = 0;
};

// Where a system is drawn in a frame: the origin, where the emitters stand, a frame, and the
// scales and opacity of the placing owner.
struct ParticlePlacement {
    Position first;
    Position second;
    Frame frame;
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::array<float, 3> secondaryScale{1.0f, 1.0f, 1.0f};
    float opacity = 1.0f;
};

// The box of six floats {min x, y, z, max x, y, z}.
using ParticleBox = std::array<float, 6>;
const ParticleBox& DefaultParticleBox();

class ParticleSystem {
public:
    enum Kind : std::int32_t { kDescriptionKind = 0, kForkKind = 1 };
    // Seconds after a stop at which a system counts as finished whatever its emitters do.
    static constexpr double kStopLinger = 6.0;

    std::int32_t AddRef() { return ++m_references; }
    // Unregisters the system at zero, then hands it over or destroys it.
    virtual std::int32_t Release();
    std::int32_t GetRefCount() const { return m_references; }

    std::uint32_t GetDescriptionID() const { return descriptionId; }
    bool IsShareable();
    std::uint32_t GetRegistrationNumber() const { return registrationNumber; }
    virtual void Stop(double time);
    virtual void SetFadeDistances(const float* values) { (void)values; }
    virtual bool IsWorldSpace() = 0;
    virtual bool UsesLighting() = 0;
    virtual bool UsesVideoPost() = 0;
    virtual std::uint32_t GetDescriptionType() = 0;
    virtual bool Reload() = 0;
    virtual void ResetEmitterTracking() = 0;
    virtual bool HasValidBoundingBox() = 0;
    virtual const float* GetBoundingBox() = 0;
    virtual bool InheritsOpacity() = 0;
    virtual std::int32_t GetSortingPriority() = 0;
    virtual bool IsMaterialReady() { return false; }
    virtual bool IsLoaded() = 0;
    virtual bool AreAllEmittersDone() { return false; }
    virtual bool CanBeShared() = 0;
    // The load operation of the visual-effects unit (did, unregistered flag); the default
    // only records the identifier and reports the description missing.
    virtual bool Load(std::uint32_t did, bool unregistered);

    // A stop older than 6 s, or every emitter done.
    bool IsFinished();
    // A copy of the system for a further requester of a description that is not shared
    // (null: this kind does not clone).
    virtual ParticleSystem* Clone() { return nullptr; }
    // The release of the last reference when the system is loaded: true when the system was
    // kept (handed to the die-out list) instead of destroyed.
    virtual bool HandOverOnLastRelease() { return false; }
    // The frame the system was last placed for (the particle passes draw that frame's).
    virtual std::uint32_t GetVisibleFrame() const { return lastDrawnFrame; }
    // One more placement this frame (the kinds that draw placements take it; others ignore it).
    virtual void Place(std::uint32_t frameNumber, const ParticlePlacement& placement, const float* lightColour,
                       ParticleOwnerEntity* attachment)
    {
        (void)frameNumber, (void)placement, (void)lightColour, (void)attachment;
    }
    // Draws the frame's placements; false when nothing was drawn.
    virtual bool Draw() { return false; }
    // The lights the scene found near the system when it drew the system's object in a device
    // frame; they hold for that frame only, since a light may leave the scene after it.
    void SetNearbyLights(const std::vector<const LightSourcePort*>& lights, std::uint32_t frame);
    // The lights set for the frame (empty for any other frame).
    const std::vector<const ParticleLight*>& NearbyLights(std::uint32_t frame) const;

    // The key events of the system's emitters go to every listener. A shared system serves
    // several requesters, so each listener is kept under its own key (the effects code uses
    // its handle) and a second add under one key replaces the first.
    using EventListener = std::function<void(std::size_t eventData)>;
    void AddEventListener(const void* key, EventListener listener);
    void RemoveEventListener(const void* key);
    void DeliverEvent(std::size_t eventData);
    std::size_t EventListenerCount() const { return m_eventListeners.size(); }
    // The key timeline's callback; the context is the system.
    static void OnKeyEvent(void* context, std::size_t eventData);

    std::int32_t kind = kDescriptionKind;
    ParticleOwnerEntity* owner = nullptr;
    bool stopRequested = false;
    double stopTime = 0.0;
    std::uint32_t registrationNumber = 0;
    std::uint32_t lastDrawnFrame = 0;
    bool restarted = false;
    std::uint32_t descriptionId = 0;
    Scene* scene = nullptr;
    bool handedOver = false;

protected:
    explicit ParticleSystem(std::int32_t k) : kind(k) {}
    virtual ~ParticleSystem();

private:
    std::vector<PortParticleLight> m_nearbyLights;
    std::vector<const ParticleLight*> m_nearbyLightList;
    std::uint32_t m_nearbyLightFrame = 0;

protected:
    void SetRefCount(std::int32_t count) { m_references = count; }

private:
    std::int32_t m_references = 1;
    std::vector<std::pair<const void*, EventListener>> m_eventListeners;
};

class PSDescParticleSystem : public ParticleSystem {
public:
    PSDescParticleSystem();

    bool IsWorldSpace() override { return desc != nullptr && desc->WorldSpace; }
    bool UsesLighting() override { return desc != nullptr && desc->UseLighting; }
    bool UsesVideoPost() override { return desc != nullptr && desc->UsesVideoPost; }
    std::uint32_t GetDescriptionType() override { return desc != nullptr ? desc->dataType : 0; }
    bool Reload() override;
    void ResetEmitterTracking() override;
    bool HasValidBoundingBox() override { return desc != nullptr && desc->HasValidBoundingBox; }
    const float* GetBoundingBox() override;
    bool InheritsOpacity() override { return desc != nullptr && desc->InheritOpacity; }
    std::int32_t GetSortingPriority() override { return desc != nullptr ? desc->SortingPriority : 0; }
    bool IsMaterialReady() override;
    bool IsLoaded() override { return desc != nullptr; }
    bool AreAllEmittersDone() override;
    bool CanBeShared() override { return desc != nullptr && desc->CanBeShared; }

    bool Load(std::uint32_t did, bool unregistered) override;
    // The completion of a load: the stored description (its reference is taken over), or
    // null when the load failed.
    void OnDescriptionLoaded(PSDescRecord* loaded, bool unregistered);
    // One more placement this frame; the frame's first ticks the system.
    void Place(std::uint32_t frameNumber, const ParticlePlacement& placement, const float* lightColour,
               ParticleOwnerEntity* attachment) override;
    // Refreshes every emitter's gravity and wind through the current placement's axes.
    void RefreshEmitterForces();
    void Tick();
    ParticleSystem* Clone() override;
    bool HandOverOnLastRelease() override;
    // The particles of every emitter as vertices: quad emitters first, then triangle emitters
    // while everything fitted. view is the scene's view matrix; answers the vertices written.
    std::uint32_t FillVertices(const float* view, const std::array<float, 3>& scale,
                               const std::array<float, 3>& secondaryScale, NormalColourVertex* buffer,
                               std::uint32_t capacity);
    std::uint32_t verticesWritten = 0;
    std::uint32_t quadVertices = 0;

    std::uint32_t GetVisibleFrame() const override { return visibleFrame; }
    bool Draw() override;
    // One placement through the shared buffers: the distance fade, the frame's one refill,
    // the world transform and the quad and triangle batches. False when it was not drawn.
    bool DrawPlacement(bool notWorldSpace, const ParticlePlacement& placement, const Position& emitterPos,
                       const std::array<float, 3>& scale, const std::array<float, 3>& secondaryScale, float opacity);
    std::uint32_t lastFilledFrame = 0xFFFFFFFFu;
    bool noDistanceFade = false;

    void GetPlacementOffset(Vec3& out) const;
    void RestartAt(double time);
    void Reset();
    void Unload();
    // Makes one emitter per emitter description (the completion of a load does this).
    void CreateEmitters();

    // Placement records (filled by the placement code).
    std::vector<ParticlePlacement> placements;
    std::array<float, 3> scaleFactors{1.0f, 1.0f, 1.0f};
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<std::int32_t, 4> drawWords{-1, -1, -1, -1};
    std::intptr_t drawPointerWord = -1;
    PSDesc* desc = nullptr;
    double creationTime = 0.0;
    double restartTime = 0.0;
    std::vector<EmitterInstance*> emitters;
    std::uint32_t serviceHandle = 0;
    // The stored description holding desc (one reference), null until loaded.
    PSDescRecord* record = nullptr;
    ParticlePlacement current;
    std::uint32_t visibleFrame = 0;
    std::uint32_t particleCount = 0;
    std::uint32_t ticks = 0;
    bool paused = false;
    std::array<float, 4> lightColour{0.0f, 0.0f, 0.0f, 1.0f};
    // Whether the description's material has its textures; the material unit answers.
    bool (*materialReady)(const PSDescParticleSystem&) = nullptr;
    // The system's local frame (gravity, wind and paths are turned through it).
    Frame frame;

protected:
    ~PSDescParticleSystem() override;

private:
    ParticleBox m_box{};
};

class ForkParticleSystem : public ParticleSystem {
public:
    ForkParticleSystem();

    void Stop(double time) override;
    void SetFadeDistances(const float* values) override;
    bool IsWorldSpace() override { return false; }
    bool UsesLighting() override;
    bool UsesVideoPost() override { return false; }
    std::uint32_t GetDescriptionType() override;
    bool Reload() override;
    void ResetEmitterTracking() override;
    bool HasValidBoundingBox() override { return coreDescription != nullptr && coreSystem != nullptr; }
    const float* GetBoundingBox() override;
    bool InheritsOpacity() override { return false; }
    std::int32_t GetSortingPriority() override { return 0; }
    bool IsLoaded() override { return coreDescription != nullptr; }
    bool CanBeShared() override { return false; }
    void Reset();

    // The fork description as this unit reads it.
    struct CoreDescription {
        static constexpr std::uint32_t kDataType = 86;
        std::uint32_t flags = 0;
    };
    double startTime = 0.0;
    double secondTime = 0.0;
    const CoreDescription* coreDescription = nullptr;
    void* coreSystem = nullptr;
    std::uint32_t serviceHandle = 0;
    std::array<float, 4> frameWords{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<ForkEmitterBinding*> bindings;
    ParticleBox box{};
    // ShouldFade, FarFadeMinDistance, FarFadeMaxDistance, CloseFadeMinDistance, CloseFadeMaxDistance.
    bool shouldFade = true;
    std::array<float, 4> fadeDistances{40.0f, 60.0f, 0.0f, 0.0f};

protected:
    ~ForkParticleSystem() override;
};

// ---- process-wide registries (main thread) -----------------------------------------------------

struct ParticleRegistry {
    std::vector<ParticleSystem*> systems;
    std::uint32_t serialCounter = 0;
    std::vector<ParticleAttractor*> attractors;
    bool reloading = false;
};
ParticleRegistry& GetParticleRegistry();
// Empties every registry (shutdown and tests); systems and handles are not released.
void ResetParticleRegistries();

// Appends the system and answers the serial counter before it is incremented (0 for null).
std::uint32_t Register(ParticleSystem* system);
// Moves the last entry into the system's slot; answers the index searched up to.
std::uint32_t UnregisterParticleSystem(ParticleSystem* system);
bool CompareSortingPriority(ParticleSystem* a, ParticleSystem* b);
bool IsAttractorActive(const ParticleAttractor& attractor, double now);
// Once per frame: asks the systems drawn this frame (and those of visible handles) for their
// material; visible(handle) answers whether a handle's scene node is visible in this view.
class ParticleSystemHandle;
void PrepareVisibleMaterials(std::uint32_t frameCounter, double now,
                             bool (*visible)(const ParticleSystemHandle&) = nullptr);

// The frame's clocks as the particle code reads them (the core frame clock by default).
double ParticleFrameTimer();
double ParticleFrameClock();
