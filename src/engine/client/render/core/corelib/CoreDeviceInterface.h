// CoreDeviceInterface: what the forwarding render device asks of a graphics-core library
// (Direct3D 10, Direct3D 11 or OpenGL behind a library of its own). No such library exists on
// Linux; the records and operations here are the exchange the device's call sites fix, and
// tests drive the device through a recording implementation.
//
// Objects the library makes (states, buffers, layouts) are opaque handles; the library owns
// them until ReleaseObject. Results are HRESULT-style: negative is failure.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CoreBlendDesc {
    std::uint8_t alphaToCoverage = 0;
    std::array<std::uint8_t, 8> blendEnable{};
    std::uint32_t source = 2, destination = 1, operation = 1;
    std::uint32_t alphaSource = 2, alphaDestination = 1, alphaOperation = 1;
    std::array<std::uint32_t, 8> writeMask{};
};

struct CoreDepthStencilDesc {
    std::uint8_t depthEnable = 0, depthWrite = 0;
    std::uint32_t depthFunction = 1;
    std::uint8_t stencilEnable = 0, readMask = 0, writeMask = 0;
    std::uint32_t frontFail = 1, frontDepthFail = 1, frontPass = 1, frontFunction = 1;
    std::uint32_t backFail = 1, backDepthFail = 1, backPass = 1, backFunction = 1;
};

struct CoreRasterizerDesc {
    std::uint32_t fillMode = 3;
    std::uint32_t cullMode = 1;
    std::array<float, 3> depthBias{};
    std::uint8_t zero = 0, scissor = 0, multisample = 0, zero2 = 0;
};

struct CoreBufferDesc {
    std::uint32_t size = 0;
    std::uint32_t usage = 2; // 1 immutable, 2 default, 4 dynamic, 8 staging
    std::uint32_t bind = 1;  // 1 vertex, 2 index, 4 constants
    std::uint32_t cpuAccess = 0;
    std::uint32_t reserved[3] = {};
};

struct CoreVertexElement {
    std::uint32_t usage = 0;
    std::uint32_t index = 0;
    std::uint32_t zero = 0;
    std::uint32_t offset = 0;
};

// A texture or surface the library makes: one level and layer for a surface.
struct CoreTextureDesc {
    std::uint32_t width = 0, height = 0;
    std::uint32_t levels = 1, layers = 1;
    std::uint32_t format = 0;
    std::uint32_t sampleCount = 0, sampleQuality = 0;
    std::uint32_t usage = 2; // 1 immutable, 2 default, 4 dynamic, 8 staging
    std::uint32_t bind = 0;  // 8 shader input, 0x20 render target, 0x40 depth or target view, 0x80 unordered
    std::uint32_t cpuAccess = 0;
    bool generateMips = false;
    bool cube = false;
};

// A sampler object (the material code's sampler description): filter and address modes in
// the libraries' numbering (the material code converts them).
struct CoreSamplerDesc {
    std::uint32_t filter = 0;
    std::uint32_t addressU = 0, addressV = 0, addressW = 3;
    float mipLodBias = 0.0f;
    std::uint32_t maxAnisotropy = 0;
    std::uint32_t comparison = 4;
    std::array<float, 4> border{};
    float minLod = 0.0f, maxLod = 0.0f;
};

// What a compiled shader reads, as the library reflects it: its constant buffers with their
// variables (byte offset and size within the buffer), its samplers by register, and, for a
// vertex shader, its input signature (equal signatures take equal input layouts).
struct CoreShaderVariable {
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};
struct CoreShaderConstantBuffer {
    std::string name;
    std::vector<CoreShaderVariable> variables;
};
struct CoreShaderReflection {
    std::vector<CoreShaderConstantBuffer> constantBuffers;
    std::vector<std::string> samplers;
    std::string inputSignature;
};

struct RenderFeatureFlags;
struct RenderRect;

// The swap chain the device asks for: formats as the library chose them.
struct CoreSwapChainDesc {
    std::uint32_t window = 0;
    std::uint32_t backBufferFormat = 0, depthFormat = 0;
    std::uint32_t width = 0, height = 0;
    std::uint8_t fullScreen = 0, verticalSync = 0;
    std::uint32_t thirdFormat = 0;
    std::uint32_t multisampleCount = 0, multisampleQuality = 0;
    std::uint32_t lastWord = 0;
};

