// EmitterInstance: one emitter of a description-driven particle system — its feature word and
// particle layout, the keyframe motions that move its particles, the gravity and wind they
// feel, its attachment to a bone of the owner entity and the test that it has finished.
//
// Motions address every attribute through a ParticleCursor and read an attribute only when
// its feature bit is set. The keyframe binding of a record holds 1-based indices into the
// emitter's link and motion tables (0 = none); the waveform-set word a 1-based index into
// its waveform sets. Emission, the per-particle update and vertex building belong to the
// visual-effects unit. Main thread only; per-particle work allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/render/core/vertex/NormalColourVertex.h"
#include "engine/client/render/particle/ParticleLayout.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/script/desc/ParticleDescriptions.h"
#include "platform/crt/MsRand.h"

class Frame;
class PSDescParticleSystem;

// An attractor of the process-wide list (stepped simulation pulls particles towards it).
struct ParticleAttractor {
    Vec3 position;
    float strength = 0.0f;
    float radius = 0.0f;
    std::uint8_t invert = 0;
    float threshold = 0.0f;
    float level = 0.0f;
    float duration = 0.0f;
    double startTime = 0.0;
};

// A light near a system, as the particle lighting reads it.
class LightSourcePort;

class ParticleLight {
public:
    virtual ~ParticleLight() = default;
    // The light's position relative to its cell, with the cell's location.
    virtual const Position& GetLocation() const = 0;
    virtual Vec3 GetColour() const = 0;
    virtual float GetIntensityAt(float distance, double now) const = 0;
};

// A client entity's light source as the particle lighting reads it.
class PortParticleLight final : public ParticleLight {
public:
    explicit PortParticleLight(const LightSourcePort& port) : m_port(&port) {}
    const Position& GetLocation() const override;
    Vec3 GetColour() const override;
    float GetIntensityAt(float distance, double now) const override;

private:
    const LightSourcePort* m_port;
};

// An entry of the emitter's keyframe motion list; path keyframes carry their path and the
// next index shared by the particles that start on it.
struct ParticleKeyframeMotion {
    const PEKeyframeDesc* keyframe = nullptr;
    const std::vector<Vec3>* path = nullptr;
    std::uint16_t nextIndex = 0;
};

// A keyframe's track: the keyframe and the index of the next mass, size and colour key in
// the motion list (the keyframe's own index when there is none).
struct ParticleKeyframeLink {
    const PEKeyframeDesc* current = nullptr;
    std::int32_t next = -1;
    std::int32_t nextSize = -1;
    std::int32_t nextColour = -1;
};

// Bits of a keyframe's Flags: which of its values it applies. A targeted key is blended into
// from the key before it; an untargeted one only becomes the particle's current key.
namespace keyframeflag {
inline constexpr std::uint32_t kSize = 0x2;
inline constexpr std::uint32_t kColour = 0x4;
inline constexpr std::uint32_t kMass = 0x8;
inline constexpr std::uint32_t kSizeUntargeted = 0x10;
inline constexpr std::uint32_t kColourUntargeted = 0x20;
inline constexpr std::uint32_t kMassUntargeted = 0x40;
inline constexpr std::uint32_t kController = 0x100;
inline constexpr std::uint32_t kPhysicsFlags = 0x200;
} // namespace keyframeflag

class EmitterInstance {
public:
    EmitterInstance(PSDescParticleSystem* system, std::uint32_t index, PEmitterDesc* desc);
    EmitterInstance(const EmitterInstance&) = delete;
    EmitterInstance& operator=(const EmitterInstance&) = delete;

    // Takes over source's timing, tracked positions, counts and attachment (the copy a clone
    // starts from); the store keeps its own block and no particles.
    void CopyStateFrom(const EmitterInstance& source);

    std::int32_t AddRef() { return ++m_references; }
    std::int32_t Release();

