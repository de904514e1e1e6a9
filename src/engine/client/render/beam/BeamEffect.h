// BeamEffect: one beam from a source entity to a target entity, to an explicit point, or
// straight ahead of the source: a camera-facing band (BeamBand) that grows from its start
// fractions towards the target, ramps its opacity in and out, emits particles along its length
// and at its head, and may carry an entity at its head. BeamEffectList is the scene's list of
// beams, updated, checked and drawn every frame; script nodes reach it through BeamManager.
//
// The entities, materials, particle effects and drawing are the neighbours' and are reached
// through BeamEffectPorts. Positions are world offsets relative to the beams' common reference
// (the ports', the viewer's block in the program), in the engine's (x, y, z) order. Main thread
// only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/render/beam/BeamBand.h"
#include "engine/shared/position/Position.h"

struct BeamDesc {
    bool persistent = false;
    std::array<float, 4> colorAndOpacity{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint64_t sourceEntity = 0;
    std::uint64_t targetEntity = 0;
    Vec3 targetPosition;
    bool targetPositionValid = false;
    bool useTargetPosition = false;
    float beamWidth = 0.25f;
    float untargetedBeamLength = 8.0f;
    float segmentSize = 1.0f;
    std::int32_t numHeadSegments = 1;
    std::int32_t numTailSegments = 1;
    std::uint32_t headMaterial = 0, bodyMaterial = 0, tailMaterial = 0;
    float textureUScale = 1.0f;
    float bodyTextureRepeat = 1.0f;
    float headStartPos = 0.0f, headAnimStartTime = 0.0f, headAnimSpeed = 10.0f;
    float tailStartPos = 0.0f, tailAnimStartTime = 1.0f, tailAnimSpeed = 10.0f;
    float rampInTime = 0.0f, sustainTime = 1.0f, rampOutTime = 0.25f;
    struct Attachment {
        std::int32_t holdingLocation = 0;
        std::int32_t boneType = 0;
        Vec3 boneOffset;
        bool useBoundingBoxCenter = false;
    };
    Attachment source, target;
    bool detachBeforeRampingOut = true;
    float sourceDetachTime = 0.0f, targetDetachTime = 0.0f;
    float randomStartRadius = 0.0f, randomImpactRadius = 0.0f;
    std::uint32_t beamParticleSystem = 0, headParticleSystem = 0;
    std::int32_t beamSegmentParticlesPerSecond = 10, headParticlesPerSecond = 10;
    std::uint32_t headEntity = 0;
    std::array<float, 3> headEntityScale{1.0f, 1.0f, 1.0f};
};

// The opacity ramp: in, sustain (unless persistent), out, done.
struct BeamRamp {
    enum State : std::int32_t { kRampingIn, kSustaining, kRampingOut, kDone };
    bool persistent = false;
    float rampIn = 0.0f, sustain = 0.0f, rampOut = 0.0f;
    State state = kRampingIn;
    double startTime = 0.0;
    float elapsed = 0.0f;
    float opacity = 0.0f;
    bool stopRequested = false;

    void Start(bool persistent, float rampIn, float sustain, float rampOut, double now);
    void Advance(float dt);
};

// A particle effect of a beam (along its length, or at its head).
class BeamParticleEffect {
public:
    virtual ~BeamParticleEffect() = default;
    virtual void Place(const Vec3& referencePoint, float opacity) = 0;
    virtual bool IsSuspended() const = 0;
    virtual bool HasLiveParticles() const = 0;
    // One particle at a point relative to the reference point, born at the time given.
    virtual void EmitAt(double time, const Vec3& point) = 0;
};

// The entity carried at a beam's head.
class BeamHeadEntity {
public:
    virtual ~BeamHeadEntity() = default;
    virtual void SetIntProperty(std::uint32_t property, std::int32_t value) = 0;
    virtual void SetScaleProperty(const std::array<float, 3>& scale) = 0;
    // The scale the entity has of its own, (1, 1, 1) without one.
    virtual std::array<float, 3> GetScale() const = 0;
    // Places the entity at a point relative to the reference point, oriented by the three axes.
    virtual void Place(const Vec3& point, const Vec3& forward, const Vec3& side, const Vec3& up) = 0;
};

struct BeamEntityFrame {
    Vec3 point;
    Vec3 forward{0.0f, 1.0f, 0.0f};
    // Where the entity stands: its region and instance are the space it is seen in, its block
    // and cell tell whether it is inside.
    CellLocation location;
};

class BeamEffectPorts {
public:
    enum Part : std::int32_t { kTail = 0, kBody = 1, kHead = 2 };
    virtual ~BeamEffectPorts() = default;
    // The attachment frame of an entity relative to the beams' common reference, or false when
    // the entity cannot be found.
    virtual bool FindEntityFrame(std::uint64_t entity, const BeamDesc::Attachment& attachment,
                                 BeamEntityFrame& out) = 0;
    // Whether a material of that data id (type 54) is loaded; false reports it missing.
    virtual bool LoadMaterial(std::uint32_t did) = 0;
    virtual bool IsMaterialReady(std::uint32_t did) = 0;
    virtual BeamParticleEffect* CreateParticleEffect(std::uint32_t did) = 0;
    virtual void DestroyParticleEffect(BeamParticleEffect* effect) = 0;
    virtual BeamHeadEntity* CreateHeadEntity(std::uint32_t did) = 0;
    virtual void DestroyHeadEntity(BeamHeadEntity* entity) = 0;
    // The view, by default none that hides anything: whether a box (offsets from the reference,
    // engine axes) touches it, whether the space (region and instance) is the one drawn and
    // active, and where the camera stands (outside by default).
    virtual bool IsBoxVisible(const Vec3& /*boxMin*/, const Vec3& /*boxMax*/) { return true; }
    virtual bool IsSpaceCurrent(const CellLocation& /*space*/) { return true; }
    virtual CellLocation CameraLocation() { return {}; }
    // Around the parts of one beam: the render origin at the beams' reference and the identity
    // world transform, and what was there before put back.
    virtual void BeginDraw() {}
    virtual void EndDraw() {}
    // Draws one part's triangle list (stride 32, format 0x242) with its material.
    virtual void DrawPart(std::uint32_t material, const BeamVertex* vertices, std::uint32_t primitives) = 0;
    virtual double Now() = 0;
    // A uniform draw in [0, 1].
    virtual float Random() = 0;
};

// Whether a beam between the two locations may be drawn as seen from the other: both outside,
// or in the same cell of the same block, region and instance.
bool BeamSharesCellSpace(const CellLocation& a, const CellLocation& b);

// Told once when a beam's head has arrived.
using BeamArrivalListener = void (*)(void* context);

class BeamEffect {
public:
    static constexpr std::uint32_t kEnabledProperty = 580, kScaleProperty = 827, kHeadProperty = 103;
    static constexpr float kMaxLength = 1000.0f;
    static constexpr std::uint32_t kVertexFormat = 0x242;