struct CoreViewport {
    std::int32_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;
    float minDepth = 0.0f, maxDepth = 1.0f;
};

class CoreDeviceInterface {
public:
    virtual ~CoreDeviceInterface() = default;
    // The interface's own reference, given back when the core shuts down.
    virtual void Release() {}
    virtual const char* GetAdapterName() { return ""; }
    // Display modes: {width, height, library format, refresh rate}.
    virtual void GetDisplayModes(std::vector<std::array<std::uint32_t, 4>>& modes) { modes.clear(); }
    // 1 Direct3D 9 (never a library), 2 Direct3D 10, 3 OpenGL, 5 Direct3D 11, 6 OpenGL ES, 7 none.
    virtual int GetLibraryType() = 0;
    virtual void ReleaseObject(void* object) = 0;
    // One more reference to an object the library made (a holder that keeps what it was
    // handed).
    virtual void AddRefObject(void* object) { (void)object; }
    virtual std::int32_t CreateBlendState(const CoreBlendDesc& desc, void** state) = 0;
    virtual std::int32_t CreateDepthStencilState(const CoreDepthStencilDesc& desc, void** state) = 0;
    virtual std::int32_t CreateRasterizerState(const CoreRasterizerDesc& desc, void** state) = 0;
    virtual std::int32_t CreateBuffer(const CoreBufferDesc& desc, const void* initialData, void** buffer) = 0;
    virtual std::int32_t UpdateBuffer(void* buffer, const void* data, std::uint32_t offset, std::uint32_t size) = 0;
    virtual std::int32_t CreateInputLayout(void** layout, const CoreVertexElement* elements, std::uint32_t count,
                                           std::uint32_t stride, const void* signatureRecord) = 0;
    virtual void SetBlendState(void* state, const std::array<float, 4>& factor, std::uint32_t sampleMask) = 0;
    virtual void SetDepthStencilState(void* state, std::uint32_t stencilReference) = 0;
    virtual void SetRasterizerState(void* state) = 0;
    virtual void SetAlphaTest(bool on, float threshold) = 0;
    virtual void SetScissorRect(const std::array<std::int32_t, 4>& rect) = 0;
    virtual bool SetGammaRamp(std::int32_t swapChain, bool windowed, float gamma, float brightness, float contrast) = 0;
    // The program (null: none) with its stages' constant buffers, the pixel stage's samplers
    // and texture views (null entries for unfed slots).
    virtual void BindShaderProgram(void* program, void* const* vertexBuffers, std::uint32_t vertexCount,
                                   void* const* pixelBuffers, std::uint32_t pixelCount, void* const* samplers,
                                   std::uint32_t samplerCount, void* const* textures, std::uint32_t textureCount) = 0;
    virtual void SetVertexInput(std::uint32_t topology, void* layout, std::uint32_t bufferCount, void* buffer,
                                std::uint32_t stride, std::uint32_t offset, void* indexBuffer) = 0;
    virtual void Draw(std::uint32_t vertexCount, std::uint32_t primitiveCount) = 0;
    virtual void DrawIndexed(std::uint32_t indexCount, std::uint32_t startIndex, std::uint32_t minimumVertex,
                             std::uint32_t vertexCount, std::uint32_t primitiveCount) = 0;
    virtual std::int32_t Clear(std::uint32_t flags, const std::array<float, 4>& colour, float depth,
                               std::uint32_t stencil) = 0;

