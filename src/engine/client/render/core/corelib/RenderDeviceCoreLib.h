// RenderDeviceCoreLib: the render device that forwards to a graphics-core library through
// its CoreDeviceInterface. It sends no per-call states: the setters record the values, and
// each material pass turns them into whole state objects looked up by packed keys (blend
// 32-bit, depth-stencil 64-bit, rasteriser 32-bit), each made once by the library and cached
// for the device's life. Constant buffers come from pools by size; input layouts are cached
// per vertex-shader input signature and vertex format. Every draw needs the vertex shader of
// the last material pass. Render thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/corelib/CoreDeviceInterface.h"
#include "engine/client/render/core/corelib/CoreLibShader.h"
#include "engine/client/render/core/vertex/VertexFormat.h"

// "ShaderGlobals" packing: offsets and sizes of constants of the given value types and array
// counts; returns the layout's total size (whole 16-byte registers, at least one).
std::uint32_t PackShaderGlobals(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& constants,
                                std::vector<std::uint32_t>& offsets, std::vector<std::uint32_t>& sizes);

// Makers of the library device's surface and texture classes: those build on the texture
// unit's surfaces and textures, so the texture unit installs them at start-up. Null slots
// make no surface or texture.
struct CoreLibResourceMakers {
    SurfacePort* (*surface)(CoreDeviceInterface* library) = nullptr;
    TexturePort* (*texture)(CoreDeviceInterface* library) = nullptr;
};
CoreLibResourceMakers& GetCoreLibResourceMakers();

class RenderDeviceCoreLib final : public RenderDevice {
public:
    explicit RenderDeviceCoreLib(CoreDeviceInterface* library);
    ~RenderDeviceCoreLib() override;

    CoreDeviceInterface* GetLibrary() const { return m_library; }
    int GetCoreType() override { return m_library != nullptr ? m_library->GetLibraryType() : 0; }
    std::uint32_t GetAvailableTextureMemory() override
    {
        return m_library != nullptr ? m_library->GetAvailableTextureMemory() : 0;
    }
    void BeginFrame() override;
    void EndFrame() override;
    // Makes sure the buffer has its library object; the draws bind the stream.
    void SetVertexBuffer(VertexBuffer& buffer) override;
    bool CheckDeviceLost() override { return m_library == nullptr || m_library->CheckDeviceLost(); }
    bool IsRenderTargetVFlipped() override { return m_library != nullptr && m_library->IsRenderTargetVFlipped(); }
    bool ResetStateCache() override;

