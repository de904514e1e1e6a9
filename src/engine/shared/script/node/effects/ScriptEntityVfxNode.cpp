/*
 * Starts a visual effect on the run's entity, or on the entity its redirect property names,
 * through the installed ScriptEntityVisualEffects. Activation resolves the target and applies the
 * effect; a node that isn't persistent finishes there, while a persistent one leaves a running
 * instance holding the target and the effect's handle. That instance listens for the redirect
 * property on the run's entity and moves the effect when the value changes, passes on intensity
 * changes, and removes the effect when stopped. A handle of 0 means that no effect was started,
 * and the later steps skip it.
 */
#include "engine/shared/script/node/effects/ScriptEntityVfxNode.h"

#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/effects/ScriptEffectRedirect.h"
#include "engine/shared/script/node/effects/ScriptHeldEffect.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/target/ScriptTarget.h"

using scriptnode::AddField;
using scriptnode::AddNodeBase;

namespace {

// Not owned here. While it is null, ApplyEffect returns 0 and the running instances skip their
// calls to it.
ScriptEntityVisualEffects* g_visualEffects = nullptr;

// Shared by all nodes of this type, so the data set is asked once and not for each node.
ScriptRedirectDefault g_redirectDefault(EntityVFXScriptNode::kRedirectProperty);

constexpr auto kVfxBool = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kVfxFloat = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kVfxColor = static_cast<std::uint32_t>(PropertyType::Color);
constexpr auto kVfxVector = static_cast<std::uint32_t>(PropertyType::Vector3);
constexpr auto kVfxWave = static_cast<std::uint32_t>(PropertyType::Waveform);
constexpr auto kVfxEnum = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kVfxInt = static_cast<std::uint32_t>(PropertyType::Int);

} // namespace

void SetScriptEntityVisualEffects(ScriptEntityVisualEffects* effects)
{
    g_visualEffects = effects;
}

ScriptEntityVisualEffects* GetScriptEntityVisualEffects()
{
    return g_visualEffects;
}

// Also serves as the validity test for a type number: ApplyEffect and GetDisplayText treat null as
// an unknown kind.
const char* EntityVFXScriptNode::KindText(std::uint32_t type)
{
    switch (type) {
    case kRotate: return "Rotate VFX";
    case kToonSilhouette: return "ToonSilhouette VFX";
    case kOpacityModify: return "OpacityModify VFX";
    case kLightShaft: return "LightShaft VFX";
    case kColorModify: return "ColorModify VFX";
    case kAmbientLightBoost: return "AmbientLightBoost VFX";
    default: return nullptr;
    }
}

// The data set's default goes in first; the described EntityVFXRedirectProperty field covers the
// same member, so a node's own data can replace it.
EntityVFXScriptNode::EntityVFXScriptNode()
{
    redirectProperty = g_redirectDefault.Get();
}

// Affects only nodes constructed afterwards; existing nodes keep the redirectProperty they copied.
void EntityVFXScriptNode::ForgetRedirectDefault()
{
    g_redirectDefault.Forget();
}