    // ---- device start, swap chain and frames
    virtual void GetFeatureFlags(RenderFeatureFlags& flags) = 0;
    virtual std::int32_t ChooseFormats(std::uint32_t width, std::uint32_t height, std::uint32_t refreshRate,
                                       bool windowed, std::uint32_t& display, std::uint32_t& backBuffer,
                                       std::uint32_t& depth, std::uint32_t& third) = 0;
    // Opaque, translucent, alpha-only and two further texture formats.
    virtual std::int32_t GetTextureFormats(std::uint32_t display, std::array<std::uint32_t, 5>& formats) = 0;
    // The render-target texture format and two further target formats.
    virtual std::int32_t GetTargetFormats(std::uint32_t display, std::array<std::uint32_t, 3>& formats) = 0;
    virtual std::int32_t GetMultisampleSupport(std::uint32_t display, bool windowed,
                                               std::array<std::uint8_t, 16>& table) = 0;
    virtual std::int32_t CreateSwapChain(const CoreSwapChainDesc& desc, bool& flag, std::int32_t& swapChain) = 0;
    virtual void DestroySwapChain(std::int32_t swapChain) = 0;
    // The swap chain's colour and depth buffers as target views (the caller releases them
    // with ReleaseObject) with their size.
    virtual std::int32_t GetBackBuffer(std::int32_t swapChain, void** view, std::uint32_t& width,
                                       std::uint32_t& height) = 0;
    virtual std::int32_t GetDepthBuffer(std::int32_t swapChain, void** view, std::uint32_t& width,
                                        std::uint32_t& height) = 0;
    virtual bool IsPresentReady(std::int32_t swapChain) = 0;
    virtual void CheckPresent(std::int32_t swapChain, bool& present, bool& lost) = 0;
    virtual void Present(std::int32_t swapChain) = 0;
    virtual void SetViewports(const CoreViewport* viewports, std::uint32_t count) = 0;
    virtual std::int32_t SetRenderTargets(void* const* colourViews, std::uint32_t count, void* depthView) = 0;
    // The swap chain window's client area on the screen.
    virtual void GetClientRect(RenderRect& rect, std::int32_t swapChain) = 0;

    // ---- operations passed through unchanged (a library without them answers failure)
    virtual std::uint32_t GetAvailableTextureMemory() { return 0; }
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    virtual void FinishFrame(std::uint32_t* scratch) { (void)scratch; }
    virtual void UnbindTextures() {}
    virtual bool SupportsQuery(std::uint32_t kind)
    {
        (void)kind;
        return false;
    }
    virtual bool CheckDeviceLost() { return true; }
    virtual bool IsRenderTargetVFlipped() { return false; }
    // Up to eight buffer or texture handles (null entries stay null) for the compute stage.
    virtual void SetShaderInputBuffers(std::uint32_t first, std::uint32_t count, void* const* handles)
    {
        (void)first, (void)count, (void)handles;
    }
    virtual void SetShaderInputTextures(std::uint32_t first, std::uint32_t count, void* const* handles)
    {
        (void)first, (void)count, (void)handles;
    }
    virtual void SetShaderOutputBuffers(std::uint32_t first, std::uint32_t count, void* const* handles)
    {
        (void)first, (void)count, (void)handles;
    }
    virtual void SetShaderOutputTextures(std::uint32_t first, std::uint32_t count, void* const* handles)
    {
        (void)first, (void)count, (void)handles;
    }

    // ---- buffers written through a mapping (lock types as the buffers' Lock)
    virtual std::int32_t MapBuffer(void* buffer, std::uint32_t offset, std::uint32_t size, std::uint32_t lockType,
                                   void** data)
    {
        (void)buffer, (void)offset, (void)size, (void)lockType;
        *data = nullptr;
        return -1;
    }
    virtual void UnmapBuffer(void* buffer) { (void)buffer; }

    // ---- shaders (type 1 vertex, 2 pixel, 3 geometry) and programs
    virtual std::int32_t CreateShader(std::uint32_t type, const void* code, std::uint32_t size, void** shader)
    {
        (void)type, (void)code, (void)size;
        *shader = nullptr;
        return -1;
    }
    virtual std::int32_t ReflectShader(void* shader, CoreShaderReflection& reflection)
    {
        (void)shader, (void)reflection;
        return -1;
    }
    virtual std::int32_t CreateShaderProgram(void* const* shaders, std::uint32_t count, void** program)
    {
        (void)shaders, (void)count;
        *program = nullptr;
        return -1;
    }
    virtual std::int32_t CreateSamplerState(const CoreSamplerDesc& desc, void** sampler)
    {
        (void)desc;
        *sampler = nullptr;
        return -1;
    }
    // A second object over a buffer that the compute stage runs (a shader data block).
    virtual std::int32_t CreateSharedResource(void* buffer, void** shared)
    {
        (void)buffer;
        *shared = nullptr;
        return -1;
    }
    virtual void RunDataBlock(void* shared, void* buffer, std::uint32_t x, std::uint32_t y, std::uint32_t z)
    {
        (void)shared, (void)buffer, (void)x, (void)y, (void)z;
    }
    // The constant buffer (bind 4) the compute stage reads from now on; null unbinds it.
    virtual void SetComputeConstantBuffer(void* buffer) { (void)buffer; }

