/*
 * Builds and runs script nodes that blend an entity's colour, light it, give it streaks and place
 * decals on it. Activate finds the entity through the run context, then works through its blender
 * component or one of two interfaces installed in globals, so these must be set before effects can
 * appear. Colour ramps, streak switches, lights with a lifespan and unmanaged decals are started
 * and left alone. Other lights, streaks and persistent managed decals return an instance that
 * keeps a handle, and its OnStop gives that handle back to the same interface. The GetDescription
 * methods tie each node's fields to names and property ids for the reflection system.
 */
#include "engine/shared/script/node/effects/ScriptEffectNodes.h"

#include <cmath>
#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/script/target/ScriptTarget.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/effects/ScriptHeldEffect.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"

using scriptnode::AddField;
using scriptnode::AddNodeBase;

namespace {

// Not owned here and null until SetScriptEntityEffects is called, so each use below fetches it
// afresh and tests it first.
ScriptEntityEffects* g_entityEffects = nullptr;

constexpr auto kFxBool = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kFxFloat = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kFxColor = static_cast<std::uint32_t>(PropertyType::Color);
constexpr auto kFxVector = static_cast<std::uint32_t>(PropertyType::Vector3);
constexpr auto kFxWave = static_cast<std::uint32_t>(PropertyType::Waveform);
constexpr auto kFxDataId = static_cast<std::uint32_t>(PropertyType::UInt32);
constexpr auto kFxEnum = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kFxInt = static_cast<std::uint32_t>(PropertyType::Int);

// Fields reached through the node's accessors must be given: validation reports them missing.
constexpr bool kFxRequired = false;

// Looks the entity up by instance id at each call instead of keeping a pointer, because a held
// instance can stop long after activation, when the entity may be gone. Callers must handle null,
// which also stands for an empty run.
WorldEntity* FxRunEntity(const ScriptRunContext::Holder& run)
{
    return run ? GetEntityByInstanceID(run->GetEntity()) : nullptr;
}

// An empty run counts as full strength, 1, so the effect is neither dimmed nor boosted.
float FxRunIntensity(const ScriptRunContext::Holder& run)
{
    return run ? run->GetParams().intensity : 1.0f;
}

} // namespace

// Keeps the bare pointer, so the object must outlive its installation. Passing null uninstalls it;
// from then on light and streak nodes answer E_UNEXPECTED once their entity is found.
void SetScriptEntityEffects(ScriptEntityEffects* effects)
{
    g_entityEffects = effects;
}

ScriptEntityEffects* GetScriptEntityEffects()
{
    return g_entityEffects;
}

namespace {
ScriptDecalOwners* g_decalOwners = nullptr;
} // namespace

// The same ownership rule holds as for the entity effects, but null means something else to the
// nodes: a decal activation then succeeds without a decal, while stopping a decal that is still
// held answers E_UNEXPECTED.
void SetScriptDecalOwners(ScriptDecalOwners* owners)
{
    g_decalOwners = owners;
}

ScriptDecalOwners* GetScriptDecalOwners()
{
    return g_decalOwners;
}

namespace {

// Asks the script registry for a node by type id and checks what comes back, giving 1 or 0 so that
// the results can be added up.
template <class Node> std::uint32_t IsBuilt()
{
    ScriptNodeDefinition* node = nullptr;
    if (!CreateScriptNode(Node::kTypeId, node) || node == nullptr) return 0;
    // A node of some other class under this id counts as 0, so the sum shows that the right class
    // is built, not merely that the id is known.
    const bool own = dynamic_cast<Node*>(node) != nullptr;
    delete node;
    return own ? 1 : 0;
}

} // namespace

// The result runs from 0 to 5, one for each node class tested. A new effect node must be added to
// this sum to be counted.
std::uint32_t CountBuiltScriptEffectNodeTypes()
{
    return IsBuilt<ColorScriptNode>() + IsBuilt<LightScriptNode>() + IsBuilt<StreakInfoScriptNode>() +
           IsBuilt<StreakScriptNode>() + IsBuilt<DecalScriptNode>();
}

// ---- colour

