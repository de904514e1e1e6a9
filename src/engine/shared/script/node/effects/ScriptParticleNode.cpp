/*
 * Turns a node's description id into a running particle system and keeps that system in step with
 * the script run. Activation picks the effective id, learns whether the system ends by itself,
 * then drops it or starts it through the installed effects interface; a started system not known
 * to end gets an instance. The instance works with the object and handle of that start: they are
 * needed to end the system, to listen for its events and to replace it on a redirect. Particle
 * events travel the other way, from the effects interface into the instance and on to the child
 * nodes. The endless answer is cached in the node and is saved and copied with it.
 */
#include "engine/shared/script/node/effects/ScriptParticleNode.h"

#include <new>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/PSDescRecord.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeFieldRows.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/effects/ScriptEffectRedirect.h"
#include "engine/shared/script/node/effects/ScriptHeldEffect.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/run/DBScriptBlob.h"

namespace {

using namespace scriptnodefields;

constexpr std::uint32_t kHoldingEnum = 117;
constexpr std::uint32_t kBoneEnum = 44;

// Borrowed pointer, null until a program sets it. The interface's destructor is protected, so
// nothing here can delete it, and each use checks for null first.
ScriptParticleEffects* g_effects = nullptr;
ParticleNodeCounts g_particleCounts;

ScriptRedirectDefault g_redirectDefault(ParticleScriptNode::kRedirectProperty);

} // namespace

// A data type of 0 in the id means it was not given, so it is looked up from the id itself. Both
// branches read one value and release the object before returning. An object that cannot be
// fetched gives 0, which the node caches like a real answer; 255 is not cached as one.
std::uint8_t QueryParticleEndless(const DataID& description)
{
    const std::uint32_t type =
        description.dataType != 0 ? description.dataType : DataTypeRegistry::GetTypeOfDID(description.did);
    if (type == PSDescRecord::kDataType) {
        PSDescRecord* record = GetDBObjectAs<PSDescRecord>(description.did);
        if (record == nullptr) return 0;
        // The comparison is strict: a duration of -1 runs until stopped, while 0 and 2.5 both
        // count as ending by themselves.
        const bool endless = record->desc.GetDuration() < 0.0f;
        record->Release();
        return endless ? 1 : 0;
    }
    if (type == DBScriptBlob::kDataType) {
        DBScriptBlob* effect = GetDBObjectAs<DBScriptBlob>(description.did);
        if (effect == nullptr) return 0;
        const bool endless = effect->flag;
        effect->Release();
        return endless ? 1 : 0;
    }
    return ParticleScriptNode::kEndlessUnknown;
}

ScriptParticleEffects* GetScriptParticleEffects()
{
    return g_effects;
}

void SetScriptParticleEffects(ScriptParticleEffects* effects)
{
    g_effects = effects;
}

// Returned by value, so the caller holds a snapshot that later activations do not change.
ParticleNodeCounts GetParticleNodeCounts()
{
    return g_particleCounts;
}

ParticleScriptNode::ParticleScriptNode() : redirectProperty(g_redirectDefault.Get()) {}

void ParticleScriptNode::ForgetRedirectDefault()
{
    g_redirectDefault.Forget();
}