    explicit BeamEffect(BeamEffectPorts& ports) : m_ports(ports) {}
    ~BeamEffect();
    BeamEffect(const BeamEffect&) = delete;
    BeamEffect& operator=(const BeamEffect&) = delete;

    void Setup(const BeamDesc& desc);
    void LoadMaterials();
    bool CheckMaterials();
    void SetTargetPosition(bool use, const Vec3& position);
    void Stop() { ramp.stopRequested = true; }
    bool UpdateEndpoints(bool source, bool target);
    // False when nothing was drawn.
    bool Render(const Vec3& camera);
    void EmitParticles();
    void UpdateHeadEntity();
    void SetArrivalListener(BeamArrivalListener listener, void* context);
    // Neither particle effect has live particles and the ramp is done.
    bool IsFinished() const;

    BeamDesc desc;
    BeamRamp ramp;
    Vec3 startOffset, impactOffset;
    Vec3 sourcePoint, targetPoint;
    bool sourceValid = false, targetValid = false;
    bool referenceSet = false;
    // The location of the first source frame found, and the space the source was last seen in.
    CellLocation reference;
    CellLocation sourceSpace;
    std::array<bool, 3> materialsLoaded{};
    bool materialsReady = false;
    BeamBand band;
    std::uint32_t colour = 0;
    Vec3 tailPoint, headPoint;
    float length = 0.0f;
    BeamParticleEffect* beamParticles = nullptr;
    BeamParticleEffect* headParticles = nullptr;
    double lastBeamEmission = 0.0, lastHeadEmission = 0.0;
    BeamHeadEntity* head = nullptr;
    bool headArrived = false, arrivalNotified = false;
    BeamArrivalListener arrivalListener = nullptr;
    void* arrivalContext = nullptr;
    std::uint32_t missingMaterials = 0;

private:
    Vec3 RandomOffset(float radius);
    BeamEffectPorts& m_ports;
};

// What a script node needs of the beams: create, retarget, stop, hear of the arrival.
class BeamManager {
public:
    virtual ~BeamManager() = default;
    virtual BeamEffect* Create(const BeamDesc& desc) = 0;
    virtual void SetTargetPosition(BeamEffect* beam, bool use, const Vec3& position) = 0;
    virtual void Stop(BeamEffect* beam) = 0;
    virtual void SetArrivalListener(BeamEffect* beam, BeamArrivalListener listener, void* context) = 0;
};

class BeamEffectList final : public BeamManager {
public:
    explicit BeamEffectList(BeamEffectPorts& ports) : m_ports(ports) {}
    ~BeamEffectList() override { DestroyAll(); }
    BeamEffectList(const BeamEffectList&) = delete;
    BeamEffectList& operator=(const BeamEffectList&) = delete;

    BeamEffect* Create(const BeamDesc& desc) override;
    void SetTargetPosition(BeamEffect* beam, bool use, const Vec3& position) override;
    void Stop(BeamEffect* beam) override;
    void SetArrivalListener(BeamEffect* beam, BeamArrivalListener listener, void* context) override;
    void Update(float dt);
    void CheckMaterials();
    // Answers the beams drawn.
    std::uint32_t Render(const Vec3& camera);
    void DestroyAll();
    std::size_t Count() const { return m_beams.size(); }
    const std::vector<BeamEffect*>& Beams() const { return m_beams; }

    struct Counts {
        std::uint64_t made = 0, drawn = 0, arrivals = 0, destroyed = 0, primitives = 0, updates = 0;
    };
    const Counts& GetCounts() const { return m_counts; }

private:
    BeamEffectPorts& m_ports;
    std::vector<BeamEffect*> m_beams;
    Counts m_counts;
};