ReflectedClass* ColorScriptNode::GetDescription()
{
    // The function-local static gives the class one description whose address stays valid for
    // later callers. The IsFinalized test keeps a second call from adding the same fields again;
    // the other GetDescription methods here follow the same pattern.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ColorScriptNode");
        AddNodeBase<ColorScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &ColorScriptNode::propagate, &SetBoolFieldAccessors, "Propagate",
                 kPropagateProperty, static_cast<std::uint32_t>(PropertyType::Bool));
        // The trailing false has the same meaning as kFxRequired: validation reports a colour node
        // whose data gives no colour.
        AddField(builder, ReflectStorageKind::kColor, &ColorScriptNode::color, &SetColorFieldAccessors, "color",
                 kColorProperty, static_cast<std::uint32_t>(PropertyType::Color), false);
        AddField(builder, ReflectStorageKind::kFloat, &ColorScriptNode::rampTime, &SetFloatFieldAccessors, "ramptime",
                 kRampTimeProperty, static_cast<std::uint32_t>(PropertyType::Float));
        builder.Finish();
    }
    return &description;
}

void ColorScriptNode::GetDisplayText(RefString& out) const
{
    // The channels are converted explicitly to the double that %f formatting expects. Opaque red,
    // for example, reads R[1.000] G[0.000] B[0.000] A[1.000].
    out =
        RefString::FromFormat("R[%.3f] G[%.3f] B[%.3f] A[%.3f]", static_cast<double>(color.r),
                              static_cast<double>(color.g), static_cast<double>(color.b), static_cast<double>(color.a));
}

// Hands the four channels to the entity's float blender and returns at once. E_FAIL covers an
// empty run, an entity that is not found, one without the blender component, and a component that
// does not answer the interface query.
void ColorScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                               ScriptNodeInstance*& instance)
{
    (void)context;
    // With script debugging on, each activation is traced through the problem report, before any
    // check, so the message alone does not mean that a blend was started.
    if (IsScriptDebugEnabled())
        ReportScriptNodeProblem(
            RefString::FromFormat("Activated. (r=%f, g=%f, b=%f)", color.r, color.g, color.b).CStr());
    // Nothing is left running: the blender carries the ramp on its own.
    instance = nullptr;
    WorldEntity* entity = run ? GetEntityByInstanceID(run->GetEntity()) : nullptr;
    EntityComponent* component = entity != nullptr ? entity->GetComponent(kComponentFloatBlender) : nullptr;
    void* answered = nullptr;
    // The tests run in this order because the query needs a component. Testing answered as well
    // guards the cast below against a query that reports success but hands back no pointer.
    if (component == nullptr ||
        FAILED(component->QueryInterface(FloatPropertyBlender::FrameUpdateInterfaceId, &answered)) ||
        answered == nullptr) {
        result = E_FAIL;
        return;
    }
    // The void pointer is first read as an EntityComponent and only then cast down, which lets the
    // compiler adjust the address if the base does not sit at the start of the derived object.
    auto* blender = static_cast<FloatPropertyBlender*>(static_cast<EntityComponent*>(answered));
    // Each channel is a separate float property. All four get the same rampTime, so that they
    // change over the same span and the colour does not drift through unrelated tints.
    blender->BlendTo(kRedProperty, color.r, rampTime);
    blender->BlendTo(kGreenProperty, color.g, rampTime);
    blender->BlendTo(kBlueProperty, color.b, rampTime);
    blender->BlendTo(kAlphaProperty, color.a, rampTime);
    // A successful QueryInterface gives the caller a reference, which is dropped here once the
    // blends are handed over; without this the component would leak.
    blender->Release();
    result = S_OK;
}

// ---- light

LightScriptNode::LightScriptNode() = default;

