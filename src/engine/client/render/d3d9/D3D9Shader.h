// D3D9Shader: a shader of the Direct3D 9 device. Init reads the code's constant table and binds
// every constant either to the device's constant store or to a material property, and maps a
// pixel shader's samplers onto the material's stages; the Direct3D shader is made on first
// use and again after a loss.
//
// Shader code is outside data (material variants, data type 98): a malformed table, a
// constant named neither by the device nor by the material, or a sampler fed by no material
// sampler fails Init, and the program using the shader is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/render/core/shader/Shader.h"
#include "platform/d9/D3D9.h"

struct D3D9DeviceConstant {
    std::uint32_t id = 0;
    std::uint32_t firstRegister = 0;
    std::uint32_t registerCount = 0;
    const float* source = nullptr;
    bool integer = false;
};

struct D3D9MaterialConstant {
    std::uint32_t firstRegister = 0;
    std::uint32_t registerCount = 0;
    std::uint32_t property = 0;
    bool integer = false;
};

class D3D9Shader final : public Shader {
public:
    ~D3D9Shader() override;
    bool Release(bool force, bool keepData) override;

    // materialProperties: the names of the material's properties, by index.
    bool Init(std::uint32_t type, std::uint32_t version, const BufferSlice& code,
              const std::vector<std::string>& materialSamplers, const std::vector<std::string>& materialProperties);

    platform::d9::IDirect3DVertexShader9* GetVertexShader();
    platform::d9::IDirect3DPixelShader9* GetPixelShader();
    const std::vector<D3D9DeviceConstant>& GetDeviceConstants() const { return m_deviceConstants; }
    const std::vector<D3D9MaterialConstant>& GetMaterialConstants() const { return m_materialConstants; }

private:
    bool CreateDeviceShader();
    void ReleaseDeviceShaders();
    platform::d9::IDirect3DVertexShader9* m_vertexShader = nullptr;
    platform::d9::IDirect3DPixelShader9* m_pixelShader = nullptr;
    std::vector<D3D9DeviceConstant> m_deviceConstants;
    std::vector<D3D9MaterialConstant> m_materialConstants;
};
