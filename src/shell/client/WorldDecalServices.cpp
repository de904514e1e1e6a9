#include "shell/client/WorldDecalServices.h"


#include "core/time/Clock.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/decal/DecalVolume.h"
#include "engine/client/render/material/BoundMaterialInstance.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/database/DBAccess.h"
#include "shell/client/WorldEffects.h"

namespace worlddecals_detail {

constexpr std::uint32_t kMaterialDataType = 81;
constexpr std::uint32_t kTriangleList = 4;
// Position, normal, diffuse colour and one texture coordinate pair: DecalDrawVertex.
constexpr std::uint32_t kDecalVertexFormat = 0x002 | 0x010 | 0x040 | 0x100;

BoundMaterial* LoadDecalMaterial(std::uint32_t dataId)
{
    return BindMaterialObject(GetDBObject(dataId, kMaterialDataType));
}

Scene* CurrentFrameScene()
{
    return GetSceneRenderFrame().scene;
}

// Position and normal of one candidate vertex, as the meshes append them.
constexpr std::uint32_t kFloatsPerRecord = 6;
constexpr std::uint32_t kFloatsPerTriangle = 3 * kFloatsPerRecord;

double DecalDrawTime()
{
    return Clock::IsReady() ? Clock::Get()->GetTime() : 0.0;
}

} // namespace worlddecals_detail

using namespace worlddecals_detail;

WorldDecalMaterial::WorldDecalMaterial(std::uint32_t dataId, std::unique_ptr<BoundMaterial> bound)
    : m_dataId(dataId), m_bound(std::move(bound))
{
}

WorldDecalMaterial::~WorldDecalMaterial() = default;

WorldDecalMaterials::WorldDecalMaterials(Loader loader) : m_loader(loader != nullptr ? loader : &LoadDecalMaterial) {}

WorldDecalMaterials::~WorldDecalMaterials() = default;

DecalMaterialPort* WorldDecalMaterials::Find(std::uint32_t dataId)
{
    if (dataId == 0) return nullptr;
    auto found = m_materials.find(dataId);
    if (found == m_materials.end()) {
        std::unique_ptr<BoundMaterial> bound(m_loader(dataId));
        found = m_materials.emplace(dataId, std::make_unique<WorldDecalMaterial>(dataId, std::move(bound))).first;
    }
    // A material that could not be bound leaves its group without one rather than drawing
    // it untextured.
    return found->second->CanDraw() ? found->second.get() : nullptr;
}

void WorldDecalMaterials::Clear()
{
    m_materials.clear();
}

void WorldDecalDevice::SetDepthBiasLevel(std::uint32_t level)
{
    if (RenderDevice* renderDevice = GetCurrentRenderDevice()) renderDevice->SetDepthBiasPreset(level);
}

void WorldDecalDevice::DrawTriangles(const DecalMaterialPort& material, const void* effect, const void* layers,
                                     bool link, std::uint32_t triangleCount, const DecalDrawVertex* vertices)
{
    // The effect, layer override and link of other renderers' decal passes have no
    // counterpart here; a material from another source has nothing this device can bind.
    (void)effect, (void)layers, (void)link;
    const auto* bindable = dynamic_cast<const WorldDecalMaterial*>(&material);
    BoundMaterial* bound = bindable != nullptr ? bindable->Bound() : nullptr;
    if (bound == nullptr || triangleCount == 0 || vertices == nullptr) return;
    trianglesDrawn += triangleCount;
    RenderDevice* renderDevice = GetCurrentRenderDevice();
    if (renderDevice == nullptr) return;
    renderDevice->DrawMaterialFromMemory(kTriangleList, triangleCount, vertices, kDecalVertexFormat,
                                         sizeof(DecalDrawVertex), bound->GetInstance(), bound->GetLayers(),
                                         {1.0f, 1.0f, 1.0f, 1.0f}, DecalDrawTime());
}

WorldDecalScene::WorldDecalScene(Scene* (*scene)()) : m_scene(scene != nullptr ? scene : &CurrentFrameScene) {}

WorldDecalScene::~WorldDecalScene() = default;

