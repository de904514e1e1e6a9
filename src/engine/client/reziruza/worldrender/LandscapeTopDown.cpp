/*
 * Carries the landscape's top-down light map rendering to the current render device, bakes scene
 * lights into a block's light map, and turns the meshes of resident landblocks into triangle
 * shapes. A render opens with one of the BeginRender calls, which save the bound targets, and
 * closes with EndRender, which binds them back and ends the frame if BeginScene began it.
 * BlockLightMap passes its lights and a surface to RenderLightsIntoLightMap. The current device is
 * looked up again in each call that needs it, so it may be absent.
 */
#include "engine/client/reziruza/worldrender/LandscapeTopDown.h"

#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scenerender/SceneRenderDevice.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockMesh.h"

namespace {

// A box side no longer than this counts as flat, and the camera then uses 1 for the view height or
// the aspect instead of dividing by almost nothing.
constexpr float kFlatExtent = 1e-6f;

std::array<float, 4> ArrayOf(const Color& c)
{
    return {c.r, c.g, c.b, c.a};
}

} // namespace

RenderLandscapeTopDownDevice::~RenderLandscapeTopDownDevice()
{
    RestoreTargets();
}

void* RenderLandscapeTopDownDevice::CreateTarget(std::uint32_t width, std::uint32_t height)
{
    if (GetCurrentRenderDevice() == nullptr || width == 0 || height == 0) return nullptr;
    RenderTexture* texture = NewDeviceTexture();
    if (!texture->Init2D(width, height, 1, GetLandscapeServices().GetDeviceCaps().lightMapFormat,
                         RenderTexture::kUsageRenderTarget)) {
        // The new texture is still owned here when its setup fails, so its reference is dropped
        // before null is returned.
        texture->Release();
        return nullptr;
    }
    texture->placement = false;
    return texture;
}

void RenderLandscapeTopDownDevice::ReleaseTarget(void* target)
{
    // The pointer must be one that CreateTarget returned, or another RenderTexture passed as void,
    // since the cast cannot check it.
    if (target != nullptr) static_cast<RenderTexture*>(target)->Release();
}

void RenderLandscapeTopDownDevice::ScreenSize(std::uint32_t& width, std::uint32_t& height)
{
    RenderDevice* device = GetCurrentRenderDevice();
    // Without a device the size is 0 by 0, which CreateTarget refuses.
    width = device != nullptr ? device->GetScreenWidth() : 0;
    height = device != nullptr ? device->GetScreenHeight() : 0;
}

bool RenderLandscapeTopDownDevice::SaveTargets(RenderDevice& device)
{
    // A begin that follows another without EndRender first puts the older targets back. The set
    // saved next is then the outer one, and the earlier references are not lost.
    RestoreTargets();
    for (std::uint32_t i = 0; i < 3; ++i) {
        m_saved[i] = device.GetBoundTarget(i);
        if (m_saved[i] != nullptr) m_saved[i]->AddRef();
    }
    // Set even when all three slots were empty, so that restoring binds those empty slots again.
    m_bound = true;
    return true;
}

void RenderLandscapeTopDownDevice::RestoreTargets()
{
    if (!m_bound) return;
    // The bind comes before the releases, because the saved references are what keep these
    // surfaces alive until then. Without a device the bind is skipped, but the references are
    // still dropped.
    if (RenderDevice* device = GetCurrentRenderDevice()) device->BindRenderTargets(m_saved[0], m_saved[1], m_saved[2]);
    for (SurfacePort*& saved : m_saved)
        if (saved != nullptr) {
            saved->Release();
            saved = nullptr;
        }
    m_bound = false;
}

bool RenderLandscapeTopDownDevice::BeginRenderTo(void* colourTarget, void* depthTarget)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || colourTarget == nullptr) return false;
    // Saving has to come before the bind, which replaces what the device reports as bound. On
    // failure the same restore undoes both, so the caller owes no EndRender.
    SaveTargets(*device);
    if (!device->BindRenderTargetTextures(static_cast<RenderTexture*>(colourTarget), nullptr,
                                          static_cast<SurfacePort*>(depthTarget))) {
        RestoreTargets();
        return false;
    }
    return true;
}

bool RenderLandscapeTopDownDevice::BeginRenderToSurface(Surface& surface)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    SaveTargets(*device);
    device->BindRenderTargets(&surface, nullptr, nullptr);
    // Slot 0 is read back to learn whether the device took the surface, and anything else there
    // counts as a failed begin.
    if (device->GetBoundTarget(0) != &surface) {
        RestoreTargets();
        return false;
    }
    return true;
}

void RenderLandscapeTopDownDevice::EndRender()
{
    // Only a render whose begin succeeded is counted, and a clear through
    // ClearRenderTargetLightMap is one of them. RestoreTargets lowers m_bound, so the count must
    // come first.
    if (m_bound) ++m_renders;
    RestoreTargets();
    if (m_ownFrame) {
        if (RenderDevice* device = GetCurrentRenderDevice()) device->EndFrame();
        m_ownFrame = false;
    }
}