    // ---- monitors and adapter
    // The monitor the swap chain's window is on; negative when the library cannot tell.
    virtual std::int32_t GetSwapChainMonitor(std::int32_t swapChain, std::uintptr_t& monitor)
    {
        (void)swapChain;
        monitor = 0;
        return -1;
    }
    virtual std::uintptr_t GetAdapterMonitor() { return 0; }
    virtual bool GetAdapterPciIds(std::uint32_t& vendor, std::uint32_t& device)
    {
        (void)vendor, (void)device;
        return false;
    }

    // ---- surfaces and textures
    virtual std::int32_t CreateSurface(const CoreTextureDesc& desc, void** surface)
    {
        (void)desc;
        *surface = nullptr;
        return -1;
    }
    // initial: level 0 of layer 0 with its row pitch, or null.
    virtual std::int32_t CreateTexture(const CoreTextureDesc& desc, const void* initial, std::uint32_t pitch,
                                       void** texture)
    {
        (void)desc, (void)initial, (void)pitch;
        *texture = nullptr;
        return -1;
    }
    // The size and format of a library surface.
    virtual std::int32_t DescribeSurface(void* surface, std::uint32_t& width, std::uint32_t& height,
                                         std::uint32_t& format)
    {
        (void)surface, (void)width, (void)height, (void)format;
        return -1;
    }
    // A rectangle of the surface (null: all of it) for the CPU: lock type 1 read, 2 write.
    virtual std::int32_t MapSurface(void* surface, const std::array<std::int32_t, 4>* rect, std::uint32_t lockType,
                                    void** bits, std::int32_t& pitch)
    {
        (void)surface, (void)rect, (void)lockType;
        *bits = nullptr;
        pitch = 0;
        return -1;
    }
    virtual void UnmapSurface(void* surface) { (void)surface; }
    // Level surface of a texture (a new reference for the caller).
    virtual std::int32_t GetTextureLevel(void* texture, std::uint32_t face, std::uint32_t level, void** surface)
    {
        (void)texture, (void)face, (void)level;
        *surface = nullptr;
        return -1;
    }
    // subresource = layer × mips + level.
    virtual std::int32_t UpdateTexture(void* texture, const void* data, std::uint32_t pitch, std::uint32_t subresource)
    {
        (void)texture, (void)data, (void)pitch, (void)subresource;
        return -1;
    }
    virtual std::int32_t GenerateMips(void* texture)
    {
        (void)texture;
        return -1;
    }

    // ---- operations of a library surface or texture, addressed by its handle
    // The back buffer of the swap chain as a new library surface (the caller releases it).
    virtual bool CaptureBackBuffer(std::int32_t swapChain, void** surface)
    {
        (void)swapChain, (void)surface;
        return false;
    }
    virtual std::int32_t CopyFromTarget(void* destination, void* source)
    {
        (void)destination, (void)source;
        return -1;
    }
    virtual std::int32_t CopyFromTexture(void* destination, void* source)
    {
        (void)destination, (void)source;
        return -1;
    }
    // A rectangle of width × height from (sourceX, sourceY) to (destinationX, destinationY),
    // unscaled.
    virtual std::int32_t CopyRect(void* destination, void* source, std::int32_t sourceX, std::int32_t sourceY,
                                  std::int32_t width, std::int32_t height, std::int32_t destinationX,
                                  std::int32_t destinationY)
    {
        (void)destination, (void)source, (void)sourceX, (void)sourceY, (void)width, (void)height, (void)destinationX,
            (void)destinationY;
        return -1;
    }
    virtual std::int32_t CopyWhole(void* destination, void* source)
    {
        (void)destination, (void)source;
        return -1;
    }
};

// A surface that has a target view of the library (its back buffers; later the library's
// surfaces).
class CoreTargetView {
public:
    virtual void* GetCoreView() = 0;

protected:
    ~CoreTargetView() = default;
};

// A surface or texture backed by a library object: its handle, made or refreshed on the
// way (null when it has none).
class CoreObjectHandle {
public:
    virtual void* GetCoreHandle() = 0;

protected:
    ~CoreObjectHandle() = default;
};

// A surface that can take over a library surface (the screenshot of the back buffer);
// negative on failure.
class CoreSurfaceAttach {
public:
    virtual std::int32_t AttachDeviceSurface(void* librarySurface) = 0;

protected:
    ~CoreSurfaceAttach() = default;
};

// The graphics core's topology of a primitive type (identity here: the libraries take the
// Direct3D 9 numbering).
std::uint32_t ToCoreTopology(std::uint32_t primitiveType);
