/*
 * Defines two script nodes and the running instances that hold their effects. A sound node's
 * activation picks the emitting object, fills a counted request and hands it to the installed
 * sound manager; a sound that is not fire-and-forget leaves an instance behind that listens for
 * its end. An environment node's activation pushes an environment and leaves an instance keeping
 * the handle that removes it. All of them fetch the manager from one process-wide pointer at the
 * moment of use, so it has to be installed before a node can have an effect.
 */
#include "engine/shared/script/node/effects/ScriptSoundNodes.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeFieldRows.h"
#include "engine/shared/script/node/effects/ScriptHeldEffect.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/target/ScriptTarget.h"

namespace {

using namespace scriptnodefields;

// The sound channel enumeration.
constexpr std::uint32_t kChannelEnum = 186;
// A direction shorter than this is no direction.
constexpr float kShortestDirection = 0.000001f;

// Not owned: nothing here deletes it. It is null until a manager is set, so every user tests it
// first.
ScriptSoundManager* g_soundManager = nullptr;
SoundNodeCounts g_soundCounts;

// True only if the entity has the property, it reads as a bool and that bool is true. A missing
// property and one set to false therefore count the same.
bool HasBoolProperty(WorldEntity* entity, PropertyID id)
{
    PropertyValue value;
    bool on = false;
    return EntityProperties::Inq(entity, id, value) && value.GetBool(on) && on;
}

void ReportActivated()
{
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Activated.");
}

} // namespace

ScriptSoundManager* GetScriptSoundManager()
{
    return g_soundManager;
}

// Passing null uninstalls the manager. Instances do not cache the pointer, so a sound or
// environment started earlier is stopped through whichever manager is set at that time.
void SetScriptSoundManager(ScriptSoundManager* manager)
{
    g_soundManager = manager;
}

SoundNodeCounts GetSoundNodeCounts()
{
    return g_soundCounts;
}

// ---- sound

ReflectedClass* SoundScriptNode::GetDescription()
{
    static ReflectedClass description;
    // The description is built by the first call and shared by later ones; Finish is what ends the
    // building, so all fields must be added before it.
    if (!description.IsFinalized()) {
        using N = SoundScriptNode;
        namespace K = ReflectStorageKind;
        DescribedClassBuilder builder(description, "SoundScriptNode");
        AddNodeBase<N>(builder);
        AddField(builder, K::kDataId, &N::sif, &SetNoTextFieldAccessors, "sif", 140, kTypeDataId, true);
        AddField(builder, K::kBool, &N::fireAndForget, &SetBoolFieldAccessors, "fireandforget", 707, kTypeBool);
        AddField(builder, K::kBool, &N::moveWithEntity, &SetBoolFieldAccessors, "MoveWithEntity", 467, kTypeBool);
        AddField(builder, K::kBool, &N::useCameraPosition, &SetBoolFieldAccessors, "UseCameraPosition", 1794,
                 kTypeBool);
        AddField(builder, K::kFloat, &N::minRandomDistance, &SetFloatFieldAccessors, "MinRandomDistance", 706,
                 kTypeFloat);
        AddField(builder, K::kFloat, &N::maxRandomDistance, &SetFloatFieldAccessors, "MaxRandomDistance", 466,
                 kTypeFloat);
        AddField(builder, K::kVector3, &N::offset, &SetVector3FieldAccessors, "Offset", 1103, kTypeVector3);
        AddField(builder, K::kEnum, &N::channel, &SetEnumFieldAccessors<kChannelEnum>, "Channel", 1258, kTypeEnum);
        AddField(builder, K::kFloat, &N::rampOutTime, &SetFloatFieldAccessors, "RampOutTime", 236, kTypeFloat);
        AddField(builder, K::kFloat, &N::pitch, &SetFloatFieldAccessors, "Pitch", 1411, kTypeFloat);
        AddField(builder, K::kFloat, &N::pitchVariance, &SetFloatFieldAccessors, "PitchVariance", 930, kTypeFloat);
        builder.Finish();
    }
    return &description;
}

DataID SoundScriptNode::GetReferencedDataId() const
{
    return DataID(sif);
}

// Maps the node's pitch to the request's factor: 0 gives 1.0, 2 gives 2.0 and -1 gives 0.5. A
// positive variance adds draw * variance and then applies the floor: pitch 0, variance 2 and draw
// -1 give -1.0, which is raised to 0.01.
float SoundScriptNode::ComputePitch(float draw) const
{
    float result = (pitch + 2.0f) * 0.5f;
    if (pitchVariance > 0.0f) result = std::max(result + draw * pitchVariance, kMinimumPitch);
    return result;
}

