// The null Direct3D 9 runtime: the back end behind "d3d9.dll" for tests and headless runs.
// Its objects (CpuRuntime.h) are also the CPU side of the OpenGL back end.
//
// Every resource lives in CPU memory, made when its pixels are first used one by one (a
// surface that is only cleared whole keeps one pixel's worth). Locks hand out pointers into it with the pitch rules
// of Formats.h; Clear and ColorFill fill CPU render targets; UpdateTexture,
// GetRenderTargetData, StretchRect (point and linear) and GetFrontBufferData copy pixels;
// draws rasterise nothing. What the runtime answers about the hardware (adapters, caps,
// display modes, supported formats, multisampling, texture memory, queries) comes from the
// configuration record, and device loss or out-of-memory happen only by injection.
// Every state, binding, draw, clear, scene bracket and present is appended to a call log.
//
// Resource creation follows Direct3D's rules where callers depend on them: locks of
// default-pool resources need a dynamic usage (textures) or are always allowed (buffers);
// render targets are read with GetRenderTargetData; Reset fails while default-pool
// resources other than the implicit ones are alive; a resource whose byte size does not fit
// 32 bits, or exceeds the texture memory left, fails with D3DERR_OUTOFVIDEOMEMORY.
//
// The configuration, faults and call log are process-wide and used from the main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/d9/D3D9.h"

