/*
 * Stores one camera description and carries it through binary archives, text nodes and copies. One
 * static field table drives both text forms and the binary value fields, while the controller's
 * kind and contents follow them through separate code in Serialize. The object owns its
 * controller, so replacement, copying and destruction each have to free or clone it.
 */
#include "engine/client/reziruza/camera/DBCameraState.h"

#include "core/reflect/ReflectedClass.h"
#include "core/serialize/Archive.h"
#include "engine/client/reziruza/camera/CameraFieldArchive.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"

DBCameraState::~DBCameraState()
{
    delete m_controller;
}

void DBCameraState::SetController(CameraController* controller)
{
    // Without this check, setting the current controller again would delete it and then store the
    // dead pointer.
    if (controller == m_controller) return;
    delete m_controller;
    m_controller = controller;
}

namespace {

using K = CameraFieldKind;
// The controller row goes through ControllerSlot because m_controller is private and cannot be
// named from this namespace.
constexpr CameraField kStateFields[] = {
    {"CameraEntity", K::DataId, true, &CameraMemberAddress<&DBCameraState::cameraEntity>},
    {"ClipSpring_HalfLife", K::Float, true, &CameraMemberAddress<&DBCameraState::clipSpringHalfLife>},
    {"NearClip", K::Float, true, &CameraMemberAddress<&DBCameraState::nearClip>},
    {"FarClip", K::Float, true, &CameraMemberAddress<&DBCameraState::farClip>},
    {"UsePhysics", K::Bool, true, &CameraMemberAddress<&DBCameraState::usePhysics>},
    {"UseWaterSurfacePhysics", K::Bool, true, &CameraMemberAddress<&DBCameraState::useWaterSurfacePhysics>},
    {"FollowPlayerUnderwater", K::Bool, true, &CameraMemberAddress<&DBCameraState::followPlayerUnderwater>},
    {"DisableAutoTransitions", K::Bool, true, &CameraMemberAddress<&DBCameraState::disableAutoTransitions>},
    {"Controller", K::Controller, false, &DBCameraState::ControllerSlot},
};

} // namespace

std::span<const CameraField> DBCameraState::Fields()
{
    return kStateFields;
}

const ReflectedClass* DBCameraState::Class()
{
    return CameraClassOf(kStateFields, "DBCameraState");
}

bool DBCameraState::ReadText(PFileNode* node)
{
    return ReadCameraFieldsText(this, Class(), node);
}

bool DBCameraState::WriteText(PFileNode* node)
{
    return WriteCameraFieldsText(this, Class(), node);
}

void DBCameraState::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    SerializeCameraFields(archive, this, kStateFields);
    CameraFieldArchive f(archive);
    if (!f.Ok()) return;
    if (archive.IsWriting()) {
        // Kind 0 marks an empty slot, and no controller fields follow it.
        std::uint32_t kind = m_controller != nullptr ? m_controller->GetControllerType() : 0;
        f.Word(kind);
        if (m_controller != nullptr) m_controller->Serialize(archive);
        return;
    }
    std::uint32_t kind = 0;
    f.Word(kind);
    if (!f.Ok()) return;
    CameraController* controller = CreateCameraControllerOfKind(kind);
    if (controller == nullptr) {
        archive.SetError(E_FAIL);
        SetController(nullptr);
        return;
    }
    // The new controller stays local until its fields are read, so a failure deletes it here and a
    // half-read one never reaches m_controller.
    controller->Serialize(archive);
    if (archive.IsInError()) {
        delete controller;
        SetController(nullptr);
        return;
    }
    SetController(controller);
}

void DBCameraState::CollectDependencies(DataIDSet& set)
{
    if (cameraEntity != InvalidDID) set.Add(DataID(cameraEntity, 0), 0);
}

bool DBCameraState::CopyTo(DBObject& target) const
{
    // The static_cast below relies on this type check.
    if (target.GetDataType() != kDataType) return false;
    auto& copy = static_cast<DBCameraState&>(target);
    if (&copy == this) return true;
    copy.cameraEntity = cameraEntity;
    copy.clipSpringHalfLife = clipSpringHalfLife;
    copy.nearClip = nearClip;
    copy.farClip = farClip;
    copy.usePhysics = usePhysics;
    copy.useWaterSurfacePhysics = useWaterSurfacePhysics;
    copy.followPlayerUnderwater = followPlayerUnderwater;
    copy.disableAutoTransitions = disableAutoTransitions;
    // Cloning gives each description its own controller; a shared pointer would be deleted twice.
    copy.SetController(m_controller != nullptr ? m_controller->Clone() : nullptr);
    return true;
}

void DBCameraState::Reset()
{
    // Frees the controller and leaves the value fields as they are.
    SetController(nullptr);
}

bool RegisterCameraStateType()
{
    return RegisterDefaultTypeCache<DBCameraState>();
}