// Built on the first call and reused afterwards, as the finalized check skips the build. The
// endless state is not among the fields, which is why Serialize and CopyTo carry it themselves.
ReflectedClass* ParticleScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = ParticleScriptNode;
        namespace K = ReflectStorageKind;
        DescribedClassBuilder builder(description, "ParticleScriptNode");
        AddNodeBase<N>(builder);
        AddField(builder, K::kDataId, &N::m_psDesc, &SetNoTextFieldAccessors, "PSDesc", 625, kTypeDataId);
        AddField(builder, K::kDataId, &N::m_forkPSDesc, &SetNoTextFieldAccessors, "ForkPSDesc", 2076, kTypeDataId);
        AddField(builder, K::kBool, &N::shouldFade, &SetBoolFieldAccessors, "ShouldFade", 2096, kTypeBool);
        AddField(builder, K::kFloat, &N::farFadeMinDistance, &SetFloatFieldAccessors, "FarFadeMinDistance", 2097,
                 kTypeFloat);
        AddField(builder, K::kFloat, &N::farFadeMaxDistance, &SetFloatFieldAccessors, "FarFadeMaxDistance", 2098,
                 kTypeFloat);
        AddField(builder, K::kFloat, &N::closeFadeMinDistance, &SetFloatFieldAccessors, "CloseFadeMinDistance", 2099,
                 kTypeFloat);
        AddField(builder, K::kFloat, &N::closeFadeMaxDistance, &SetFloatFieldAccessors, "CloseFadeMaxDistance", 2100,
                 kTypeFloat);
        AddField(builder, K::kEnum, &N::holding, &SetEnumFieldAccessors<kHoldingEnum>, "Holding", 324, kTypeEnum);
        AddField(builder, K::kEnum, &N::bone, &SetEnumFieldAccessors<kBoneEnum>, "Bone", 68, kTypeEnum);
        AddField(builder, K::kVector3, &N::boneOffset, &SetVector3FieldAccessors, "BoneOffset", 542, kTypeVector3);
        AddField(builder, K::kBool, &N::drop, &SetBoolFieldAccessors, "Drop", 1640, kTypeBool);
        AddField(builder, K::kBool, &N::removeRotation, &SetBoolFieldAccessors, "RemoveRotation", 323, kTypeBool);
        AddField(builder, K::kBool, &N::spawnOnWater, &SetBoolFieldAccessors, "SpawnOnWater", 1410, kTypeBool);
        AddField(builder, K::kBool, &N::immediateDisposal, &SetBoolFieldAccessors, "ImmediateDisposal", 929, kTypeBool);
        AddField(builder, K::kPropertyId, &N::redirectProperty, &SetPropertyNameFieldAccessors, "RedirectProperty",
                 kRedirectProperty, kTypeEnum);
        builder.Finish();
    }
    return &description;
}

DataID ParticleScriptNode::GetEffectiveDescription() const
{
    return DataID(m_psDesc != InvalidDID ? m_psDesc : m_forkPSDesc);
}

// Setting the same value returns early and so keeps the cached endless state. Example: with
// ForkPSDesc 7, setting 5 here leaves 5 and an invalid ForkPSDesc; setting the invalid id
// afterwards leaves both invalid, as the 7 is not brought back.
void ParticleScriptNode::SetPSDesc(DID value)
{
    if (value == m_psDesc) return;
    m_psDesc = value;
    if (value != InvalidDID) m_forkPSDesc = InvalidDID;
    m_endless = kEndlessUnknown;
}

void ParticleScriptNode::SetForkPSDesc(DID value)
{
    if (value == m_forkPSDesc) return;
    m_forkPSDesc = value;
    if (value != InvalidDID) m_psDesc = InvalidDID;
    m_endless = kEndlessUnknown;
}

// Const because it fills a mutable cache, which lets the display text and run mode ask for it.
// Without a valid id the state stays unknown, so a later call asks again once an id is set.
void ParticleScriptNode::UpdateEndless() const
{
    if (m_endless != kEndlessUnknown) return;
    const DataID effective = GetEffectiveDescription();
    if (effective.did == InvalidDID) return;
    const std::uint8_t answer = QueryParticleEndless(effective);
    if (answer == 0 || answer == 1) m_endless = answer;
}

bool ParticleScriptNode::IsEndless() const
{
    UpdateEndless();
    return m_endless == 1;
}

// An unknown state counts as not endless here, since IsEndless is true just for a cached 1.
std::int32_t ParticleScriptNode::GetRunMode() const
{
    return IsEndless() ? kRunUntilStopped : kRunCompletesItself;
}

void ParticleScriptNode::GetDisplayText(RefString& out) const
{
    if (GetReferencedDataId().did == InvalidDID) {
        out = RefString("[Invalid File]");
        return;
    }
    UpdateEndless();
    // Descriptions have no names on this client.
    if (m_endless == 1 && !drop)
        out = RefString("[P] ");
    else if (m_endless == 0 && drop)
        out = RefString("[L] ");
    else
        out = RefString();
}

// The layout is the base node's data followed by one byte for the endless state. Reading and
// writing must keep that order and that single byte, or whatever follows in the archive shifts.
void ParticleScriptNode::Serialize(Archive& archive)
{
    ScriptNode::Serialize(archive);
    // The read fields may hold two valid ids, which the setters would not allow. PSDesc wins,
    // matching GetEffectiveDescription.
    if (archive.IsReading() && m_psDesc != InvalidDID && m_forkPSDesc != InvalidDID) m_forkPSDesc = InvalidDID;
    // Settles the state before it is written, so the stored byte spares the reader a lookup. It
    // stays 255 when the id is of neither particle type.
    if (archive.IsWriting() && !archive.IsInError() && m_endless == kEndlessUnknown &&
        GetEffectiveDescription().did != InvalidDID)
        UpdateEndless();
    std::uint8_t* byte = archive.GetBytes(1);
    if (byte == nullptr) return;
    // After a failed read the byte is ignored and the node keeps the state it had.
    if (archive.IsWriting())
        *byte = m_endless;
    else if (!archive.IsInError())
        m_endless = *byte;
}