    // ---- copies between library surfaces and textures (the handles of CoreObjectHandle)
    // S_OK or E_FAIL; E_FAIL when either has no library object.
    std::int32_t GetRenderTargetData(SurfacePort& source, SurfacePort& destination);
    // Through the library's target copy, as GetRenderTargetData.
    bool CopyRenderTargetToSurface(SurfacePort& target, Surface& destination) override;
    std::int32_t ReadBackTexture(TexturePort& source, TexturePort& destination);
    // The source rectangle (x0, y0)-(x1, y1) at the destination's (x, y), unscaled; nothing
    // without both library objects.
    void StretchRect(SurfacePort& source, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     SurfacePort& destination, std::int32_t destinationX, std::int32_t destinationY);
    void StretchTextureRegion(SurfacePort& source, SurfacePort& destination);
    // A new surface holding the back buffer (the caller releases it), or null.
    SurfacePort* CaptureScreen();
    // The swap chain, its targets and the constant-buffer pools; false when the library is
    // missing or of a type it cannot serve, or a step fails.
    bool Init(const RenderDisplaySettings& settings, const RenderCreationOptions& options, bool checkFit) override;
    void Release() override;
    // A new swap chain for the settings; caches and pools are kept.
    bool Reset(const RenderDisplaySettings& settings, bool checkFit) override;
    void Present() override;
    // False when a target has no library view.
    bool SetRenderTargets(SurfacePort* colour0, SurfacePort* colour1, SurfacePort* depth) override;
    void SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                     bool aspectFromSize) override;
    void SetViewportRect(const RenderRect& rect, bool aspectFromSize) override;
    void GetScreenRect(RenderRect& rect) override;
    std::int32_t CreateSwapChain(const RenderDisplaySettings& settings);
    void ReleaseTargetsAndSwapChain();
    std::int32_t GetSwapChain() const { return m_swapChain; }
    void SetFillMode(std::uint32_t mode) override { m_fillMode = mode == 3 ? 3 : 2; }
    void SetColorWriteMask(std::uint32_t mask) override { m_colourWriteMask = mask & 0xF; }
    bool DrawPrimitive(std::uint32_t type, VertexBuffer& buffer, std::uint32_t start, std::uint32_t count) override;
    bool DrawIndexedPrimitive(std::uint32_t type, VertexBuffer& vertices, std::uint32_t baseVertex,
                              std::uint32_t vertexCount, IndexBuffer& indices, std::uint32_t startIndex,
                              std::uint32_t count) override;
    bool SetDisplayGamma(float gamma, float brightness, float contrast) override;
    void UnbindTextures() override
    {
        if (m_library != nullptr) m_library->UnbindTextures();
    }
    bool IsDirect3D10Or11() override
    {
        const int type = GetCoreType();
        return type == 2 || type == 5;
    }
    // The library's surfaces and textures (stand-ins of the resource factories first).
    SurfacePort* CreateSurface() override;
    TexturePort* CreateTexture() override;
    IndexBuffer* CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    bool SupportsQuery(std::uint32_t kind) override { return m_library != nullptr && m_library->SupportsQuery(kind); }
    void SetShaderInputBuffers(std::uint32_t first, std::uint32_t count, void* const* objects) override;
    void SetShaderInputTextures(std::uint32_t first, std::uint32_t count, TexturePort* const* textures) override;
    void SetShaderOutputBuffers(std::uint32_t first, std::uint32_t count, void* const* objects) override;
    void SetShaderOutputTextures(std::uint32_t first, std::uint32_t count, TexturePort* const* textures) override;
    LibraryBuffer* CreateLibraryBuffer(const LibraryBufferDescription& description) override;
    ShaderDataBlock* CreateShaderDataBlock() override;
    // A constant buffer of the size (made once, then rewritten) bound for the compute stage.
    bool SetComputeConstants(const void* data, std::uint32_t size) override;
    // The library runs the block's second object over its buffer.
    void RunShaderDataBlock(ShaderDataBlock& block, std::uint32_t x, std::uint32_t y, std::uint32_t z) override;
    // The library's monitor of the swap chain: S_OK, or E_FAIL when the library cannot tell.
    std::int32_t GetAdapterMonitor(std::uintptr_t& monitor) override;
    // A new shader (one share for the caller) and a new program (one reference), null when
    // memory runs out.
    CoreLibShader* CreateShader() override;
    CoreLibShaderProgram* CreateShaderProgram() override;
    void Clear(std::uint32_t flags, const std::array<float, 4>& colour, float depth, std::uint32_t stencil,
               bool wholeTarget, bool zeroAlpha) override;
    bool ApplyMaterialPass(const MaterialDrawState* instance, const MaterialLayer& layer,
                           const std::array<float, 4>& tint, const std::array<float, 3>& ambientOffset, bool flagF,
                           double time) override;
    // The rasteriser state for the recorded fill, multisample, bias and scissor with the
    // second cull mode, then the globals of the last pass's program refreshed from the
    // constant store (constants written between draws of one pass reach the shaders).
    void CommitVertexConstants();

    // ---- recorded states
    void SetDepthBiasPreset(std::uint32_t index) override { m_depthBiasPreset = index; }
    void SetScissor(const RenderRect* rect) override;
    void SetMultisampleAntialias(bool on) override { m_multisample = on; }
    bool GetMultisampleAntialias() override { return m_multisample; }
    void SetCcwStencilZFail(std::uint32_t op) override { Stencil(m_ccwZFail, op); }
    void SetCcwStencilFail(std::uint32_t op) override { Stencil(m_ccwFail, op); }
    void SetCcwStencilPass(std::uint32_t op) override { Stencil(m_ccwPass, op); }
    void SetCcwStencilFunc(std::uint32_t func) override { Stencil(m_ccwFunc, func); }
    void SetStencilZFail(std::uint32_t op) override { Stencil(m_zFail, op); }
    void SetStencilEnable(bool on) override { Stencil(m_stencilEnable, on ? 1u : 0u); }
    bool GetStencilEnable() override { return (m_stencilEnable & 0xFF) != 0; }
    void SetStencilFail(std::uint32_t op) override { Stencil(m_fail, op); }
    void SetStencilPass(std::uint32_t op) override { Stencil(m_pass, op); }
    void SetStencilRef(std::uint8_t ref) override { m_stencilRef = ref; }
    void SetStencilFunc(std::uint32_t func) override { Stencil(m_func, func); }
    void SetStencilMask(std::uint8_t mask) override { Stencil(m_readMask, mask); }
    void SetStencilWriteMask(std::uint8_t mask) override { Stencil(m_writeMask, mask); }
    void SetTwoSidedStencil(bool on) override { Stencil(m_twoSided, on ? 1u : 0u); }
    void SetClipPlane(std::uint32_t index, const std::array<float, 4>& plane) override;
    void SetClipPlaneCount(std::uint32_t count) override;
    void UpdateStencilKey();
    std::uint32_t GetFillMode() const { return m_fillMode; }
    std::uint32_t GetColourWriteMask() const { return m_colourWriteMask; }
    std::array<std::uint32_t, 2> GetStencilKey() const { return m_stencilKey; }
    std::uint32_t GetClipPlaneCount() const { return m_clipPlaneCount; }

    // ---- caches
    void* GetBlendState(std::uint32_t key);
    void* GetDepthStencilState(std::uint64_t key);
    void* GetRasterizerState(std::uint32_t key);
    void* GetInputLayout(const VertexFormat& format, CoreVertexShader& shader);
    static void BuildCoreVertexElements(const VertexFormat& format, std::vector<CoreVertexElement>& elements);
    bool CreateConstantBufferPools();
    // A new binding of the layout to the smallest pooled buffer that holds it, or to a
    // buffer of its own when its type has no pool (the old binding is released); false when
    // no pooled buffer is large enough or the library refuses.
    bool GetConstantBuffer(const std::shared_ptr<const ShaderConstantLayout>& layout, ShaderConstantBinding& binding);
    std::size_t BlendStateCount() const { return m_blendStates.size(); }
    std::size_t DepthStencilStateCount() const { return m_depthStencilStates.size(); }
    std::size_t InputLayoutRecordCount() const { return m_layoutRecords.size(); }

    // The vertex shader the next draws use (the material pass sets it from its program and
    // holds a share of it; this setter holds none).
    void SetCurrentVertexShader(CoreVertexShader* shader)
    {
        ReleaseHeldVertexShader();
        m_currentVertexShader = shader;
    }
    const CoreVertexShader* GetCurrentVertexShader() const { return m_currentVertexShader; }