ReflectedClass* LightScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = LightScriptNode;
        DescribedClassBuilder builder(description, "LightScriptNode");
        AddNodeBase<N>(builder);
        // Direction is archived and written as text but has no property id.
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kVector3)) {
            // AddField takes a property id, so this field is put together by hand: address,
            // accessors, the optional mark, then EndField to close it. The mark keeps data without
            // a direction valid.
            BindMemberAddress(*f, &N::direction);
            SetVector3FieldAccessors(*f, "Direction");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        AddField(builder, ReflectStorageKind::kFloat, &N::range, &SetFloatFieldAccessors, "Range", 1022, kFxFloat);
        AddField(builder, ReflectStorageKind::kColor, &N::diffuse, &SetColorFieldAccessors, "Diffuse", 1021, kFxColor);
        AddField(builder, ReflectStorageKind::kWaveform, &N::diffuseIntensity, &SetWaveformFieldAccessors,
                 "DiffuseIntensity", 1264, kFxWave);
        AddField(builder, ReflectStorageKind::kColor, &N::specular, &SetColorFieldAccessors, "Specular", 1263,
                 kFxColor);
        AddField(builder, ReflectStorageKind::kFloat, &N::falloff, &SetFloatFieldAccessors, "Falloff", 245, kFxFloat);
        AddField(builder, ReflectStorageKind::kBool, &N::projectorEnabled, &SetBoolFieldAccessors, "ProjectorEnabled",
                 1648, kFxBool);
        AddField(builder, ReflectStorageKind::kDataId, &N::projectorTexture, &SetNoTextFieldAccessors,
                 "ProjectorTexture", 551, kFxDataId);
        AddField(builder, ReflectStorageKind::kWaveform, &N::projectorYaw, &SetWaveformFieldAccessors, "ProjectorYaw",
                 868, kFxWave);
        AddField(builder, ReflectStorageKind::kWaveform, &N::projectorPitch, &SetWaveformFieldAccessors,
                 "ProjectorPitch", 710, kFxWave);
        AddField(builder, ReflectStorageKind::kWaveform, &N::projectorRoll, &SetWaveformFieldAccessors, "ProjectorRoll",
                 1715, kFxWave);
        AddField(builder, ReflectStorageKind::kBool, &N::coronaEnabled, &SetBoolFieldAccessors, "CoronaEnabled", 1108,
                 kFxBool);
        AddField(builder, ReflectStorageKind::kDataId, &N::coronaTexture, &SetNoTextFieldAccessors, "CoronaTexture",
                 1020, kFxDataId);
        AddField(builder, ReflectStorageKind::kFloat, &N::coronaFadeSpeed, &SetFloatFieldAccessors, "CoronaFadeSpeed",
                 150, kFxFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::coronaSize, &SetFloatFieldAccessors, "CoronaSize", 632,
                 kFxFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::coronaOpacity, &SetFloatFieldAccessors, "CoronaOpacity", 331,
                 kFxFloat);
        AddField(builder, ReflectStorageKind::kBool, &N::coronaOcclusion, &SetBoolFieldAccessors, "CoronaOcclusion",
                 550, kFxBool);
        AddField(builder, ReflectStorageKind::kFloat, &N::coronaOcclusionSize, &SetFloatFieldAccessors,
                 "CoronaOcclusionSize", 2101, kFxFloat);
        AddField(builder, ReflectStorageKind::kBool, &N::keyLight, &SetBoolFieldAccessors, "KeyLight", 1109, kFxBool);
        AddField(builder, ReflectStorageKind::kBool, &N::shadowCaster, &SetBoolFieldAccessors, "ShadowCaster", 797,
                 kFxBool);
        AddField(builder, ReflectStorageKind::kBool, &N::allowBakedShadows, &SetBoolFieldAccessors, "AllowBakedShadows",
                 149, kFxBool);
        // Lifespan, fadetime and offset are the light fields that data must give. Lifespan matters
        // most to Activate, where zero or non-zero decides whether an instance holds the light.
        AddField(builder, ReflectStorageKind::kFloat, &N::lifespan, &SetFloatFieldAccessors, "lifespan", 1495, kFxFloat,
                 kFxRequired);
        AddField(builder, ReflectStorageKind::kFloat, &N::fadeTime, &SetFloatFieldAccessors, "fadetime", 1001, kFxFloat,
                 kFxRequired);
        AddField(builder, ReflectStorageKind::kVector3, &N::offset, &SetVector3FieldAccessors, "offset", 1494,
                 kFxVector, kFxRequired);
        AddField(builder, ReflectStorageKind::kBool, &N::runOnLocalPlayerOnly, &SetBoolFieldAccessors,
                 "RunOnLocalPlayerOnly", 1564, kFxBool);
        AddField(builder, ReflectStorageKind::kBool, &N::onlyInfluenceParent, &SetBoolFieldAccessors,
                 "OnlyInfluenceParent", 2085, kFxBool);
        AddField(builder, ReflectStorageKind::kBool, &N::neverInfluenceParent, &SetBoolFieldAccessors,
                 "NeverInfluenceParent", 2086, kFxBool);
        AddField(builder, ReflectStorageKind::kBool, &N::neverCullOrOcclude, &SetBoolFieldAccessors,
                 "NeverCullOrOcclude", 2103, kFxBool);
        AddField(builder, ReflectStorageKind::kBool, &N::globalLight, &SetBoolFieldAccessors, "GlobalLight", 2121,
                 kFxBool);
        AddField(builder, ReflectStorageKind::kEnum, &N::holdingLocation, &SetEnumFieldAccessors<kHoldingEnum>,
                 "HoldingLocation", 2115, kFxEnum);
        builder.Finish();
    }
    return &description;
}

