/*
 * Ties the life of a rendered beam to the life of a script node instance. Activate finds the
 * source entity and the first target, asks the installed ScriptBeams manager for a beam, and wraps
 * the handle in a BeamScriptInstance. The beam then ends in one of two ways: the instance is
 * stopped and ramps it out, or OnBeamEnded arrives and the instance stops itself once no child is
 * left. Both paths zero the handle, which keeps a beam from being released twice. SetScriptBeams
 * has to run before activation for a beam to appear.
 */
#include "engine/shared/script/node/effects/ScriptBeamNode.h"

#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/desc/ScriptFieldText.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/effects/ScriptHeldEffect.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptPort.h"

using scriptnode::AddField;
using scriptnode::AddNodeBase;

namespace {

// Not owned here: ScriptBeams has a protected, non-virtual destructor, so it cannot be deleted
// through this pointer. Null means no manager is installed.
ScriptBeams* g_beams = nullptr;

constexpr auto kBmBool = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kBmFloat = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kBmColor = static_cast<std::uint32_t>(PropertyType::Color);
constexpr auto kBmVector = static_cast<std::uint32_t>(PropertyType::Vector3);
constexpr auto kBmPosition = static_cast<std::uint32_t>(PropertyType::Position);
constexpr auto kBmDataId = static_cast<std::uint32_t>(PropertyType::UInt32);
constexpr auto kBmEnum = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kBmInt = static_cast<std::uint32_t>(PropertyType::Int);

// The mapped materials a new beam starts with (map 15).
constexpr std::uint32_t kMaterialMap = 15;
constexpr std::uint32_t kHeadMaterialKey = 7;
constexpr std::uint32_t kBodyMaterialKey = 130;
constexpr std::uint32_t kTailMaterialKey = 40;

// Gives null both for an empty run and for an entity id that does not resolve, so Activate needs a
// single check for the two cases.
WorldEntity* BeamRunEntity(const ScriptRunContext::Holder& run)
{
    return run ? GetEntityByInstanceID(run->GetEntity()) : nullptr;
}

} // namespace

// Instances look the manager up again when they stop. After a null is set here they skip the
// release of their beams, and after a swap the new manager would be handed handles it did not
// make.
void SetScriptBeams(ScriptBeams* beams)
{
    g_beams = beams;
}

ScriptBeams* GetScriptBeams()
{
    return g_beams;
}

std::uint32_t CountBuiltScriptBeamNodeTypes()
{
    ScriptNodeDefinition* node = nullptr;
    // A failed creation counts as 0. The cast below then tells a real beam node from a node of
    // another class registered under the same type id, and it has to run before the delete.
    if (!CreateScriptNode(BeamScriptNode::kTypeId, node) || node == nullptr) return 0;
    const bool own = dynamic_cast<BeamScriptNode*>(node) != nullptr;
    delete node;
    return own ? 1 : 0;
}

BeamScriptNode::BeamScriptNode()
{
    // The field initialisers have left the three materials at InvalidDID; these lookups replace
    // them, so a new node starts with the mapped defaults until its own data is read.
    DID mapped = InvalidDID;
    headMaterial = LookupMappedDID(mapped, kHeadMaterialKey, kMaterialMap);
    bodyMaterial = LookupMappedDID(mapped, kBodyMaterialKey, kMaterialMap);
    tailMaterial = LookupMappedDID(mapped, kTailMaterialKey, kMaterialMap);
}

