// The built-in Direct3D 9 graphics core and its render device.
//
// RenderD3D loads "d3d9.dll" and "d3dx9_42.dll" through the module registry, creates the
// runtime object, chooses the display adapter by shader score (with the selection minimums
// and the preferred "Render.DisplayAdapter") and lists its display modes. RenderDeviceD3D9
// builds the present parameters and chooses the formats, creates the device over up to three
// behaviour-flag sets with two attempts each (retrying DEVICELOST every 200 ms for up to
// 10 s, measured in whole seconds of the platform clock), classifies the hardware, survives
// a lost device by Reset and runs the frame. Failures answer false with the log line and the
// message box the device reports. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/vertex/VertexFormat.h"
#include "engine/client/render/d3d9/D3D9StateCache.h"
#include "platform/d9/D3D9.h"
#include "platform/kernel/ModuleRegistry.h"

class RenderTexture;
class Surface;
class SurfaceRegion;

class RenderD3D final : public GraphicsCore {
public:
    RenderD3D() = default;
    ~RenderD3D() override;

    bool Startup(const GraphicsCoreStartup& record) override;
    void Shutdown() override;
    RenderDevice* CreateDevice() override;
    std::uintptr_t GetAdapterMonitor() override;
    bool IsLowEndAdapter() override { return m_lowEnd; }
    bool GetAdapterPciIds(std::uint32_t& vendor, std::uint32_t& device) override;
    int GetType() override { return 1; }
    bool RunDxDiagReport(std::string& path);

    bool SelectBestDisplayAdapter();
    bool DetectDisplayModes();
    void End();

    platform::d9::IDirect3D9* GetDirect3D() const { return m_direct3d; }
    std::uint32_t GetAdapter() const { return m_adapter; }

private:
    HMODULE m_module = nullptr;
    platform::d9::IDirect3D9* m_direct3d = nullptr;
    std::uint32_t m_adapter = 0;
    bool m_lowEnd = false;
};

// The constructor CreateGraphicsCore calls for type 1.
GraphicsCore* CreateRenderD3D();
// Installs it (start-up).
void RegisterRenderD3D();

class RenderDeviceD3D9 final : public RenderDevice {
public:
    RenderDeviceD3D9();
    ~RenderDeviceD3D9() override;

    int GetCoreType() override { return 1; }
    bool Init(const RenderDisplaySettings& settings, const RenderCreationOptions& options, bool checkFit) override;
    void Release() override;
    std::uint32_t GetAvailableTextureMemory() override { return m_textureMemory; }
    bool SetRenderTargets(SurfacePort* colour0, SurfacePort* colour1, SurfacePort* depth) override;
    void BeginFrame() override;
    void EndFrame() override;
    void SetFillMode(std::uint32_t mode) override;
    void SetColorWriteMask(std::uint32_t mask) override;
    bool DrawPrimitive(std::uint32_t type, VertexBuffer& buffer, std::uint32_t start, std::uint32_t count) override;
    bool DrawIndexedPrimitive(std::uint32_t type, VertexBuffer& vertices, std::uint32_t startVertex,
                              std::uint32_t vertexCount, IndexBuffer& indices, std::uint32_t startIndex,
                              std::uint32_t count) override;
    bool SetDisplayGamma(float gamma, float brightness, float contrast) override;
    void UnbindTextures() override;
    bool IsDirect3D10Or11() override { return false; }
    SurfacePort* CreateSurface() override;
    TexturePort* CreateTexture() override;
    IndexBuffer* CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    Shader* CreateShader() override;
    bool SupportsQuery(std::uint32_t kind) override;
    std::int32_t CreateQuery(QueryHandle*& handle, std::uint32_t kind) override;
    LibraryBuffer* CreateLibraryBuffer(const LibraryBufferDescription&) override { return nullptr; }
    ShaderDataBlock* CreateShaderDataBlock() override { return nullptr; }
    // S_OK with the monitor of the core's adapter, E_FAIL when Direct3D names none.
    std::int32_t GetAdapterMonitor(std::uintptr_t& monitor) override;
    void Present() override;
    void Clear(std::uint32_t flags, const std::array<float, 4>& colour, float depth, std::uint32_t stencil,
               bool wholeTarget, bool zeroAlpha) override;
    bool GetFreeTextureMemory(std::uint32_t& bytes) override;
    bool IsTextureMemoryLow() override;
    bool ResetStateCache() override;
    void SetVertexBuffer(VertexBuffer& buffer) override;

