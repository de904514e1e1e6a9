/*
 * Refreshes a block's light map, either by writing its surface directly or by drawing the block
 * through the installed device. On the drawn route RenderLightsIntoLightMap takes the lights one
 * at a time: RenderTopDown fills the shared target, the device resolves it, and
 * AccumulateIntoLightMap blends it into the light-map surface. On the direct route ClearLightMap
 * blackens the surface and hands it to UpdateLightMap, unless the map is a render target, which
 * the device clears. The device pointer and the shared target are file-wide state and belong
 * together.
 */
#include "engine/client/render/landscape/LandscapeLightMap.h"

#include <algorithm>
#include <cstring>

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/TextureTypes.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/landscape/LandscapeServices.h"

namespace {

// RenderTopDown sets no camera for a box no larger than this on all three axes, because an
// orthographic view needs some extent.
constexpr float kBoxTolerance = 0.0002f;
constexpr std::uint32_t kTargetLimit = 1024;
constexpr std::uint32_t kLightMapPass = 65;
const float kTopDownWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kTopDownBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const Color kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};

LandscapeTopDownDevice* g_topDownDevice = nullptr;
// An opaque device handle, made by the first RenderLightsIntoLightMap call that needs it and
// reused for later blocks and lights.
void* g_sharedTarget = nullptr;

} // namespace

void SetLandscapeTopDownDevice(LandscapeTopDownDevice* device)
{
    g_topDownDevice = device;
}

LandscapeTopDownDevice* GetLandscapeTopDownDevice()
{
    return g_topDownDevice;
}

bool FillLightMapBlack(Surface& surface)
{
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    if (!surface.Lock(nullptr, 0, &pitch, &bits)) return false;
    const std::uint32_t bytes = surface.GetFormatDescriptor().bitsPerPixel / 8;
    for (std::uint32_t y = 0; y < surface.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < surface.GetWidth(); ++x) {
            // Rows are stepped by the pitch, not by width times bytes, because a locked surface
            // may pad its rows.
            std::uint8_t* texel = bits + static_cast<std::ptrdiff_t>(y) * pitch + std::size_t{x} * bytes;
            std::memset(texel, 0, bytes);
            // A four-byte texel ends as 0, 0, 0, 0xFF; texels of other sizes stay all zero.
            if (bytes == 4) texel[3] = 0xFF;
        }
    surface.Unlock();
    return true;
}

void UpdateLightMap(LandscapeMesh& mesh, Surface& surface)
{
    RenderTexture* lightMap = mesh.GetLightMap();
    if (lightMap == nullptr) return;
    if (mesh.IsLightMapBaked()) {
        // The baked route keeps a texture made from the surface, new on every update.
        RenderTexture* texture = NewDeviceTexture();
        texture->Init2D(surface.GetWidth(), surface.GetHeight(), 1, surface.GetFormat(), 0);
        mesh.SetLightMap(texture, &surface, true);
        texture->Release();
    } else {
        // The copy is skipped when the caller edited the mesh's own surface, as ClearLightMap
        // does, because the texels are already in place.
        if (Surface* own = mesh.GetLightMapSurface(); own != nullptr && own != &surface) own->CopyFrom(surface);
        lightMap->MarkDirty();
    }
    // Comes last on both routes, so it runs once the mesh has the new light map.
    mesh.BakeLightMapIntoVertices();
}

void ClearLightMap(LandscapeMesh& mesh)
{
    RenderTexture* lightMap = mesh.GetLightMap();
    if (lightMap == nullptr) return;
    if ((lightMap->GetUsage() & RenderTexture::kUsageRenderTarget) != 0) {
        if (g_topDownDevice != nullptr) g_topDownDevice->ClearRenderTargetLightMap(mesh);
        return;
    }
    Surface* surface = mesh.GetLightMapSurface();
    if (surface == nullptr) return;
    // On the baked route UpdateLightMap passes this surface back to the mesh through SetLightMap;
    // the extra reference keeps it alive until that is done.
    surface->AddRef();
    if (FillLightMapBlack(*surface)) UpdateLightMap(mesh, *surface);
    surface->Release();
}