    // ---- records
    std::uint32_t ComputeEmitterFeatures();
    // Sets the feature word and layout from the descriptions.
    void SetUpRecords();
    std::int32_t GetParticleCornerCount() const;
    void ResolveEmitterAttachment(float* matrix, bool& attached, bool& detached);

    // ---- motions (now: the frame timer, seconds)
    void MoveAlongPath(double elapsed, double now, const ParticleCursor& c);
    void MoveBallistic(double tau, double now, const ParticleCursor& c);
    void PlaceOnPathPoint(double elapsed, double now, const ParticleCursor& c);
    void StepSimulation(double tau, double now, const ParticleCursor& c,
                        const std::vector<const ParticleAttractor*>& attractors);
    void MoveByWaveforms(double tau, double now, const ParticleCursor& c);
    float GetKeyframeWeight(double age, const ParticleCursor& c) const;
    // The particle's size factors and colour from its current size and colour keys at the
    // age: 1 and white without them.
    void GetKeyframeLook(double age, const ParticleCursor& c, float& width, float& height, Color& colour) const;

    static void GetParticlePosition(Vec3& out, const ParticleCursor& c);
    static void GetInterpolatedPosition(Vec3& out, const ParticleCursor& c, float f);
    static void GetMotionVector(Vec3& out, const ParticleCursor& c);
    static void GetTrailPosition(Vec3& out, const ParticleCursor& c);
    static void GetInterpolatedTrailPosition(Vec3& out, const ParticleCursor& c, float f);
    static void EvaluateWaveformTriple(Vec3& out, std::array<Waveform, 3>& waves, double t);

    // Rotates world gravity and wind into the system's local frame (into gravity and wind).
    void GetLocalGravityAndWind(Vec3& gravityOut, Vec3& windOut) const;
    static void GetFrameGravityAndWind(const Position& frame, Vec3& gravityOut, Vec3& windOut, float& gravityLength,
                                       float& windLength);
    // Tints colour (RGBA) by the base colour lit by the first five lights of the list.
    static void LightParticleColour(const Position& placement, const float* baseColour,
                                    const std::vector<const ParticleLight*>& lights, const Vec3& particlePosition,
                                    const Vec3& offset, double now, float* colour);

    bool IsEmitterDone(double now) const;

    // ---- emission
    // The most particles the store holds at once; a larger request leaves it empty.
    static constexpr std::uint64_t kMaxStoreBytes = 16u << 20;
    // The most particles a store is sized for (the most quads one fill can draw).
    static constexpr std::uint32_t kMaxStoreParticles = 8192;
    // Sizes the store for MaxParticles, or EmissionLimit when that is smaller and not 0, at
    // most kMaxStoreParticles.
    void AllocateStore();
    std::uint32_t ParticleLimit() const;
    // One emission step at now: bursts every BirthRate seconds within the emitter's time window.
    void Emit(double now);
    // Bursts every BirthRate seconds (the rate half of Emit).
    void EmitByRate(double now);
    // One particle born at birthTime, unless it would already be dead or the store is full.
    // A line emitter's particles lie along lineVector.
    bool EmitParticle(double now, double birthTime, const Vec3& extraOffset, const Vec3& lineVector = Vec3{});
    // Direction at t, normalised (zero when shorter than 1e-6), times Scale at t.
    Vec3 LineVector(double t) const;
    // The direction tilted by angle (radians) away from itself, then spun about itself by spin.
    static Vec3 SpreadDirection(const Vec3& direction, float angle, float spin);
    // The emitter's new position (the frame's first placement); a position that has just
    // become valid starts the tracked path there.
    void SetPosition(const Position& position);
    // Bursts every EmissionDistance units along the path travelled since the last emission.
    void EmitByDistance(double now);
    Position emitterPosition;
    Position previousTracked;
    Position currentTracked;
    bool positionValid = false;
    bool firstPositionPending = true;
    double lastDistanceEmission = 0.0;
    // Drops the particles whose lifespan has run out (records with a birth time only).
    void RemoveDeadParticles(double now);
    Vec3 ShapeOffset(float size, const Vec3& lineVector = Vec3{});
    float RandomUnit() { return static_cast<float>(random.Next() % 100) * 0.01f; }
    std::uint32_t emittedCount = 0;

