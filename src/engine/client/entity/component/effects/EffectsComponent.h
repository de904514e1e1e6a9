// EffectsComponent: component type 4 of a client entity. It owns the particle systems and
// lights that script nodes attach to the entity, keeps them placed on the entity (at a bone,
// a holding location or an offset in its frame) each frame through the render component, and
// drops finished ones at most every 2 s. Everything goes when the entity does.
//
// Particle systems come from the particle factory by request id; a request removed before its
// system arrives counts as finished and the late system is destroyed. A description naming a
// bone type or holding location the model lacks is reported and not shown. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/gametime/Waveform.h"

class DecalVolume;
class DecalVolumeTable;
class LightSource;
class ParticleSystemHandle;
class Scene;
class StreakEffect;
struct StreakParams;

// What a script node asks for when it attaches a particle system.
struct ParticleAttachDesc {
    std::uint32_t attachmentId = 0;
    std::uint32_t system = 0;
    std::optional<std::uint32_t> boneType;
    std::optional<std::uint32_t> holdingLocation;
    Vec3 offset{0.0f, 0.0f, 0.0f};
    bool keepUpright = false;
};

// What a script node asks for when it adds a light.
struct EffectLightDesc {
    Vec3 offset{0.0f, 0.0f, 0.0f};
    std::uint32_t holdingLocation = 0;
    // Seconds; 0 (or a magnitude of at most 0.0002) is unlimited.
    float duration = 0.0f;
    float fadeTime = 0.0f;
    bool isStatic = false;
    float range = 25.0f;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
};

// What a script node asks for when it adds a decal: the volume (taken over), where it hangs on
// the entity, and the fade-in, hold and fade-out times it is shown with.
struct EffectDecalDesc {
    DecalVolume* volume = nullptr;
    std::uint32_t boneType = 0;
    std::uint32_t holdingLocation = 0;
    Vec3 offset{0.0f, 0.0f, 0.0f};
    bool translationOnly = false;
    Vec3 secondOffset{0.0f, 0.0f, 0.0f};
    // Radians about the vertical, turning the decal's first axis.
    float heading = 0.0f;
    bool active = true;
    // The volume's scale follows the entity's.
    bool scaled = false;
    // Shown until removed (no fade-out of its own).
    bool persistent = false;
    float fadeIn = 0.0f;
    float hold = 0.0f;
    float fadeOut = 0.0f;
};

// What a script node asks for when it puts a visual effect on the entity: the kind (1 rotation,
// 2 toon silhouette, 3 opacity change, 4 light shafts, 5 colour change, 6 ambient light boost),
// the run's intensity, the timing, and the kind's own values (the fields a kind does not use
// keep their defaults).
struct EntityVisualEffectDesc {
    std::uint32_t kind = 0;
    float runIntensity = 1.0f;
    bool persistent = true;
    float rampIn = 0.25f;
    float sustain = 1.0f;
    float rampOut = 0.25f;
    bool useLocalTiming = true;
    Waveform intensity = Waveform::WaveformConstant(1.0f);
    std::int32_t priority = 5;
    // Colour and opacity changes: how the value combines with the entity's.
    std::uint32_t combiner = 5;
    // The colour of a colour change, silhouette, light shaft or ambient boost.
    Color colour{0.0f, 0.0f, 0.0f, 1.0f};
    // Colour change: the red, green and blue scales.
    Waveform scales[3];
    // Opacity, line thickness, rotation or light range.
    Waveform value = Waveform::WaveformConstant(0.0f);
    // Rotation velocity or light shaft opacity.
    Waveform rate = Waveform::WaveformConstant(0.0f);
    // Rotation: the axis choice and the custom axis; light shafts: the light's origin.
    std::uint32_t axis = 5;
    Vec3 vector{0.0f, 0.0f, 1.0f};
};