bool AccumulateIntoLightMap(void* target, Surface* lightMapSurface, bool clearFirst)
{
    // The null tests come before BeginRenderToSurface, so a render that has begun is always closed
    // by EndRender below.
    if (g_topDownDevice == nullptr || lightMapSurface == nullptr ||
        !g_topDownDevice->BeginRenderToSurface(*lightMapSurface))
        return false;
    if (clearFirst) {
        g_topDownDevice->Clear(1, kOpaqueBlack, 1.0f, 0);
        g_topDownDevice->DrawFullSurfaceQuad(nullptr, 2, 1);
    }
    g_topDownDevice->DrawFullSurfaceQuad(target, 2, 2);
    g_topDownDevice->EndRender();
    return true;
}

// Call this before the device is replaced or removed: the handle goes back to whichever device is
// installed now, and is forgotten in either case.
void ReleaseLightMapTarget()
{
    if (g_sharedTarget != nullptr && g_topDownDevice != nullptr) g_topDownDevice->ReleaseTarget(g_sharedTarget);
    g_sharedTarget = nullptr;
}

// Returns false for an empty list, a missing device or a target that cannot begin. Null entries
// and meshes without batches are passed over and do not change the result.
bool RenderTopDown(const LightMapRenderParams& params, const LandscapeLight* lights, std::uint32_t lightCount,
                   const LandscapeLight* mainLight, std::uint32_t passKind, Material* overrideMaterial,
                   const BoundingBox& box, const Position& origin, bool drawOption, void* colourTarget,
                   void* depthTarget, const std::vector<TopDownEntry>& meshes)
{
    LandscapeTopDownDevice* device = g_topDownDevice;
    if (meshes.empty() || device == nullptr || !device->BeginRenderTo(colourTarget, depthTarget)) return false;
    device->BeginScene();
    const bool flip = device->FlipSwitch();
    if (flip) device->SetCullMode(3);
    // Both flags together give 1 | 12 = 13, which is colour, stencil and depth; with neither set
    // the clear is skipped and the target keeps its contents.
    const std::uint32_t mask = (params.clearColour ? 1u : 0u) | (params.clearDepthStencil ? 12u : 0u);
    if (mask != 0) device->Clear(mask, kOpaqueBlack, 1.0f, 0);
    const Vec3 extent = box.max - box.min;
    if (extent.x > kBoxTolerance || extent.y > kBoxTolerance || extent.z > kBoxTolerance)
        device->SetOrthographicCamera(box, box.min.z - 100.0f, box.max.z + 100.0f);
    device->SetColourWriteMask(7);
    device->ResetProjector();
    const Color& u = params.upperAmbient;
    const Color& l = params.lowerAmbient;
    // The device takes the ambient as a middle value and a swing around it. An upper red of 0.8
    // and a lower red of 0.2 give 0.5 and 0.3, and 0.5 + 0.3 and 0.5 - 0.3 restore the two.
    device->SetAmbient(Color{(u.r + l.r) / 2, (u.g + l.g) / 2, (u.b + l.b) / 2, (u.a + l.a) / 2},
                       Color{(u.r - l.r) / 2, (u.g - l.g) / 2, (u.b - l.b) / 2, (u.a - l.a) / 2});
    if (params.fogGiven)
        device->SetFog(params.fogColour, params.fogStart, params.fogEnd);
    else
        device->SetFog(Color{1, 1, 1, 1}, 4000.0f, 5000.0f);
    device->ClearLights();
    if (mainLight != nullptr) device->SetMainLight(*mainLight);
    for (std::uint32_t i = 0; i < lightCount && lights != nullptr; ++i)
        device->AddLight(lights[i], 1.0f);
    // Kind 68 lets the main light choose the pass: 62 without one, 64 for a light of kind 1, 63
    // for any other. Other values, such as kLightMapPass, go through unchanged.
    if (passKind == 68) passKind = mainLight == nullptr ? 62 : mainLight->kind == 1 ? 64 : 63;
    const double time = GetLandscapeServices().GetRenderTime();
    for (const TopDownEntry& entry : meshes) {
        if (entry.mesh == nullptr) continue;
        device->SetWorldTranslation(origin.BlockDisplacement(entry.location));
        // The secondary set's triangles are wound the other way.
        if (entry.mesh->IsSecondary()) device->SetReverseCulling(true);
        if (entry.mesh->HasBatches())
            entry.mesh->GetRenderMesh().DrawLevelWithMaterials(drawOption ? entry.mesh->ExtraPass() : 0,
                                                               kTopDownWhite, kTopDownBlack, 0, time, &passKind,
                                                               overrideMaterial, overrideMaterial, false, nullptr, 0);
        if (entry.mesh->IsSecondary()) device->SetReverseCulling(false);
    }
    if (flip) device->SetCullMode(2);
    device->EndRender();
    device->RestoreSceneTargets();
    return true;
}