bool ParticleScriptNode::CopyTo(DescribedObject* target)
{
    const bool copied = ScriptNode::CopyTo(target);
    // The cast leaves a target of another class alone even when the base copy succeeded.
    if (copied)
        if (auto* node = dynamic_cast<ParticleScriptNode*>(target)) node->m_endless = m_endless;
    return copied;
}

ParticleStartSettings ParticleScriptNode::MakeSettings(float intensity) const
{
    ParticleStartSettings settings;
    settings.description = GetEffectiveDescription();
    settings.holding = holding;
    settings.bone = bone;
    settings.boneOffset = boneOffset;
    settings.removeRotation = removeRotation;
    settings.spawnOnWater = spawnOnWater;
    settings.immediateDisposal = immediateDisposal;
    settings.shouldFade = shouldFade;
    settings.farFadeMin = farFadeMinDistance;
    settings.farFadeMax = farFadeMaxDistance;
    settings.closeFadeMin = closeFadeMinDistance;
    settings.closeFadeMax = closeFadeMaxDistance;
    settings.intensity = intensity;
    return settings;
}

// The object and handle are written on failure too: the handle starts at 0 and the object is
// whatever the redirect resolved to. The object is checked before the effects interface, so
// E_POINTER wins when both are absent.
HRESULT ParticleScriptNode::StartAttached(const ScriptRunContext& run, InstanceID& object, std::uint32_t& handle) const
{
    handle = 0;
    object = ResolveRedirectedEntity(run.GetEntity(), redirectProperty);
    if (object == kInvalidEntityInstanceID || GetEntityByInstanceID(object) == nullptr) return E_POINTER;
    if (g_effects == nullptr) return E_UNEXPECTED;
    return g_effects->StartAttached(object, MakeSettings(run.GetIntensity()), handle);
}

// The checks run in a fixed order: no description gives E_FAIL, no run E_POINTER, a skipped
// transient S_FALSE. The instance stays null on all of these paths, and the activation is counted
// even so.
void ParticleScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                  ScriptNodeInstance*& instance)
{
    ++g_particleCounts.activations;
    instance = nullptr;
    if (GetEffectiveDescription().did == InvalidDID) {
        result = E_FAIL;
        return;
    }
    if (!run) {
        result = E_POINTER;
        return;
    }
    // This call also fills the cache that GetEndless reads after the start. A system not known to
    // be endless is skipped at intensity 0.0002 but passes at 0.001, unless the run's flags
    // include 0x40.
    const bool endless = IsEndless();
    if (!endless &&
        (run->GetIntensity() <= kFaintestIntensity || (run->GetParams().flags & kRunFlagNoTransients) != 0)) {
        result = S_FALSE;
        return;
    }
    // A dropped system gets no instance, even an endless one, so this node cannot end it later. It
    // is not counted as started either.
    if (drop) {
        // What the drop reports does not change the node's answer.
        if (g_effects != nullptr && GetEntityByInstanceID(run->GetEntity()) != nullptr)
            g_effects->Drop(run->GetEntity(), MakeSettings(run->GetIntensity()));
        result = S_OK;
        return;
    }
    InstanceID object = kInvalidEntityInstanceID;
    std::uint32_t handle = 0;
    result = StartAttached(*run, object, handle);
    if (result == S_OK) ++g_particleCounts.started;
    // A system whose end is not known is kept as an endless one.
    if (result != S_OK || GetEndless() == 0) return;
    // The lambda can end the system just started. It captures locals by reference, so it must not
    // be kept beyond this call.
    scriptnode::HoldEffect<ParticleScriptInstance>(
        result, instance, [&] { g_effects->End(object, handle); }, run, context, *this, object, handle);
}

// ---- the running system

ParticleScriptInstance::ParticleScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                                               const ParticleScriptNode& owner, InstanceID object, std::uint32_t handle)
    : ScriptNodeInstance(run, node), m_owner(&owner), m_object(object), m_handle(handle)
{
    Listen(true);
    // The property is watched on the run's own entity, where the redirect is resolved, not on the
    // object the system runs on. The entity's id is remembered only when the listener was added,
    // so the destructor removes just what was registered.
    if (owner.redirectProperty == 0 || !run) return;
    if (WorldEntity* entity = GetEntityByInstanceID(run->GetEntity()))
        if (EntityProperties::AddListener(entity, owner.redirectProperty, this, false)) m_listenedOn = run->GetEntity();
}