    // ---- render states through the state cache
    void SetDepthBiasPreset(std::uint32_t index) override;
    void SetScissor(const RenderRect* rect) override;
    void SetPointSprites(bool on) override { m_stateCache.SetPointSprites(on); }
    void SetPointSize(float size) override { m_stateCache.SetPointSize(size); }
    void SetMultisampleAntialias(bool on) override { m_stateCache.SetMultisampleAntialias(on); }
    bool GetMultisampleAntialias() override { return m_stateCache.GetMultisampleAntialias(); }
    void SetCcwStencilZFail(std::uint32_t op) override { m_stateCache.SetCcwStencilZFail(op); }
    void SetCcwStencilFail(std::uint32_t op) override { m_stateCache.SetCcwStencilFail(op); }
    void SetCcwStencilPass(std::uint32_t op) override { m_stateCache.SetCcwStencilPass(op); }
    void SetCcwStencilFunc(std::uint32_t func) override { m_stateCache.SetCcwStencilFunc(func); }
    void SetStencilZFail(std::uint32_t op) override { m_stateCache.SetStencilZFail(op); }
    void SetStencilEnable(bool on) override { m_stateCache.SetStencilEnable(on); }
    bool GetStencilEnable() override { return m_stateCache.GetStencilEnable(); }
    void SetStencilFail(std::uint32_t op) override { m_stateCache.SetStencilFail(op); }
    void SetStencilPass(std::uint32_t op) override { m_stateCache.SetStencilPass(op); }
    void SetStencilRef(std::uint8_t ref) override { m_stateCache.SetStencilRef(ref); }
    void SetStencilFunc(std::uint32_t func) override { m_stateCache.SetStencilFunc(func); }
    void SetStencilMask(std::uint8_t mask) override { m_stateCache.SetStencilMask(mask); }
    void SetStencilWriteMask(std::uint8_t mask) override { m_stateCache.SetStencilWriteMask(mask); }
    void SetTwoSidedStencil(bool on) override { m_stateCache.SetTwoSidedStencil(on); }
    void SetAlphaToCoverage(bool on) override { m_stateCache.SetAlphaToCoverage(on); }
    void SetTransparencySupersampling(bool on) override { m_stateCache.SetTransparencySupersampling(on); }
    D3D9StateCache& StateCache() { return m_stateCache; }

    // ---- material passes
    bool ApplyMaterialPass(const MaterialDrawState* instance, const MaterialLayer& layer,
                           const std::array<float, 4>& tint, const std::array<float, 3>& ambientOffset, bool flagF,
                           double time) override;
    void CommitVertexConstants();
    void SetClipPlane(std::uint32_t index, const std::array<float, 4>& plane) override;
    void SetClipPlaneCount(std::uint32_t count) override;
    // 0 off, 1 world planes, 2 planes transformed by the clip matrix.
    void SetClipPlaneMode(std::uint32_t mode);
    void SetClipMatrix(const RenderMatrix& matrix) { m_clipMatrix = matrix; }
    void BeginOcclusionDraw(bool secondary, std::uint32_t unused) override;
    void BeginOcclusionQueryDraw() override;
    // The fixed-function flag record of a pass: lighting, texture factor from the extra
    // colour, specular, diffuse/ambient/emissive/specular from the vertex colour, fog.
    using FixedFunctionFlags = std::array<std::uint8_t, 8>;
    void ApplyFixedFunctionLighting(const FixedFunctionFlags& flags);
    void ApplyFixedFunctionColourSources(const FixedFunctionFlags& flags);
    // Fixed-function inputs kept beside the state record.
    struct FixedFunctionState {
        std::array<float, 4> fogColour{0, 0, 0, 0};
        float fogStart = 0.0f, fogEnd = 1000.0f;
        std::array<float, 4> emissive{0, 0, 0, 0};
        // Lights enabled by the last lit pass; the lights themselves are the state record's.
        std::uint32_t usedLights = 0;
        float specularState = 1.0f;
    };
    FixedFunctionState& FixedFunction() { return m_fixed; }
    void ForgetStreamSource(const void* buffer) { m_stateCache.ForgetStreamSource(buffer); }