void RenderLandscapeTopDownDevice::BeginScene()
{
    RenderDevice* device = GetCurrentRenderDevice();
    // A frame that is already running belongs to someone else. m_ownFrame is left alone, and
    // EndRender will not end that frame.
    if (device == nullptr || device->IsInFrame()) return;
    device->BeginFrame();
    m_ownFrame = true;
}

bool RenderLandscapeTopDownDevice::FlipSwitch()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->IsRenderTargetVFlipped();
}

void RenderLandscapeTopDownDevice::SetCullMode(std::uint32_t mode)
{
    // Mode 3 winds the other way round (a flipped target mirrors every triangle).
    if (RenderDevice* device = GetCurrentRenderDevice()) device->SetFlipCulling(mode == 3);
}

void RenderLandscapeTopDownDevice::Clear(std::uint32_t mask, const Color& colour, float depth, std::uint32_t stencil)
{
    if (RenderDevice* device = GetCurrentRenderDevice())
        device->Clear(mask, ArrayOf(colour), depth, stencil, true, false);
}

void RenderLandscapeTopDownDevice::SetOrthographicCamera(const BoundingBox& box, float nearHeight, float farHeight)
{
    // Straight down from the top of the range, x to the right and y up the picture.
    const Vec3 side(1.0f, 0.0f, 0.0f), forward(0.0f, 0.0f, -1.0f), up(0.0f, 1.0f, 0.0f);
    const Vec3 centre((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, farHeight);
    const Matrix4 m = Matrix4::Placement(side, forward, up, centre);
    m_camera = SceneCamera();
    m_camera.SetTransform(CellLocation(), m);
    m_camera.orthographic = true;
    m_camera.nearDistance = 0.0f;
    // The camera stands at the top height, so depth runs from 0 there to the full range at the
    // bottom. For x from 0 to 200, y from 0 to 100 and heights from -10 to 50, it stands at (100,
    // 50, 50), sees 60 deep and 100 high, and has an aspect of 2.
    m_camera.farDistance = farHeight - nearHeight;
    const float width = box.max.x - box.min.x, height = box.max.y - box.min.y;
    m_camera.orthoHeight = height > kFlatExtent ? height : 1.0f;
    ApplySceneCamera(m_camera, width > kFlatExtent && height > kFlatExtent ? width / height : 1.0f);
}

void RenderLandscapeTopDownDevice::SetColourWriteMask(std::uint32_t mask)
{
    if (RenderDevice* device = GetCurrentRenderDevice()) device->SetColorWriteMask(mask);
}

void RenderLandscapeTopDownDevice::SetAmbient(const Color& average, const Color& halfDifference)
{
    (void)halfDifference;
    if (RenderDevice* device = GetCurrentRenderDevice())
        device->State().baseAmbient = {average.r, average.g, average.b};
}

void RenderLandscapeTopDownDevice::SetFog(const Color& colour, float start, float end)
{
    if (RenderDevice* device = GetCurrentRenderDevice()) device->SetDistanceFog(ArrayOf(colour), start, end);
}

void RenderLandscapeTopDownDevice::ClearLights()
{
    // Lights are held in two places, the scene's light binding and the device's object lights, and
    // both are emptied so that none carries over into the next render.
    GetSceneRenderDevice().ResetLightBinding();
    if (RenderDevice* device = GetCurrentRenderDevice()) device->ResetObjectLights();
}

void RenderLandscapeTopDownDevice::SetMainLight(const LandscapeLight& light)
{
    // The object must be a SceneLightDescription, as MakeLandscapeLight sets it. A light without
    // one is skipped.
    if (light.object != nullptr)
        GetSceneRenderDevice().AddLight(static_cast<const SceneLightDescription*>(light.object)->light, 1.0f, false);
}

void RenderLandscapeTopDownDevice::AddLight(const LandscapeLight& light, float intensityScale)
{
    if (light.object != nullptr)
        GetSceneRenderDevice().AddLight(static_cast<const SceneLightDescription*>(light.object)->light, intensityScale,
                                        true);
}

void RenderLandscapeTopDownDevice::SetWorldTranslation(const Vec3& offset)
{
    // The world's x and y are the render axes' x and z.
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, offset.x, offset.z, offset.y, 1};
    if (RenderDevice* device = GetCurrentRenderDevice()) device->SetWorldMatrix(world);
}

void RenderLandscapeTopDownDevice::SetReverseCulling(bool on)
{
    // This is the same device switch that SetCullMode sets, so whichever of the two runs last
    // decides the winding.
    if (RenderDevice* device = GetCurrentRenderDevice()) device->SetFlipCulling(on);
}