void SoundScriptNode::FillRequest(SoundPlayRequest& request, InstanceID emitter, float runIntensity)
{
    // Negative bounds become 0 before the two are compared, and a minimum above the maximum is
    // lowered to it. So 5 and 2 become 2 and 2, while 3 and -1 become 0 and 0. The corrected
    // values stay in the node for later activations.
    if (minRandomDistance < 0.0f) minRandomDistance = 0.0f;
    if (maxRandomDistance < 0.0f) maxRandomDistance = 0.0f;
    if (maxRandomDistance < minRandomDistance) minRandomDistance = maxRandomDistance;

    Vec3 direction{RandomFloatInRange(-1.0f, 1.0f), RandomFloatInRange(-1.0f, 1.0f), RandomFloatInRange(-1.0f, 1.0f)};
    // The vector is scaled to length 1 so that the distance alone decides how far away the sound
    // is. A draw too close to zero cannot be divided by its length and is replaced by the z axis.
    const float length = direction.Length();
    if (length > kShortestDirection)
        direction = Vec3{direction.x / length, direction.y / length, direction.z / length};
    else
        direction = Vec3{0.0f, 0.0f, 1.0f};
    // Equal bounds give a fixed distance without using up a random number.
    const float distance = minRandomDistance == maxRandomDistance
                               ? minRandomDistance
                               : RandomFloatInRange(minRandomDistance, maxRandomDistance);
    request.source.entity = emitter;
    request.source.moveWithEntity = moveWithEntity;
    request.source.useCameraPosition = useCameraPosition;
    // The offset is added after scaling, so it shifts the whole random shell around the emitter.
    // Direction (0, 0, 1), distance 4 and offset (1, 0, 2) give (1, 0, 6).
    request.source.position =
        Vec3{direction.x * distance + offset.x, direction.y * distance + offset.y, direction.z * distance + offset.z};
    request.hasSource = true;

    // The run's intensity is the volume unless the node uses its own multiplier. A multiplier of
    // 0.9 with variance 0.3 draws from 0.6 to 1.2, and the clamp below cuts anything over 1.
    float volume = runIntensity;
    if (!GetUseParentIntensity()) {
        volume = GetIntensityMultiplier();
        const float variance = GetIntensityMultiplierVariance();
        if (variance > 0.0f) volume += RandomFloatInRange(-variance, variance);
    }
    request.sound = sif;
    request.volume = std::clamp(volume, 0.0f, 1.0f);
    request.rampOutTime = rampOutTime;
    request.channel = channel;
    // ComputePitch ignores the draw when there is no variance, so none is made then.
    request.pitch = ComputePitch(pitchVariance > 0.0f ? RandomFloatInRange(-1.0f, 1.0f) : 0.0f);
    request.fireAndForget = fireAndForget;
}

// S_FALSE means the node deliberately stayed silent, a failure code that it could not play. The
// instance stays null except for an accepted sound that is not fire-and-forget.
void SoundScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                               ScriptNodeInstance*& instance)
{
    // Counted before any check, so activations that fail or stay silent are included.
    ++g_soundCounts.activations;
    instance = nullptr;
    if (sif == InvalidDID) {
        result = E_FAIL;
        return;
    }
    if (context.host == nullptr || !run) {
        result = E_INVALIDARG;
        return;
    }
    WorldEntity* object = GetEntityByInstanceID(run->GetEntity());
    if (object == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    // The first object up the chain that emits for its children speaks for them, unless it
    // is itself attached to a parent; without one the root emits.
    for (WorldEntity* current = object; current != nullptr;) {
        WorldEntity* parent = GetParentEntity(current);
        if (HasBoolProperty(current, kEmitsForChildrenProperty)) {
            if (parent != nullptr) {
                result = S_FALSE;
                return;
            }
            object = current;
            break;
        }
        // Reaching the top without finding the property makes the root the emitter.
        if (parent == nullptr) object = current;
        current = parent;
    }
    WorldEntity* emitter = GetRootEntity(object);
    if (emitter == nullptr) emitter = object;
    // Without a local player the emitter found above is kept.
    if (HasBoolProperty(emitter, kPlayerEmitsProperty))
        if (WorldEntity* player = GetLocalPlayerEntity()) emitter = player;
    // Only fire-and-forget sounds are dropped by this flag; others still play. The test precedes
    // the manager check, so such a run gets S_FALSE even when no manager is installed.
    if (fireAndForget && (run->GetParams().flags & kRunFlagNoOneShots) != 0) {
        result = S_FALSE;
        return;
    }
    ScriptSoundManager* manager = GetScriptSoundManager();
    if (manager == nullptr) {
        result = E_UNEXPECTED;
        return;
    }
    // On the heap because it is counted: the manager may keep it beyond this call.
    auto* request = new (std::nothrow) SoundPlayRequest();
    if (request == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    FillRequest(*request, emitter->instanceID, run->GetIntensity());
    // A sound that keeps running is requested even at volume 0, since its instance has to follow
    // it until it ends or is stopped. A one-shot at 0.005 or below is skipped, yet the node still
    // answers S_OK.
    if (!(request->fireAndForget && std::fabs(request->volume) <= kInaudibleVolume)) {
        std::uint32_t soundId = 0;
        // Counts the attempt, so requests the manager refuses are included.
        ++g_soundCounts.requests;
        if (manager->Play(*request, soundId) && !request->fireAndForget) {
            auto* kept = new (std::nothrow) SoundScriptInstance(run, context, soundId);
            instance = kept;
        }
    }
    // Gives up the maker's reference; the request must not be touched after this.
    request->Release();
    result = S_OK;
}

SoundScriptInstance::SoundScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                                         std::uint32_t soundId)
    : ScriptNodeInstance(run, node), m_soundId(soundId)
{
    if (ScriptSoundManager* manager = GetScriptSoundManager()) manager->AddEndListener(m_soundId, this);
}

// The manager was given a bare pointer to this object, so it has to be withdrawn before the object
// goes away.
SoundScriptInstance::~SoundScriptInstance()
{
    if (ScriptSoundManager* manager = GetScriptSoundManager()) manager->RemoveEndListener(m_soundId, this);
}

// Ends for other sounds, or arriving after the instance has stopped, are ignored.
void SoundScriptInstance::OnSoundEnded(std::uint32_t soundId)
{
    if (soundId != m_soundId || IsStopped()) return;
    // Stopping can drop the last outside reference; this one keeps the object alive until Stop has
    // returned.
    ScriptRef<ScriptNodeInstance> hold(this);
    std::int32_t result = 0;
    Stop(&result, kReasonStop);
}

// The manager's answer goes into m_stopResult rather than the result, which stays as the base
// class left it. A missing manager is recorded as E_FAIL.
void SoundScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    ScriptSoundManager* manager = GetScriptSoundManager();
    m_stopResult = manager != nullptr && manager->Stop(m_soundId) ? S_OK : E_FAIL;
}