void WorldDecalScene::GatherObjectTriangles(const Position& position, const Vec3& boxMin, const Vec3& boxMax,
                                            const DecalParams& params, Buffer<DecalCandidateVertex>& out)
{
    Scene* scene = m_scene();
    if (scene == nullptr) return;
    BoundingBox box;
    box.min = boxMin;
    box.max = boxMax;
    scene->spatialDatabase.QueryBox(box, position, m_objects);
    for (SceneObject* object : m_objects) {
        if (object == nullptr) continue;
        if (params.excludedObject != 0 && object->serialNumber == params.excludedObject) continue;
        if ((object->kind & SceneObject::KindEntity) != 0 && (params.flags & OnEntities) == 0) continue;
        if ((object->kind & SceneObject::KindCell) != 0 && (params.flags & OnCells) == 0) continue;
        m_records.Clear();
        object->ProjectVertices(box, position, m_records);
        // Only whole triangles: a record left over would shift every later triangle.
        const std::uint32_t usable = m_records.Count() - m_records.Count() % kFloatsPerTriangle;
        for (std::uint32_t i = 0; i < usable; i += kFloatsPerRecord) {
            const float* r = m_records.Data() + i;
            out.Add({{r[0], r[1], r[2]}, {r[3], r[4], r[5]}});
        }
    }
}

WorldDecalServices::WorldDecalServices(DecalManager* (*manager)())
    : m_manager(manager != nullptr ? manager : &GetWorldDecalManager)
{
}

DecalManager* WorldDecalServices::Manager() const
{
    return m_manager();
}

void WorldDecalServices::UpdateDecalManager()
{
    // Lifetimes advance with the world effects; the frame only needs the materials settled.
    if (DecalManager* manager = Manager()) manager->PrepareMaterials();
}

bool WorldDecalServices::HasDecals(std::uint32_t pass) const
{
    const DecalManager* manager = Manager();
    return manager != nullptr && manager->HasDrawable(pass, GetDecalVolumeServices().frame);
}

void WorldDecalServices::DrawDecals(std::uint32_t pass)
{
    DecalManager* manager = Manager();
    if (manager == nullptr) return;
    manager->DrawPhase(device, pass, nullptr, nullptr, false, GetDecalVolumeServices().frame,
                       GetSceneTransformState().renderOrigin);
}

void WorldDecalServices::RefreshBakedLandscapeLighting()
{
    InvalidateWorldFrillLighting();
}

void WorldDecalServices::SubmitBlobShadow(const BlobShadowDecal& decal)
{
    DecalManager* manager = Manager();
    if (manager == nullptr || blobMaterial == 0) return;
    Position position;
    DecalParams params;
    if (!MakeBlobShadowDecal(decal, GetSceneTransformState().renderOrigin, blobMaterial, position, params)) return;
    std::uint32_t id = 0;
    manager->AddDecal(position, params, blobScene, GetDecalVolumeServices().now, id);
}

bool MakeBlobShadowDecal(const BlobShadowDecal& blob, const CellLocation& renderOrigin, std::uint32_t material,
                         Position& position, DecalParams& params)
{
    if (!(blob.alpha > 0.0f) || !(blob.width > 0.0f) || !(blob.length > 0.0f)) return false;
    // A decal projects along its frame's second axis and keeps the surfaces facing back
    // against it; its first and third axes span the image. A character without a heading
    // still gets its blob.
    const float projectionLength = blob.projection.Length();
    if (!(projectionLength > 1e-6f)) return false;
    const Vec3 projection = blob.projection / projectionLength;
    Vec3 side = projection.Cross(blob.forward);
    if (side.Length() <= 1e-6f) side = projection.Cross(Vec3{0.0f, 1.0f, 0.0f});
    if (side.Length() <= 1e-6f) side = projection.Cross(Vec3{1.0f, 0.0f, 0.0f});
    side = side / side.Length();
    static_cast<CellLocation&>(position) = renderOrigin;
    position.frame.origin = blob.position;
    position.frame.rotation.SetFromAxes(side, projection, side.Cross(projection));

    params.flags = SingleFrame | BuildAtOnce | CullBackfaces | OnLandscape | OnEntities | OnCells;
    params.material = material;
    // Drawn in the frame it is submitted in; the lifetime only has to outlast that frame.
    params.lifetime = 1.0f;
    params.size = {blob.width, blob.depth, blob.length};
    params.color[0] = blob.colour[0];
    params.color[1] = blob.colour[1];
    params.color[2] = blob.colour[2];
    params.color[3] = blob.alpha;
    // The character does not receive its own shadow.
    params.excludedObject = blob.serialNumber;
    params.renderPhase = 1;
    params.lightingBlend = 0;
    return true;
}