void RenderLandscapeTopDownDevice::DrawFullSurfaceQuad(void* texture, std::uint32_t sourceBlend,
                                                       std::uint32_t destinationBlend)
{
    if (GetCurrentRenderDevice() == nullptr) return;
    ScreenQuad quad;
    auto* source = static_cast<RenderTexture*>(texture);
    quad.texture = source;
    // Without a texture the quad is filled with opaque black, still under the blend factors the
    // caller chose.
    if (source != nullptr) {
        quad.textureWidth = source->GetWidth();
        quad.textureHeight = source->GetHeight();
    } else {
        quad.colour = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    quad.sourceBlend = sourceBlend;
    quad.destinationBlend = destinationBlend;
    quad.fullViewport = true;
    quad.mapToScreenshotTile = false;
    DrawScreenQuad(quad);
}

bool RenderLandscapeTopDownDevice::ClearRenderTargetLightMap(LandscapeMesh& mesh)
{
    RenderTexture* lightMap = mesh.GetLightMap();
    // BeginRenderTo has already put the targets back when it fails, so returning here leaves
    // nothing to end.
    if (lightMap == nullptr || !BeginRenderTo(lightMap, nullptr)) return false;
    Clear(1 | 4 | 8, Color{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0);
    EndRender();
    return true;
}

// Only the address of the description is kept, so the description has to outlive the returned
// light.
LandscapeLight MakeLandscapeLight(const SceneLightDescription& light)
{
    return LandscapeLight{light.type, &light};
}

void BlockLightMap::OnBuilt()
{
    // A rebuild that leaves the mesh without a light map also withdraws a request still standing
    // from before.
    m_needsRebake = m_mesh.GetLightMap() != nullptr;
}

bool BlockLightMap::HasTexture() const
{
    return m_mesh.GetLightMap() != nullptr;
}

void BlockLightMap::Reset()
{
    ClearLightMap(m_mesh);
}

// Returns false at once without a light map. The rebake flag is not touched here, so a failed bake
// leaves the request standing until ClearNeedsRebake or a later OnBuilt changes it.
bool BlockLightMap::Bake(const std::vector<const SceneLightDescription*>& lights, const Position& block)
{
    RenderTexture* lightMap = m_mesh.GetLightMap();
    if (lightMap == nullptr) return false;
    std::vector<LandscapeLight> list;
    for (const SceneLightDescription* light : lights)
        if (light != nullptr) list.push_back(MakeLandscapeLight(*light));
    // A render-target light map is drawn into directly; another one through its processor copy.
    Surface* surface = nullptr;
    if ((lightMap->GetUsage() & RenderTexture::kUsageRenderTarget) != 0) {
        if (lightMap->GetSurfaceLevel(0, 0, &surface) < 0) surface = nullptr;
    } else if ((surface = m_mesh.GetLightMapSurface()) != nullptr) {
        // GetSurfaceLevel hands out a reference of its own, so the mesh's copy takes one too, and
        // the single Release after the render fits both cases.
        surface->AddRef();
    }
    const bool baked = RenderLightsIntoLightMap(m_mesh, block, block, false, list, surface);
    if (surface != nullptr) surface->Release();
    return baked;
}

namespace {

LandBlock* ResidentBlockAt(const CellLocation& location)
{
    ClientLandBlockManager* manager = GetClientLandBlockManager();
    if (manager == nullptr) return nullptr;
    CellLocation block;
    block.CopyLocation(location);
    // The lookup goes by the block's outside cell, so a location in any cell of a block leads to
    // the same block. The change is made on a copy.
    block.cell = CellOutside;
    return manager->FindLandBlock(block);
}

} // namespace

const LandBlockData* LandblockCollisionShapes::FindLoadedBlockData(const Position& position)
{
    LandBlock* block = ResidentBlockAt(position);
    return block != nullptr ? block->landBlockData : nullptr;
}

bool LandblockCollisionShapes::GetCollisionShapes(const LandBlockData& data, bool secondary,
                                                  std::vector<LandscapeCollisionShape>& out)
{
    LandBlock* block = ResidentBlockAt(data.location);
    // The data must be the very object the resident block holds now. Other data for the same
    // location is refused, since the block's mesh might not belong to it.
    if (block == nullptr || block->landBlockData != &data || block->mesh == nullptr) return false;
    const SurfaceMesh* mesh = secondary ? block->mesh->GetSecondaryMesh() : block->mesh->GetPrimaryMesh();
    if (mesh == nullptr) return false;
    // The list is emptied only after the checks have passed, so a false result leaves the caller's
    // list as it was.
    out.clear();
    out.reserve(mesh->triangles.size());
    for (const SurfaceTriangle& triangle : mesh->triangles) {
        LandscapeCollisionShape shape;
        for (const std::uint16_t index : triangle.v) {
            // Stopping early leaves fewer than nine floats. With 4 vertices, a triangle of 1, 2
            // and 7 stops at 6 floats and fails the size test below.
            if (index >= mesh->vertices.size()) break;
            const Vec3& v = mesh->vertices[index];
            shape.vertices.insert(shape.vertices.end(), {v.x, v.y, v.z});
        }
        // A triangle naming a vertex the mesh lacks is left out rather than read past the list.
        if (shape.vertices.size() == 9) out.push_back(std::move(shape));
    }
    // True means that the mesh was read, and the list can still be empty.
    return true;
}
