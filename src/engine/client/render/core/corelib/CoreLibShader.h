// The shader resources of the device that forwards to a graphics-core library.
//
// A CoreLibShader holds the library's shader object and, from the library's reflection of it,
// one constant binding per constant buffer of the shader: "ShaderGlobals" is laid out by the
// device from its constant table and shared by the shaders of a program, as is
// "MaterialShaderConstants"; other buffers take their variables' places from the reflection,
// each fed by the device's constant store or by a material value, and need a constant group
// registered under the buffer's name. A pixel shader maps its samplers onto the material's by
// name ("Sampler_" rule), and fails when one of its samplers is fed by none. A
// CoreLibShaderProgram groups a vertex, a pixel and an optional geometry shader and links
// them into the library's program on first use. Constant buffers are refilled per draw
// (mapped with discard). A CoreLibShaderDataBlock holds raw bytes for the compute stage.
// Render thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "engine/client/render/core/corelib/CoreDeviceInterface.h"
#include "engine/client/render/core/shader/Shader.h"
#include "engine/client/render/core/shader/ShaderDataBlock.h"

class RenderDeviceCoreLib;

// The vertex shader of a library program: its input signature decides its input layouts;
// the device remembers which record of layouts it takes (-1 until the first draw).
struct CoreVertexShader {
    std::string inputSignature;
    std::int32_t layoutRecord = -1;
};

// One value of a constant buffer: from the device's constant store (source set) or a
// material value by its id.
struct ShaderConstantEntry {
    std::uint32_t id = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    const float* source = nullptr;
    bool fromDevice = false;
};

struct ShaderConstantLayout {
    std::uint32_t type = 0; // 12 "ShaderGlobals", 13 "MaterialShaderConstants", else a group
    std::uint32_t size = 0; // bytes
    std::vector<ShaderConstantEntry> entries;
};

// The material values of a draw: property id and time give the floats, or null.
using MaterialValueSource = std::function<const float*(std::uint32_t, double)>;

// A constant buffer made for a layout: a pooled library buffer (shared by bindings of the
// same pool and size) or one of its own.
class ShaderConstantBuffer {
public:
    ShaderConstantBuffer(CoreDeviceInterface* library, std::shared_ptr<const ShaderConstantLayout> layout,
                         void* handle, bool owned)
        : m_library(library), m_layout(std::move(layout)), m_handle(handle), m_owned(owned)
    {
    }
    ~ShaderConstantBuffer();
    ShaderConstantBuffer(const ShaderConstantBuffer&) = delete;
    ShaderConstantBuffer& operator=(const ShaderConstantBuffer&) = delete;

    const ShaderConstantLayout& Layout() const { return *m_layout; }
    void* Handle() const { return m_handle; }
    // Maps with discard and writes every entry: device values from the store, material values
    // from the source (entries without a value stay as the mapping left them). False when
    // the buffer cannot be mapped.
    bool Update(const MaterialValueSource* material, double time);

private:
    CoreDeviceInterface* m_library;
    std::shared_ptr<const ShaderConstantLayout> m_layout;
    void* m_handle;
    bool m_owned;
};
using ShaderConstantBinding = std::shared_ptr<ShaderConstantBuffer>;

// The names a shader's constants and samplers are matched against.
using ShaderLocalConstantNames = std::unordered_map<std::string, std::uint32_t>;

struct CoreLibShaderRequest {
    std::uint32_t type = 0;
    std::uint32_t version = 0;
    BufferSlice code;
    const std::vector<std::string>* materialSamplers = nullptr;
    const ShaderLocalConstantNames* localConstants = nullptr;
    // In and out: the bindings the shaders of one program share.
    ShaderConstantBinding* materialBinding = nullptr;
    ShaderConstantBinding* globalsBinding = nullptr;
};

class CoreLibShader final : public Shader, public CoreVertexShader {
public:
    CoreLibShader(CoreDeviceInterface* library, RenderDeviceCoreLib* device) : m_library(library), m_device(device) {}

    bool Release(bool force, bool keepData) override;
    // False when the library refuses the code, a constant buffer has no layout (a name without
    // a registered group) or a pixel shader's sampler is fed by no material sampler.
    bool Init(const CoreLibShaderRequest& request);
    // The library's shader, made when missing or lost; null when the library refuses.
    void* GetHandle();
    const std::vector<ShaderConstantBinding>& GetBindings() const { return m_bindings; }

protected:
    ~CoreLibShader() override;

private:
    void ReleaseHandle();
    bool BuildBinding(const CoreShaderConstantBuffer& buffer, const CoreLibShaderRequest& request,
                      ShaderConstantBinding& binding);

    CoreDeviceInterface* m_library;
    RenderDeviceCoreLib* m_device;
    void* m_handle = nullptr;
    std::vector<ShaderConstantBinding> m_bindings;
};

// What a program is made from: the variant's version and code per stage (empty: none).
struct ShaderProgramDescription {
    std::uint32_t version = 0;
    BufferSlice vertexCode;
    BufferSlice pixelCode;
    BufferSlice geometryCode;
};

class CoreLibShaderProgram final : public ShaderProgram, public GraphicsResource {
public:
    CoreLibShaderProgram(CoreDeviceInterface* library, RenderDeviceCoreLib* device)
        : m_library(library), m_device(device)
    {
    }
    ~CoreLibShaderProgram() override;
    std::uint32_t GetKind() const override { return GraphicsResource::ShaderProgram; }
    void Describe(RefString& text) const override;
    bool Release(bool force, bool keepData) override;

    std::uint32_t AddRef() { return ++m_references; }
    std::uint32_t ReleaseReference();

    bool Create(const ShaderProgramDescription& description, const std::vector<std::string>& materialSamplers,
                const ShaderLocalConstantNames& localConstants);
    void ReleaseShaders();
    // Links the stages' shaders into the library's program; the library's result.
    std::int32_t Link();
    void* GetHandle() const { return m_handle; }
    CoreLibShader* GetGeometryShader() const { return m_geometry; }
    const ShaderConstantBinding& GetMaterialBinding() const { return m_materialBinding; }
    const ShaderConstantBinding& GetGlobalsBinding() const { return m_globalsBinding; }

private:
    void ReleaseHandle();

    CoreDeviceInterface* m_library;
    RenderDeviceCoreLib* m_device;
    std::uint32_t m_references = 1;
    CoreLibShader* m_geometry = nullptr;
    ShaderConstantBinding m_materialBinding;
    ShaderConstantBinding m_globalsBinding;
    void* m_handle = nullptr;
};

// The data block of the library device: the library buffer is made once, rounded up to whole
// 16-byte rows; the second object over it on first request.
class CoreLibShaderDataBlock final : public ShaderDataBlock {
public:
    explicit CoreLibShaderDataBlock(CoreDeviceInterface* library) : m_library(library) {}
    DBObject* CreateNew() const override { return new CoreLibShaderDataBlock(m_library); }
    // The library buffer holding the bytes (uploaded once); null when it cannot be made.
    void* GetHandle();
    // The library's second object over the buffer; null when it cannot be made.
    void* GetSharedHandle();

protected:
    ~CoreLibShaderDataBlock() override;

private:
    CoreDeviceInterface* m_library;
    void* m_handle = nullptr;
    void* m_shared = nullptr;
};
