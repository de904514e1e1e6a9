/*
 * Carries the water simulation's compute work to the current render device, turning opaque
 * WaterResource numbers back into shader blocks and textures. Objects looked up in the database
 * are held in m_held, one reference per successful lookup, until ReleaseHeld; textures from
 * CreateTexture are the caller's to give back through ReleaseResource. A resource of 0 stands for
 * "none", and a splat or step that is handed one does nothing.
 */
#include "shell/client/WaterDevice.h"

#include <initializer_list>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/shader/ShaderDataBlock.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/shared/database/DBAccess.h"

namespace {

// The device's shader constants of the water area.
constexpr std::uint32_t kWaterStartConstant = 138;
constexpr std::uint32_t kWaterExtentConstant = 139;
constexpr std::uint32_t kMappedSelector = 15;
constexpr std::uint32_t kFlatNormalTexture = 454;

// The values go to consecutive floats from the slot on, without a length check, so a list must not
// hold more floats than the constant has room for.
void WriteShaderConstant(std::uint32_t id, std::initializer_list<float> values)
{
    RenderDevice* device = GetCurrentRenderDevice();
    float* slot = device != nullptr ? device->State().Slot(id) : nullptr;
    if (slot == nullptr) return;
    for (float v : values)
        *slot++ = v;
}

// Valid only for numbers made from a TexturePort pointer; a shader's number holds a
// ShaderDataBlock address and must not come here.
TexturePort* AsTexture(WaterResource resource)
{
    return reinterpret_cast<TexturePort*>(resource);
}

} // namespace

RenderWaterDevice::~RenderWaterDevice()
{
    ReleaseHeld();
}

// Numbers handed out by GetShader and GetFlatTexture must not be used after this. Clearing the
// list lets the destructor call it again without a second release.
void RenderWaterDevice::ReleaseHeld()
{
    for (DBObject* object : m_held)
        object->Release();
    m_held.clear();
}

bool RenderWaterDevice::HasCompute()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && ReadOffscreenDeviceFacts(*device).compute;
}

WaterResource RenderWaterDevice::GetShader(std::uint32_t mappedId)
{
    DBObject* object = GetMappedDBObject(mappedId, kMappedSelector, ShaderDataBlock::kDataType);
    auto* block = dynamic_cast<ShaderDataBlock*>(object);
    // An object of another type still carries the lookup's reference, which has to go back before
    // failing.
    if (block == nullptr) {
        if (object != nullptr) object->Release();
        return 0;
    }
    m_held.push_back(object);
    return reinterpret_cast<WaterResource>(block);
}

WaterResource RenderWaterDevice::GetFlatTexture()
{
    DBObject* object = GetMappedDBObject(kFlatNormalTexture, kMappedSelector, RenderTexture::kDataType);
    auto* texture = dynamic_cast<RenderTexture*>(object);
    if (texture == nullptr) {
        if (object != nullptr) object->Release();
        return 0;
    }
    m_held.push_back(object);
    // Cast to TexturePort first, because AsTexture reads the number back as that type and a base's
    // address can differ from the object's.
    return reinterpret_cast<WaterResource>(static_cast<TexturePort*>(texture));
}

WaterResource RenderWaterDevice::CreateTexture(std::uint32_t side, std::uint32_t format)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || side == 0) return 0;
    return reinterpret_cast<WaterResource>(
        MakeOffscreenTexture(*device, side, side, 1, format, OffscreenUsage::kComputeOutput));
}

void RenderWaterDevice::ReleaseResource(WaterResource resource)
{
    if (TexturePort* texture = AsTexture(resource)) texture->Release();
}

void RenderWaterDevice::SetWaterExtent(float side)
{
    WriteShaderConstant(kWaterExtentConstant, {side});
}

void RenderWaterDevice::SetWaterStart(float x, float y)
{
    WriteShaderConstant(kWaterStartConstant, {x, y});
}

void RenderWaterDevice::Splat(WaterResource shader, WaterResource target, const WaterSplatConstants& constants,
                              std::uint32_t groups)
{
    RenderDevice* device = GetCurrentRenderDevice();
    auto* block = reinterpret_cast<ShaderDataBlock*>(shader);
    if (device == nullptr || block == nullptr || target == 0 || groups == 0) return;
    TexturePort* outputs[1] = {AsTexture(target)};
    device->SetShaderOutputTextures(0, 1, outputs);
    // Without its constants the shader would run on whatever was bound before, so the run is
    // skipped and not counted.
    if (device->SetComputeConstants(&constants, sizeof constants)) {
        device->RunShaderDataBlock(*block, groups, groups, 1);
        ++runs;
    }
    // Unbound even when nothing ran, so that a later Step can bind the same texture as its input.
    TexturePort* none[1] = {nullptr};
    device->SetShaderOutputTextures(0, 1, none);
}

void RenderWaterDevice::Step(WaterResource shader, WaterResource from, WaterResource to, WaterResource normals,
                             const WaterStepConstants& constants, std::uint32_t groupsX, std::uint32_t groupsY)
{
    RenderDevice* device = GetCurrentRenderDevice();
    auto* block = reinterpret_cast<ShaderDataBlock*>(shader);
    if (device == nullptr || block == nullptr || from == 0 || to == 0 || normals == 0) return;
    TexturePort* inputs[1] = {AsTexture(from)};
    TexturePort* outputs[2] = {AsTexture(to), AsTexture(normals)};
    device->SetShaderInputTextures(0, 1, inputs);
    device->SetShaderOutputTextures(0, 2, outputs);
    if (device->SetComputeConstants(&constants, sizeof constants)) {
        device->RunShaderDataBlock(*block, groupsX, groupsY, 1);
        ++runs;
    }
    // Two nulls clear both outputs; the input call uses just the first.
    TexturePort* none[2] = {nullptr, nullptr};
    device->SetShaderOutputTextures(0, 2, none);
    device->SetShaderInputTextures(0, 1, none);
}
