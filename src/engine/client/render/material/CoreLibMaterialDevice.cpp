/*
 * Creates sampler states and shader programs for materials on the core library's render device.
 * The current device is looked up on each call, and a device of another kind counts as none.
 * InstallCoreLibMaterialDevice makes the one static object here the material device, and
 * RemoveCoreLibMaterialDevice takes it out again. Shader programs start empty and get their device
 * program from Init.
 */
#include "engine/client/render/material/CoreLibMaterialDevice.h"

#include <string>
#include <vector>

#include "engine/client/render/core/corelib/CoreLibShader.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "engine/client/render/material/Material.h"

namespace corelibmaterialdevice_detail {

CoreLibMaterialDevice g_device;
bool g_installed = false;

// A sampler state that holds the library's sampler object for its life.
class CoreLibSamplerState final : public MaterialSamplerState {
public:
    explicit CoreLibSamplerState(CoreDeviceInterface* library) : m_library(library) {}
    ~CoreLibSamplerState() override
    {
        if (m_library != nullptr && coreSampler != nullptr) m_library->ReleaseObject(coreSampler);
    }

private:
    // Not owned: the library must still exist when the state is destroyed, as the destructor
    // releases the sampler through it.
    CoreDeviceInterface* m_library;
};

} // namespace corelibmaterialdevice_detail

using namespace corelibmaterialdevice_detail;

CoreLibMaterialShaderProgram::~CoreLibMaterialShaderProgram()
{
    ReleaseProgram();
}

void CoreLibMaterialShaderProgram::ReleaseProgram()
{
    if (m_program != nullptr) m_program->ReleaseReference();
    m_program = nullptr;
}

ShaderProgram* CoreLibMaterialShaderProgram::DeviceProgram()
{
    return m_program;
}

bool CoreLibMaterialShaderProgram::Init(const ShaderVariant& variant, const MaterialPass& pass,
                                        const MaterialConstantNames& names)
{
    // Dropping the old program first means that a failed Init leaves DeviceProgram null, not the
    // program of an earlier variant.
    ReleaseProgram();
    RenderDeviceCoreLib* device = CoreLibMaterialDevice::Device();
    if (device == nullptr) return false;
    ShaderProgramDescription description;
    description.version = variant.shaderLevel;
    description.vertexCode = variant.codeBlob1;
    description.pixelCode = variant.codeBlob2;
    // The third blob is used only when the pass asks for it; otherwise the description's geometry
    // code stays as constructed.
    if ((pass.flagsA & MaterialPass::kThirdBlob) != 0) description.geometryCode = variant.codeBlob3;
    m_program = device->CreateShaderProgram();
    if (m_program == nullptr) return false;
    if (m_program->Create(description, PassSamplerNames(pass), names)) return true;
    // A program that was allocated but could not be created is given up, so m_program is non-null
    // only after success.
    ReleaseProgram();
    return false;
}

RenderDeviceCoreLib* CoreLibMaterialDevice::Device()
{
    // Null both when there is no current device and when it is of another class.
    return dynamic_cast<RenderDeviceCoreLib*>(GetCurrentRenderDevice());
}

std::uint32_t CoreLibMaterialDevice::ShaderLevelLimit()
{
    return Device() != nullptr ? 0xFFFFFFFEu : 0xFFFFFFu;
}

// Returns S_OK on each path. Without a library, or when it refuses the description, the caller
// still gets a state holding the description, but no library sampler is stored in it. The caller
// owns the new state.
HRESULT CoreLibMaterialDevice::CreateSamplerState(const MaterialSamplerDescription& description,
                                                  MaterialSamplerState*& out)
{
    RenderDeviceCoreLib* device = Device();
    CoreDeviceInterface* library = device != nullptr ? device->GetLibrary() : nullptr;
    auto* state = new CoreLibSamplerState(library);
    state->description = description;
    void* sampler = nullptr;
    if (library != nullptr && library->CreateSamplerState(description, &sampler) >= 0) state->coreSampler = sampler;
    out = state;
    return S_OK;
}

MaterialShaderProgram* CoreLibMaterialDevice::CreateShaderProgram()
{
    // The program is returned without shaders; Init must succeed before DeviceProgram gives
    // anything but null.
    return Device() != nullptr ? new CoreLibMaterialShaderProgram() : nullptr;
}

bool InstallCoreLibMaterialDevice()
{
    // The render device must be current before this is called, or nothing is installed.
    if (CoreLibMaterialDevice::Device() == nullptr) return false;
    SetMaterialDevice(&g_device);
    g_installed = true;
    return true;
}

void RemoveCoreLibMaterialDevice()
{
    if (!g_installed) return;
    g_installed = false;
    // Another material device set since the installation is left in place. The flag makes a second
    // call do nothing.
    if (&GetMaterialDevice() == &g_device) SetMaterialDevice(nullptr);
}
