#include "engine/client/reziruza/camera/DBCameraState.h"

#include "core/serialize/Archive.h"
#include "engine/client/reziruza/camera/CameraFieldArchive.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"

namespace {

CameraController* CreateControllerOfKind(std::uint32_t kind)
{
    if (CameraControllerFactory* factory = GetCameraControllerFactory()) return factory->Create(kind);
    CameraControllerFactory engine;
    return engine.Create(kind);
}

} // namespace

DBCameraState::~DBCameraState()
{
    delete m_controller;
}

void DBCameraState::SetController(CameraController* controller)
{
    if (controller == m_controller) return;
    delete m_controller;
    m_controller = controller;
}

void DBCameraState::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    CameraFieldArchive f(archive);
    f.Word(cameraEntity);
    f.Float(clipSpringHalfLife);
    f.Float(nearClip);
    f.Float(farClip);
    f.Bool(usePhysics);
    f.Bool(useWaterSurfacePhysics);
    f.Bool(followPlayerUnderwater);
    f.Bool(disableAutoTransitions);
    if (!f.Ok()) return;
    if (archive.IsWriting()) {
        std::uint32_t kind = m_controller != nullptr ? m_controller->GetControllerType() : 0;
        f.Word(kind);
        if (m_controller != nullptr) m_controller->Serialize(archive);
        return;
    }
    std::uint32_t kind = 0;
    f.Word(kind);
    if (!f.Ok()) return;
    CameraController* controller = CreateControllerOfKind(kind);
    if (controller == nullptr) {
        archive.SetError(E_FAIL);
        SetController(nullptr);
        return;
    }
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
    copy.SetController(m_controller != nullptr ? m_controller->Clone() : nullptr);
    return true;
}

void DBCameraState::Reset()
{
    SetController(nullptr);
}

bool RegisterCameraStateType()
{
    return RegisterDefaultTypeCache<DBCameraState>();
}