    // ---- vertex declarations and streams
    // The declaration of a format's flag word, made once and cached; null when it cannot be made.
    platform::d9::IDirect3DVertexDeclaration9* GetVertexDeclaration(const VertexFormat& format);
    void SetVertexFormat(const VertexFormat& format);
    void SetStreamSource(std::uint32_t stream, VertexBuffer& buffer);
    std::size_t GetDeclarationCount() const { return m_declarations.size(); }
    // The gamma ramp of gamma, brightness and contrast (already clamped).
    static void BuildGammaRamp(float gamma, float brightness, float contrast, platform::d9::D3DGAMMARAMP& ramp);
    bool HasGammaChanged() const { return m_gammaChanged; }
    bool CheckDeviceLost() override;
    bool Reset(const RenderDisplaySettings& settings, bool checkFit) override;
    void SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                     bool aspectFromSize) override;
    // Full-screen: the target; windowed: the present window's client area on the screen.
    void GetScreenRect(RenderRect& rect) override;

    bool BuildPresentParameters(const RenderDisplaySettings& settings, bool checkFit,
                                platform::d9::D3DPRESENT_PARAMETERS& params);
    bool ChooseDisplayFormats(const RenderDisplaySettings& settings, platform::d9::D3DFORMAT& backBuffer,
                              platform::d9::D3DFORMAT& depth, std::uint32_t& refreshRate);
    bool ValidateFormats(platform::d9::D3DFORMAT adapterFormat, platform::d9::D3DFORMAT backBuffer,
                         platform::d9::D3DFORMAT depth, bool stencil, bool fullScreen);
    bool AcquireBackBuffers();
    void ReleaseDeviceObjects();
    void ApplyDeviceDefaults();

    // ---- textures, surfaces and render-target copies (D3D9Textures.cpp)
    // A depth-stencil surface of the device's depth format; null for a zero size or failure.
    platform::d9::IDirect3DSurface9* CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height,
                                                               bool multisample);
    // Copies a render target into a system-memory surface; 0 or E_FAIL.
    HRESULT GetRenderTargetData(Surface& source, Surface& destination);
    bool CopyRenderTargetToSurface(SurfacePort& target, Surface& destination) override;
    // Every level of a render-target texture into a system-memory texture.
    HRESULT ReadBackTexture(RenderTexture& source, RenderTexture& destination);
    // A new surface with the screen's pixels (the caller releases it), or null.
    Surface* CaptureScreen();
    HRESULT StretchRect(SurfaceRegion& source, SurfaceRegion& destination, std::uint32_t filter);
    HRESULT StretchTextureRegion(RenderTexture& source, RenderTexture& destination);

    platform::d9::IDirect3DDevice9* GetDevice() const { return m_device; }
    platform::d9::IDirect3DSwapChain9* GetSwapChain() const { return m_swapChain; }
    const platform::d9::D3DCAPS9& GetCaps() const { return m_d3dCaps; }
    const platform::d9::D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_present; }
    std::uint32_t GetAnisotropy() const { return m_anisotropy; }