private:
    // The stream of a draw: layout, buffer object, offset of the first vertex and the index
    // buffer object (null for plain draws); false without a layout or an object.
    void ReleaseHeldVertexShader();
    std::uint32_t RasterizerKey(std::uint32_t cullMode) const;
    // The shader-program half of a material pass: constants refreshed, buffers, samplers
    // and texture views listed and bound; false when a stage texture has no view.
    bool BindProgram(const MaterialDrawState& instance, CoreLibShaderProgram& program, const MaterialLayer& layer,
                     double time);
    bool BindVertexInput(std::uint32_t type, VertexBuffer& buffer, std::uint32_t firstVertex, void* indexHandle);
    void Stencil(std::uint32_t& field, std::uint32_t value)
    {
        field = value;
        m_stencilChanged = true;
    }

    CoreDeviceInterface* m_library;
    std::int32_t m_swapChain = -1;
    struct LayoutRecord {
        std::string signature;
        std::unordered_map<std::uint32_t, void*> layouts;
    };
    std::vector<LayoutRecord> m_layoutRecords;
    std::map<std::uint32_t, std::vector<std::pair<std::uint32_t, void*>>> m_pools;
    // The compute stage's constant buffers by size.
    std::map<std::uint32_t, void*> m_computeConstants;
    CoreVertexShader* m_currentVertexShader = nullptr;
    CoreLibShader* m_heldVertexShader = nullptr;
    ShaderConstantBinding m_currentGlobals;
    std::unordered_map<std::uint32_t, void*> m_blendStates;
    std::unordered_map<std::uint64_t, void*> m_depthStencilStates;
    std::unordered_map<std::uint32_t, void*> m_rasterizerStates;
    bool m_scissorEnabled = false;
    std::array<std::int32_t, 4> m_scissorRect{};
    bool m_multisample = false;
    std::uint32_t m_fillMode = 3;
    bool m_stencilChanged = true;
    std::array<std::uint32_t, 2> m_stencilKey{};
    std::uint32_t m_ccwZFail = 1, m_ccwFail = 1, m_ccwPass = 1, m_ccwFunc = 8;
    std::uint32_t m_zFail = 1, m_stencilEnable = 0, m_fail = 1, m_pass = 1, m_func = 8;
    std::uint32_t m_readMask = 255, m_writeMask = 255, m_twoSided = 0;
    std::uint32_t m_depthBiasPreset = 0;
    std::uint8_t m_stencilRef = 0;
    std::uint32_t m_colourWriteMask = 7;
    std::uint32_t m_clipPlaneCount = 0;
};
