// CoreLibMaterialDevice: the library render device's answers to the material unit.
//
// The capability mask follows the library's core kind; library variants carry no Direct3D 9
// shader level to hold them back, so the highest variant is chosen. Sampler states become
// the library's sampler objects (kept with the description; a library that refuses one
// leaves the state without an object and the stage binds none). Shader programs are the
// device's library programs made from a variant's vertex, pixel and (when the pass has one)
// geometry code. Installed while a library device runs.
#pragma once

#include "engine/client/render/material/MaterialDevice.h"

class CoreLibShaderProgram;
class RenderDeviceCoreLib;

class CoreLibMaterialShaderProgram final : public MaterialShaderProgram {
public:
    ~CoreLibMaterialShaderProgram() override;
    bool Init(const ShaderVariant& variant, const MaterialPass& pass, const MaterialConstantNames& names) override;
    ShaderProgram* DeviceProgram() override;

private:
    void ReleaseProgram();
    CoreLibShaderProgram* m_program = nullptr;
};

class CoreLibMaterialDevice : public StartedMaterialDevice {
public:
    std::uint32_t ShaderLevelLimit() override;
    HRESULT CreateSamplerState(const MaterialSamplerDescription& description, MaterialSamplerState*& out) override;
    MaterialShaderProgram* CreateShaderProgram() override;

    static RenderDeviceCoreLib* Device();
};

// Installs the answers when the current render device is a library device (true), and
// takes them away again.
bool InstallCoreLibMaterialDevice();
void RemoveCoreLibMaterialDevice();