ReflectedClass* BeamScriptNode::GetDescription()
{
    // One description is shared by all beam nodes and filled on the first call; later calls find
    // it finalized and skip the block, so the fields are not added twice.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = BeamScriptNode;
        DescribedClassBuilder builder(description, "BeamScriptNode");
        AddNodeBase<N>(builder);
        // These helpers keep storage kind, text accessors and property type matched for each
        // member type. A mismatch would make the reflection code treat the member's bytes as
        // another type.
        const auto flag = [&](bool N::*member, const char* name, PropertyID id) {
            AddField(builder, ReflectStorageKind::kBool, member, &SetBoolFieldAccessors, name, id, kBmBool);
        };
        const auto real = [&](float N::*member, const char* name, PropertyID id) {
            AddField(builder, ReflectStorageKind::kFloat, member, &SetFloatFieldAccessors, name, id, kBmFloat);
        };
        const auto count = [&](std::uint32_t N::*member, const char* name, PropertyID id) {
            AddField(builder, ReflectStorageKind::kUInt, member, &SetIntFieldAccessors, name, id, kBmInt);
        };
        const auto data = [&](DID N::*member, const char* name, PropertyID id, bool optional = true) {
            AddField(builder, ReflectStorageKind::kDataId, member, &SetNoTextFieldAccessors, name, id, kBmDataId,
                     optional);
        };
        const auto vector = [&](Vec3 N::*member, const char* name, PropertyID id) {
            AddField(builder, ReflectStorageKind::kVector3, member, &SetVector3FieldAccessors, name, id, kBmVector);
        };
        flag(&N::persistent, "Persistent", 1471);
        AddField(builder, ReflectStorageKind::kColor, &N::colorAndOpacity, &SetColorFieldAccessors, "ColorAndOpacity",
                 686, kBmColor);
        AddField(builder, ReflectStorageKind::kPosition, &N::targetPosition, &SetPositionFieldAccessors,
                 "TargetPosition", 1701, kBmPosition);
        flag(&N::useTargetPosition, "UseTargetPosition", 128);
        data(&N::headMaterial, "HeadMaterial", 301);
        // The body is what the beam is drawn with: validation asks for it.
        data(&N::bodyMaterial, "BodyMaterial", 1390, false);
        data(&N::tailMaterial, "TailMaterial", 50);
        real(&N::beamWidth, "BeamWidth", 1626);
        real(&N::untargetedBeamLength, "UntargetedBeamLength", 300);
        real(&N::segmentSize, "SegmentSize", 217);
        count(&N::numHeadSegments, "NumHeadSegments", 1389);
        count(&N::numTailSegments, "NumTailSegments", 216);
        real(&N::textureUScale, "TextureUScale", 1323);
        real(&N::headStartPos, "HeadStartPos", 685);
        real(&N::headAnimStartTime, "HeadAnimStartTime", 1470);
        real(&N::headAnimSpeed, "HeadAnimSpeed", 215);
        real(&N::tailStartPos, "TailStartPos", 1084);
        real(&N::tailAnimStartTime, "TailAnimStartTime", 214);
        real(&N::tailAnimSpeed, "TailAnimSpeed", 773);
        real(&N::rampInTime, "RampInTime", 1783);
        real(&N::sustainTime, "SustainTime", 1782);
        real(&N::rampOutTime, "RampOutTime", 1469);
        // Enum fields are plain unsigned integers in the node; the template argument names the
        // enum whose values the accessors work with.
        AddField(builder, ReflectStorageKind::kEnum, &N::sourceHoldingLocation, &SetEnumFieldAccessors<kHoldingEnum>,
                 "SourceHoldingLocation", 449, kBmEnum);
        AddField(builder, ReflectStorageKind::kEnum, &N::sourceBoneType, &SetEnumFieldAccessors<kBoneTypeEnum>,
                 "SourceBoneType", 1388, kBmEnum);
        vector(&N::sourceBoneOffset, "SourceBoneOffset", 49);
        flag(&N::sourceUseBoundingBoxCenter, "SourceUseBoundingBoxCenter", 608);
        AddField(builder, ReflectStorageKind::kEnum, &N::targetHoldingLocation, &SetEnumFieldAccessors<kHoldingEnum>,
                 "TargetHoldingLocation", 1241, kBmEnum);
        AddField(builder, ReflectStorageKind::kEnum, &N::targetBoneType, &SetEnumFieldAccessors<kBoneTypeEnum>,
                 "TargetBoneType", 1083, kBmEnum);
        vector(&N::targetBoneOffset, "TargetBoneOffset", 1154);
        flag(&N::targetUseBoundingBoxCenter, "TargetUseBoundingBoxCenter", 607);
        flag(&N::detachBeforeRampingOut, "DetachBeforeRampingOut", 911);
        real(&N::sourceDetachTime, "SourceDetachTime", 213);
        real(&N::targetDetachTime, "TargetDetachTime", 1468);
        real(&N::randomStartRadius, "RandomStartRadius", 684);
        real(&N::randomImpactRadius, "RandomImpactRadius", 772);
        data(&N::beamParticleSystem, "BeamParticleSystem", 1153);
        data(&N::headParticleSystem, "HeadParticleSystem", 910);
        count(&N::beamSegmentParticlesPerSecond, "BeamSegmentParticlesPerSecond", 1700);
        count(&N::headParticlesPerSecond, "HeadParticlesPerSecond", 606);
        data(&N::headEntity, "HeadEntity", 605);
        AddField(builder, ReflectStorageKind::kEnum, &N::headEntityScaleSource,
                 &SetEnumFieldAccessors<kScaleSourceEnum>, "HeadEntityScaleSource", 909, kBmEnum);
        builder.Finish();
    }
    return &description;
}

const Buffer<ScriptPortSlot>* BeamScriptNode::GetPortSlots() const
{
    // The slots depend on no field of the node, so one static list serves all beam nodes. The
    // target port listed here is the one Activate resolves.
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTransition, kScriptPortFlow, -1},
        {ScriptPortSlot::kTarget, kScriptPortTarget, 1},
    });
    return &slots;
}

void BeamScriptNode::GetDisplayText(RefString& out) const
{
    // The body material stands for the whole node in its label, so without one the persistent mark
    // is left out too. With id 0x0A000012 a persistent node reads "[P] 0x0A000012".
    if (bodyMaterial == InvalidDID) {
        out = "Body Material [Invalid File]";
        return;
    }
    out = RefString::FromFormat(persistent ? "[P] 0x%08X" : "0x%08X", bodyMaterial);
}