    // ---- motion
    // Moves every particle to now, at most once per TimeStep; dead particles are dropped (the
    // last moves into the slot and is updated next). True while any particle lives.
    bool Update(double now);
    // False when the particle is dead at now.
    bool UpdateParticle(double step, double now, const ParticleCursor& c);
    // Applies the keyframes after the last applied one whose Time the particle's age reached.
    void AdvanceKeyframes(const ParticleCursor& c, double birthTime, double now);
    // Keyframe track (0-based): closes the old motion's segment into the start position and
    // makes the track the particle's motion and weight key.
    void ApplyKeyframe(double time, const ParticleCursor& c, std::uint32_t track);
    // One link per keyframe: itself and the next keyframe (the last names itself).
    void BuildKeyframeTracks();

    // ---- vertex fill
    // The texture coordinates of a corner at a particle's age through the frame animation.
    static void AnimateFrame(float& u, float& v, const PEmitterDesc& d, float randomValue, double age);
    // The emitter's fade at emitter time t (seconds since its start) with the fast-forward.
    static float EmitterFade(const PEmitterDesc& d, float fastForward, double t);
    // Camera-facing corners of every particle, written at dest; false when room ran out.
    bool FillVertices(const float* view, float sizeFactor, double now, NormalColourVertex* dest, std::uint32_t room,
                      std::uint32_t& vertexCount);
    // The same vertices built a particle at a time through the emitter's corner builder: the
    // fill of stretched and motion-aligned sprites, and for axis sprites the measure of the
    // vector fill that FillVertices gives them.
    bool FillVerticesOneByOne(const float* view, float sizeFactor, double now, NormalColourVertex* dest,
                              std::uint32_t room, std::uint32_t& vertexCount);

    PSDescParticleSystem* system = nullptr;
    std::uint32_t index = 0;
    PEmitterDesc* desc = nullptr;
    std::uint32_t features = 0;
    ParticleLayout layout;
    Vec3 gravity;
    Vec3 wind;
    double lastStep = 0.0;
    double nextBirth = 0.0;
    double thirdTime = 0.0;
    std::vector<ParticleKeyframeMotion> motions;
    std::vector<ParticleKeyframeLink> links;
    std::vector<std::array<Waveform, 3>> waveformSets;
    bool needsAttractors = false;
    // The attractors active at the last update (kept to spare the per-particle work).
    std::vector<const ParticleAttractor*> activeAttractors;
    bool placementValid = false;
    std::array<float, 16> attachment{};
    bool attachmentValid = false;
    ParticleStore store;
    platform::MsRand random;

private:
    ~EmitterInstance() = default;
    Vec3 Acceleration(const ParticleCursor& c, float weight) const;
    const ParticleKeyframeMotion* HolderOf(const ParticleCursor& c) const;
    Vec3 PathPointWorld(const ParticleKeyframeMotion& holder, std::uint16_t index) const;

    std::int32_t m_references = 1;
};

// The widest vectors the axis-sprite fill writes with: the processor's widest by default. The
// fill test lowers it to hold each narrower fill to the one-by-one fill as well.
enum class SpriteFillWidth : std::uint8_t { k128, k256, k512 };
SpriteFillWidth& SpriteFillWidthLimit();

// World gravity (0, 0, -9.8 unless changed at start-up) and the blended world wind.
Vec3& WorldGravity();
// The world wind now; the world manager installs its blended wind (default calm).
using WorldWindSource = Vec3 (*)(double now);
WorldWindSource& GetWorldWindSource();
void GetWorldWind(Vec3& out);

// A waveform that is constant zero (or one): wave type 1 and a base equal to that value.
bool IsConstantWaveform(const Waveform& w, float value);
