// MaterialDevice: what the material unit asks of the render device and the database cache,
// reduced to the few answers it needs.
//
// The defaults answer from the current render device where it already knows the answer
// (core kind, texture filtering option, mip bias, anisotropy) and from the database cache's
// render-data switch; sampler objects and shader programs have no default maker, so a run
// without a device that makes them gets no sampler (E_FAIL) and passes with shader variants
// fail preparation. The device installs its own answers through SetMaterialDevice. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/object/RefCounted.h"
#include "engine/client/render/core/corelib/CoreDeviceInterface.h"
#include "platform/base/Result.h"

class RenderTexture;
class LayerStage;
struct ShaderVariant;
class MaterialPass;
struct ShaderProgram;

// The sampler description a graphics core builds its sampler objects from.
using MaterialSamplerDescription = CoreSamplerDesc;

class MaterialSamplerState : public RefCounted {
public:
    MaterialSamplerDescription description;
    // The sampler object of a graphics-core library (null on Direct3D 9, which sets sampler
    // states per stage).
    void* coreSampler = nullptr;
};

// Constant name -> index into a material's shader constants.
using MaterialConstantNames = std::unordered_map<std::string, std::uint32_t>;

// A shader program made for one pass and initialised from the chosen variant.
class MaterialShaderProgram : public RefCounted {
public:
    virtual bool Init(const ShaderVariant& variant, const MaterialPass& pass, const MaterialConstantNames& names) = 0;
    // The device's shaders for the draw (MaterialDrawState::program), or null.
    virtual ShaderProgram* DeviceProgram() { return nullptr; }
};

class MaterialDevice {
public:
    virtual ~MaterialDevice() = default;

    // The database cache's render-data switch: passes are prepared and textures loaded only
    // while it is on.
    virtual bool RenderDataLoaded();
    // Graphics core kind (1 Direct3D 9, 2 Direct3D 10, 5 Direct3D 11, 6 and 7 further) and the
    // Direct3D 9 shader level 1-4.
    virtual std::uint32_t CoreKind();
    virtual std::uint32_t ShaderLevel() { return 0; }
    // The highest shader level a variant may need; 0xFFFFFF: no variant runs.
    virtual std::uint32_t ShaderLevelLimit() { return 0xFFFFFF; }
    virtual std::uint32_t TextureFiltering();
    virtual float MipLodBias();
    virtual std::uint32_t DefaultAnisotropy();
    // Every stage rebuilds its sampler object while this holds: the render engine's
    // texture-filter pulse, true for the one options step after the filtering changed.
    virtual bool RebuildAllSamplers();
    virtual std::uint32_t ConvertAddressMode(std::uint32_t d3d9Mode) { return d3d9Mode; }
    virtual HRESULT CreateSamplerState(const MaterialSamplerDescription& description, MaterialSamplerState*& out);
    virtual MaterialShaderProgram* CreateShaderProgram() { return nullptr; }
    // Told about every texture object a stage or property takes a reference to.
    virtual void TrackTexture(RenderTexture* texture) { (void)texture; }
    // Drops the reference held in the pointer and nulls it.
    virtual void ReleaseTexture(RenderTexture*& texture);
    // The device's global condition bits of the pass lookup (the scene renderer's feature word
    // once it installs its source), and "Render.SpecularLighting".
    virtual std::uint32_t GlobalConditionBits();
    virtual bool SpecularLighting();
    // The texture a stage samples: the renderer's own for source kinds 1-3 and 5-12, the
    // stage's texture otherwise.
    virtual RenderTexture* TextureForStage(const LayerStage& stage);
    // False while a texture is still loading.
    virtual bool IsTextureReady(RenderTexture* texture)
    {
        (void)texture;
        return true;
    }
    // The texture database object (data type 10) of an id, with a reference, or null.
    virtual RenderTexture* LoadTexture(std::uint32_t id);
};

// What every started device answers alike: an archive texture a stage or property takes is a use
// of the keep-alive set, and letting go of it leaves the texture there until it has been idle a
// while, so a material that comes back soon finds it still loaded.
class StartedMaterialDevice : public MaterialDevice {
public:
    void TrackTexture(RenderTexture* texture) override;
    void ReleaseTexture(RenderTexture*& texture) override;
};

MaterialDevice& GetMaterialDevice();
// Installs answers (null restores the defaults). The caller keeps ownership.
void SetMaterialDevice(MaterialDevice* device);
// Whether a device has installed its answers.
bool HasMaterialDevice();
// Where every material device reads the global condition bits from (null: none, 0).
void SetMaterialConditionSource(std::uint32_t (*source)());
bool HasMaterialConditionSource();

// The sampler names of a pass's stages, in stage order (empty for a missing stage): the names
// the shaders' samplers are matched against.
std::vector<std::string> PassSamplerNames(const MaterialPass& pass);

// The capability mask of a core kind and Direct3D 9 shader level.
std::uint32_t MaterialCapabilityMask(std::uint32_t coreKind, std::uint32_t shaderLevel);