// ---- sound environment

ReflectedClass* SoundEnvironmentScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = SoundEnvironmentScriptNode;
        DescribedClassBuilder builder(description, "SoundEnvironmentScriptNode");
        AddNodeBase<N>(builder);
        AddField(builder, ReflectStorageKind::kEnum, &N::environment, &SetEnumFieldAccessors<kEnvironmentEnum>,
                 "Environment", 543, kTypeEnum, true);
        AddField(builder, ReflectStorageKind::kInt, &N::environmentPriority, &SetSignedIntFieldAccessors,
                 "EnvironmentPriority", 1009, kTypeInt, true);
        builder.Finish();
    }
    return &description;
}

// Shows the placeholder both for the "none" value and for a number the enumeration has no name
// for.
void SoundEnvironmentScriptNode::GetDisplayText(RefString& out) const
{
    out = RefString();
    if (environment == kNoEnvironment || !EnumMapper::LookupName(kEnvironmentEnum, environment, out))
        out = RefString("[Invalid Sound Environment]");
}

void SoundEnvironmentScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run,
                                          const ScriptNodeContext& context, ScriptNodeInstance*& instance)
{
    ReportActivated();
    instance = nullptr;
    ScriptSoundManager* manager = GetScriptSoundManager();
    if (manager == nullptr) {
        result = E_UNEXPECTED;
        return;
    }
    // An activation without a run applies the environment at full strength.
    const float strength = run ? run->GetIntensity() : 1.0f;
    const std::uint32_t handle = manager->PushEnvironment(environment, environmentPriority, strength);
    // The environment is already pushed at this point, so HoldEffect also receives a way to take
    // it back by its handle.
    scriptnode::HoldEffect<SoundEnvironmentInstance>(
        result, instance, [&] { manager->RemoveEnvironment(handle); }, run, context, handle);
}

SoundEnvironmentInstance::SoundEnvironmentInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                                                   std::uint32_t handle)
    : ScriptNodeInstance(run, node), m_handle(handle)
{
}

// Unlike a sound instance, this one replaces the base class's result with its own: E_UNEXPECTED
// without a manager, otherwise S_OK.
void SoundEnvironmentInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    ScriptSoundManager* manager = GetScriptSoundManager();
    if (manager == nullptr) {
        result = E_UNEXPECTED;
        return;
    }
    manager->RemoveEnvironment(m_handle);
    result = S_OK;
}

// ---- registration

namespace {

// Each row ties a type id to the function that creates its definition, so id, name and class must
// be changed together.
const ScriptNodeTypeRow kSoundNodeRows[] = {
    {SoundScriptNode::kTypeId, "SoundScriptNode", ScriptInstanceKind::Own, 3, 7,
     &CreateDescribed<SoundScriptNode, ScriptNodeDefinition>},
    {SoundEnvironmentScriptNode::kTypeId, "SoundEnvironmentScriptNode", ScriptInstanceKind::Own, 3, 7,
     &CreateDescribed<SoundEnvironmentScriptNode, ScriptNodeDefinition>},
};

} // namespace

std::uint32_t RegisterScriptSoundNodeTypes()
{
    return GetScriptNodeTypeRegistry().RegisterBuilt(kSoundNodeRows);
}