ParticleScriptInstance::~ParticleScriptInstance()
{
    // The system may outlive the instance: its events must not reach it any more.
    Listen(false);
    // The entity is looked up again by id because it may have gone since. The property id comes
    // from the owner node, held as a plain pointer, so the node must outlive this instance.
    if (m_listenedOn == kInvalidEntityInstanceID) return;
    if (WorldEntity* entity = GetEntityByInstanceID(m_listenedOn))
        EntityProperties::RemoveListener(entity, m_owner->redirectProperty, this);
}

void ParticleScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    // Listening ends before the system does, while the handle still names it. The answer of End
    // goes to the stop result and leaves the result parameter untouched.
    Listen(false);
    ScriptParticleEffects* effects = GetScriptParticleEffects();
    m_stopResult = effects != nullptr ? effects->End(m_object, m_handle) : E_UNEXPECTED;
}

void ParticleScriptInstance::OnWatchedPropertyAdded(void* owner, const PropertyValue& value)
{
    ScriptNodeInstance::OnWatchedPropertyAdded(owner, value);
    Redirect(value);
}

void ParticleScriptInstance::OnWatchedPropertyChanged(void* owner, const PropertyValue& oldValue,
                                                      const PropertyValue& newValue)
{
    ScriptNodeInstance::OnWatchedPropertyChanged(owner, oldValue, newValue);
    Redirect(newValue);
}

// The value serves only to recognise the property; StartAttached resolves the new object from the
// run's entity again.
void ParticleScriptInstance::Redirect(const PropertyValue& value)
{
    if (IsStopped() || value.GetPropertyID() != m_owner->redirectProperty) return;
    ScriptParticleEffects* effects = GetScriptParticleEffects();
    const ScriptRunContext::Holder& run = GetRunContext();
    if (effects == nullptr || !run) return;
    // Must come before the object and handle are replaced, since Listen uses both to find the
    // registration. The old system is ended before the new one starts.
    Listen(false);
    effects->End(m_object, m_handle);
    InstanceID object = kInvalidEntityInstanceID;
    std::uint32_t handle = 0;
    // When the new start makes nothing, the instance lives on without a system and ignores events.
    // A later change of the property can give it one again.
    m_holdsSystem = m_owner->StartAttached(*run, object, handle) == S_OK;
    m_object = object;
    m_handle = handle;
    if (m_holdsSystem) Listen(true);
}

// Repeating the current state does nothing. A refused registration, such as the default E_NOTIMPL,
// leaves the flag false, so the system runs on without events and a later switch-off makes no
// call.
void ParticleScriptInstance::Listen(bool on)
{
    if (on == m_listening) return;
    ScriptParticleEffects* effects = GetScriptParticleEffects();
    if (effects == nullptr) {
        m_listening = false;
        return;
    }
    const HRESULT answer = effects->ListenForEvents(m_object, m_handle, on ? this : nullptr);
    m_listening = on && answer == S_OK;
}

HRESULT ParticleScriptInstance::OnParticleEvent()
{
    if (!HoldsSystem()) return S_FALSE;
    const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    if (tree == nullptr) return S_FALSE;
    ++g_particleCounts.events;
    // Keeps the instance alive through the loop, since a child may stop it and drop the last other
    // reference.
    const ScriptRef<ScriptNodeInstance> hold(this);
    HRESULT answer = S_FALSE;
    for (const ScriptTreeNode::ChildPort* port : SortedFlowPorts(*tree)) {
        if (port->children.empty()) continue;
        HRESULT portResult = S_OK;
        StartPortChildren(*port, portResult, GetRunContext(), *this, nullptr, false);
        // The first failing port ends the event: with three ports where the second fails, the
        // first port's children stay started and the third port is not tried.
        if (FAILED(portResult)) return portResult;
        answer = S_OK;
        // A child may have stopped this instance, and then the remaining ports must not start.
        if (IsStopped()) break;
    }
    return answer;
}

// ---- registration

namespace {

const ScriptNodeTypeRow kParticleNodeRows[] = {
    {ParticleScriptNode::kTypeId, "ParticleScriptNode", ScriptInstanceKind::Own, 3, 3,
     &CreateDescribed<ParticleScriptNode, ScriptNodeDefinition>},
};

} // namespace

// The table has static storage, so the registry may keep pointers into it.
std::uint32_t RegisterScriptParticleNodeTypes()
{
    return GetScriptNodeTypeRegistry().RegisterBuilt(kParticleNodeRows);
}
