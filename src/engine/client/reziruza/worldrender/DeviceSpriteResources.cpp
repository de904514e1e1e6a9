/*
 * Carries the sprite painter's requests to whichever render device is current at the time of each
 * call. Base materials are loaded first, instances are made from them with their atlas textures,
 * and both travel as untyped pointers until they come back through ReleaseMaterial. For a batch,
 * the world offset and the sprite constants have to be in place before DrawPoints or DrawQuads,
 * which share one helper that repeats the draw for the passes of the material.
 */
#include "engine/client/reziruza/worldrender/DeviceSpriteResources.h"

#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/SceneRenderDevice.h"

namespace {

// The stages the atlas textures go on.
constexpr std::uint32_t kFirstAtlasStage = 3000;
constexpr std::uint32_t kSecondAtlasStage = 3011;
constexpr std::uint32_t kPointList = 1;
constexpr std::uint32_t kTriangleList = 4;

// Both kinds of material the painter holds are database objects: the bases materials, the
// instances material instances.
DBObject* AsObject(void* material)
{
    // The cast is only valid for a pointer that was a DBObject* when it became void*.
    // LoadBaseMaterial and CreateMaterialInstance therefore convert to DBObject* before returning.
    return static_cast<DBObject*>(material);
}

bool SetAtlas(MaterialInstance& instance, std::uint32_t stage, const DistantSpriteTexture* texture)
{
    // A missing texture counts as success, so a set with one atlas still gets its instance and the
    // other stage is left alone.
    if (texture == nullptr || texture->id == 0) return true;
    RenderTexture* loaded = GetLandscapeServices().LoadTexture(texture->id);
    if (loaded == nullptr) return false;
    const bool set = SUCCEEDED(instance.SetTextureProperty(stage, loaded));
    // The reference from LoadTexture is given back whether or not the property was set.
    loaded->Release();
    return set;
}

// Draws once per pass of the instance's material (up to three), each pass applied first; an
// instance whose material has no passes yet is drawn once as it is. True when any draw went.
template <class Draw> bool DrawWithPasses(RenderDevice& device, void* material, Draw&& draw)
{
    auto* instance = dynamic_cast<MaterialInstance*>(AsObject(material));
    if (instance == nullptr) return false;
    instance->Rebuild();
    const Material* source = instance->material;
    const Material* runtime = instance->runtimeMaterial;
    if (source == nullptr || runtime == nullptr || runtime->passes.empty()) return draw();
    const std::uint32_t mask = runtime->DrawConditionMask();
    bool drew = false;
    for (std::uint32_t k = 0; k < 3; ++k) {
        // The index is looked up in the source material but used on the runtime material's passes,
        // hence the size check. The first slot without a usable pass ends the loop, while a null
        // pass or one the device refuses is just skipped.
        const std::uint8_t index = source->LookupPass(k, MeshDrawPassKind(), mask);
        if (index == 0xFF || index >= runtime->passes.size()) break;
        const MaterialPass* pass = runtime->passes[index].get();
        if (pass == nullptr) continue;
        MaterialLayer layer;
        pass->ToDeviceLayer(layer);
        if (!device.ApplyMaterialPass(nullptr, layer, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, false, 0.0))
            continue;
        // draw() stands first so that it runs for every applied pass; the other way round, one
        // success would short-circuit the later passes.
        drew = draw() || drew;
    }
    return drew;
}

} // namespace

// Class 0, given without a device, makes DistantSpritePainter::Init fail, since it needs a class
// above 2.
std::uint32_t DeviceSpriteResources::GetHardwareClass()
{
    return GetCurrentRenderDevice() != nullptr ? GetSceneRenderDevice().HardwareClass() : 0;
}

bool DeviceSpriteResources::SupportsPointSprites()
{
    const RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->Features().largePointSprites;
}