namespace platform::d9 {

struct NullAdapter {
    D3DADAPTER_IDENTIFIER9 identifier;
    D3DCAPS9 caps;
    D3DDISPLAYMODE desktopMode;
    std::vector<D3DDISPLAYMODE> modes;
    HMONITOR monitor = 0;
};

struct NullQueryAnswers {
    DWORD occlusionPixels = 0;
    std::uint64_t timestampFrequency = 1'000'000'000; // timestamps are the clock's nanoseconds
    BOOL disjoint = FALSE;
};

struct NullConfig {
    std::vector<NullAdapter> adapters;
    // What CheckDeviceType accepts as adapter (display) formats and back-buffer formats.
    std::vector<D3DFORMAT> displayFormats;
    std::vector<D3DFORMAT> backBufferFormats;
    // What CheckDeviceFormat accepts, by usage and resource type: depth-stencil usage,
    // render-target usage, plain surfaces (including driver markers such as "ATOC"), and
    // textures / cube textures.
    std::vector<D3DFORMAT> depthFormats;
    std::vector<D3DFORMAT> renderTargetFormats;
    std::vector<D3DFORMAT> surfaceFormats;
    std::vector<D3DFORMAT> textureFormats;
    // Quality levels per D3DMULTISAMPLE_TYPE (0 = not supported; entry 0 is always 1).
    std::array<DWORD, 17> multiSampleQualities{};
    std::vector<D3DQUERYTYPE> queryTypes;
    UINT availableTextureMemory = 256u << 20;
    // Size of a windowed back buffer asked for with width or height 0 (the window's client area).
    UINT windowClientWidth = 1024;
    UINT windowClientHeight = 768;
    NullQueryAnswers queries;
    bool recordCalls = true;
    std::size_t callLogLimit = 1u << 20; // further calls are counted, not kept
};

// Injected failures, consumed as they fire.
struct NullFaults {
    std::uint32_t createDeviceLost = 0;     // CreateDevice answers D3DERR_DEVICELOST this many times
    std::uint32_t createDeviceFailures = 0; // then answers createDeviceFailure this many times
    HRESULT createDeviceFailure = D3DERR_OUTOFVIDEOMEMORY;
    std::uint32_t resetLost = 0;     // Reset answers D3DERR_DEVICELOST this many times
    std::uint32_t resetFailures = 0; // then answers resetFailure this many times
    HRESULT resetFailure = D3DERR_INVALIDCALL;
    std::deque<HRESULT> cooperativeLevel; // TestCooperativeLevel answers in order, then D3D_OK
    std::deque<HRESULT> present;          // Present answers in order, then D3D_OK
    std::deque<HRESULT> frontBuffer;      // GetFrontBufferData answers in order, then the copy
    std::uint32_t outOfVideoMemory = 0;   // next resource creations answer D3DERR_OUTOFVIDEOMEMORY
    std::uint32_t queryNotReady = 0;      // GetData of an ended query answers S_FALSE this many times
    bool queriesLost = false;             // GetData answers D3DERR_DEVICELOST
};

// One adapter of a shader-3.0 class card with a 1024×768 desktop and the usual modes.
NullConfig DefaultNullConfig();
NullConfig& GetNullConfig();
NullFaults& GetNullFaults();
// Default configuration, no faults, empty call log.
void ResetNullRuntime();

// ---- call log ----------------------------------------------------------------------------
// Resources appear by their serial number (creation order from 1; 0 for null); floats by
// their bit pattern.
struct D3DCall {
    const char* name = "";
    std::uint8_t argumentCount = 0;
    std::uint32_t arguments[6] = {};
};
const std::vector<D3DCall>& GetCallLog();
void ClearCallLog();
std::size_t DroppedCallCount();
// "SetRenderState(7, 1)" — decimal arguments, in order.
std::string FormatCall(const D3DCall& call);
std::vector<std::string> FormatCallLog();

// ---- inspection of null objects (tests, the D3DX functions) -----------------------------
// The CPU pixels of a null surface, whatever its pool; false for anything else.
struct CpuSurfaceView {
    std::uint8_t* bits = nullptr;
    std::uint32_t pitch = 0;
    D3DSURFACE_DESC desc;
};
bool GetCpuSurfaceView(IDirect3DSurface9* surface, CpuSurfaceView* view);
// The bytes of pixel storage a null surface holds: 0 until its pixels are first read or
// written one by one (whole-surface clears need none).
std::size_t GetNullSurfaceStorageBytes(IDirect3DSurface9* surface);
// The serial number of a null object (0 for null or a foreign object).
std::uint32_t GetObjectSerial(IUnknown9* object);

// A fresh serial from one process-wide count (thread-safe): the change stamps below never
// repeat across groups, devices or resets.
std::uint64_t NextNullStateSerial() noexcept;

struct NullDeviceState {
    // Change stamps of the groups a back end uploads together, set by every setter of the group
    // (and fresh in a new or reset state): a back end compares stamps instead of the state.
    std::uint64_t worldSerial = NextNullStateSerial();
    std::uint64_t viewSerial = NextNullStateSerial();
    std::uint64_t projectionSerial = NextNullStateSerial();
    std::uint64_t viewportSerial = NextNullStateSerial();
    // Render and stage states, texture transforms, material, lights and clip planes.
    std::uint64_t environmentSerial = NextNullStateSerial();
    // The vertex layout (FVF or declaration) and the stream bindings, stamped by their setters
    // even when the value is the same (a back end then compares what it sent).
    std::uint64_t streamSerial = NextNullStateSerial();
    // Whatever else a draw reads from the device: textures and sampler states, render targets
    // and depth buffer, scissor rectangle, shaders and index buffer.
    std::uint64_t bindingSerial = NextNullStateSerial();
    // Beside the stamps: a draw reads them and counts itself in one place.
    std::uint32_t drawCount = 0;
    std::array<DWORD, kRenderStateCount> renderStates{};
    std::array<std::array<DWORD, kSamplerStateCount>, kSamplerSlotCount> samplerStates{};
    std::array<std::array<DWORD, kTextureStageStateCount>, kTextureStageCount> stageStates{};
    std::array<std::uint32_t, kSamplerSlotCount> textures{}; // serials
    D3DMATRIX world, view, projection;
    std::array<D3DMATRIX, 8> textureTransforms{};
    D3DVIEWPORT9 viewport;
    RECT scissor;
    D3DMATERIAL9 material;
    std::vector<D3DLIGHT9> lights;
    std::vector<bool> lightEnabled;
    std::array<std::array<float, 4>, 6> clipPlanes{};
    std::vector<float> vertexConstantsF = std::vector<float>(256 * 4);
    std::vector<int> vertexConstantsI = std::vector<int>(16 * 4);
    std::vector<float> pixelConstantsF = std::vector<float>(224 * 4);
    DWORD fvf = 0;
    std::uint32_t declaration = 0, vertexShader = 0, pixelShader = 0, indices = 0;
    std::uint32_t stream0 = 0, stream0Offset = 0, stream0Stride = 0;
    std::array<std::uint32_t, 4> renderTargets{};
    std::uint32_t depthStencil = 0;
    BOOL softwareVertexProcessing = FALSE;
    BOOL dialogBoxMode = FALSE;
    bool inScene = false;
    std::uint32_t presentCount = 0;
};
// The state of a null device; null for anything else.
const NullDeviceState* GetNullDeviceState(IDirect3DDevice9* device);
// The creation parameters of a null device as it adjusted them (back-buffer size and format).
const D3DPRESENT_PARAMETERS* GetNullPresentParameters(IDirect3DDevice9* device);
// The gamma ramp a swap chain keeps for the OpenGL back end to apply (identity at creation).
const D3DGAMMARAMP* GetSwapChainGammaRamp(IDirect3DSwapChain9* swapChain);

} // namespace platform::d9
