#include "engine/client/render/beam/SceneBeamServices.h"

#include <unordered_map>

#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"

namespace {

constexpr std::uint32_t kMaterialInstanceType = 54;

std::unordered_map<std::uint32_t, DBObject*>& HeldMaterials()
{
    static std::unordered_map<std::uint32_t, DBObject*> held;
    return held;
}

bool FindEntityFrame(std::uint64_t id, const BeamDesc::Attachment& attachment, BeamEntityFrame& out)
{
    WorldEntity* entity = GetEntityByInstanceID(static_cast<InstanceID>(id));
    if (entity == nullptr) return false;
    const Position& position = GetEntityPosition(entity);
    const Position& viewer = GetSceneTransformState().viewerPosition;
    if (!position.IsValid() || !CellLocation::SameRegion(viewer, position)) return false;
    out = MakeBeamEntityFrame(viewer, position, GetEntityHeight(entity), attachment);
    return true;
}

// A material stays held from its first load, so a beam that comes again finds it ready.
bool LoadMaterial(std::uint32_t did)
{
    auto& held = HeldMaterials();
    if (held.count(did) != 0) return true;
    DBObject* material = GetDBObject(did, kMaterialInstanceType);
    if (material == nullptr) return false;
    held.emplace(did, material);
    return true;
}

bool IsMaterialReady(std::uint32_t did)
{
    return HeldMaterials().count(did) != 0;
}

} // namespace

BeamEntityFrame MakeBeamEntityFrame(const Position& viewer, const Position& entity, float height,
                                    const BeamDesc::Attachment& attachment)
{
    const Quaternion& rotation = entity.GetRotation();
    Vec3 local = attachment.boneOffset;
    if (attachment.useBoundingBoxCenter) local.z += height * 0.5f;
    BeamEntityFrame frame;
    frame.point = viewer.BlockDisplacement(entity) + entity.GetOffset() + rotation.Rotate(local);
    frame.forward = rotation.Rotate(Vec3{0.0f, 1.0f, 0.0f});
    return frame;
}

void InstallSceneBeamServices()
{
    SceneBeamHooks& hooks = GetSceneBeamHooks();
    hooks.findEntityFrame = &FindEntityFrame;
    hooks.loadMaterial = &LoadMaterial;
    hooks.isMaterialReady = &IsMaterialReady;
}

void ShutdownSceneBeamServices()
{
    GetSceneBeamList().DestroyAll();
    for (auto& [did, material] : HeldMaterials())
        material->Release();
    HeldMaterials().clear();
    SceneBeamHooks& hooks = GetSceneBeamHooks();
    hooks.findEntityFrame = nullptr;
    hooks.loadMaterial = nullptr;
    hooks.isMaterialReady = nullptr;
}

std::uint32_t GetSceneBeamMaterialsHeld()
{
    return static_cast<std::uint32_t>(HeldMaterials().size());
}