private:
    void Reinitialise();
    // One creation or reset attempt loop over DEVICELOST; returns the last result.
    std::int32_t Attempt(bool reset, std::uint32_t behaviour, std::int64_t limitSeconds);
    void Error(std::uint32_t id, const std::string& insert1 = std::string(),
               const std::string& insert2 = std::string());

    platform::d9::IDirect3DDevice9* m_device = nullptr;
    platform::d9::IDirect3DSwapChain9* m_swapChain = nullptr;
    std::uint32_t m_adapter = 0;
    platform::d9::D3DCAPS9 m_d3dCaps;
    platform::d9::D3DPRESENT_PARAMETERS m_present;
    RECT m_sourceRect{};
    RECT m_destRect{};
    std::uint32_t m_presentWindow = 0;
    platform::d9::D3DFORMAT m_desktopFormat = platform::d9::D3DFMT_UNKNOWN;
    std::uint32_t m_textureMemory = 0;
    std::uint32_t m_anisotropy = 1;
    bool m_atiAlphaToCoverage = false;
    bool m_gammaChanged = false;
    platform::d9::D3DGAMMARAMP m_desktopRamp{};
    D3D9StateCache m_stateCache;
    std::unordered_map<std::uint32_t, platform::d9::IDirect3DVertexDeclaration9*> m_declarations;
    FixedFunctionState m_fixed;
    const ShaderProgram* m_currentProgram = nullptr;
    platform::d9::IDirect3DVertexShader9* m_cachedVertexShader = nullptr;
    platform::d9::IDirect3DPixelShader9* m_cachedPixelShader = nullptr;
    std::vector<float> m_scratch = std::vector<float>(256 * 4);
    std::uint32_t m_clipPlaneCount = 0;
    std::uint32_t m_clipMask = 0;
    std::uint32_t m_clipMode = 0;
    bool m_clipPlanesStale = true;
    std::array<std::array<float, 4>, 4> m_worldClipPlanes{};
    std::array<std::array<float, 4>, 4> m_transformedClipPlanes{};
    RenderMatrix m_clipMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The quaternion (w, x, y, z) turning unit vector a onto unit vector b by the shortest arc.
std::array<float, 4> ShortestArcRotation(const std::array<float, 3>& a, const std::array<float, 3>& b);
// The inverse of a 4 × 4 matrix; false (and identity) when it is singular.
bool InvertMatrix(const RenderMatrix& m, RenderMatrix& out);

// The Direct3D surface behind a surface the device binds, or null.
platform::d9::IDirect3DSurface9* GetD3D9DeviceSurface(SurfacePort* surface);

// The display's gamma ramp as the windowed device sees it (the screen's ramp on Windows): by
// default the current device's swap-chain ramp. Tests install a display that rounds.
class GammaDisplay {
public:
    virtual ~GammaDisplay() = default;
    virtual bool Available();
    virtual void Read(platform::d9::D3DGAMMARAMP& ramp);
    virtual void Write(const platform::d9::D3DGAMMARAMP& ramp);
};
GammaDisplay& GetGammaDisplay();
// The built-in display over the current device's swap chain.
GammaDisplay& GetBuiltInGammaDisplay();
// Null restores the default display; the caller keeps ownership.
void SetGammaDisplay(GammaDisplay* display);

// The current Direct3D 9 device (null when none).
RenderDeviceD3D9* GetCurrentD3D9Device();
// The vertex elements of a format, ending with the end marker.
void BuildVertexElements(const VertexFormat& format, std::vector<platform::d9::D3DVERTEXELEMENT9>& elements);

// ---- display adapter selection and hardware classification
struct GpuCapabilityRecord {
    std::uint16_t vendor;
    std::uint16_t device;
    const char* name;
    std::uint32_t level;
};
const GpuCapabilityRecord* GpuCapabilityTable(std::size_t& count);
void DeriveFeatureFlags(RenderFeatureFlags& flags, const platform::d9::D3DCAPS9& caps, bool hardwareVertexProcessing);
// Sets the shader tier, highest quality level and Intel flag; identifier may be null when
// it could not be read.
void ClassifyHardware(RenderFeatureFlags& flags, const platform::d9::D3DADAPTER_IDENTIFIER9* identifier);
// DxDiag has no counterpart: no video memory figure is ever read.
std::int32_t GetDxDiagVideoMemory(std::uintptr_t monitor, std::uint64_t& bytes);
// The leading decimal megabytes of a DxDiag memory text, in bytes.
std::uint64_t ParseDxDiagMemoryText(const char* text);
