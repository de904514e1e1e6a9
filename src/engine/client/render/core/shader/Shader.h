// Shader and ShaderProgram: the shader resources the devices derive from.
//
// A shader keeps its type (1 vertex, 2 pixel, 3 geometry), version and code, and the two
// sampler maps of a pixel shader: for each material sampler the shader's sampler register
// (-1 when the shader does not read it), and for each shader sampler register the material
// sampler that feeds it. Samplers are matched by name, ignoring case, either as the material's
// name or as "Sampler_" followed by it. A program groups the shaders of one material variant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "engine/client/render/core/GraphicsResource.h"

class Shader : public GraphicsResource {
public:
    std::uint32_t GetKind() const override { return GraphicsResource::Shader; }
    void Describe(RefString& text) const override;

    bool Init(std::uint32_t type, std::uint32_t version, const BufferSlice& code);
    std::uint32_t GetType() const { return m_type; }
    std::uint32_t GetVersion() const { return m_version; }
    const BufferSlice& GetCode() const { return m_code; }
    const std::vector<std::int32_t>& GetMaterialSamplerMap() const { return m_materialSamplers; }
    const std::vector<std::int32_t>& GetShaderSlotMap() const { return m_shaderSlots; }

    // Fills both maps from the shader's sampler names (by register) and the material's sampler
    // names; false when a shader sampler is fed by no material sampler.
    bool MapSamplers(const std::vector<std::string>& shaderSamplers, const std::vector<std::string>& materialSamplers);

    std::uint32_t AddShare() { return ++m_shares; }
    std::uint32_t ReleaseShare();

protected:
    std::uint32_t m_type = 0;
    std::uint32_t m_version = 0xFFFFFF;
    BufferSlice m_code;
    std::vector<std::int32_t> m_materialSamplers;
    std::vector<std::int32_t> m_shaderSlots;
    std::uint32_t m_shares = 1;
};

// The devices derive their programs from it (the library program adds a geometry shader,
// its constant bindings and the library's program object).
struct ShaderProgram {
    ShaderProgram(Shader* vertexShader = nullptr, Shader* pixelShader = nullptr)
        : vertex(vertexShader), pixel(pixelShader)
    {
    }
    ShaderProgram(const ShaderProgram&) = default;
    ShaderProgram& operator=(const ShaderProgram&) = default;
    virtual ~ShaderProgram() = default;

    Shader* vertex = nullptr;
    Shader* pixel = nullptr;
};
