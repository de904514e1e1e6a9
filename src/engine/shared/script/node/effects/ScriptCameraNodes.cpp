/*
 * Lets scripts shake the active camera or push a cinematic camera state, through a camera set and
 * a user interface installed from outside. Both Activate methods check the entity and the camera
 * set, create the effect, and hand its handle to an instance whose OnStop undoes it. A shake that
 * is not persistent is the exception: it is left to the camera set and gets no instance. A handle
 * of 0 means no effect throughout. The setters must run before activation, since a missing camera
 * set makes it fail, while a missing user interface is merely skipped.
 */
#include "engine/shared/script/node/effects/ScriptCameraNodes.h"

#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/effects/ScriptHeldEffect.h"
#include "engine/shared/script/target/ScriptTarget.h"

using scriptnode::AddField;
using scriptnode::AddNodeBase;

namespace {

// Both pointers are borrowed: nothing here deletes them. They are read afresh at activation and
// again at stop, so either may have become null in between.
ScriptCameraSet* g_cameras = nullptr;
ScriptUserInterface* g_userInterface = nullptr;

constexpr auto kCamBool = static_cast<std::uint32_t>(PropertyType::Bool);
constexpr auto kCamFloat = static_cast<std::uint32_t>(PropertyType::Float);
constexpr auto kCamWave = static_cast<std::uint32_t>(PropertyType::Waveform);
constexpr auto kCamVector = static_cast<std::uint32_t>(PropertyType::Vector3);
constexpr auto kCamEnum = static_cast<std::uint32_t>(PropertyType::Enum);
constexpr auto kCamDataId = static_cast<std::uint32_t>(PropertyType::UInt32);

// Called at the top of both Activate methods, ahead of their checks, so the message shows that
// activation was attempted, not that it succeeded.
void ReportCameraActivated()
{
    if (IsScriptDebugEnabled()) ReportScriptNodeProblem("Activated.");
}

// The camera records sit inside the cinematic node: their fields are reached through it.
template <class M, M CameraStateParams::*Member> void* StateField(void* object, const std::uint8_t*)
{
    // The object must be the cinematic node itself, since the static_cast from void* cannot detect
    // another type. The member is a template argument so that each instantiation is a plain
    // function that can be passed as a value handler.
    if (object == nullptr) return nullptr;
    return &(static_cast<CinematicCameraScriptNode*>(object)->state.*Member);
}
// Works like StateField but goes one record deeper, into targetInfo inside the state.
template <class M, M CameraTargetInfo::*Member> void* TargetField(void* object, const std::uint8_t*)
{
    if (object == nullptr) return nullptr;
    return &(static_cast<CinematicCameraScriptNode*>(object)->state.targetInfo.*Member);
}

// Stands in for AddField where the value lies in a nested record and no direct member pointer of
// the node reaches it. All fields added this way are optional.
void AddStateField(DescribedClassBuilder& builder, std::uint32_t kind, ReflectValueHandler handler,
                   void (*install)(ReflectedField&, const char*), const char* name, PropertyID property,
                   std::uint32_t type)
{
    ReflectedField* f = builder.BeginField(kind);
    if (f == nullptr) return;
    // The handler finds the value's address at run time from the node passed to it.
    f->SetDefault(nullptr, 0, handler);
    install(*f, name);
    // A property id of 0 leaves the field described but bound to no property, as with InitialYaw,
    // which passes 0 for both id and type.
    if (property != 0) builder.BindProperty(property, type);
    builder.AddOptions(DescribedClassBuilder::kOptionOptional);
    builder.EndField();
}

} // namespace

void SetScriptCameraSet(ScriptCameraSet* cameras)
{
    g_cameras = cameras;
}

ScriptCameraSet* GetScriptCameraSet()
{
    return g_cameras;
}

void SetScriptUserInterface(ScriptUserInterface* ui)
{
    g_userInterface = ui;
}

ScriptUserInterface* GetScriptUserInterface()
{
    return g_userInterface;
}

// ---- camera shake

CameraShakeScriptNode::CameraShakeScriptNode()
{
    // All three axes get the same noise settings, so a change here affects them equally; a node's
    // own data can still set them apart.
    for (Waveform* axis : {&offsetX, &offsetY, &offsetZ})
        axis->Set(Waveform::Noise, 0.0f, 0.05f, 0.0f, 1.0f);
}