// Falls back to a scale of 1 on all axes when there is no source, when the property cannot be
// read, or when the scale source is a value without a case, such as the default of 2.
Vec3 BeamScriptNode::HeadScale(WorldEntity* source) const
{
    Vec3 scale(1.0f, 1.0f, 1.0f);
    if (source == nullptr) return scale;
    switch (headEntityScaleSource) {
    case kScaleFromVector: {
        PropertyValue value;
        Vec3 read;
        // The value goes through a temporary, so scale changes only when the property exists and
        // also holds a vector.
        if (EntityProperties::InqObject(source, kScaleVectorProperty, value) && value.GetVector3(read)) scale = read;
        break;
    }
    case kScaleFromObjectScale:
    case kScaleFromHeight: {
        float factor = 1.0f;
        // Both cases read one float and differ only in the property. A failed read sets the factor
        // back to 1, whatever the call left in it; a read of 1.5 gives (1.5, 1.5, 1.5).
        if (!GetFloatProperty(
                source, headEntityScaleSource == kScaleFromObjectScale ? kObjectScaleProperty : kHeightScaleProperty,
                factor))
            factor = 1.0f;
        scale = Vec3(factor, factor, factor);
        break;
    }
    default: break;
    }
    return scale;
}

void BeamScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                              ScriptNodeInstance*& instance)
{
    // Cleared first so that the early return below cannot leave the caller with a stale pointer.
    instance = nullptr;
    WorldEntity* source = BeamRunEntity(run);
    if (source == nullptr) {
        result = E_UNEXPECTED;
        return;
    }
    // The beam aims at the first entity the target port names.
    InstanceID target = kInvalidEntityInstanceID;
    Buffer<InstanceID> targets;
    if (ResolveScriptNodePortTargets(run.Get(), context, kScriptPortTarget, targets) && !targets.IsEmpty())
        target = targets[0];
    ScriptBeams* beams = GetScriptBeams();
    ScriptBeams::Handle beam = 0;
    // A beam needs an aim: either a resolved target or the node's fixed position. With neither,
    // the handle stays 0 and the manager is not called.
    if (beams != nullptr && (target != kInvalidEntityInstanceID || useTargetPosition))
        beam = beams->CreateBeam(*this, run->GetEntity(), target, HeadScale(source));
    // An instance is made even without a beam, so the node's children still run under it.
    BeamScriptInstance* made = scriptnode::HoldEffect<BeamScriptInstance>(
        result, instance,
        [&] {
            // A nonzero handle implies that beams is not null, so no second check is needed. The
            // lambda captures locals by reference and must not outlive this call.
            if (beam != 0) beams->RampOutAndRelease(beam);
        },
        run, context, beam);
    // The owner can be set only now, because the beam is created before the instance that holds
    // it. If no instance was made there is nobody to report to.
    if (made != nullptr && beam != 0) beams->SetOwner(beam, made);
}

// OnStop and OnBeamEnded both zero m_beam, so this releases a beam only for an instance destroyed
// without either having run.
BeamScriptInstance::~BeamScriptInstance()
{
    // A beam still held here must not report to a gone instance.
    if (m_beam != 0)
        if (ScriptBeams* beams = GetScriptBeams()) {
            beams->SetOwner(m_beam, nullptr);
            beams->RampOutAndRelease(m_beam);
        }
}

void BeamScriptInstance::OnDefinitionChanged()
{
    auto* node = dynamic_cast<BeamScriptNode*>(GetDescription());
    ScriptBeams* beams = GetScriptBeams();
    if (node == nullptr || beams == nullptr || m_beam == 0) return;
    // Only the aim is passed on; a change to width, materials or timing is not sent to the running
    // beam from here.
    beams->SetTarget(m_beam, node->useTargetPosition, node->targetPosition);
}

void BeamScriptInstance::OnBeamEnded()
{
    // Cleared before FinishIfIdle, which may lead to OnStop; a handle left here would make OnStop
    // ramp out a beam that has already ended.
    m_beam = 0;
    m_beamEnded = true;
    FinishIfIdle();
}

void BeamScriptInstance::OnChildRemoved(ScriptNodeInstance* child, std::uint32_t reason)
{
    // The base class goes first so that ChildCount no longer includes this child when FinishIfIdle
    // reads it.
    ScriptNodeInstance::OnChildRemoved(child, reason);
    FinishIfIdle();
}

// Called from both events that can leave the instance idle, so the order of beam end and last
// child's removal does not matter. An instance that had no beam never sets m_beamEnded and is not
// finished here.
void BeamScriptInstance::FinishIfIdle()
{
    if (!m_beamEnded || ChildCount() != 0 || IsStopped()) return;
    // Stop may drop the last outside reference; this one keeps the object alive until the function
    // returns.
    ScriptRef<ScriptNodeInstance> hold(this);
    std::int32_t result = 0;
    Stop(&result, kReasonStop);
}

void BeamScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    if (m_beam != 0)
        if (ScriptBeams* beams = GetScriptBeams()) {
            // Detached before the ramp-out so that the beam's later end is not reported to a
            // stopped instance.
            beams->SetOwner(m_beam, nullptr);
            beams->RampOutAndRelease(m_beam);
        }
    m_beam = 0;
    // Replaces whatever the base class wrote: stopping succeeds even when there was no beam to
    // release.
    result = S_OK;
}