bool RenderLightsIntoLightMap(LandscapeMesh& mesh, const Position& blockLocation, const Position& originLocation,
                              bool drawOption, const std::vector<LandscapeLight>& lights, Surface* lightMapSurface)
{
    LandscapeTopDownDevice* device = g_topDownDevice;
    if (device == nullptr) return false;
    BoundingBox box = mesh.GetRenderMesh().staticBounds;
    // RenderTopDown moves the mesh by this same displacement, so the box that frames the camera
    // has to move with it.
    OffsetBox(box, originLocation.BlockDisplacement(blockLocation));
    if (g_sharedTarget == nullptr) {
        std::uint32_t width = 0, height = 0;
        device->ScreenSize(width, height);
        // Each side is capped separately: a 1920 by 1080 screen gives 1024 by 1024, an 800 by 600
        // one stays as it is. Later calls keep this size.
        g_sharedTarget = device->CreateTarget(std::min(width, kTargetLimit), std::min(height, kTargetLimit));
    }
    if (g_sharedTarget == nullptr || lightMapSurface == nullptr) return false;
    LightMapRenderParams params;
    // Black ambient leaves just the one light in each pass; otherwise the ambient would be added
    // again for every light.
    params.upperAmbient = params.lowerAmbient = kOpaqueBlack;
    params.clearColour = true;
    params.clearDepthStencil = false;
    params.fogGiven = false;
    const std::vector<TopDownEntry> entries = {TopDownEntry{blockLocation, &mesh}};
    bool accumulated = false;
    for (const LandscapeLight& light : lights) {
        if (!RenderTopDown(params, nullptr, 0, &light, kLightMapPass, nullptr, box, originLocation, drawOption,
                           g_sharedTarget, nullptr, entries))
            continue;
        device->Resolve(g_sharedTarget);
        // The flag turns true only after a successful add, so if the first light fails, the next
        // one still clears the old contents. When no light succeeds the result is false.
        if (AccumulateIntoLightMap(g_sharedTarget, lightMapSurface, !accumulated)) accumulated = true;
    }
    return accumulated;
}

// Sorts the corners on each axis: (5, 0, 0) and (1, 2, 3) become (1, 0, 0) and (5, 2, 3). Both are
// copied first because Reset overwrites the box.
void NormalizeBox(BoundingBox& box)
{
    const Vec3 a = box.min, b = box.max;
    box.Reset();
    box.AddPoint(a);
    box.AddPoint(b);
}

void OffsetBox(BoundingBox& box, const Vec3& offset)
{
    box.min = box.min + offset;
    box.max = box.max + offset;
}

std::array<float, 16> MakeTranslationMatrix(const Vec3& position)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position.x, position.y, position.z, 1};
}