// Creates a light on the run's entity and decides who ends it. The entity is checked before the
// local-player test and the effects interface, since both take it as an argument.
void LightScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                               ScriptNodeInstance*& instance)
{
    // Cleared first so that each early return below leaves the caller with no instance rather than
    // a stale pointer.
    instance = nullptr;
    WorldEntity* entity = FxRunEntity(run);
    if (entity == nullptr) {
        result = E_UNEXPECTED;
        return;
    }
    // This process is always a client: a light for the local player only is simply not made.
    if (runOnLocalPlayerOnly && !IsLocalPlayer(entity)) {
        // Leaving the light out for another player's entity is a normal outcome, so it reports
        // success with no instance and the script does not see a failure.
        result = S_OK;
        return;
    }
    ScriptEntityEffects* effects = GetScriptEntityEffects();
    if (effects == nullptr || !effects->HasEffects(entity)) {
        result = E_UNEXPECTED;
        return;
    }
    const ScriptEntityEffects::Handle light = effects->CreateLight(entity, *this, FxRunIntensity(run));
    // A handle of 0 means that no light was made, so there is nothing to undo or hold.
    if (light == 0) {
        result = E_FAIL;
        return;
    }
    // A light with a lifespan (a NaN included) is left to the effects to end.
    if (lifespan != 0.0f) {
        // A lifespan of 2, for example, ends here with S_OK and no instance, so stopping the
        // script does not remove that light through this node. Only a lifespan of exactly 0 goes
        // on to be held.
        result = S_OK;
        return;
    }
    // The lambda gives HoldEffect a way to take the light off again. It captures locals by
    // reference, so it must not be kept beyond this call; the instance gets its own copy of the
    // handle instead.
    scriptnode::HoldEffect<LightScriptInstance>(
        result, instance, [&] { effects->RemoveLight(entity, light); }, run, context, light);
}

// Applies an edited node to the light that is already burning, keeping its handle, and passes the
// run's intensity again as at creation. If the node, entity, effects or handle is missing it
// quietly does nothing, as there is no result to report through.
void LightScriptInstance::OnDefinitionChanged()
{
    auto* node = dynamic_cast<LightScriptNode*>(GetDescription());
    WorldEntity* entity = FxRunEntity(GetRunContext());
    ScriptEntityEffects* effects = GetScriptEntityEffects();
    if (node == nullptr || entity == nullptr || effects == nullptr || !effects->HasEffects(entity) || m_light == 0)
        return;
    effects->UpdateLight(entity, m_light, *node, FxRunIntensity(GetRunContext()));
}

// Removes the held light. On the two failure paths m_light keeps its value, since nothing was
// removed.
void LightScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    // The base class goes first; whatever it writes to result is replaced on each path below.
    ScriptNodeInstance::OnStop(result, reason);
    WorldEntity* entity = FxRunEntity(GetRunContext());
    ScriptEntityEffects* effects = GetScriptEntityEffects();
    if (entity == nullptr) {
        result = E_FAIL;
        return;
    }
    if (effects == nullptr || !effects->HasEffects(entity)) {
        result = E_UNEXPECTED;
        return;
    }
    if (m_light != 0) effects->RemoveLight(entity, m_light);
    // Clearing the handle means that a repeated stop finds 0 and does not remove the same light
    // twice.
    m_light = 0;
    result = S_OK;
}

// ---- streaks

StreakInfoScriptNode::StreakInfoScriptNode() = default;