// The table the components register their decal volumes with (null: decals are refused);
// the program installs the world's.
void SetEffectsDecalTable(DecalVolumeTable* (*table)());
bool HasEffectsDecalTable();

class EffectsComponent final : public EntityComponentBase, public RenderEffectsPort {
public:
    // {DB92D4D2-6DDD-4996-8F1F-AF70303EE86B}
    static constexpr CLSID ClassId = MakeGuid(0xDB92D4D2, 0x6DDD, 0x4996, 0x8F1F, 0xAF70303EE86Bull);
    // {EE771344-7584-4A71-8F1E-1A5E753A27A5}
    static constexpr IID InterfaceId = MakeGuid(0xEE771344, 0x7584, 0x4A71, 0x8F1E, 0x1A5E753A27A5ull);
    static constexpr std::uint32_t kComponentType = 4;
    static constexpr double kPurgeInterval = 2.0;
    // The request id answered when the entity has no model to carry a system.
    static constexpr std::uint32_t kNoRequest = 0;

    EffectsComponent() = default;

    // --- EntityComponent ------------------------------------------------------------------
    std::uint32_t AddRef() override { return EntityComponentBase::AddRef(); }
    std::uint32_t Release() override { return EntityComponentBase::Release(); }
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentType; }
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    void Update(float seconds) override;

    // --- particle systems -----------------------------------------------------------------
    std::uint32_t RequestParticleSystem(const ParticleAttachDesc& desc);
    void RemoveParticleSystem(std::uint32_t id, bool finish);
    // The factory's answer to a request of this component.
    void OnParticleSystemCreated(std::uint32_t id, ParticleSystemHandle* handle, const ParticleAttachDesc& desc);
    // The key events of the system a request delivers go to the listener. It may be set before
    // the system arrives, and holds until it is replaced, the request is removed, or it is set
    // empty. False when the id is neither pending nor attached here.
    using ParticleEventListener = std::function<void(std::size_t eventData)>;
    bool SetParticleEventListener(std::uint32_t id, ParticleEventListener listener);
    // Hands the events that came since the last call to their listeners (the update and the
    // frame's placement do this).
    void DeliverParticleEvents();

    // --- lights ---------------------------------------------------------------------------
    std::uint32_t AddLight(const EffectLightDesc& desc);
    void StopLight(std::uint32_t id);
    // Fills the light of the id again from the description; false when there is none.
    bool UpdateLight(std::uint32_t id, const EffectLightDesc& desc);
    // The intensity of a light started at start with the duration and fade at now.
    static float LightIntensity(float duration, float fadeTime, double start, double now);

    // --- streaks --------------------------------------------------------------------------
    // A started streak of the process-wide streak manager that follows the entity; null when
    // none is made.
    StreakEffect* StartStreak(const StreakParams& params);
    void StopStreak(StreakEffect* streak);
    // Pauses (or resumes) the entity's own streaks when childId is the invalid id, then those of
    // the attached child entity childId, or of every attached child with the invalid id.
    void PauseStreaks(bool pause, double time, InstanceID childId = kInvalidEntityInstanceID);
    const std::vector<StreakEffect*>& Streaks() const { return m_streaks; }
    // Each frame: streaks on an entity held by a skinned parent follow the bone it is held by,
    // sampled over the time since their last sample; other streaks follow the entity's frame.
    void UpdateStreaks(const RenderComponent& owner);
    // The window a following streak samples: the elapsed time, or one step once it is more than
    // 256 steps behind (a streak that fell that far behind draws no long smear).
    static double StreakSampleWindow(double elapsed, double step);
    std::uint64_t StreakSamplesTaken() const { return m_streakSamples; }

    // --- decals ---------------------------------------------------------------------------
    // Places the volume on the entity and registers it with the decal table; its id there, or
    // 0 when no table takes it (the volume is then freed).
    std::uint32_t AddDecal(const EffectDecalDesc& desc);
    // The table's volume for the id, or null once the table has let it go.
    DecalVolume* GetDecal(std::uint32_t id) const;
    // Refreshes the scene objects of the active decals (the render component refreshed its own).
    void RefreshDecalRenderObjects() override;
    // The decal frame: the attachment point with the second offset added, its first axis the
    // point's second axis turned by the heading and laid flat, its second axis straight down.
    // False when the point cannot be found (out untouched).
    bool ComputeAttachFrame(const RenderComponent& render, std::uint32_t boneType, std::uint32_t holdingLocation,
                            const Vec3& offset, bool translationOnly, const Vec3& secondOffset, float heading,
                            Position& out) const;

    // --- visual effects ---------------------------------------------------------------------
    // One of the six visual effects, from now; its id (never 0), or 0 for a kind outside 1-6.
    std::uint32_t AddVisualEffect(const EntityVisualEffectDesc& desc, double now);
    // False when the id is not held (it ended or was removed).
    bool RemoveVisualEffect(std::uint32_t id);
    // The run's new intensity for the effect: it scales the effect's render modifier from now
    // on. False when the id is not held.
    bool SetVisualEffectIntensity(std::uint32_t id, float intensity);
    struct VisualEffect {
        std::uint32_t id = 0;
        EntityVisualEffectDesc desc;
        double start = 0.0;
        // The render component's modifier that draws a rotation, opacity or colour change
        // (0: none, or the entity has no render component).
        std::uint32_t renderModifier = 0;
    };
    const std::vector<VisualEffect>& VisualEffects() const { return m_visualEffects; }
    // The render modifier that draws the effect: a rotation, opacity or colour change goes to
    // the entity's colour, opacity and orientation through the render component's modifiers,
    // with the effect's envelope, priority and intensity. Kind 0 for the kinds drawn otherwise
    // (a silhouette sets the entity's outline colour and width).
    static VisualModifierNodeDescription DescribeRenderModifier(const EntityVisualEffectDesc& desc);

    // --- debug -----------------------------------------------------------------------------
    // The skeleton of the current pose through the debug renderer: a line from each bone to
    // its parent, a sphere at each root (larger at bone 0), and the motion back to the start
    // of the animation cycle as axes. False without an animation and a model.
    bool DrawSkeleton() override;

    // Drops ended lights, finished systems and decals the table let go, at most once per 2 s.
    void Purge(double now);
    void RemoveAllEffects();
    // RemoveAllEffects, then the entity's sounds are stopped.
    void RemoveAllEffectsAndSounds();

    // --- RenderEffectsPort ----------------------------------------------------------------
    void OnRenderObjectAttached(RenderObjectLink& object, bool attachFlag, const Position& position,
                                const Vec3& finalScale) override;
    void OnRenderObjectDetached() override;
    // The entity's render object entered the scene: lights become light objects (kind 4),
    // particle systems particle objects (kind 8) and decals decal objects (kind 16) there,
    // placed at the frame and scale given; the pass goes with each object.
    void AddToScene(bool pass, const Position& frame, const Vec3& scale);
    void UpdateTransforms(const RenderComponent& owner) override;
    void Submit(const RenderComponent& owner) override;

    struct ParticleAttachment {
        std::uint32_t requestId = 0;
        ParticleAttachDesc desc;
        ParticleSystemHandle* handle = nullptr;
    };
    struct LightAttachment {
        std::uint32_t id = 0;
        LightSource* light = nullptr;
        EffectLightDesc desc;
        double start = 0.0;
    };
    struct DecalAttachment {
        std::uint32_t id = 0;
        DecalVolume* volume = nullptr;
        EffectDecalDesc desc;
        Vec3 baseScale{1.0f, 1.0f, 1.0f};
    };
    const std::vector<DecalAttachment>& Decals() const { return m_decals; }
    const std::vector<ParticleAttachment>& Particles() const { return m_particles; }
    const std::vector<LightAttachment>& Lights() const { return m_lights; }
    const std::vector<std::uint32_t>& PendingRequests() const { return m_pending; }
    const std::vector<std::uint32_t>& FinishedRequests() const { return m_finished; }
    bool IsInScene() const { return m_inScene; }

