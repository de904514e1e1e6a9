/*
 * Turns the raw capabilities of a Direct3D 9 adapter into feature flags, and those into a shader
 * tier and a quality level. DeriveFeatureFlags has to run first, because ClassifyHardware reads
 * its flags and combines them with the adapter's ids and description. The chip table can lower the
 * level and the tier puts a ceiling on it. The two memory helpers at the end work apart from the
 * flags.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/d3d9/RenderD3D.h"

using namespace platform::d9;

namespace hardwareclass_detail {

// Known chips and the highest quality level each is recommended for; the first record of an
// id pair wins.
constexpr GpuCapabilityRecord kTable[] = {
    {0x1002, 0x515E, "ATI ES1000", 2},          {0x1002, 0x6741, "ATI Radeon HD 6750", 6},
    {0x1002, 0x6741, "AMD Radeon HD 6630M", 4}, {0x1002, 0x6741, "AMD Radeon HD 6750M", 4},
    {0x1002, 0x6718, "ATI Radeon HD 6970", 6},  {0x1002, 0x7210, "ATI Mobility Radeon HD 2300", 1},
    {0x10DE, 0x0194, "GeForce 8800 Ultra", 6},  {0x10DE, 0x0110, "GeForce2 MX/MX 400", 1},
    {0x10DE, 0x01D7, "GeForce Go 7300", 3},     {0x10DE, 0x01D7, "Quadro NVS 110M", 2},
    {0x8086, 0x2772, "Intel 945G", 1},          {0x8086, 0x2772, "GMA 950", 2},
    {0x8086, 0x2A12, "GMA X3100", 3},           {0x8086, 0x0116, "Intel HD Graphics 3000", 4},
    {0x8086, 0x2A00, "Intel 965 Express", 3},
};

// ClassifyHardware moves these Intel device ids from tier 3 or 4 down to tier 2, whatever shader
// version their caps report.
constexpr std::uint16_t kWeakIntel[] = {0x2562, 0x2572, 0x2580, 0x2590, 0x2770, 0x2772, 0x2782, 0x2792, 0x27A0,
                                        0x27A2, 0x2970, 0x2980, 0x2990, 0x29A0, 0x2A00, 0x3577, 0x3582};

} // namespace hardwareclass_detail

using namespace hardwareclass_detail;

const GpuCapabilityRecord* GpuCapabilityTable(std::size_t& count)
{
    count = sizeof(kTable) / sizeof(kTable[0]);
    return kTable;
}

// With hardware false the vertex side no longer depends on the caps: 8 lights, no user clip planes
// and a vertex shader version that passes each test below. The call overwrites pixelShaderLevel,
// so ClassifyHardware has to run after the last call.
void DeriveFeatureFlags(RenderFeatureFlags& f, const D3DCAPS9& caps, bool hardware)
{
    f.maxTextureWidth = caps.MaxTextureWidth;
    f.maxTextureHeight = caps.MaxTextureHeight;
    f.simultaneousTextures = caps.MaxSimultaneousTextures;
    f.textureBlendStages = caps.MaxTextureBlendStages;
    f.simultaneousRenderTargets = caps.NumSimultaneousRTs;
    f.activeLights = hardware ? std::min<std::uint32_t>(caps.MaxActiveLights, 8) : 8;
    f.userClipPlanes = hardware ? std::min<std::uint32_t>(caps.MaxUserClipPlanes, 4) : 0;
    f.maxAnisotropy = caps.MaxAnisotropy;
    f.alwaysTrue1 = f.alwaysTrue2 = true;
    f.dotProduct3 = (caps.TextureOpCaps & (1u << 23)) != 0;
    f.bumpMapping = (caps.TextureOpCaps & (1u << 21)) != 0;
    f.squareTexturesOnly = (caps.TextureCaps & (1u << 5)) != 0;
    f.volumeTextures = (caps.TextureCaps & (1u << 13)) != 0;
    f.cubeTextures = (caps.TextureCaps & (1u << 11)) != 0;
    f.colorWriteMasks = (caps.PrimitiveMiscCaps & (1u << 7)) != 0;
    f.nonPowerOfTwoTextures = (caps.TextureCaps & (1u << 8)) != 0 || (caps.TextureCaps & (1u << 1)) == 0;
    f.largePointSprites = caps.MaxPointSize >= 64.0f;
    f.autoMipMaps = (caps.Caps2 & (1u << 30)) != 0;
    f.dynamicTextures = (caps.Caps2 & (1u << 29)) != 0;
    f.depthBias = (caps.RasterCaps & (1u << 26)) != 0;
    f.slopeScaleDepthBias = (caps.RasterCaps & (1u << 25)) != 0;
    f.blendOperations = (caps.PrimitiveMiscCaps & (1u << 11)) != 0;
    f.twoSidedStencil = (caps.StencilCaps & (1u << 8)) != 0;
    f.stretchFromTextures = (caps.DevCaps2 & (1u << 4)) != 0;
    f.filteredStretchFromTextures = f.stretchFromTextures && (caps.StretchRectFilterCaps & 0x200) != 0 &&
                                    (caps.StretchRectFilterCaps & 0x2000000) != 0;
    f.scissorTest = (caps.RasterCaps & (1u << 24)) != 0;
    f.further1 = false;
    f.further2 = true;
    f.further3 = false;
    f.hardwareVertexProcessing = hardware;

    const std::uint32_t limit = RenderOptions().MaxHardwareClass;
    // The major version sits in bits 8 to 15, so 0xFFFE0300 gives 3. Software vertex processing
    // uses 0xFF, which leaves the pixel shader version and the limit to decide.
    const std::uint32_t vs = hardware ? (caps.VertexShaderVersion >> 8) & 0xFF : 0xFF;
    const std::uint32_t ps = (caps.PixelShaderVersion >> 8) & 0xFF;
    f.shaderSupport1 = f.shaderSupport2 = false;
    // 0xFFFFFF marks a device without shaders, and a limit of 0 means no limit. With shader 3
    // hardware, limit 1 keeps the mark, 2 gives level 0, 3 gives level 1 and 4 or more gives level
    // 2.
    f.pixelShaderLevel = 0xFFFFFF;
    if ((limit == 0 || limit >= 2) && vs >= 1 && ps >= 1) {
        f.shaderSupport1 = f.shaderSupport2 = true;
        f.pixelShaderLevel = 0;
        if ((limit == 0 || limit >= 3) && vs >= 2 && ps >= 2) {
            f.pixelShaderLevel = 1;
            if ((limit == 0 || limit >= 4) && vs >= 3 && ps >= 3) f.pixelShaderLevel = 2;
        }
    }
}

// The flags give a tier from 0 to 4, then the identifier gives a level that the tier caps. A null
// identifier skips the chip checks and leaves the level at 6 before that cap.
void ClassifyHardware(RenderFeatureFlags& f, const D3DADAPTER_IDENTIFIER9* identifier)
{
    std::uint32_t tier = 0;
    if (f.maxTextureWidth >= 2048 && f.maxTextureHeight >= 2048 && f.simultaneousTextures >= 2 &&
        f.textureBlendStages >= 2 && f.activeLights >= 8 && f.cubeTextures && !f.squareTexturesOnly) {
        tier = 1;
        // The test against 0xFFFFFF has to guard the two below it: the mark is a large number and
        // would pass both, giving a card without shaders tier 4.
        if (f.pixelShaderLevel != 0xFFFFFF && f.simultaneousTextures >= 4 && f.textureBlendStages >= 4 &&
            f.simultaneousRenderTargets >= 1 && f.colorWriteMasks && f.nonPowerOfTwoTextures) {
            tier = 2;
            if (f.pixelShaderLevel >= 1) tier = 3;
            if (f.pixelShaderLevel >= 2) tier = 4;
        }
    }
    std::uint32_t level = 6;
    if (identifier != nullptr) {
        for (const GpuCapabilityRecord& record : kTable) {
            if (record.vendor != identifier->VendorId || record.device != identifier->DeviceId) continue;
            if (record.level != 0 && record.level < level) level = record.level;
            if (record.vendor == 0x8086) f.intel = false;
            break;
        }
        // strnlen keeps the read inside the fixed array even when the text fills it without a
        // terminator.
        std::string description(identifier->Description,
                                strnlen(identifier->Description, sizeof(identifier->Description)));
        for (char& c : description)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (description.find("XGI VOLARI V3") != std::string::npos) level = 1;
        for (const char* name : {"MATROX PARHELIA", "MATROX MILLENNIUM", "S3 DELTACHROME", "XGI VOLARI V8"})
            if (description.find(name) != std::string::npos) {
                level = 2;
                break;
            }
        if (identifier->VendorId == 0x8086 && tier >= 3 &&
            std::find(std::begin(kWeakIntel), std::end(kWeakIntel), identifier->DeviceId) != std::end(kWeakIntel)) {
            f.pixelShaderLevel = 0;
            tier = 2;
        }
    }
    // A chip at level 6 ends at 3 on tier 2 and at 2 on tier 1 or 0; from tier 3 up it keeps 6.
    if (tier <= 2) level = std::min<std::uint32_t>(level, 3);
    if (tier <= 1) level = std::min<std::uint32_t>(level, 2);
    f.shaderTier = tier;
    f.hardwareClass = level;
}

// Fails on each call, so Init keeps the memory figure the device reported.
std::int32_t GetDxDiagVideoMemory(std::uintptr_t, std::uint64_t& bytes)
{
    bytes = 0;
    return static_cast<std::int32_t>(E_FAIL);
}

// Reads leading digits as megabytes and stops at the first other character: "256 MB" gives 256 <<
// 20 = 268435456 bytes. Null, empty text or a leading space gives 0.
std::uint64_t ParseDxDiagMemoryText(const char* text)
{
    std::uint64_t megabytes = 0;
    for (; text != nullptr && *text >= '0' && *text <= '9'; ++text)
        megabytes = megabytes * 10 + static_cast<std::uint64_t>(*text - '0');
    return megabytes << 20;
}
