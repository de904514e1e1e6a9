/*
 * Keeps one texture slot consistent: its counted texture reference, its addressing and filter
 * numbers, and a sampler object built from them on demand. A new texture gets its reference and is
 * tracked with the device before the old one is released. Reading and copying only mark the
 * sampler stale; GetSamplerState does the rebuilding when it is next asked. The device's filtering
 * option also enters the filter code, so a sampler depends on more than the stage's own fields.
 */
#include "engine/client/render/material/LayerStage.h"

#include <cfloat>
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/MaterialDevice.h"

namespace layerstage_detail {

constexpr std::uint32_t kFilteringBilinear = 0;
constexpr std::uint32_t kFilteringAnisotropic = 4;

} // namespace layerstage_detail

using namespace layerstage_detail;

// Writing keeps only the low byte, so 300 would be stored as 44 and the fields must stay below
// 256. A failed read leaves the value untouched.
bool SerializeWidenedByte(Archive& archive, std::uint32_t& value)
{
    std::uint8_t byte = static_cast<std::uint8_t>(value);
    if (!SerializeByteField(archive, byte)) return false;
    if (archive.IsReading()) value = byte;
    return true;
}

LayerStage::~LayerStage()
{
    if (texture != nullptr) GetMaterialDevice().ReleaseTexture(texture);
    if (samplerState != nullptr) samplerState->Release();
}

// The constructor calls this once the member initialisers have made both pointers null, which the
// release tests rely on; a new pointer member needs an initialiser as well.
void LayerStage::Reset()
{
    name = RefString();
    textureId = InvalidDID;
    if (texture != nullptr) GetMaterialDevice().ReleaseTexture(texture);
    sourceKind = 0;
    addressU = addressV = 1;
    minFilter = magFilter = mipFilter = 2;
    compareSampling = false;
    maxAnisotropy = 0;
    colorOp = 3, colorArg1 = 2, colorArg2 = 0;
    alphaOp = 3, alphaArg1 = 2, alphaArg2 = 0;
    texCoordGen = 0;
    projected = false;
    if (samplerState != nullptr) samplerState->Release();
    samplerState = nullptr;
    samplerChanged = false;
}

void LayerStage::Serialize(Archive& archive)
{
    if (archive.SerializeString(name) == nullptr) return;
    if (archive.SerializeUInt32(textureId) == nullptr || archive.SerializeUInt32(sourceKind) == nullptr) return;
    if (!SerializeWidenedByte(archive, addressU) || !SerializeWidenedByte(archive, addressV) ||
        !SerializeWidenedByte(archive, minFilter) || !SerializeWidenedByte(archive, magFilter) ||
        !SerializeWidenedByte(archive, mipFilter))
        return;
    if (archive.SerializeUInt32(maxAnisotropy) == nullptr || !SerializeWidenedByte(archive, colorOp) ||
        archive.SerializeUInt32(colorArg1) == nullptr || archive.SerializeUInt32(colorArg2) == nullptr ||
        !SerializeWidenedByte(archive, alphaOp) || archive.SerializeUInt32(alphaArg1) == nullptr ||
        archive.SerializeUInt32(alphaArg2) == nullptr || archive.SerializeUInt32(texCoordGen) == nullptr ||
        archive.SerializeBool(projected) == nullptr)
        return;
    // Only the texture's id is stored, so the texture itself is loaded later. Comparison sampling
    // is not stored either but follows from source kind 2.
    if (archive.IsReading()) {
        samplerChanged = true;
        compareSampling = sourceKind == 2;
    }
}

// Takes over a reference the caller already owns. Because that reference exists before the old one
// is released, replacing a texture with itself keeps it alive.
void LayerStage::ReplaceTexture(RenderTexture* next)
{
    if (texture != nullptr) GetMaterialDevice().ReleaseTexture(texture);
    texture = next;
}

bool LayerStage::SetTexture(DID id)
{
    // A matching id is enough only when the texture is there too. A freshly read stage has an id
    // and no texture, and MaterialPass::ResolveTextures passes that same id in to get it loaded.
    if (id == textureId && (id == InvalidDID || texture != nullptr)) return true;
    textureId = id;
    RenderTexture* loaded = nullptr;
    if (id != InvalidDID) {
        loaded = GetMaterialDevice().LoadTexture(id);
        if (loaded == nullptr) return false;
        GetMaterialDevice().TrackTexture(loaded);
    }
    ReplaceTexture(loaded);
    return true;
}