// Fills the one static description on the first call; later calls find it finalized and return the
// same pointer. Each entry ties a member to its storage kind, accessors, name, property id and
// property type, and these must agree with the member's C++ type.
ReflectedClass* EntityVFXScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = EntityVFXScriptNode;
        namespace K = ReflectStorageKind;
        DescribedClassBuilder builder(description, "EntityVFXScriptNode");
        AddNodeBase<N>(builder);
        // These helpers fix the storage kind, accessors and property type for one member type, so
        // the member pointer's type keeps a field from being registered as another kind.
        const auto wave = [&](Waveform N::*member, const char* name, PropertyID id) {
            AddField(builder, K::kWaveform, member, &SetWaveformFieldAccessors, name, id, kVfxWave);
        };
        const auto color = [&](Color N::*member, const char* name, PropertyID id) {
            AddField(builder, K::kColor, member, &SetColorFieldAccessors, name, id, kVfxColor);
        };
        const auto flag = [&](bool N::*member, const char* name, PropertyID id) {
            AddField(builder, K::kBool, member, &SetBoolFieldAccessors, name, id, kVfxBool);
        };
        const auto real = [&](float N::*member, const char* name, PropertyID id) {
            AddField(builder, K::kFloat, member, &SetFloatFieldAccessors, name, id, kVfxFloat);
        };
        AddField(builder, K::kEnum, &N::type, &SetEnumFieldAccessors<kTypeEnum>, "Type", 1324, kVfxEnum, false);
        flag(&N::persistent, "Persistent", 776);
        real(&N::rampInTime, "RampInTime", 689);
        real(&N::sustainTime, "SustainTime", 612);
        real(&N::rampOutTime, "RampOutTime", 857);
        flag(&N::useLocalTiming, "UseLocalTiming", 912);
        wave(&N::intensity, "Intensity", 527);
        AddField(builder, K::kInt, &N::priority, &SetIntFieldAccessors, "Priority", 1550, kVfxInt);
        AddField(builder, K::kEnum, &N::colorModifyCombiner, &SetEnumFieldAccessors<kCombinerEnum>,
                 "ColorModify_Combiner", 1156, kVfxEnum);
        color(&N::colorModifyColor, "ColorModify_Color", 611);
        wave(&N::colorModifyRedScale, "ColorModify_RedScale", 988);
        wave(&N::colorModifyGreenScale, "ColorModify_GreenScale", 775);
        wave(&N::colorModifyBlueScale, "ColorModify_BlueScale", 526);
        AddField(builder, K::kEnum, &N::opacityModifyCombiner, &SetEnumFieldAccessors<kCombinerEnum>,
                 "OpacityModify_Combiner", 688, kVfxEnum);
        wave(&N::opacityModifyOpacity, "OpacityModify_Opacity", 774);
        color(&N::ambientLightBoostAmbientLight, "AmbientLightBoost_AmbientLight", 303);
        color(&N::toonSilhouetteColorAndOpacity, "ToonSilhouette_ColorAndOpacity", 1474);
        wave(&N::toonSilhouetteLineThickness, "ToonSilhouette_LineThickness", 1549);
        AddField(builder, K::kEnum, &N::rotateRotationAxis, &SetEnumFieldAccessors<kRotationAxisEnum>,
                 "Rotate_RotationAxis", 1391, kVfxEnum);
        AddField(builder, K::kVector3, &N::rotateCustomRotationAxis, &SetVector3FieldAccessors,
                 "Rotate_CustomRotationAxis", 52, kVfxVector);
        wave(&N::rotateRotation, "Rotate_Rotation", 1155);
        wave(&N::rotateRotationVelocity, "Rotate_RotationVelocity", 1473);
        AddField(builder, K::kVector3, &N::lightShaftLightSourceOrigin, &SetVector3FieldAccessors,
                 "LightShaft_LightSourceOrigin", 610, kVfxVector);
        wave(&N::lightShaftLightRange, "LightShaft_LightRange", 1472);
        color(&N::lightShaftColor, "LightShaft_Color", 1242);
        wave(&N::lightShaftOpacity, "LightShaft_Opacity", 51);
        AddField(builder, K::kPropertyId, &N::redirectProperty, &SetPropertyNameFieldAccessors,
                 "EntityVFXRedirectProperty", kRedirectProperty, kVfxEnum);
        builder.Finish();
    }
    return &description;
}

// A persistent rotate node shows "[P] Rotate VFX", one that isn't persistent shows "Rotate VFX",
// and an unknown type falls back to the base text.
void EntityVFXScriptNode::GetDisplayText(RefString& out) const
{
    const char* text = KindText(type);
    if (text == nullptr) {
        ScriptNode::GetDisplayText(out);
        return;
    }
    out = persistent ? RefString::FromFormat("[P] %s", text) : RefString(text);
}

InstanceID EntityVFXScriptNode::ResolveTarget(InstanceID runEntity) const
{
    return ResolveRedirectedEntity(runEntity, redirectProperty);
}

// Returns 0 when nothing could be started: no entity, no installed effects or an unknown type.
// Both Activate and Retarget start effects through here, so the checks hold for both.
ScriptEntityVisualEffects::Handle EntityVFXScriptNode::ApplyEffect(WorldEntity* entity, float runIntensity) const
{
    ScriptEntityVisualEffects* effects = GetScriptEntityVisualEffects();
    // A Type from outside data that names no kind starts nothing.
    if (entity == nullptr || effects == nullptr || KindText(type) == nullptr) return 0;
    return effects->ApplyVisualEffect(entity, *this, runIntensity);
}

// Reports through result: S_FALSE when the run's flags suppress a node that isn't persistent,
// E_POINTER when the target doesn't resolve, S_OK once such a node has applied its effect. The
// instance stays null in all three cases.
void EntityVFXScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                   ScriptNodeInstance*& instance)
{
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Activated.");
    instance = nullptr;
    if (!persistent && run && (run->GetParams().flags & scriptnode::kRunFlagNoPersistentSubtrees) != 0) {
        result = S_FALSE;
        return;
    }
    const InstanceID target = run ? ResolveTarget(run->GetEntity()) : kInvalidEntityInstanceID;
    WorldEntity* entity = GetEntityByInstanceID(target);
    if (entity == nullptr) {
        result = E_POINTER;
        return;
    }
    // A 0 here is not an error: a node that isn't persistent still reports S_OK, and a persistent
    // one goes on to be held with an empty handle.
    const ScriptEntityVisualEffects::Handle effect = ApplyEffect(entity, run->GetParams().intensity);
    if (!persistent) {
        result = S_OK;
        return;
    }
    // The callable takes back the effect applied above, so that it needn't outlive a failure to
    // hold it. It captures by reference and is therefore valid only during this call.
    scriptnode::HoldEffect<EntityVFXRunningEffect>(
        result, instance,
        [&] {
            if (effect != 0)
                if (ScriptEntityVisualEffects* effects = GetScriptEntityVisualEffects())
                    effects->RemoveVisualEffect(entity, effect);
        },
        run, context, *this, target, effect);
}

