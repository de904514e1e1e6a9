/*
 * Hands one impulse to the object on a node's target port and then lets the instance go. Activate
 * refuses a missing run and skips runs that start no effects; otherwise it makes an instance whose
 * Start resolves both ports and compares the two ids. Equal ids build a self request from
 * SelfImpulse and deliver it in a message at once; different ids schedule a request that carries
 * only the target, the instance key and the time. Each route adds to the process-wide counts, so
 * these show which way an activation went.
 */
#include "engine/shared/script/node/movement/ScriptPhysicsImpulseNode.h"

#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/request/ImpulseMessage.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

PhysicsImpulseNodeCounts g_impulseCounts;

constexpr auto kImpulseBool = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kImpulseFloat = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kImpulseVector = static_cast<std::uint32_t>(PropertyType::Vector3);
constexpr auto kImpulseEnum = static_cast<std::uint32_t>(PropertyType::Enum);

// Callers report unconditionally; the text goes out only while script debugging is enabled.
void ReportImpulse(const char* text)
{
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem(text);
}

} // namespace

PhysicsImpulseNodeCounts& GetPhysicsImpulseNodeCounts()
{
    return g_impulseCounts;
}

// Built on the first call and kept for the life of the process; the finalized check makes later
// calls return the same object. The number after each field name is the property id the field is
// bound to.
ReflectedClass* PhysicsImpulseScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = PhysicsImpulseScriptNode;
        using scriptnode::AddField;
        DescribedClassBuilder builder(description, "PhysicsImpulseScriptNode");
        scriptnode::AddNodeBase<N>(builder);
        AddField(builder, ReflectStorageKind::kBool, &N::isJump, &SetBoolFieldAccessors, "IsJump", 1637, kImpulseBool);
        AddField(builder, ReflectStorageKind::kEnum, &N::impulseType, &SetEnumFieldAccessors<kImpulseTypeEnum>,
                 "ImpulseType", 1405, kImpulseEnum);
        AddField(builder, ReflectStorageKind::kBool, &N::isGlobalSpaceImpulse, &SetBoolFieldAccessors,
                 "IsGlobalSpaceImpulse", 1636, kImpulseBool);
        AddField(builder, ReflectStorageKind::kVector3, &N::impulse, &SetVector3FieldAccessors, "Impulse", 1404,
                 kImpulseVector);
        AddField(builder, ReflectStorageKind::kFloat, &N::airTime, &SetFloatFieldAccessors, "AirTime", 460,
                 kImpulseFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::expectedGravity, &SetFloatFieldAccessors, "ExpectedGravity",
                 459, kImpulseFloat);
        builder.Finish();
    }
    return &description;
}

void PhysicsImpulseScriptNode::GetDisplayText(RefString& out) const
{
    // A type other than 1 or 2 is still displayable and reads as undefined instead of failing.
    const char* kind = impulseType == kControlImpulse   ? "Control Impulse"
                       : impulseType == kPhysicsImpulse ? "Physics Impulse"
                                                        : "Undefined Impulse";
    if (isJump)
        out = RefString::FromFormat("%sImpulse [%.3f sec]", kind, static_cast<double>(airTime));
    else
        out = RefString::FromFormat("%s [%.3f, %.3f, %.3f]", kind, static_cast<double>(impulse.x),
                                    static_cast<double>(impulse.y), static_cast<double>(impulse.z));
}

const Buffer<ScriptPortSlot>* PhysicsImpulseScriptNode::GetPortSlots() const
{
    // One list serves all nodes of this class. The last number of each slot is its maximum, so
    // each role takes at most one target port.
    static const Buffer<ScriptPortSlot> slots = scriptnode::MakePortSlots({
        {ScriptPortSlot::kTarget, kImpulserPort, 1},
        {ScriptPortSlot::kTarget, kTargetPort, 1},
    });
    return &slots;
}

Vec3 PhysicsImpulseScriptNode::SelfImpulse(float intensity) const
{
    // A jump ignores both the impulse field and the intensity, so a weakened run still jumps at
    // full height: with expectedGravity 10 and airTime 0.8 the result is (0, 0, 10). Otherwise the
    // vector is scaled, so (0, 4, 2) at intensity 0.5 becomes (0, 2, 1).
    if (isJump) return Vec3(0.0f, 0.0f, expectedGravity * (airTime + kJumpSpare));
    return impulse * intensity;
}

void PhysicsImpulseScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run,
                                        const ScriptNodeContext& context, ScriptNodeInstance*& instance)
{
    ReportImpulse("Activated");
    // Cleared before the first check so that every early return leaves the caller with a null
    // instance.
    instance = nullptr;
    if (!run) {
        result = E_INVALIDARG;
        return;
    }
    // Tested before the instance is made: a skipped run resolves no ports and sends nothing.
    // S_FALSE still counts as success for FAILED and SUCCEEDED.
    if ((run->GetParams().flags & kRunFlagNoEffects) != 0) {
        ++g_impulseCounts.skipped;
        result = S_FALSE;
        return;
    }
    auto* made = new (std::nothrow) PhysicsImpulseScriptInstance(run, context);
    if (made == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    result = made->Start();
    // The impulse is handed over as it starts, so nothing keeps the instance running.
    if (FAILED(result) || made->IsStopped() || !made->HasPendingWork()) {
        // The result of Start is kept while the instance is dropped, so a caller can see S_OK
        // together with a null instance. Only an instance with work still pending is handed out.
        StopAndReleaseInstance(made);
        return;
    }
    instance = made;
}

HRESULT PhysicsImpulseScriptInstance::Start()
{
    const auto* node = dynamic_cast<const PhysicsImpulseScriptNode*>(GetDescription());
    if (node == nullptr) return E_UNEXPECTED;
    // The target is resolved before the impulser, so when both ports name nobody only the target
    // is reported and the refusal is counted once.
    m_target = ResolvePort(PhysicsImpulseScriptNode::kTargetPort);
    if (m_target == kInvalidEntityInstanceID) {
        ++g_impulseCounts.refused;
        ReportImpulse("Target returned 0 entities, impulse not applied.");
        return E_FAIL;
    }
    const InstanceID impulser = ResolvePort(PhysicsImpulseScriptNode::kImpulserPort);
    if (impulser == kInvalidEntityInstanceID) {
        ++g_impulseCounts.refused;
        ReportImpulse("Impulser returned 0 entities, impulse not applied.");
        return E_FAIL;
    }
    const double time = GetTime();
    const ScriptRunContext::Holder& run = GetRunContext();
    // The request goes to the target as the node runs; the node's reference is let go after.
    if (impulser == m_target) {
        auto* request = new (std::nothrow) ImpulseSelfRequest();
        if (request == nullptr) return E_OUTOFMEMORY;
        request->base.object = m_target;
        request->base.key = ScriptNodeKey{id, idWord};
        // Without a run the intensity is 0, which makes a plain impulse a zero vector but leaves a
        // jump unchanged.
        request->impulse = node->SelfImpulse(run ? run->GetIntensity() : 0.0f);
        request->type = node->impulseType;
        request->globalSpace = false;
        request->timed = run && (run->GetParams().flags & PhysicsImpulseScriptNode::kRunFlagTimed) != 0;
        request->time = time;
        auto* message = new (std::nothrow) ImpulseMessage(request);
        // Released before the null check so that a failed message allocation does not leak the
        // request. The request pointer is not used after this.
        request->Release();
        if (message == nullptr) return E_OUTOFMEMORY;
        message->Deliver();
        // The outcome is read after Deliver and before the message is released. Exactly one
        // counter rises per delivery, and a missed impulse still returns S_OK because both ports
        // did name an object.
        switch (message->GetOutcome()) {
        case ImpulseMessage::Outcome::kApplied: ++g_impulseCounts.applied; break;
        case ImpulseMessage::Outcome::kScheduled: ++g_impulseCounts.scheduled; break;
        case ImpulseMessage::Outcome::kSent: ++g_impulseCounts.sent; break;
        default: ++g_impulseCounts.missed; break;
        }
        message->Release();
        return S_OK;
    }
    // The impulse vector and type are not part of this request.
    auto* request = new (std::nothrow) ImpulseOtherRequest();
    if (request == nullptr) return E_OUTOFMEMORY;
    request->base.object = m_target;
    request->base.key = ScriptNodeKey{id, idWord};
    request->time = time;
    // Where the target was then is the request's own answer; the node does not wait for it.
    request->Schedule();
    ++g_impulseCounts.others;
    request->Release();
    return S_OK;
}

void PhysicsImpulseScriptInstance::Serialize(Archive& archive)
{
    ScriptNodeInstance::Serialize(archive);
    if (archive.IsInError()) return;
    // Reading goes through a local copy, so m_target changes only when the field was read without
    // error; when writing, the member stays as it was.
    std::uint64_t target = m_target;
    if (SerializeUInt64Field(archive, target) && archive.IsReading()) m_target = target;
}