ReflectedClass* StreakInfoScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = StreakInfoScriptNode;
        DescribedClassBuilder builder(description, "StreakInfoScriptNode");
        AddNodeBase<N>(builder);
        AddField(builder, ReflectStorageKind::kColor, &N::color, &SetColorFieldAccessors, "Color", 1713, kFxColor);
        AddField(builder, ReflectStorageKind::kVector3, &N::startPoint, &SetVector3FieldAccessors, "StartPoint", 1172,
                 kFxVector);
        AddField(builder, ReflectStorageKind::kVector3, &N::endPoint, &SetVector3FieldAccessors, "EndPoint", 1337,
                 kFxVector);
        // The material is the one streak field that data must give.
        AddField(builder, ReflectStorageKind::kDataId, &N::material, &SetNoTextFieldAccessors, "Material", 1007,
                 kFxDataId, kFxRequired);
        AddField(builder, ReflectStorageKind::kFloat, &N::lifespan, &SetFloatFieldAccessors, "Lifespan", 1567,
                 kFxFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::trailDuration, &SetFloatFieldAccessors, "TrailDuration", 464,
                 kFxFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::fadeOutStartTime, &SetFloatFieldAccessors, "FadeOutStartTime",
                 1171, kFxFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::minSegmentTime, &SetFloatFieldAccessors, "MinSegmentTime",
                 1409, kFxFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::minSegmentDistance, &SetFloatFieldAccessors,
                 "MinSegmentDistance", 1006, kFxFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::textureScale, &SetFloatFieldAccessors, "TextureScale", 1408,
                 kFxFloat);
        AddField(builder, ReflectStorageKind::kBool, &N::useSplines, &SetBoolFieldAccessors, "UseSplines", 2385,
                 kFxBool);
        AddField(builder, ReflectStorageKind::kUInt, &N::splineTesselation, &SetIntFieldAccessors, "SplineTesselation",
                 2384, kFxInt);
        AddField(builder, ReflectStorageKind::kFloat, &N::splinePointMinTime, &SetFloatFieldAccessors,
                 "SplinePointMinTime", 2392, kFxFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::splinePointMinDistance, &SetFloatFieldAccessors,
                 "SplinePointMinDistance", 2391, kFxFloat);
        builder.Finish();
    }
    return &description;
}

// Creates a streak and always hands it to an instance. Unlike the light node it does not look at
// lifespan, so even a streak with a lifespan is held until its instance stops.
void StreakInfoScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                    ScriptNodeInstance*& instance)
{
    instance = nullptr;
    WorldEntity* entity = FxRunEntity(run);
    // A missing script host is refused here along with a missing entity, both as E_INVALIDARG,
    // where the light node answers E_UNEXPECTED for a missing entity.
    if (context.host == nullptr || entity == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    ScriptEntityEffects* effects = GetScriptEntityEffects();
    if (effects == nullptr || !effects->HasEffects(entity)) {
        result = E_UNEXPECTED;
        return;
    }
    const ScriptEntityEffects::Handle streak = effects->CreateStreak(entity, *this, FxRunIntensity(run));
    if (streak == 0) {
        result = E_FAIL;
        return;
    }
    // As with the light, the undo lambda is good only during this call, while the streak handle
    // itself passes to the instance.
    scriptnode::HoldEffect<StreakInfoScriptInstance>(
        result, instance, [&] { effects->RemoveStreak(entity, streak); }, run, context, streak);
}

// Pushes only the colour and material to the running streak. Edits to its points, times, distances
// or spline settings are not passed on from here and take effect when the node is next activated.
void StreakInfoScriptInstance::OnDefinitionChanged()
{
    auto* node = dynamic_cast<StreakInfoScriptNode*>(GetDescription());
    WorldEntity* entity = FxRunEntity(GetRunContext());
    ScriptEntityEffects* effects = GetScriptEntityEffects();
    if (node == nullptr || entity == nullptr || effects == nullptr || m_streak == 0) return;
    effects->SetStreakLook(entity, m_streak, node->color, node->material);
}

// Follows the same order as the light's stop: base class, entity, effects, removal, then clearing
// the handle so that the streak is given back once.
void StreakInfoScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    WorldEntity* entity = FxRunEntity(GetRunContext());
    ScriptEntityEffects* effects = GetScriptEntityEffects();
    if (entity == nullptr) {
        result = E_FAIL;
        return;
    }
    if (effects == nullptr || !effects->HasEffects(entity)) {
        result = E_UNEXPECTED;
        return;
    }
    if (m_streak != 0) effects->RemoveStreak(entity, m_streak);
    m_streak = 0;
    result = S_OK;
}

ReflectedClass* StreakScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "StreakScriptNode");
        AddNodeBase<StreakScriptNode>(builder);
        AddField(builder, ReflectStorageKind::kBool, &StreakScriptNode::stop, &SetBoolFieldAccessors, "Stop", 1005,
                 kFxBool);
        AddField(builder, ReflectStorageKind::kEnum, &StreakScriptNode::holding, &SetEnumFieldAccessors<kHoldingEnum>,
                 "Holding", 463, kFxEnum);
        builder.Finish();
    }
    return &description;
}

