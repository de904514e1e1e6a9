// Test doubles of the material unit: device answers a test sets, shader programs that
// remember the variant they were given, textures by id, and archive round trips with the
// pass format version declared.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialDevice.h"

namespace materialtest {

// Holds a reference to the vector the device passes in, so recorded words stay readable after a
// program is gone. That vector has to outlive each program that may still be initialised.
class RecordingProgram final : public MaterialShaderProgram {
public:
    explicit RecordingProgram(std::vector<std::uint32_t>& levels) : m_levels(levels) {}
    bool Init(const ShaderVariant& variant, const MaterialPass&, const MaterialConstantNames&) override
    {
        // Only the first word of the variant is kept, one entry per Init, so the entries stand in
        // the order in which programs were initialised.
        m_levels.push_back(variant.words[0]);
        return true;
    }

private:
    std::vector<std::uint32_t>& m_levels;
};

class FakeMaterialDevice final : public MaterialDevice {
public:
    // Construction alone makes this the global material device. The destructor clears the global
    // again whichever device is set by then, so two of these should not overlap in one test.
    FakeMaterialDevice() { SetMaterialDevice(this); }
    ~FakeMaterialDevice() override
    {
        // The global goes first, so nothing can look up a texture through this device while its
        // references are being dropped.
        SetMaterialDevice(nullptr);
        // Gives up the one reference the map holds for each texture. References handed out by
        // LoadTexture are separate and remain the caller's to release.
        for (auto& entry : textures)
            entry.second->Release();
    }
    bool RenderDataLoaded() override { return renderData; }
    std::uint32_t CoreKind() override { return coreKind; }
    std::uint32_t ShaderLevel() override { return shaderLevel; }
    std::uint32_t ShaderLevelLimit() override { return limit; }
    std::uint32_t TextureFiltering() override { return filtering; }
    float MipLodBias() override { return 0.5f; }
    std::uint32_t DefaultAnisotropy() override { return 4; }
    HRESULT CreateSamplerState(const MaterialSamplerDescription& description, MaterialSamplerState*& out) override
    {
        out = nullptr;
        // The out pointer has already been cleared, so a forced failure leaves the caller with
        // null and not with an old state.
        if (failSamplers) return E_FAIL;
        out = new MaterialSamplerState();
        out->description = description;
        return S_OK;
    }
    MaterialShaderProgram* CreateShaderProgram() override { return new RecordingProgram(chosenVariants); }
    // Only the presence of the key counts. An entry stored as false still makes the texture not
    // ready; erase it to make the texture ready again.
    bool IsTextureReady(RenderTexture* texture) override { return notReady.count(texture) == 0; }
    RenderTexture* LoadTexture(std::uint32_t id) override
    {
        const auto found = textures.find(id);
        if (found == textures.end()) return nullptr;
        // The caller gets a reference of its own, on top of the map's. An id that was never added
        // gives null and no reference.
        found->second->AddRef();
        return found->second;
    }
    // A texture the device hands out for the id (the device keeps one reference).
    RenderTexture* AddTexture(DID id)
    {
        auto* texture = new RenderTexture();
        texture->SetDID(id);
        // The reference from new becomes the map's. The returned pointer is borrowed, so a test
        // that needs the texture after the device is gone has to add its own reference.
        textures[id] = texture;
        return texture;
    }

    bool renderData = true;
    std::uint32_t coreKind = 1;
    std::uint32_t shaderLevel = 4;
    std::uint32_t limit = 3;
    std::uint32_t filtering = 1;
    bool failSamplers = false;
    std::vector<std::uint32_t> chosenVariants;
    std::map<DID, RenderTexture*> textures;
    std::map<RenderTexture*, bool> notReady;
};

// Bytes written through an archive that declares the pass format version.
template <class T> std::vector<std::uint8_t> Write(T& object, std::uint32_t version = 2, HRESULT* error = nullptr)
{
    MemoryArchive archive;
    archive.InitForWrite();
    // Declared before Serialize runs, so the object sees it while writing. Read has to be given
    // the same number for a round trip.
    archive.DeclareVersion(Material::kFormatKey, version);
    object.Serialize(archive);
    if (error != nullptr) *error = archive.GetError();
    const BufferSlice slice = archive.GetWrittenSlice();
    // Copied into a vector so the bytes outlast the local archive. They are returned even when the
    // archive is in error, which only the error parameter shows.
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Reads the bytes into the object; the archive's error.
template <class T> HRESULT Read(T& object, const std::vector<std::uint8_t>& bytes, std::uint32_t version = 2)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    archive.DeclareVersion(Material::kFormatKey, version);
    object.Serialize(archive);
    // Only the archive's error comes back. Bytes left over behind the object are not checked here.
    return archive.GetError();
}

// Little-endian byte builder of golden vectors.
struct MaterialByteWriter {
    std::vector<std::uint8_t> v;
    MaterialByteWriter& U8(std::uint8_t b)
    {
        v.push_back(b);
        return *this;
    }
    MaterialByteWriter& U16(std::uint16_t w)
    {
        // Low byte first: 0x0102 is stored as 02 01. U32 builds on this with the low half first,
        // so 0x01020304 becomes 04 03 02 01.
        return U8(static_cast<std::uint8_t>(w)).U8(static_cast<std::uint8_t>(w >> 8));
    }
    MaterialByteWriter& U32(std::uint32_t w)
    {
        return U16(static_cast<std::uint16_t>(w)).U16(static_cast<std::uint16_t>(w >> 16));
    }
    MaterialByteWriter& F32(float f)
    {
        std::uint32_t w;
        // Copies the bit pattern and does not convert the value: 1.0f is 0x3F800000 and is stored
        // as 00 00 80 3F.
        std::memcpy(&w, &f, 4);
        return U32(w);
    }
    // A constant waveform: type 1, base.
    MaterialByteWriter& Constant(float base) { return U32(1).F32(base); }
    MaterialByteWriter& Append(const std::vector<std::uint8_t>& more)
    {
        v.insert(v.end(), more.begin(), more.end());
        return *this;
    }
};

} // namespace materialtest
