/*
 * Turns shader bytecode into Direct3D 9 shader objects and the register bindings needed to feed
 * them. Init runs first: it stores the code through the base class and sorts the constant table's
 * entries into device constants, material constants and samplers. No device shader is made there;
 * the getters make one from the stored code when it is missing or contentsLost is set. Release
 * drops only the device objects here, so the bindings survive and a later getter can rebuild.
 */
#include "engine/client/render/d3d9/D3D9Shader.h"

#include "engine/client/render/d3d9/RenderD3D.h"
#include "platform/d9x/D3DX9.h"

using namespace platform::d9;
using namespace platform::d9x;

D3D9Shader::~D3D9Shader()
{
    ReleaseDeviceShaders();
}

bool D3D9Shader::Release(bool force, bool keepData)
{
    GraphicsResource::Release(force, keepData);
    // Clearing the flag does not hide the release from the getters: the pointers become null
    // below, and null alone makes them rebuild.
    contentsLost = false;
    ReleaseDeviceShaders();
    return true;
}

// Nulling both pointers makes a repeated call harmless; Release, the destructor and both getters
// rely on that.
void D3D9Shader::ReleaseDeviceShaders()
{
    if (m_vertexShader != nullptr) m_vertexShader->Release();
    if (m_pixelShader != nullptr) m_pixelShader->Release();
    m_vertexShader = nullptr;
    m_pixelShader = nullptr;
}

bool D3D9Shader::Init(std::uint32_t type, std::uint32_t version, const BufferSlice& code,
                      const std::vector<std::string>& materialSamplers,
                      const std::vector<std::string>& materialProperties)
{
    // Type 3 has no counterpart in CreateDeviceShader, which handles 1 and 2 only.
    if (type == 3) return false;
    if (!Shader::Init(type, version, code)) return false;
    m_deviceConstants.clear();
    m_materialConstants.clear();
    const auto* function = reinterpret_cast<const DWORD*>(code.GetData());
    // Shader code is a stream of 32-bit tokens, so a length such as 10 (10 & 3 = 2) cannot be
    // whole.
    if (function == nullptr || (code.GetLength() & 3) != 0) return false;
    ID3DXConstantTable* table = nullptr;
    if (D3DXGetShaderConstantTable(function, code.GetLength(), &table) != D3D_OK || table == nullptr) return false;
    D3DXCONSTANTTABLE_DESC desc;
    if (table->GetDesc(&desc) != D3D_OK) {
        table->Release();
        return false;
    }
    RenderDevice* device = GetCurrentRenderDevice();
    std::vector<std::string> samplerNames(16);
    bool ok = true;
    for (UINT i = 0; i < desc.Constants && ok; ++i) {
        D3DXHANDLE handle = table->GetConstant(nullptr, i);
        if (handle == nullptr) {
            ok = false;
            break;
        }
        D3DXCONSTANT_DESC c;
        // The count is in-out for GetConstantDesc: it passes in room for one descriptor, so it is
        // set again on each turn.
        UINT count = 1;
        if (table->GetConstantDesc(handle, &c, &count) != D3D_OK || c.Name == nullptr) continue;
        if (c.RegisterSet == D3DXRS_SAMPLER) {
            // Names are stored by register, not in table order. The string copies the name, which
            // belongs to the table released below.
            if (c.RegisterIndex < samplerNames.size()) samplerNames[c.RegisterIndex] = c.Name;
            continue;
        }
        const bool integer = c.RegisterSet == D3DXRS_INT4;
        // The device is asked first, so a device constant wins over a material property of the
        // same name.
        const ShaderConstantRecord* record = device != nullptr ? device->FindShaderConstant(c.Name) : nullptr;
        if (record != nullptr) {
            m_deviceConstants.push_back(D3D9DeviceConstant{record->id, c.RegisterIndex, c.RegisterCount,
                                                           device->GetShaderConstantSource(record->id), integer});
            continue;
        }
        // The index is what gets stored: with properties {"tint", "gloss"}, the constant "gloss"
        // yields 1, and an index equal to the size means no match. The material must therefore
        // keep its property order.
        std::size_t property = 0;
        while (property < materialProperties.size() && materialProperties[property] != c.Name)
            ++property;
        if (property == materialProperties.size()) {
            ok = false; // named neither by the device nor by the material
            break;
        }
        m_materialConstants.push_back(
            D3D9MaterialConstant{c.RegisterIndex, c.RegisterCount, static_cast<std::uint32_t>(property), integer});
    }
    // The loop leaves by break rather than return so that this one release covers success and
    // failure.
    table->Release();
    if (!ok) return false;
    if (type != 2) return true;
    UINT samplerCount = 0;
    if (D3DXGetShaderSamplers(function, code.GetLength(), nullptr, &samplerCount) != D3D_OK) return false;
    // Keeps the lowest registers only: a count of 3 keeps the names at 0, 1 and 2. Pixel shader
    // samplers are thus expected to be packed from register 0.
    samplerNames.resize(std::min<std::size_t>(samplerCount, samplerNames.size()));
    return MapSamplers(samplerNames, materialSamplers);
}

// Makes the one object that fits m_type. On failure both pointers are null and contentsLost keeps
// its value, so the next getter call tries again.
bool D3D9Shader::CreateDeviceShader()
{
    RenderDeviceD3D9* owner = GetCurrentD3D9Device();
    IDirect3DDevice9* device = owner != nullptr ? owner->GetDevice() : nullptr;
    const auto* function = reinterpret_cast<const DWORD*>(m_code.GetData());
    if (device == nullptr || function == nullptr) return false;
    HRESULT hr = E_FAIL;
    if (m_type == 1)
        hr = device->CreateVertexShader(function, &m_vertexShader);
    else if (m_type == 2)
        hr = device->CreatePixelShader(function, &m_pixelShader);
    if (hr != D3D_OK) {
        m_vertexShader = nullptr;
        m_pixelShader = nullptr;
        return false;
    }
    contentsLost = false;
    return true;
}

// Returns null when creation fails. The pointer is borrowed: no reference is added, and Release or
// a rebuild ends its life. Meant for type 1 only, since on a pixel shader the vertex pointer stays
// null and each call would rebuild the pixel shader.
IDirect3DVertexShader9* D3D9Shader::GetVertexShader()
{
    if (m_vertexShader == nullptr || contentsLost) {
        ReleaseDeviceShaders();
        CreateDeviceShader();
    }
    Touch();
    return m_vertexShader;
}

// The counterpart for type 2, with the same borrowed pointer and null on failure.
IDirect3DPixelShader9* D3D9Shader::GetPixelShader()
{
    if (m_pixelShader == nullptr || contentsLost) {
        ReleaseDeviceShaders();
        CreateDeviceShader();
    }
    Touch();
    return m_pixelShader;
}