void StreakScriptNode::GetDisplayText(RefString& out) const
{
    out = stop ? "StopStreak" : "StartStreak";
}

// Switches streak emission on the entity on or off and leaves nothing running. It has no streak
// handle, so it addresses streaks by entity and holding value rather than one that a particular
// node created.
void StreakScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                ScriptNodeInstance*& instance)
{
    instance = nullptr;
    const double time = GetScriptNodeClock(context, run.Get()).GetCurrentTime();
    WorldEntity* entity = FxRunEntity(run);
    if (entity == nullptr) {
        result = E_FAIL;
        return;
    }
    ScriptEntityEffects* effects = GetScriptEntityEffects();
    if (effects == nullptr || !effects->HasEffects(entity)) {
        result = E_UNEXPECTED;
        return;
    }
    // The flag is inverted because the node stores stop while the call takes whether to emit: stop
    // = true passes false. The time comes from the node's script clock.
    effects->SetStreakEmission(entity, !stop, time, holding);
    result = S_OK;
}

// ---- decal

DecalScriptNode::DecalScriptNode()
{
    DID mapped = InvalidDID;
    material = LookupMappedDID(mapped, 0x29, 15);
}

ReflectedClass* DecalScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = DecalScriptNode;
        DescribedClassBuilder builder(description, "DecalScriptNode");
        AddNodeBase<N>(builder);
        // These helpers fix the storage kind, accessors and property type that belong together for
        // one member type. The typed member pointer makes the compiler refuse, say, a float passed
        // to flag, a mismatch that would otherwise misread the node's memory.
        const auto flag = [&](bool N::*member, const char* name, PropertyID id) {
            AddField(builder, ReflectStorageKind::kBool, member, &SetBoolFieldAccessors, name, id, kFxBool);
        };
        const auto real = [&](float N::*member, const char* name, PropertyID id) {
            AddField(builder, ReflectStorageKind::kFloat, member, &SetFloatFieldAccessors, name, id, kFxFloat);
        };
        const auto wave = [&](Waveform N::*member, const char* name, PropertyID id) {
            AddField(builder, ReflectStorageKind::kWaveform, member, &SetWaveformFieldAccessors, name, id, kFxWave);
        };
        const auto vector = [&](Vec3 N::*member, const char* name, PropertyID id) {
            AddField(builder, ReflectStorageKind::kVector3, member, &SetVector3FieldAccessors, name, id, kFxVector);
        };
        // The enum's id is a template argument of the accessor installer, so it cannot be passed
        // as a plain value; each caller hands over the finished function instead.
        const auto choice = [&](std::uint32_t N::*member, const char* name, PropertyID id,
                                void (*install)(ReflectedField&, const char*)) {
            AddField(builder, ReflectStorageKind::kEnum, member, install, name, id, kFxEnum);
        };
        // Written out in full because it is the only decal field marked as required, which the
        // helpers above have no parameter for.
        AddField(builder, ReflectStorageKind::kDataId, &N::material, &SetNoTextFieldAccessors, "Material", 321,
                 kFxDataId, kFxRequired);
        vector(&N::origin, "Origin", 704);
        real(&N::lifespan, "Lifespan", 540);
        AddField(builder, ReflectStorageKind::kColor, &N::color, &SetColorFieldAccessors, "Color", 1004, kFxColor);
        wave(&N::size, "Size", 67);
        vector(&N::size3D, "Size3D", 791);
        wave(&N::rotation, "Rotation", 1565);
        wave(&N::radius, "Radius", 320);
        choice(&N::lightingBlend, "LightingBlend", 2106, &SetEnumFieldAccessors<kLightingBlendEnum>);
        flag(&N::useBackfaceCulling, "UseBackfaceCulling", 1101);
        flag(&N::usePreciseBackfaceCulling, "UsePreciseBackfaceCulling", 1712);
        flag(&N::useLandscapeBackfaceCulling, "UseLandscapeBackfaceCulling", 1806);
        real(&N::backfaceCullingAngle, "BackfaceCullingAngle", 537);
        flag(&N::useHeightBasedOpacity, "UseHeightBasedOpacity", 2080);
        real(&N::heightBasedOpacityRange, "HeightBasedOpacityRange", 2079);
        flag(&N::useDepthBasedOpacity, "UseDepthBasedOpacity", 2114);
        real(&N::depthBasedOpacityMin, "DepthBasedOpacityMin", 2109);
        real(&N::depthBasedOpacityRange, "DepthBasedOpacityRange", 2110);
        choice(&N::holdingLocation, "HoldingLocation", 233, &SetEnumFieldAccessors<kHoldingEnum>);
        choice(&N::boneType, "BoneType", 1792, &SetEnumFieldAccessors<kBoneTypeEnum>);
        vector(&N::boneOffset, "BoneOffset", 1003);
        flag(&N::removeBoneRotation, "RemoveBoneRotation", 232);
        flag(&N::persistent, "Persistent", 924);
        flag(&N::managed, "Managed", 620);
        flag(&N::attachToParent, "AttachToParent", 138);
        flag(&N::scaleWithParent, "ScaleWithParent", 1817);
        flag(&N::stickToParentEntity, "StickToParentEntity", 1256);
        flag(&N::stickToWorldEntities, "StickToWorldEntities", 866);
        flag(&N::stickToCells, "StickToCells", 865);
        flag(&N::stickToLandscape, "StickToLandscape", 137);
        flag(&N::stickToWater, "StickToWater", 2128);
        choice(&N::renderPhase, "RenderPhase", 1002, &SetEnumFieldAccessors<kRenderPhaseEnum>);
        real(&N::rampInTime, "RampInTime", 539);
        real(&N::rampOutTime, "RampOutTime", 1566);
        choice(&N::lodClass, "LODClass", 538, &SetEnumFieldAccessors<kLodClassEnum>);
        choice(&N::depthBias, "DepthBias", 2038, &SetEnumFieldAccessors<kDepthBiasEnum>);
        builder.Finish();
    }
    return &description;
}

