// LayerStage: one texture slot of a material pass — which texture it samples, how it
// addresses and filters it, how the fixed-function path combines it, and how its texture
// coordinates are produced.
//
// The stage holds one reference on its texture (counted with the device through
// MaterialDevice) and one on its graphics-core sampler object, which it rebuilds whenever its
// addressing or filtering changed or the device asks for every sampler again. Values are
// Direct3D 9 numbers. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "platform/base/Result.h"

class Archive;
class RenderTexture;
class MaterialSamplerState;

class LayerStage {
public:
    LayerStage() { Reset(); }
    ~LayerStage();
    LayerStage(const LayerStage&) = delete;
    LayerStage& operator=(const LayerStage&) = delete;

    void Reset();
    void Serialize(Archive& archive);

    // Loads the texture of the id (the invalid id drops the texture). False when the cache
    // cannot deliver it: the id is kept, the previous texture too.
    bool SetTexture(DID id);
    // Takes a reference to the given texture; the id becomes the texture's own.
    bool SetTextureObject(RenderTexture* object);
    bool CopyTo(bool skipName, LayerStage& target) const;
    // Null when memory runs out.
    LayerStage* Clone(bool skipName) const;
    // Releases the texture and the sampler object (the pass's unload).
    void UnloadTexture();

    void BuildSamplerState();
    // The sampler object with a new reference in out (its old content released); E_FAIL
    // when there is none.
    HRESULT GetSamplerState(MaterialSamplerState*& out);
    // The filter code of the sampler description for the filters and filtering option.
    std::uint32_t SamplerFilterCode(std::uint32_t textureFiltering) const;

    RefString name;
    DID textureId = InvalidDID;
    RenderTexture* texture = nullptr;
    std::uint32_t sourceKind = 0;
    std::uint32_t addressU = 1, addressV = 1;
    std::uint32_t minFilter = 2, magFilter = 2, mipFilter = 2;
    bool compareSampling = false;
    std::uint32_t maxAnisotropy = 0;
    std::uint32_t colorOp = 3, colorArg1 = 2, colorArg2 = 0;
    std::uint32_t alphaOp = 3, alphaArg1 = 2, alphaArg2 = 0;
    std::uint32_t texCoordGen = 0;
    bool projected = false;
    MaterialSamplerState* samplerState = nullptr;
    bool samplerChanged = false;

private:
    void ReplaceTexture(RenderTexture* next);
};

// One byte of the archive widened to 32 bits on reading (the material formats' small fields).
bool SerializeWidenedByte(Archive& archive, std::uint32_t& value);