protected:
    ~EffectsComponent() override;
    const IID& GetOwnInterfaceId() const override { return InterfaceId; }

private:
    static constexpr std::uint32_t kSilhouetteEffect = 2;
    void StopVisualEffectDrawing(const VisualEffect& effect);
    // Sets the entity's outline from the newest silhouette effect, or clears it; true when set.
    bool RefreshSilhouette();
    void Finish(std::uint32_t id);
    void RemoveLightAt(std::size_t index);
    static void FillLight(LightSource& light, const EffectLightDesc& desc);
    // The light at the frame's cell, its point the frame's origin plus the offset scaled per
    // axis and turned by the frame.
    static void PlaceLight(LightSource& light, const Vec3& offset, const Position& frame, const Vec3& scale);
    // The scene the render object is in; null while it is out of one.
    Scene* SceneOfRender() const;
    // Mode 1 of the physics component: the entity never moves.
    bool IsImmobile() const;
    void AddLightToScene(LightAttachment& light, Scene& scene, bool pass) const;
    void AddParticleToScene(ParticleAttachment& particle, Scene& scene, bool pass) const;
    static void TakeLightOutOfScene(LightSource& light);
    // Takes the handle's object out of its scene, then frees the handle.
    static void DropParticleHandle(ParticleSystemHandle* handle);
    // Has the request's system (when it is here) forward its events to the request's listener.
    void ListenOnSystem(std::uint32_t id, ParticleSystemHandle* handle, bool listen);
    void ForwardParticleEvent(std::uint32_t id, std::size_t eventData);

    std::vector<ParticleAttachment> m_particles;
    std::vector<std::uint32_t> m_pending;
    std::vector<std::uint32_t> m_finished;
    std::vector<std::pair<std::uint32_t, ParticleEventListener>> m_particleListeners;
    std::vector<std::pair<std::uint32_t, std::size_t>> m_queuedEvents;
    std::vector<LightAttachment> m_lights;
    std::vector<StreakEffect*> m_streaks;
    std::vector<DecalAttachment> m_decals;
    std::vector<VisualEffect> m_visualEffects;
    std::uint32_t m_nextVisualEffect = 1;
    const RenderComponent* m_render = nullptr;
    bool m_havePreviousParent = false;
    Position m_previousParent;
    double m_previousParentTime = 0.0;
    std::uint64_t m_streakSamples = 0;
    double m_lastPurge = 0.0;
    bool m_inScene = false;
};

// What the effects components of this process have done.
struct EffectsComponentCounts {
    std::uint64_t created = 0;
    std::uint64_t systemsAttached = 0;
    std::uint64_t systemsRefused = 0;
    std::uint64_t placements = 0;
    std::uint64_t lights = 0;
    // Scene objects made for lights and particle systems.
    std::uint64_t lightObjects = 0;
    std::uint64_t particleObjects = 0;
    std::uint64_t streaks = 0;
    std::uint64_t decals = 0;
    std::uint64_t soundsStopped = 0;
    // Key events of attached systems handed to a request's listener.
    std::uint64_t particleEvents = 0;
    std::uint64_t visualEffects = 0;
    // Of those, the ones drawn through the entity's render component.
    std::uint64_t visualEffectsDrawn = 0;
    // Intensity changes that reached the render modifier of an effect.
    std::uint64_t visualEffectRates = 0;
};
EffectsComponentCounts GetEffectsComponentCounts() noexcept;

// The creation function of component type 4.
HRESULT CreateClientEffectsComponent(EntityConstructionRequest& request, EntityComponent** out);
// Start-up: the class factory and the creator of component type 4.
void RegisterClientEffectsComponent();