ReflectedClass* CameraShakeScriptNode::GetDescription()
{
    // Filled once and shared by all shake nodes; the finalized check keeps a later call from
    // adding the fields again.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using N = CameraShakeScriptNode;
        DescribedClassBuilder builder(description, "CameraShakeScriptNode");
        AddNodeBase<N>(builder);
        AddField(builder, ReflectStorageKind::kFloat, &N::fadeInTime, &SetFloatFieldAccessors, "FadeInTime", 228,
                 kCamFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::lifeTime, &SetFloatFieldAccessors, "LifeTime", 1170,
                 kCamFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::fadeOutTime, &SetFloatFieldAccessors, "FadeOutTime", 702,
                 kCamFloat);
        // The offset is three waveforms, archived x, y, z, each reachable by its property id.
        AddField(builder, ReflectStorageKind::kWaveform, &N::offsetX, &SetWaveformFieldAccessors, "OffsetX", 1790,
                 kCamWave);
        AddField(builder, ReflectStorageKind::kWaveform, &N::offsetY, &SetWaveformFieldAccessors, "OffsetY", 64,
                 kCamWave);
        AddField(builder, ReflectStorageKind::kWaveform, &N::offsetZ, &SetWaveformFieldAccessors, "OffsetZ", 136,
                 kCamWave);
        AddField(builder, ReflectStorageKind::kFloat, &N::minDistance, &SetFloatFieldAccessors, "MinDistance", 63,
                 kCamFloat);
        AddField(builder, ReflectStorageKind::kFloat, &N::maxDistance, &SetFloatFieldAccessors, "MaxDistance", 1492,
                 kCamFloat);
        AddField(builder, ReflectStorageKind::kBool, &N::persistent, &SetBoolFieldAccessors, "Persistent", 1491,
                 kCamBool);
        builder.Finish();
    }
    return &description;
}

void CameraShakeScriptNode::GetDisplayText(RefString& out) const
{
    // The casts match the double that %f takes from a variable argument list. A minimum distance
    // of 2 and a maximum of 20 begin the text with " Min[2.000] Max[20.000]".
    const RefString text =
        RefString::FromFormat(" Min[%.3f] Max[%.3f] In[%.3f] Life[%.3f] Out[%.3f]", static_cast<double>(minDistance),
                              static_cast<double>(maxDistance), static_cast<double>(fadeInTime),
                              static_cast<double>(lifeTime), static_cast<double>(fadeOutTime));
    out = persistent ? RefString::FromFormat("[P] %s", text.CStr()) : text;
}

// Turns distance into a strength factor: full up to minDistance, then falling in a straight line
// to 0 at maxDistance. Beyond that it returns -1, a marker for out of range and not a strength.
float CameraShakeScriptNode::Attenuation(float distance) const
{
    if (minDistance >= distance) return 1.0f;
    if (distance > maxDistance) return -1.0f;
    // The divisor is above 0 here, because the two checks leave only minDistance < distance <=
    // maxDistance; equal limits never reach this line. With limits 10 and 30, a distance of 15
    // gives 1 - 5 / 20 = 0.75.
    return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

void CameraShakeScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                     ScriptNodeInstance*& instance)
{
    ReportCameraActivated();
    instance = nullptr;
    // Under this run flag a shake that is not persistent is left out. S_FALSE is still a success
    // code, so a caller testing with SUCCEEDED does not see a failure.
    if (!persistent && run && (run->GetParams().flags & scriptnode::kRunFlagNoPersistentSubtrees) != 0) {
        result = S_FALSE;
        return;
    }
    WorldEntity* entity = run ? GetEntityByInstanceID(run->GetEntity()) : nullptr;
    ScriptCameraSet* cameras = GetScriptCameraSet();
    Position camera;
    // The camera position is fetched last, once the entity and the camera set are known to exist.
    // A non-null entity also proves that run is not empty, which the later uses of run rely on.
    if (entity == nullptr || cameras == nullptr || !cameras->GetActiveCameraPosition(camera)) {
        result = E_UNEXPECTED;
        return;
    }
    // Measured once, at activation. The strength goes into the shake record, and nothing here
    // updates it if the entity or the camera moves afterwards.
    const float attenuation = Attenuation(GetEntityPosition(entity).DistanceTo(camera));
    // Being too far away is a normal outcome, so it reports success with no instance. A distance
    // of exactly maxDistance gives 0, which passes, and adds a shake of strength 0.
    if (attenuation < 0.0f) {
        result = S_OK;
        return;
    }
    ScriptCameraShake shake;
    shake.fadeInTime = fadeInTime;
    shake.lifeTime = lifeTime;
    shake.fadeOutTime = fadeOutTime;
    shake.x = offsetX;
    shake.y = offsetY;
    shake.z = offsetZ;
    // The run's intensity scales the distance factor: an intensity of 2 at a factor of 0.75 gives
    // 1.5.
    shake.strength = run->GetParams().intensity * attenuation;
    const ScriptCameraSet::Handle made = cameras->AddShake(shake);
    if (made == 0) {
        result = E_POINTER;
        return;
    }
    if (!persistent) {
        // The shake list keeps its own reference until the shake has run out.
        cameras->ReleaseShake(made);
        result = S_OK;
        return;
    }
    scriptnode::HoldEffect<CameraShakeScriptInstance>(
        result, instance,
        [&] {
            // Undoes AddShake in full: the shake leaves the list first, while the handle is still
            // held, and then the handle's reference is dropped.
            cameras->RemoveShake(made);
            cameras->ReleaseShake(made);
        },
        run, context, made);
}