bool LayerStage::SetTextureObject(RenderTexture* object)
{
    if (object != nullptr) {
        object->AddRef();
        GetMaterialDevice().TrackTexture(object);
    }
    textureId = object != nullptr ? object->GetDID() : InvalidDID;
    ReplaceTexture(object);
    return true;
}

bool LayerStage::CopyTo(bool skipName, LayerStage& target) const
{
    if (&target == this) return true;
    if (!skipName) target.name = name;
    target.textureId = textureId;
    if (texture != nullptr) {
        texture->AddRef();
        GetMaterialDevice().TrackTexture(texture);
    }
    target.ReplaceTexture(texture);
    target.sourceKind = sourceKind;
    target.addressU = addressU, target.addressV = addressV;
    target.minFilter = minFilter, target.magFilter = magFilter, target.mipFilter = mipFilter;
    target.compareSampling = compareSampling;
    target.maxAnisotropy = maxAnisotropy;
    target.colorOp = colorOp, target.colorArg1 = colorArg1, target.colorArg2 = colorArg2;
    target.alphaOp = alphaOp, target.alphaArg1 = alphaArg1, target.alphaArg2 = alphaArg2;
    target.texCoordGen = texCoordGen;
    target.projected = projected;
    // The sampler object is not copied; the target builds its own from the copied values when it
    // is next asked for one.
    target.samplerChanged = true;
    return true;
}

LayerStage* LayerStage::Clone(bool skipName) const
{
    auto* copy = new (std::nothrow) LayerStage();
    if (copy == nullptr) return nullptr;
    CopyTo(skipName, *copy);
    return copy;
}

// The id stays, so the stage still knows which texture it wants, and the null sampler makes the
// next GetSamplerState build a new one.
void LayerStage::UnloadTexture()
{
    GetMaterialDevice().ReleaseTexture(texture);
    if (samplerState != nullptr) samplerState->Release();
    samplerState = nullptr;
}

std::uint32_t LayerStage::SamplerFilterCode(std::uint32_t textureFiltering) const
{
    std::uint32_t minF = minFilter, magF = magFilter, mipF = mipFilter;
    if (textureFiltering == kFilteringAnisotropic) {
        if (minF == 2) minF = 3;
        if (magF == 2) magF = 3;
    } else if (textureFiltering == kFilteringBilinear && mipF == 2) {
        mipF = 1;
    }
    // Filters 2, 2, 2 give 1 + 4 + 2 + 1 = 8, or 7 under bilinear filtering, where mip becomes 1.
    // Anisotropic filtering raises min and mag to 3, which falls outside the formula and leaves 9.
    // Comparison sampling adds 9, turning 8 into 17.
    std::uint32_t code = 9;
    if (minF >= 1 && minF <= 2 && magF >= 1 && magF <= 2 && mipF >= 1 && mipF <= 2)
        code = 1 + (minF - 1) * 4 + (magF - 1) * 2 + (mipF - 1);
    return compareSampling ? code + 9 : code;
}

void LayerStage::BuildSamplerState()
{
    MaterialDevice& device = GetMaterialDevice();
    MaterialSamplerDescription description;
    description.filter = SamplerFilterCode(device.TextureFiltering());
    description.addressU = device.ConvertAddressMode(addressU);
    description.addressV = device.ConvertAddressMode(addressV);
    description.addressW = 3;
    description.mipLodBias = device.MipLodBias();
    description.maxAnisotropy = maxAnisotropy != 0 ? maxAnisotropy : device.DefaultAnisotropy();
    description.comparison = 4;
    if (sourceKind == 2) description.border = {1.0f, 1.0f, 1.0f, 1.0f};
    description.minLod = 0.0f;
    description.maxLod = FLT_MAX;
    MaterialSamplerState* created = nullptr;
    const HRESULT result = device.CreateSamplerState(description, created);
    // On failure the old sampler and the stale mark both stay, so the next request tries again and
    // meanwhile still gets the old object.
    if (result < 0 || created == nullptr) {
        if (created != nullptr) created->Release();
        return;
    }
    if (samplerState != nullptr) samplerState->Release();
    samplerState = created;
    samplerChanged = false;
}

HRESULT LayerStage::GetSamplerState(MaterialSamplerState*& out)
{
    if (samplerState == nullptr || samplerChanged || GetMaterialDevice().RebuildAllSamplers()) BuildSamplerState();
    // The reference is added before out is released, which matters when out already holds this
    // very sampler. On failure out ends up null.
    if (samplerState != nullptr) samplerState->AddRef();
    if (out != nullptr) out->Release();
    out = samplerState;
    return samplerState != nullptr ? S_OK : E_FAIL;
}
