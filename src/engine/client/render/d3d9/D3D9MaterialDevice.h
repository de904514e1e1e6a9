// D3D9MaterialDevice: the Direct3D 9 device's answers to the material unit.
//
// The shader level is the device's shader tier (1-4) and the variant limit its pixel-shader
// level (0xFFFFFF on fixed-function hardware, so no variant runs there). Direct3D 9 has no
// sampler objects: a sampler state only keeps the description, and the device sets the
// stage's sampler states when it applies a pass. A pass's program is the device's program object
// (its table's CreateShaderProgram, the plain pair of shaders) filled with the device's shaders
// from a variant's vertex and pixel code; a variant whose code the device refuses gives a
// program whose Init fails. The answers read the current render device, so the
// object may outlive a device reset; the shell installs it while the device runs.
#pragma once

#include "engine/client/render/core/shader/Shader.h"
#include "engine/client/render/material/MaterialDevice.h"

class RenderDeviceD3D9;

// A pass's program: the vertex and pixel shaders of one variant, owned through their shares.
class D3D9MaterialShaderProgram final : public MaterialShaderProgram {
public:
    // Takes over the device's program object (not null) and deletes it with itself.
    explicit D3D9MaterialShaderProgram(ShaderProgram* program) : m_program(program) {}
    D3D9MaterialShaderProgram(const D3D9MaterialShaderProgram&) = delete;
    D3D9MaterialShaderProgram& operator=(const D3D9MaterialShaderProgram&) = delete;
    ~D3D9MaterialShaderProgram() override;
    // Variant code: blob 1 vertex, blob 2 pixel (blob 3, a geometry shader, has no Direct3D 9
    // form and is ignored). Samplers are the pass's stage names; constants the material's.
    bool Init(const ShaderVariant& variant, const MaterialPass& pass, const MaterialConstantNames& names) override;
    ShaderProgram* DeviceProgram() override { return m_program; }

private:
    void ReleaseShaders();
    ShaderProgram* m_program;
};

class D3D9MaterialDevice : public StartedMaterialDevice {
public:
    std::uint32_t CoreKind() override { return 1; }
    std::uint32_t ShaderLevel() override;
    std::uint32_t ShaderLevelLimit() override;
    HRESULT CreateSamplerState(const MaterialSamplerDescription& description, MaterialSamplerState*& out) override;
    MaterialShaderProgram* CreateShaderProgram() override;

private:
    static RenderDeviceD3D9* Device();
};

// Installs the Direct3D 9 answers when the current render device is a Direct3D 9 device
// (true), and takes them away again.
bool InstallD3D9MaterialDevice();
void RemoveD3D9MaterialDevice();
