/*
 * Connects the material unit to the Direct3D 9 device. InstallD3D9MaterialDevice registers one
 * static device object, which looks up the current render device on each call instead of keeping a
 * pointer to it. A pass gets an empty program from CreateShaderProgram, and Init then fills it
 * with shaders built by MakeShader from a variant's code. Each program owns one share of each of
 * its shaders and drops them before a refill, after a failed fill and when destroyed.
 */
#include "engine/client/render/d3d9/D3D9MaterialDevice.h"

#include <new>
#include <string>
#include <vector>

#include "engine/client/render/d3d9/D3D9Shader.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/Material.h"

namespace d3d9materialdevice_detail {

D3D9MaterialDevice g_device;
bool g_installed = false;

// Type 1 is a vertex shader and type 2 a pixel shader. The caller receives one share, or null when
// allocation or Init fails.
D3D9Shader* MakeShader(std::uint32_t type, std::uint32_t version, const BufferSlice& code,
                       const std::vector<std::string>& samplers, const std::vector<std::string>& constants)
{
    // The Direct3D 9 device makes its shader class; under another device (tools, tests) the
    // shader is made here, as the material passes of this device draw only with its own class.
    RenderDevice* device = GetCurrentRenderDevice();
    Shader* made = device != nullptr ? device->CreateShader() : nullptr;
    auto* shader = dynamic_cast<D3D9Shader*>(made);
    if (shader == nullptr) {
        // An object of another class still holds a share, which must be dropped before its pointer
        // is replaced.
        if (made != nullptr) made->ReleaseShare();
        shader = new (std::nothrow) D3D9Shader();
    }
    if (shader == nullptr) return nullptr;
    if (!shader->Init(type, version, code, samplers, constants)) {
        shader->ReleaseShare();
        return nullptr;
    }
    return shader;
}

} // namespace d3d9materialdevice_detail

D3D9MaterialShaderProgram::~D3D9MaterialShaderProgram()
{
    ReleaseShaders();
    delete m_program;
}

void D3D9MaterialShaderProgram::ReleaseShaders()
{
    if (m_program->vertex != nullptr) m_program->vertex->ReleaseShare();
    if (m_program->pixel != nullptr) m_program->pixel->ReleaseShare();
    m_program->vertex = m_program->pixel = nullptr;
}

bool D3D9MaterialShaderProgram::Init(const ShaderVariant& variant, const MaterialPass& pass,
                                     const MaterialConstantNames& names)
{
    // A second Init starts from empty slots, so a variant without pixel code cannot keep the
    // previous variant's pixel shader.
    ReleaseShaders();
    const std::vector<std::string> samplers = PassSamplerNames(pass);
    std::vector<std::string> constants(names.size());
    for (const auto& [name, index] : names) {
        // Indexes may have gaps: two names at 0 and 3 start with two entries, grow to four, and
        // leave 1 and 2 as empty strings.
        if (index >= constants.size()) constants.resize(index + 1);
        constants[index] = name;
    }
    bool ok = true;
    // Empty code is no failure: the slot stays null, and ApplyMaterialPass uses the fixed pipeline
    // for that half.
    if (variant.codeBlob1.GetLength() != 0) {
        m_program->vertex =
            d3d9materialdevice_detail::MakeShader(1, variant.shaderLevel, variant.codeBlob1, samplers, constants);
        ok = m_program->vertex != nullptr;
    }
    if (ok && variant.codeBlob2.GetLength() != 0) {
        m_program->pixel =
            d3d9materialdevice_detail::MakeShader(2, variant.shaderLevel, variant.codeBlob2, samplers, constants);
        ok = m_program->pixel != nullptr;
    }
    if (!ok) ReleaseShaders();
    return ok;
}

RenderDeviceD3D9* D3D9MaterialDevice::Device()
{
    return dynamic_cast<RenderDeviceD3D9*>(GetCurrentRenderDevice());
}

std::uint32_t D3D9MaterialDevice::ShaderLevel()
{
    RenderDeviceD3D9* device = Device();
    return device != nullptr ? device->Features().shaderTier : 0;
}

std::uint32_t D3D9MaterialDevice::ShaderLevelLimit()
{
    RenderDeviceD3D9* device = Device();
    return device != nullptr ? device->Features().pixelShaderLevel : 0xFFFFFF;
}

HRESULT D3D9MaterialDevice::CreateSamplerState(const MaterialSamplerDescription& description,
                                               MaterialSamplerState*& out)
{
    out = new MaterialSamplerState();
    out->description = description;
    return S_OK;
}

MaterialShaderProgram* D3D9MaterialDevice::CreateShaderProgram()
{
    RenderDeviceD3D9* device = Device();
    if (device == nullptr) return nullptr;
    RenderDevice& table = *device;
    ShaderProgram* program = table.CreateShaderProgram();
    if (program == nullptr) return nullptr;
    auto* made = new (std::nothrow) D3D9MaterialShaderProgram(program);
    // The wrapper would have owned the program, so without a wrapper it has to be deleted here.
    if (made == nullptr) delete program;
    return made;
}

bool InstallD3D9MaterialDevice()
{
    if (dynamic_cast<RenderDeviceD3D9*>(GetCurrentRenderDevice()) == nullptr) return false;
    SetMaterialDevice(&d3d9materialdevice_detail::g_device);
    d3d9materialdevice_detail::g_installed = true;
    return true;
}

void RemoveD3D9MaterialDevice()
{
    if (!d3d9materialdevice_detail::g_installed) return;
    d3d9materialdevice_detail::g_installed = false;
    // Clears the registration only while it still points at this object, so a material device
    // installed later by someone else stays in place.
    if (&GetMaterialDevice() == &d3d9materialdevice_detail::g_device) SetMaterialDevice(nullptr);
}
