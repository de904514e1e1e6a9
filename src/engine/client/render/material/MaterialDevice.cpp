/*
 * Answers the material code's questions about the device by reading the current render device, the
 * render options and the database cache, and falls back to neutral values when no device exists.
 * Callers go through GetMaterialDevice, which picks the installed object or a shared default one
 * on every call, so an answer can change between two calls. The condition source is a separate
 * global: replacing the installed device leaves it in place.
 */
#include "engine/client/render/material/MaterialDevice.h"

#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/Material.h"
#include "engine/shared/database/DBAccess.h"

namespace materialdevice_detail {

MaterialDevice* g_installed = nullptr;
std::uint32_t (*g_conditionSource)() = nullptr;

// Built on first use, so it is ready even when asked for during static initialisation.
MaterialDevice& Defaults()
{
    static MaterialDevice defaults;
    return defaults;
}

} // namespace materialdevice_detail

void SetMaterialConditionSource(std::uint32_t (*source)())
{
    materialdevice_detail::g_conditionSource = source;
}

bool HasMaterialConditionSource()
{
    return materialdevice_detail::g_conditionSource != nullptr;
}

std::uint32_t MaterialDevice::GlobalConditionBits()
{
    return materialdevice_detail::g_conditionSource != nullptr ? materialdevice_detail::g_conditionSource() : 0;
}

MaterialDevice& GetMaterialDevice()
{
    return materialdevice_detail::g_installed != nullptr ? *materialdevice_detail::g_installed
                                                         : materialdevice_detail::Defaults();
}

void SetMaterialDevice(MaterialDevice* device)
{
    materialdevice_detail::g_installed = device;
}

bool HasMaterialDevice()
{
    return materialdevice_detail::g_installed != nullptr;
}

std::vector<std::string> PassSamplerNames(const MaterialPass& pass)
{
    // A missing stage still adds an empty name, so that entry i keeps matching stage i.
    std::vector<std::string> names;
    names.reserve(pass.stages.size());
    for (const auto& stage : pass.stages)
        names.emplace_back(stage != nullptr ? stage->name.CStr() : "");
    return names;
}

// On core kind 1, level n yields one bit of its own plus n accumulating bits from 0x200 up: level
// 3 is 0x80 + 0x200 + 0x400 + 0x800 = 0xE80. Kinds 5 and 7 keep the bit of kind 2 and add 0x10000,
// while kind 6 shares no bit with the others. Every result lies inside
// MaterialPass::kCapabilityMask, and unknown kinds or levels give 0.
std::uint32_t MaterialCapabilityMask(std::uint32_t coreKind, std::uint32_t shaderLevel)
{
    switch (coreKind) {
    case 1:
        switch (shaderLevel) {
        case 1: return 0x220;
        case 2: return 0x640;
        case 3: return 0xE80;
        case 4: return 0x1F00;
        default: return 0;
        }
    case 2: return 0x2000;
    case 5:
    case 7: return 0x12000;
    case 6: return 0x20000;
    default: return 0;
    }
}

bool MaterialDevice::RenderDataLoaded()
{
    return GetCacheFlag1();
}

std::uint32_t MaterialDevice::CoreKind()
{
    RenderDevice* device = GetCurrentRenderDevice();
    // Without a device the kind is 0, which MaterialCapabilityMask turns into an empty mask.
    return device != nullptr ? static_cast<std::uint32_t>(device->GetCoreType()) : 0;
}

bool MaterialDevice::SpecularLighting()
{
    return RenderOptions().SpecularLighting;
}

bool MaterialDevice::RebuildAllSamplers()
{
    return TextureFilterChangedPulse();
}

std::uint32_t MaterialDevice::TextureFiltering()
{
    return static_cast<std::uint32_t>(RenderOptions().TextureFiltering);
}

float MaterialDevice::MipLodBias()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? device->GetMipLodBias() : 0.0f;
}

std::uint32_t MaterialDevice::DefaultAnisotropy()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? static_cast<std::uint32_t>(device->GetAnisotropyLevel()) : 1;
}

HRESULT MaterialDevice::CreateSamplerState(const MaterialSamplerDescription& description, MaterialSamplerState*& out)
{
    (void)description;
    // Cleared before failing, so the caller is not left with an old pointer.
    out = nullptr;
    return E_FAIL;
}

void MaterialDevice::ReleaseTexture(RenderTexture*& texture)
{
    if (texture == nullptr) return;
    texture->Release();
    texture = nullptr;
}

void StartedMaterialDevice::TrackTexture(RenderTexture* texture)
{
    TextureKeepAlive::AddUse(texture);
}

void StartedMaterialDevice::ReleaseTexture(RenderTexture*& texture)
{
    if (texture == nullptr) return;
    // The call works on this local, so the caller's pointer has to be nulled separately below.
    TexturePort* port = texture;
    TextureKeepAlive::ReleaseReference(port);
    texture = nullptr;
}

RenderTexture* MaterialDevice::TextureForStage(const LayerStage& stage)
{
    const std::uint32_t kind = stage.sourceKind;
    // Kind 4 sits between the two ranges and, like 0 and anything above 12, returns the stage's
    // own texture, which may itself be null.
    if ((kind >= 1 && kind <= 3) || (kind >= 5 && kind <= 12)) return nullptr;
    return stage.texture;
}

RenderTexture* MaterialDevice::LoadTexture(std::uint32_t id)
{
    return GetDBObjectAs<RenderTexture>(id);
}