void DecalScriptNode::GetDisplayText(RefString& out) const
{
    if (material == InvalidDID) {
        out = "[Invalid File]";
        return;
    }
    // Both formats take the same single argument, so choosing one at run time is sound. A
    // non-persistent decal with material 0x1234 reads [L] 0x00001234.
    out = RefString::FromFormat(persistent ? "[P] 0x%08X" : "[L] 0x%08X", material);
}

// Works out size, rotation and origin for one moment. With a positive radius the origin is random,
// so two calls with the same time can differ; a caller should sample once and reuse the result.
ScriptDecalPlacement DecalScriptNode::Sample(double time) const
{
    constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
    // The waveforms are evaluated on copies, so this const method leaves the node's own waveforms
    // untouched however often it is sampled.
    Waveform sizeWave = size;
    Waveform rotationWave = rotation;
    Waveform radiusWave = radius;
    const float s = sizeWave.ValueAt(time);
    const float r = radiusWave.ValueAt(time);
    ScriptDecalPlacement at;
    at.rotation = rotationWave.ValueAt(time) * kDegreesToRadians;
    // The waveform scales all three axes alike and keeps their proportions: size3D (1, 1, 2) with
    // a wave value of 3 gives (3, 3, 6).
    at.size = Vec3(size3D.x * s, size3D.y * s, size3D.z * s);
    at.origin = origin;
    // Moves the origin in x and y by a random distance from 0 to r and leaves z alone. A radius of
    // 0 or less, or NaN, skips this and draws no random numbers.
    if (r > 0.0f) {
        const float x = RandomFloatInRange(-1.0f, 1.0f);
        const float y = RandomFloatInRange(-1.0f, 1.0f);
        const float length = std::sqrt(x * x + y * y);
        // Two zero draws give no direction: the displacement is left out.
        if (length > 0.0f) {
            // Dividing by length turns the drawn point into a pure direction, so the distance
            // depends only on the third draw. With x = 0.3, y = 0.4, r = 2 and a draw of 0.5,
            // length is 0.5, scale is 2 and the shift is (0.6, 0.8), a distance of 1.
            const float scale = RandomFloatInRange(0.0f, 1.0f) * r / length;
            at.origin = Vec3(origin.x + x * scale, origin.y + y * scale, origin.z);
        }
    }
    return at;
}