// OnStop zeroes m_shake when it succeeds, so this acts only if the shake is still held, for
// example when the instance is destroyed without being stopped.
CameraShakeScriptInstance::~CameraShakeScriptInstance()
{
    if (m_shake != 0)
        if (ScriptCameraSet* cameras = GetScriptCameraSet()) {
            cameras->RemoveShake(m_shake);
            cameras->ReleaseShake(m_shake);
        }
}

void CameraShakeScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    ScriptCameraSet* cameras = GetScriptCameraSet();
    // A stop with nothing to remove counts as a failure. If only the camera set is missing,
    // m_shake keeps its value and the destructor tries again.
    if (m_shake == 0 || cameras == nullptr) {
        result = E_UNEXPECTED;
        return;
    }
    cameras->RemoveShake(m_shake);
    cameras->ReleaseShake(m_shake);
    // Without this the destructor would remove and release the same shake a second time.
    m_shake = 0;
    result = S_OK;
}

// ---- cinematic camera

ReflectedClass* CinematicCameraScriptNode::GetDescription()
{
    // Built on the first call and then shared by all cinematic nodes. The fields live in state and
    // its targetInfo, so they go through AddStateField with an address function instead of
    // AddField.
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        using S = CameraStateParams;
        using T = CameraTargetInfo;
        DescribedClassBuilder builder(description, "CinematicCameraScriptNode");
        AddNodeBase<CinematicCameraScriptNode>(builder);
        // The target is not described: every activation aims it at the script's entity.
        AddStateField(builder, ReflectStorageKind::kEnum, &TargetField<std::uint32_t, &T::holding>,
                      &SetEnumFieldAccessors<kHoldingEnum>, "Holding", 863, kCamEnum);
        AddStateField(builder, ReflectStorageKind::kEnum, &TargetField<std::uint32_t, &T::bone>,
                      &SetEnumFieldAccessors<kBoneEnum>, "Bone", 458, kCamEnum);
        AddStateField(builder, ReflectStorageKind::kVector3, &TargetField<Vec3, &T::offset>, &SetVector3FieldAccessors,
                      "Offset", 784, kCamVector);
        AddStateField(builder, ReflectStorageKind::kFloat, &TargetField<float, &T::yaw>, &SetFloatFieldAccessors, "Yaw",
                      227, kCamFloat);
        AddStateField(builder, ReflectStorageKind::kFloat, &TargetField<float, &T::pitch>, &SetFloatFieldAccessors,
                      "Pitch", 1334, kCamFloat);
        AddStateField(builder, ReflectStorageKind::kFloat, &TargetField<float, &T::heightOffsetFactor>,
                      &SetFloatFieldAccessors, "HeightOffsetFactor", 1562, kCamFloat);
        AddStateField(builder, ReflectStorageKind::kFloat, &TargetField<float, &T::underwaterHeightOffsetFactor>,
                      &SetFloatFieldAccessors, "UnderwaterHeightOffsetFactor", 0, 0);
        AddStateField(builder, ReflectStorageKind::kDataId, &StateField<DID, &S::camera>, &SetNoTextFieldAccessors,
                      "Camera", 617, kCamDataId);
        AddStateField(builder, ReflectStorageKind::kFloat, &StateField<float, &S::fadeIn>, &SetFloatFieldAccessors,
                      "FadeIn", 1563, kCamFloat);
        AddStateField(builder, ReflectStorageKind::kFloat, &StateField<float, &S::fadeOut>, &SetFloatFieldAccessors,
                      "FadeOut", 532, kCamFloat);
        AddStateField(builder, ReflectStorageKind::kBool, &StateField<bool, &S::hideUI>, &SetBoolFieldAccessors,
                      "HideUI", 62, kCamBool);
        AddStateField(builder, ReflectStorageKind::kBool, &StateField<bool, &S::overrideInitialDistance>,
                      &SetBoolFieldAccessors, "OverrideInitialDistance", 0, 0);
        AddStateField(builder, ReflectStorageKind::kFloat, &StateField<float, &S::initialDistance>,
                      &SetFloatFieldAccessors, "InitialDistance", 0, 0);
        AddStateField(builder, ReflectStorageKind::kBool, &StateField<bool, &S::overrideInitialYaw>,
                      &SetBoolFieldAccessors, "OverrideInitialYaw", 0, 0);
        AddStateField(builder, ReflectStorageKind::kFloat, &StateField<float, &S::initialYaw>, &SetFloatFieldAccessors,
                      "InitialYaw", 0, 0);
        builder.Finish();
    }
    return &description;
}