// Listens on the run's entity and not on the target, because the redirect property is read from
// the run's entity. m_listenedOn is set only when the listener was added, which tells the
// destructor whether there is one to remove.
EntityVFXRunningEffect::EntityVFXRunningEffect(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                                               const EntityVFXScriptNode& owner, InstanceID target,
                                               ScriptEntityVisualEffects::Handle effect)
    : ScriptNodeInstance(run, node), m_owner(&owner), m_target(target), m_effect(effect)
{
    if (owner.redirectProperty == 0 || !run) return;
    if (WorldEntity* entity = GetEntityByInstanceID(run->GetEntity()))
        if (EntityProperties::AddListener(entity, owner.redirectProperty, this, false)) m_listenedOn = run->GetEntity();
}

EntityVFXRunningEffect::~EntityVFXRunningEffect()
{
    if (m_listenedOn == kInvalidEntityInstanceID) return;
    // The entity is looked up again by id, since it may have gone while the effect ran.
    if (WorldEntity* entity = GetEntityByInstanceID(m_listenedOn))
        EntityProperties::RemoveListener(entity, m_owner->redirectProperty, this);
}

// Moves the effect to the entity the redirect property names now. The old effect is removed and a
// new one applied even when the target comes out the same.
void EntityVFXRunningEffect::Retarget()
{
    const ScriptRunContext::Holder& run = GetRunContext();
    if (m_owner == nullptr || !run || IsStopped()) return;
    const InstanceID next = m_owner->ResolveTarget(run->GetEntity());
    WorldEntity* entity = GetEntityByInstanceID(next);
    // Leaves the current effect and target untouched when the new target doesn't resolve.
    if (entity == nullptr) return;
    // Must come before m_effect and m_target are overwritten, as the old handle belongs to the old
    // target.
    if (WorldEntity* current = GetEntityByInstanceID(m_target))
        if (m_effect != 0)
            if (ScriptEntityVisualEffects* effects = GetScriptEntityVisualEffects())
                effects->RemoveVisualEffect(current, m_effect);
    // May be 0; the instance then runs on without an effect, and a later change of the property
    // can start one.
    m_effect = m_owner->ApplyEffect(entity, run->GetParams().intensity);
    m_target = next;
}

void EntityVFXRunningEffect::OnWatchedPropertyAdded(void* owner, const PropertyValue& value)
{
    ScriptNodeInstance::OnWatchedPropertyAdded(owner, value);
    // Other properties can reach this handler as well, so only the redirect property triggers a
    // move.
    if (value.GetPropertyID() == m_owner->redirectProperty) Retarget();
}

void EntityVFXRunningEffect::OnWatchedPropertyChanged(void* owner, const PropertyValue& oldValue,
                                                      const PropertyValue& newValue)
{
    ScriptNodeInstance::OnWatchedPropertyChanged(owner, oldValue, newValue);
    if (newValue.GetPropertyID() == m_owner->redirectProperty) Retarget();
}

// Sends the run's current intensity to the held effect when the target, the handle and the effects
// all exist. The base class is called in every case and supplies the return value.
std::int32_t EntityVFXRunningEffect::PropagateIntensity()
{
    const ScriptRunContext::Holder& run = GetRunContext();
    WorldEntity* entity = GetEntityByInstanceID(m_target);
    ScriptEntityVisualEffects* effects = GetScriptEntityVisualEffects();
    if (run && m_effect != 0 && entity != nullptr && effects != nullptr)
        effects->SetVisualEffectIntensity(entity, m_effect, run->GetIntensity());
    return ScriptNodeInstance::PropagateIntensity();
}

void EntityVFXRunningEffect::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    WorldEntity* entity = GetEntityByInstanceID(m_target);
    ScriptEntityVisualEffects* effects = GetScriptEntityVisualEffects();
    // Replaces whatever the base class left in result: with nothing to remove the stop succeeds,
    // otherwise the outcome of the removal is reported.
    result = S_OK;
    if (m_effect != 0 && entity != nullptr && effects != nullptr)
        result = effects->RemoveVisualEffect(entity, m_effect);
    // Cleared even when the removal failed or was skipped, so later intensity updates don't use
    // the old handle.
    m_effect = 0;
}