// Packs the node's switches into the flag word that Activate passes to AddStaticDecal. The other
// two kinds of decal are given the node without this word, so a switch added only here affects
// static decals alone.
std::uint32_t DecalScriptNode::StaticFlags() const
{
    std::uint32_t flags = 0;
    if (useBackfaceCulling) flags |= kStaticBackfaceCulling;
    if (useHeightBasedOpacity) flags |= kStaticHeightOpacity;
    if (stickToLandscape) flags |= kStaticStickToLandscape;
    if (stickToWorldEntities) flags |= kStaticStickToWorldEntities;
    if (stickToCells) flags |= kStaticStickToCells;
    if (usePreciseBackfaceCulling) flags |= kStaticPreciseBackfaceCulling;
    if (useLandscapeBackfaceCulling) flags |= kStaticLandscapeBackfaceCulling;
    if (useDepthBasedOpacity) flags |= kStaticDepthOpacity;
    if (stickToWater) flags |= kStaticStickToWater;
    return flags;
}

// The persistent and managed flags choose the outcome: both set attaches a decal held by an
// instance, managed alone adds a managed decal, neither adds a static one, and persistent alone is
// refused.
void DecalScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                               ScriptNodeInstance*& instance)
{
    instance = nullptr;
    // A run with this flag skips a decal that is not persistent. S_FALSE still passes SUCCEEDED,
    // so a caller that wants to notice the skip has to compare with S_OK.
    if (!persistent && run && (run->GetParams().flags & scriptnode::kRunFlagNoPersistentSubtrees) != 0) {
        result = S_FALSE;
        return;
    }
    WorldEntity* entity = FxRunEntity(run);
    ScriptDecalOwners* owners = GetScriptDecalOwners();
    if (entity == nullptr) {
        result = E_FAIL;
        return;
    }
    // Sampled once, so that Locate and the call that adds the decal work with the same random
    // displacement. Later changes of the waveforms are not followed from here.
    const ScriptDecalPlacement at = Sample(GetScriptNodeClock(context, run.Get()).GetCurrentTime());
    // Having nowhere to put decals counts as success, so scripts carry on without them; only the
    // missing entity above is a failure.
    if (owners == nullptr) {
        result = S_OK;
        return;
    }
    const std::uint32_t cell = owners->GetCell(entity);
    if (persistent && managed) {
        // A decal that sticks to its parent entity is attached with cell 0 instead of the entity's
        // cell. A returned handle of 0 is again treated as success without a decal.
        const ScriptDecalOwners::Handle decal = owners->AttachDecal(entity, *this, at, stickToParentEntity ? 0 : cell);
        if (decal == 0) {
            result = S_OK;
            return;
        }
        // The lambda can detach the decal during this call; afterwards the instance's OnStop does
        // so with its own copy of the handle.
        scriptnode::HoldEffect<DecalScriptInstance>(
            result, instance, [&] { owners->DetachDecal(entity, decal); }, run, context, decal);
        return;
    }
    ScriptDecalSpot spot;
    // Fills in the spot for a decal that is placed rather than attached. Finding no spot is an
    // ordinary outcome and gives S_OK.
    if (!owners->Locate(entity, *this, at, spot)) {
        result = S_OK;
        return;
    }
    if (!managed && persistent) {
        // A persistent decal must be managed.
        result = E_FAIL;
        return;
    }
    // With a cell of 0 nothing is added, yet the node still succeeds.
    if (cell != 0) {
        // Replaces whatever cell Locate may have left in the spot, following the same parent rule
        // as the attached decal.
        spot.cell = stickToParentEntity ? 0 : cell;
        // Persistent is false by now, as both of its cases have returned, so managed alone
        // decides. No handle is kept in either branch, so this node cannot take the decal back
        // later.
        if (managed)
            owners->AddManagedDecal(*this, at, spot);
        else
            owners->AddStaticDecal(*this, at, spot, StaticFlags());
    }
    result = S_OK;
}

// Detaches the held decal. The handle is tested before the entity, so an instance with nothing
// left to detach stops with S_OK even when its entity is gone, where the light and streak
// instances answer E_FAIL.
void DecalScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    if (m_decal == 0) {
        result = S_OK;
        return;
    }
    WorldEntity* entity = FxRunEntity(GetRunContext());
    ScriptDecalOwners* owners = GetScriptDecalOwners();
    if (entity == nullptr) {
        result = E_FAIL;
        return;
    }
    if (owners == nullptr || !owners->HasEffects(entity)) {
        result = E_UNEXPECTED;
        return;
    }
    owners->DetachDecal(entity, m_decal);
    // Cleared only after the detach, so a failed stop keeps the handle and a repeated one returns
    // early with S_OK.
    m_decal = 0;
    result = S_OK;
}