void* DeviceSpriteResources::LoadBaseMaterial(std::uint32_t key)
{
    Material* material = GetLandscapeServices().LoadMappedMaterial(key);
    return static_cast<DBObject*>(material);
}

void DeviceSpriteResources::ReleaseMaterial(void* material)
{
    if (material != nullptr) AsObject(material)->Release();
}

void* DeviceSpriteResources::CreateMaterialInstance(void* base, const DistantSpriteTexture* first,
                                                    const DistantSpriteTexture* second)
{
    auto* material = dynamic_cast<Material*>(AsObject(base));
    if (material == nullptr) return nullptr;
    auto* instance = new MaterialInstance();
    // Releasing the instance on failure also covers the case where the first atlas was set and the
    // second could not be loaded.
    if (!instance->SetMaterial(material) || !SetAtlas(*instance, kFirstAtlasStage, first) ||
        !SetAtlas(*instance, kSecondAtlasStage, second)) {
        instance->Release();
        return nullptr;
    }
    return static_cast<DBObject*>(instance);
}

bool DeviceSpriteResources::IsMaterialReady(void* material)
{
    auto* instance = dynamic_cast<MaterialInstance*>(AsObject(material));
    // A base material is not an instance and is ready as soon as it exists; null is not ready. An
    // instance is ready once Rebuild has given it a runtime material, so the painter can ask again
    // later.
    if (instance == nullptr) return material != nullptr;
    instance->Rebuild();
    return instance->runtimeMaterial != nullptr;
}

float DeviceSpriteResources::GetScreenHeight()
{
    const RenderDevice* device = GetCurrentRenderDevice();
    // A height of 0 makes the sprite scale computed in DistantSpritePainter::Render 0 as well.
    return device != nullptr ? static_cast<float>(device->GetScreenHeight()) : 0.0f;
}

float DeviceSpriteResources::GetVerticalFieldOfView()
{
    return m_fieldOfView;
}

void DeviceSpriteResources::SetWorldOffset(const Vec3& offset)
{
    m_offset = offset;
    // The offset is from the render origin (the camera's block) already.
    RenderMatrix world = IdentityRenderMatrix();
    // Elements 12 to 14 hold the translation; the rest stays identity, so sprite positions are
    // moved but neither turned nor scaled.
    world[12] = offset.x;
    world[13] = offset.y;
    world[14] = offset.z;
    SetDeviceWorldMatrix(world);
}

void DeviceSpriteResources::SetSpriteConstants(float spriteScale, float sizeFactor, float cellWidth, float cellHeight)
{
    // The copy is kept even when there is no device or the device has no such constant.
    m_constants = {spriteScale, sizeFactor, cellWidth, cellHeight};
    if (RenderDevice* device = GetCurrentRenderDevice())
        if (float* slot = device->ConstantSlot("c_DistantSpriteConfig"))
            for (std::size_t i = 0; i < m_constants.size(); ++i)
                slot[i] = m_constants[i];
}

void DeviceSpriteResources::DrawPoints(VertexBuffer& vertices, std::uint32_t count, void* material)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || material == nullptr || count == 0) return;
    device->SetPointSprites(true);
    // Counts batches, not passes: a batch drawn in three passes adds one, and one where no pass
    // was drawn adds nothing.
    if (DrawWithPasses(*device, material, [&] { return device->DrawPrimitive(kPointList, vertices, 0, count); }))
        ++m_draws;
    device->SetPointSprites(false);
}

void DeviceSpriteResources::DrawQuads(VertexBuffer& vertices, IndexBuffer& indices, std::uint32_t count, void* material)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || material == nullptr || count == 0) return;
    // Each sprite is four vertices and two triangles, so 10 sprites draw 40 vertices and 20
    // triangles. The index buffer must already cover count sprites, which Render checks.
    if (DrawWithPasses(*device, material, [&] {
            return device->DrawIndexedPrimitive(kTriangleList, vertices, 0, count * 4, indices, 0, count * 2);
        }))
        ++m_draws;
}