void CinematicCameraScriptNode::GetDisplayText(RefString& out) const
{
    // The camera id is the whole label; an id of 0x0B000007 shows as "0x0B000007".
    if (state.camera == InvalidDID) {
        out = "[Invalid File]";
        return;
    }
    out = RefString::FromFormat("0x%08X", state.camera);
}

void CinematicCameraScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run,
                                         const ScriptNodeContext& context, ScriptNodeInstance*& instance)
{
    ReportCameraActivated();
    instance = nullptr;
    WorldEntity* entity = run ? GetEntityByInstanceID(run->GetEntity()) : nullptr;
    ScriptCameraSet* cameras = GetScriptCameraSet();
    if (entity == nullptr || cameras == nullptr) {
        result = E_UNEXPECTED;
        return;
    }
    // The work is done on a copy because the target differs from run to run; writing it into state
    // would change the definition that other runs of this node share.
    CameraStateParams pushed = state;
    pushed.targetInfo.target = run->GetEntity();
    const std::int32_t made = cameras->PushCameraState(pushed);
    // The interface is still untouched at this point, so a failed push has nothing to restore.
    if (made == 0) {
        result = E_UNEXPECTED;
        return;
    }
    ScriptUserInterface* ui = GetScriptUserInterface();
    if (pushed.hideUI && ui != nullptr) ui->ShowUserInterface(false);
    scriptnode::HoldEffect<CinematicCameraScriptInstance>(
        result, instance,
        [&] {
            // Undoes the steps above: pops the state by its id, then shows the interface if this
            // activation hid it. The lambda refers to locals such as pushed and ui, so it must not
            // be kept beyond this call.
            cameras->PopCameraState(made);
            if (pushed.hideUI && ui != nullptr) ui->ShowUserInterface(true);
        },
        run, context, made);
}

void CinematicCameraScriptInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    ScriptNodeInstance::OnStop(result, reason);
    ScriptCameraSet* cameras = GetScriptCameraSet();
    // The order of the tests matters: the pop is tried only with a camera set and a nonzero id. If
    // the pop itself fails, m_state keeps its value and the stop reports E_UNEXPECTED.
    if (cameras == nullptr || m_state == 0 || !cameras->PopCameraState(m_state)) {
        result = E_UNEXPECTED;
        return;
    }
    // Cleared only after a successful pop, so a repeated stop cannot pop the same state again.
    m_state = 0;
    if (ScriptUserInterface* ui = GetScriptUserInterface()) ui->ShowUserInterface(true);
    result = S_OK;
}
