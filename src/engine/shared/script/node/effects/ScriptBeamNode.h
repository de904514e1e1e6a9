// The beam node: a beam from the script's entity to the first entity of its target port, or
// to a fixed position, drawn by the renderer's beam manager (ScriptBeams, installed by the
// program where the manager lives). The node's instance holds the beam and ramps it out when
// it stops; a beam that ends on its own lets the instance finish.
#pragma once

#include <cstdint>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

class BeamScriptNode;
class BeamScriptInstance;

// The beam manager as the beam nodes use it. A handle of 0 is no beam.
class ScriptBeams {
public:
    using Handle = std::uintptr_t;
    // A beam described by the node from the source entity to the target (the invalid id: the
    // node's target position or its untargeted length); 0 when none was made.
    virtual Handle CreateBeam(const BeamScriptNode& node, InstanceID source, InstanceID target,
                              const Vec3& headScale) = 0;
    // The instance the beam reports its end to (null: none).
    virtual void SetOwner(Handle beam, BeamScriptInstance* owner) = 0;
    virtual void SetTarget(Handle beam, bool useTargetPosition, const Position& position) = 0;
    // The beam ramps out and is released; the handle is not used again.
    virtual void RampOutAndRelease(Handle beam) = 0;

protected:
    ~ScriptBeams() = default;
};
void SetScriptBeams(ScriptBeams* beams);
ScriptBeams* GetScriptBeams();
// 1 when the registry makes beam nodes with their own class.
std::uint32_t CountBuiltScriptBeamNodeTypes();

class BeamScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 54;
    static constexpr std::uint32_t kHoldingEnum = 117;
    static constexpr std::uint32_t kBoneTypeEnum = 44;
    static constexpr std::uint32_t kScaleSourceEnum = 64;
    // Where the head entity's scale comes from.
    static constexpr std::uint32_t kScaleFromVector = 1;
    static constexpr std::uint32_t kScaleFromObjectScale = 3;
    static constexpr std::uint32_t kScaleFromHeight = 4;
    static constexpr PropertyID kScaleVectorProperty = 827;
    static constexpr PropertyID kObjectScaleProperty = 274;
    static constexpr PropertyID kHeightScaleProperty = 1440;

    BeamScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return persistent ? 0 : 1; }
    void GetDisplayText(RefString& out) const override;

    // The head entity's scale for a beam from the source.
    Vec3 HeadScale(WorldEntity* source) const;

    bool persistent = false;
    Color colorAndOpacity{1.0f, 1.0f, 1.0f, 1.0f};
    Position targetPosition;
    bool useTargetPosition = false;
    DID headMaterial = InvalidDID;
    DID bodyMaterial = InvalidDID;
    DID tailMaterial = InvalidDID;
    float beamWidth = 0.25f;
    float untargetedBeamLength = 8.0f;
    float segmentSize = 1.0f;
    std::uint32_t numHeadSegments = 1;
    std::uint32_t numTailSegments = 1;
    float textureUScale = 1.0f;
    float headStartPos = 0.0f;
    float headAnimStartTime = 0.0f;
    float headAnimSpeed = 10.0f;
    float tailStartPos = 0.0f;
    float tailAnimStartTime = 1.0f;
    float tailAnimSpeed = 10.0f;
    float rampInTime = 0.0f;
    float sustainTime = 1.0f;
    float rampOutTime = 0.25f;
    std::uint32_t sourceHoldingLocation = 0;
    std::uint32_t sourceBoneType = 0;
    Vec3 sourceBoneOffset{0.0f, 0.0f, 0.0f};
    bool sourceUseBoundingBoxCenter = false;
    std::uint32_t targetHoldingLocation = 0;
    std::uint32_t targetBoneType = 0;
    Vec3 targetBoneOffset{0.0f, 0.0f, 0.0f};
    bool targetUseBoundingBoxCenter = false;
    bool detachBeforeRampingOut = true;
    float sourceDetachTime = 0.0f;
    float targetDetachTime = 0.0f;
    float randomStartRadius = 0.0f;
    float randomImpactRadius = 0.0f;
    DID beamParticleSystem = InvalidDID;
    DID headParticleSystem = InvalidDID;
    std::uint32_t beamSegmentParticlesPerSecond = 10;
    std::uint32_t headParticlesPerSecond = 10;
    DID headEntity = InvalidDID;
    std::uint32_t headEntityScaleSource = 2;
};

// Holds a beam node's beam (or none); stopping ramps it out.
class BeamScriptInstance final : public ScriptNodeInstance {
public:
    BeamScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node, ScriptBeams::Handle beam)
        : ScriptNodeInstance(run, node), m_beam(beam)
    {
    }
    ~BeamScriptInstance() override;
    ScriptBeams::Handle GetBeam() const { return m_beam; }
    // Hands the definition's target position to the beam again.
    void OnDefinitionChanged() override;
    // The beam has ended: the instance forgets it and ends once no child runs.
    void OnBeamEnded();

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;
    void OnChildRemoved(ScriptNodeInstance* child, std::uint32_t reason) override;

private:
    void FinishIfIdle();
    ScriptBeams::Handle m_beam = 0;
    bool m_beamEnded = false;
};
