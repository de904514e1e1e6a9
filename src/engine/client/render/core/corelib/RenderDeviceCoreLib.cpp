/*
 * Runs the render device on a graphics library reached through CoreDeviceInterface. Init creates
 * the swap chain, binds its two targets and fills the constant buffer pools, and the other calls
 * build on that. ApplyMaterialPass turns a material layer into constants, a bound program and
 * packed integer keys, and the keys find or create blend, depth-stencil and rasterizer objects in
 * caches that the destructor releases. A draw joins the vertex format with the vertex shader left
 * by the last pass to get an input layout, so a pass with a program must come before the draws.
 * Library objects are raw handles, given back through ReleaseObject.
 */
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/corelib/CoreLibBuffers.h"
#include "engine/client/render/core/corelib/GraphicsCoreLoader.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/vertex/DeviceVertexArray.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"

namespace corelibdevice_detail {

constexpr std::uint32_t kGlobalsGroup = 12;

// Cuts count bits out of a packed key, starting at bit first; Bits(0x1C, 2, 3) gives 7. The mask
// is built in 64 bits so that fields in the upper half of a depth-stencil key can be read too, and
// the result is cut to 32 bits.
std::uint32_t Bits(std::uint64_t value, int first, int count)
{
    return static_cast<std::uint32_t>((value >> first) & ((1ull << count) - 1));
}

// A swap-chain buffer of the library bound as a target; it holds the library's view.
class CoreSwapChainTarget final : public SwapChainTargetSurface, public CoreTargetView {
public:
    // Takes over the view but only borrows the library pointer, so the library has to outlive the
    // target.
    CoreSwapChainTarget(CoreDeviceInterface* library, void* view, std::uint32_t width, std::uint32_t height)
        : SwapChainTargetSurface(width, height), m_library(library), m_view(view)
    {
    }
    void* GetCoreView() override { return m_view; }

private:
    // Private, so the target is given up through Release() and not by a direct delete; the view
    // goes back to the library here.
    ~CoreSwapChainTarget() override
    {
        if (m_library != nullptr && m_view != nullptr) m_library->ReleaseObject(m_view);
    }
    CoreDeviceInterface* m_library;
    void* m_view;
};

// The library view of a bound target; null for none, false when the surface has no view.
bool TargetView(SurfacePort* surface, void*& view)
{
    // Cleared first, so a null surface yields success with a null view. A surface that exists but
    // has no view is a failure instead, which lets callers tell "nothing bound" from "cannot be
    // bound".
    view = nullptr;
    if (surface == nullptr) return true;
    auto* target = dynamic_cast<CoreTargetView*>(surface);
    if (target == nullptr) return false;
    view = target->GetCoreView();
    return view != nullptr;
}

// Gives 0 for a library format without a render format, so a 0 among the format capabilities means
// that no match was found.
std::uint32_t FromCore(std::uint32_t coreFormat)
{
    std::uint32_t format = 0;
    return CoreFormatToRenderFormat(coreFormat, format) ? format : 0;
}

} // namespace corelibdevice_detail

using namespace corelibdevice_detail;

// The numbers pass through unchanged, so the engine's primitive types and the library's topologies
// have to agree. BindVertexInput converts through here, which makes this the place for a mapping
// if they ever differ.
std::uint32_t ToCoreTopology(std::uint32_t primitiveType)
{
    return primitiveType;
}

// Lays constants out in 16-byte registers, in list order, and returns the total size in bytes,
// which is a multiple of 16 and is 16 even for an empty list. Example with single values: types 2,
// 4 and 4 have 1, 3 and 3 components. The first lands at 0, the second fills the rest of that
// register at 4, the third no longer fits and starts at 16, and the result is 32.
std::uint32_t PackShaderGlobals(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& constants,
                                std::vector<std::uint32_t>& offsets, std::vector<std::uint32_t>& sizes)
{
    offsets.clear();
    sizes.clear();
    std::uint32_t current = 0; // byte offset of the register in use
    std::uint32_t used = 0;    // its components taken
    bool any = false;
    std::uint32_t end = 16;
    for (const auto& [valueType, count] : constants) {
        // g is the number of components used in a register and f the number of registers one
        // element takes; only types 6, 7 and 8 take more than one.
        std::uint32_t g = 0, f = 1;
        switch (valueType) {
        case 2: g = 1; break;
        case 3: g = 2; break;
        case 4: g = 3; break;
        case 6: g = 3, f = 3; break;
        case 7: g = 4, f = 4; break;
        case 8: g = 4, f = 3; break;
        case 5:
        case 9: g = 4; break;
        default: g = 0; break;
        }
        // A count of 0 means a plain value and not an array, so it is treated as 1.
        const std::uint32_t d = std::max<std::uint32_t>(count, 1);
        const bool single = f * d == 1;
        // In an array or matrix each register but the last counts in full, and the last adds only
        // its g components. Type 6 with count 1 gives (3 + 4 * 3 - 4) * 4 = 44 bytes, and type 2
        // with count 4 gives (1 + 16 - 4) * 4 = 52.
        const std::uint32_t size = single ? 4 * g : (g + 4 * f * d - 4) * 4;
        std::uint32_t offset = 0;
        // A single value shares the current register only if it fits there whole; it is never
        // split over two registers.
        if (single && any && used + g <= 4) {
            offset = current + used * 4;
            used += g;
        } else {
            offset = any ? current + 16 : 0;
            current = offset;
            used = g;
            // current moves on to the last register the value touches. For 52 bytes that is four
            // registers, so current becomes offset + 48 and the next value starts at offset + 64.
            if (!single) {
                // Arrays and matrices take whole registers; the next constant starts after them.
                current = offset + ((size + 15) / 16 - 1) * 16;
                // Marks the register as full, so a following single value cannot slip into the
                // unused tail of the array.
                used = 4;
            }
        }
        any = true;
        offsets.push_back(offset);
        sizes.push_back(size);
        end = current + 16;
    }
    return end;
}

RenderDeviceCoreLib::RenderDeviceCoreLib(CoreDeviceInterface* library) : m_library(library) {}

// Releases the objects that the device itself caches. Bindings that GetConstantBuffer made over
// pooled buffers hold handles that end here, so they must not be used afterwards.
RenderDeviceCoreLib::~RenderDeviceCoreLib()
{
    // Comes before the null test because the share is held on the shader, not in the library, and
    // has to be dropped even when there is no library.
    ReleaseHeldVertexShader();
    if (m_library == nullptr) return;
    for (LayoutRecord& record : m_layoutRecords)
        for (auto& entry : record.layouts)
            m_library->ReleaseObject(entry.second);
    for (auto& entry : m_blendStates)
        m_library->ReleaseObject(entry.second);
    for (auto& entry : m_depthStencilStates)
        m_library->ReleaseObject(entry.second);
    for (auto& entry : m_rasterizerStates)
        m_library->ReleaseObject(entry.second);
    for (auto& pool : m_pools)
        for (auto& buffer : pool.second)
            m_library->ReleaseObject(buffer.second);
    for (auto& entry : m_computeConstants)
        m_library->ReleaseObject(entry.second);
    m_computeConstants.clear();
}

VertexBuffer* RenderDeviceCoreLib::CreateVertexBuffer()
{
    // Returns null when memory runs out instead of throwing, as the other creators with nothrow
    // do, so callers have to test the result.
    return new (std::nothrow) CoreLibVertexBuffer(m_library);
}

IndexBuffer* RenderDeviceCoreLib::CreateIndexBuffer()
{
    return new (std::nothrow) CoreLibIndexBuffer(m_library);
}

// ---------------------------------------------------------------- recorded states

void RenderDeviceCoreLib::SetScissor(const RenderRect* rect)
{
    // Turning the scissor off only clears the flag. The last rectangle stays recorded, so turning
    // it on again with the same values needs no library call.
    if (rect == nullptr) {
        m_scissorEnabled = false;
        return;
    }
    // The library takes edges, not a size: x 10, y 20, width 100, height 50 becomes 10, 20, 110,
    // 70.
    const std::array<std::int32_t, 4> r{rect->x, rect->y, rect->x + static_cast<std::int32_t>(rect->width),
                                        rect->y + static_cast<std::int32_t>(rect->height)};
    if (r != m_scissorRect && m_library != nullptr) {
        m_library->SetScissorRect(r);
        m_scissorRect = r;
    }
    // The flag reaches the library as bit 8 of the rasterizer key, so it takes effect at the next
    // ApplyMaterialPass or CommitVertexConstants and not at once.
    m_scissorEnabled = true;
}

// The device is marked ready only after both the swap chain and the pools exist. Options and
// settings are stored before the first test, so they are kept even when Init fails.
bool RenderDeviceCoreLib::Init(const RenderDisplaySettings& settings, const RenderCreationOptions& options, bool)
{
    m_options = options;
    m_settings = settings;
    if (m_library == nullptr) return false;
    m_library->GetFeatureFlags(m_features);
    if (CreateSwapChain(settings) != 0) return false;
    if (!CreateConstantBufferPools()) return false;
    m_deviceReady = true;
    return true;
}

std::int32_t RenderDeviceCoreLib::CreateSwapChain(const RenderDisplaySettings& settings)
{
    // The standard E_FAIL code, negative as a signed value; Init and Reset treat any result other
    // than 0 as failure.
    constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
    const bool windowed = !settings.fullScreen;
    std::uint32_t display = 0, backBuffer = 0, depth = 0, third = 0;
    std::array<std::uint32_t, 5> textures{};
    std::array<std::uint32_t, 3> targets{};
    std::array<std::uint8_t, 16> multisample{};
    // The order matters: ChooseFormats fills in display, which the three queries after it take as
    // input. The short-circuit stops at the first failure, so they do not run on an unset format.
    if (m_library->ChooseFormats(settings.width, settings.height, settings.refreshRate, windowed, display, backBuffer,
                                 depth, third) < 0 ||
        m_library->GetTextureFormats(display, textures) < 0 || m_library->GetTargetFormats(display, targets) < 0 ||
        m_library->GetMultisampleSupport(display, windowed, multisample) < 0)
        return kFail;
    const std::uint32_t level = settings.antialiasing;
    // The range test also guards the index into the 16 entries. A level that is out of range or
    // unsupported does not fail the call but falls back to 0: a request for 4 with multisample[4]
    // == 0 gives 0.
    const std::uint32_t granted = level != 0 && level < 16 && multisample[level] != 0 ? level : 0;
    m_multisampleLevel = granted;
    m_multisampleQuality = 0;
    const int type = m_library->GetLibraryType();
    // Only these four library types can get a swap chain; with another type Init fails here,
    // before the pools are made.
    if (type != 2 && type != 5 && type != 3 && type != 6) return kFail;
    CoreSwapChainDesc desc;
    desc.window = static_cast<std::uint32_t>(settings.window);
    desc.backBufferFormat = backBuffer;
    desc.depthFormat = depth;
    desc.width = settings.width;
    desc.height = settings.height;
    desc.fullScreen = settings.fullScreen ? 1 : 0;
    desc.verticalSync = settings.syncToRefresh ? 1 : 0;
    desc.thirdFormat = third;
    desc.multisampleCount = granted;
    desc.lastWord = settings.outputScaling;
    bool flag = false;
    std::int32_t swapChain = -1;
    if (m_library->CreateSwapChain(desc, flag, swapChain) < 0) return kFail;
    m_caps.multisample = multisample;
    // Stored before the views are fetched, so that ReleaseTargetsAndSwapChain can still destroy
    // the chain if one of the later steps fails.
    m_swapChain = swapChain;
    m_caps.stencil = m_caps.backBufferAlpha = m_caps.renderTargetTextures = m_caps.a8Textures = true;
    m_caps.alphaToCoverage = m_caps.transparencySupersampling = false;
    m_caps.renderTargetFormat = FromCore(targets[0]);
    m_caps.depthFormat = FromCore(depth);
    m_caps.opaqueFormat = FromCore(textures[0]);
    m_caps.translucentFormat = FromCore(textures[1]);
    m_caps.alphaFormat = FromCore(textures[2]);
    // The library's two further texture formats are the readable depth and the compute
    // output; its two further target formats the shadow depth and the shadow colour cubes.
    m_caps.depthReadFormat = FromCore(textures[3]);
    m_caps.computeOutputFormat = FromCore(textures[4]);
    m_caps.shadowDepthFormat = FromCore(targets[1]);
    m_caps.cubeColourFormat = FromCore(targets[2]);
    m_caps.opaqueCopy = m_caps.opaqueFormat;
    m_caps.translucentCopy = m_caps.translucentFormat;
    m_caps.alphaCopy = m_caps.alphaFormat;

    void* colourView = nullptr;
    void* depthView = nullptr;
    std::uint32_t w = 0, h = 0, dw = 0, dh = 0;
    if (m_library->GetBackBuffer(swapChain, &colourView, w, h) < 0 || colourView == nullptr) return kFail;
    auto* colour = new CoreSwapChainTarget(m_library, colourView, w, h);
    // On failure the colour target has to be released here, because m_backBuffer does not refer to
    // it yet and its view would otherwise never go back to the library.
    if (m_library->GetDepthBuffer(swapChain, &depthView, dw, dh) < 0 || depthView == nullptr) {
        colour->Release();
        return kFail;
    }
    m_backBuffer = colour;
    m_backBufferDepth = new CoreSwapChainTarget(m_library, depthView, dw, dh);
    // The size the library reports for the back buffer, which may differ from the requested one;
    // Clear uses it to cover the whole target.
    m_targetWidth = w;
    m_targetHeight = h;
    BindRenderTargets(m_backBuffer, nullptr, m_backBufferDepth);
    UpdateDisplayAspect();
    // Switches multisampling according to the level granted above, so it has to run after
    // m_multisampleLevel is set.
    ResetStateCache();
    SetViewport(0, 0, settings.width, settings.height, false);
    return 0;
}

// Lets go of the targets before the chain, since their views belong to the chain's buffers. The
// value -1 stands for no chain and keeps a second call from destroying it twice.
void RenderDeviceCoreLib::ReleaseTargetsAndSwapChain()
{
    m_deviceReady = false;
    ReleaseRenderTargets();
    if (m_swapChain != -1 && m_library != nullptr) m_library->DestroySwapChain(m_swapChain);
    m_swapChain = -1;
}

void RenderDeviceCoreLib::Release()
{
    ReleaseTargetsAndSwapChain();
    Shutdown();
    InitDefaults();
}

// Resources go first, then the targets and the old chain, and only then is a new chain made. If
// that fails, the device stays not ready and m_settings keeps the former values, because both are
// updated only after success. The constant buffer pools are not created again here.
bool RenderDeviceCoreLib::Reset(const RenderDisplaySettings& settings, bool)
{
    if (m_library == nullptr) return false;
    ReleaseAllResources(false, true);
    ReleaseTargetsAndSwapChain();
    if (CreateSwapChain(settings) != 0) return false;
    m_settings = settings;
    m_deviceLost = false;
    m_deviceReady = true;
    return true;
}

void RenderDeviceCoreLib::Present()
{
    bool present = true, lost = false;
    if (m_library != nullptr && m_swapChain != -1) {
        // CheckPresent is asked only when the chain does not report itself ready; it can veto the
        // present and report a lost device. With a ready chain the defaults stand, which are to
        // present and not lost.
        if (!m_library->IsPresentReady(m_swapChain)) m_library->CheckPresent(m_swapChain, present, lost);
        if (present && !m_skipPresent) m_library->Present(m_swapChain);
    }
    if (lost) m_deviceLost = true;
    UnbindTextures();
    if (GraphicsCore* core = GetActiveGraphicsCore()) core->EndFrame();
    // Counts the frame even when nothing was presented, for example with m_skipPresent set or
    // without a swap chain.
    ++DeviceFrameCounter();
    // A request to skip holds for one frame only.
    m_skipPresent = false;
}

bool RenderDeviceCoreLib::SetRenderTargets(SurfacePort* colour0, SurfacePort* colour1, SurfacePort* depth)
{
    std::array<void*, 2> views{};
    void* depthView = nullptr;
    // All surfaces are resolved before the library is called, so one surface without a view fails
    // the call and leaves the bound targets as they were.
    if (m_library == nullptr || !TargetView(colour0, views[0]) || !TargetView(colour1, views[1]) ||
        !TargetView(depth, depthView))
        return false;
    // Passes two colour views each time; a null entry stands for a slot without a target.
    return m_library->SetRenderTargets(views.data(), 2, depthView) >= 0;
}

void RenderDeviceCoreLib::SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                                      bool aspectFromSize)
{
    RenderDevice::SetViewport(x, y, width, height, aspectFromSize);
    if (m_library == nullptr) return;
    // The depth range is fixed at 0 to 1, here and in SetViewportRect.
    const CoreViewport viewport{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), width, height, 0.0f, 1.0f};
    m_library->SetViewports(&viewport, 1);
}

void RenderDeviceCoreLib::SetViewportRect(const RenderRect& rect, bool aspectFromSize)
{
    RenderDevice::SetViewportRect(rect, aspectFromSize);
    if (m_library == nullptr) return;
    const CoreViewport viewport{rect.x, rect.y, rect.width, rect.height, 0.0f, 1.0f};
    m_library->SetViewports(&viewport, 1);
}

void RenderDeviceCoreLib::GetScreenRect(RenderRect& rect)
{
    if (m_library != nullptr) m_library->GetClientRect(rect, m_swapChain);
}

bool RenderDeviceCoreLib::SetDisplayGamma(float gamma, float brightness, float contrast)
{
    if (!RenderOptions().AllowGammaChanges || m_library == nullptr) return false;
    // The library gets clamped values while the members keep the caller's own: a gamma of 5.0 is
    // sent as 4.4 but remembered as 5.0. They are remembered only if the library accepts the ramp.
    const bool ok = m_library->SetGammaRamp(m_swapChain, !m_settings.fullScreen, std::clamp(gamma, 0.5f, 4.4f),
                                            std::clamp(brightness, 0.5f, 1.5f), std::clamp(contrast, 0.3f, 1.8f));
    if (ok) m_gamma = gamma, m_brightness = brightness, m_contrast = contrast;
    return ok;
}

// Writes the plane into the shader constant state and calls no library function, so shaders see it
// only once the constants are uploaded. Indexes above 3 are ignored.
void RenderDeviceCoreLib::SetClipPlane(std::uint32_t index, const std::array<float, 4>& plane)
{
    if (index > 3) return;
    float* slot = m_state.Slot(kConstWorldSpaceClippingPlane0 + index);
    if (slot != nullptr) std::memcpy(slot, plane.data(), sizeof(float) * 4);
}

void RenderDeviceCoreLib::SetClipPlaneCount(std::uint32_t count)
{
    m_clipPlaneCount = count;
    // Unused planes become (0, 0, 0, 1), whose plane equation gives 1 for any point and therefore
    // cuts nothing away. A count of 2 resets planes 2 and 3; a count of 4 or more resets none.
    for (std::uint32_t i = count; i <= 3; ++i)
        SetClipPlane(i, {0.0f, 0.0f, 0.0f, 1.0f});
}

void RenderDeviceCoreLib::UpdateStencilKey()
{
    // Whatever changes a stencil value has to raise m_stencilChanged as well, or the old key stays
    // in use.
    if (!m_stencilChanged) return;
    std::uint32_t low = 0, high = 0;
    // With the stencil off both halves stay 0, so leftover stencil settings do not lead to
    // separate state objects.
    if ((m_stencilEnable & 0xFF) != 0) {
        low = (1u << 23) | ((m_readMask & 0xFF) << 24);
        high = m_writeMask & 0xFF;
        const bool two = (m_twoSided & 0xFF) != 0;
        // Packs the values 1 to 8 into three bits as 0 to 7; GetDepthStencilState adds the 1 back.
        // A value of 0 wraps to 7 and comes back as 8.
        const auto field = [](std::uint32_t v) { return (v - 1) & 7; };
        // The first four fields are the front face and the last four the back face. With two-sided
        // stencil the front takes the ccw values; otherwise both faces get the same ones. The
        // shifts have to match the bit positions in GetDepthStencilState, less 32: 8 here is bit
        // 40 there.
        high |= field(two ? m_ccwFail : m_fail) << 8;
        high |= field(two ? m_ccwZFail : m_zFail) << 11;
        high |= field(two ? m_ccwPass : m_pass) << 14;
        high |= field(two ? m_ccwFunc : m_func) << 17;
        high |= field(m_fail) << 20;
        high |= field(m_zFail) << 23;
        high |= field(m_pass) << 26;
        high |= field(m_func) << 29;
    }
    m_stencilKey = {low, high};
    m_stencilChanged = false;
}

// ---------------------------------------------------------------- state objects

void* RenderDeviceCoreLib::GetBlendState(std::uint32_t key)
{
    // Looks the state up by key and creates it on first use. The key holds factors and operation
    // less one, so a field of 0 means 1. The bit layout has to match the one ApplyMaterialPass
    // packs.
    const auto found = m_blendStates.find(key);
    if (found != m_blendStates.end()) return found->second;
    CoreBlendDesc desc;
    desc.alphaToCoverage = static_cast<std::uint8_t>(key & 1);
    desc.source = CoreBlendFactor(Bits(key, 2, 5) + 1);
    desc.destination = CoreBlendFactor(Bits(key, 7, 5) + 1);
    desc.operation = CoreBlendOp(Bits(key, 12, 3) + 1);
    // Source 2, destination 1 and operation 1 together count as no blending, so blending is
    // switched off for them.
    desc.blendEnable[0] = !(desc.source == 2 && desc.destination == 1 && desc.operation == 1);
    const std::uint32_t mask = Bits(key, 15, 4);
    // When only bit 3 of the write mask is set, the alpha blend follows the layer's factors; for
    // other masks the descriptor's own defaults stay.
    if (mask == 8) {
        desc.alphaSource = desc.source, desc.alphaDestination = desc.destination, desc.alphaOperation = desc.operation;
    }
    desc.writeMask.fill(7);
    // The key's write mask applies to the first target only; the others keep the fixed 7.
    desc.writeMask[0] = mask;
    void* state = nullptr;
    // A failed creation is not cached, so the next request for the same key tries again. The
    // depth-stencil and rasterizer lookups do the same.
    if (m_library == nullptr || m_library->CreateBlendState(desc, &state) < 0) return nullptr;
    m_blendStates.emplace(key, state);
    return state;
}

void* RenderDeviceCoreLib::GetDepthStencilState(std::uint64_t key)
{
    // The key has two halves: bits 0 to 4 hold the depth settings from ApplyMaterialPass, and bits
    // 23 to 63 the stencil settings from UpdateStencilKey. Functions and operations are stored
    // less one.
    const auto found = m_depthStencilStates.find(key);
    if (found != m_depthStencilStates.end()) return found->second;
    CoreDepthStencilDesc d;
    d.depthEnable = static_cast<std::uint8_t>(Bits(key, 0, 1));
    d.depthWrite = static_cast<std::uint8_t>(Bits(key, 1, 1));
    d.depthFunction = Bits(key, 2, 3) + 1;
    d.stencilEnable = static_cast<std::uint8_t>(Bits(key, 23, 1));
    d.readMask = static_cast<std::uint8_t>(Bits(key, 24, 8));
    d.writeMask = static_cast<std::uint8_t>(Bits(key, 32, 8));
    d.frontFail = Bits(key, 40, 3) + 1, d.frontDepthFail = Bits(key, 43, 3) + 1;
    d.frontPass = Bits(key, 46, 3) + 1, d.frontFunction = Bits(key, 49, 3) + 1;
    d.backFail = Bits(key, 52, 3) + 1, d.backDepthFail = Bits(key, 55, 3) + 1;
    d.backPass = Bits(key, 58, 3) + 1, d.backFunction = Bits(key, 61, 3) + 1;
    void* state = nullptr;
    if (m_library == nullptr || m_library->CreateDepthStencilState(d, &state) < 0) return nullptr;
    m_depthStencilStates.emplace(key, state);
    return state;
}

void* RenderDeviceCoreLib::GetRasterizerState(std::uint32_t key)
{
    const auto found = m_rasterizerStates.find(key);
    if (found != m_rasterizerStates.end()) return found->second;
    CoreRasterizerDesc d;
    d.fillMode = (key & 1) != 0 ? 2 : 3;
    const std::uint32_t cull = Bits(key, 1, 2);
    // Together with RasterizerKey this turns cull mode 2 into 3 and 3 into 2, and anything else
    // into 1.
    d.cullMode = cull == 1 ? 3 : cull == 2 ? 2 : 1;
    // The key carries only the preset's index, and the bias is read when the state is created. A
    // preset changed later does not reach states already cached under that index.
    d.depthBias = m_depthBiasPresets[Bits(key, 4, 4)];
    d.scissor = static_cast<std::uint8_t>(Bits(key, 8, 1));
    d.multisample = static_cast<std::uint8_t>(Bits(key, 3, 1));
    void* state = nullptr;
    if (m_library == nullptr || m_library->CreateRasterizerState(d, &state) < 0) return nullptr;
    m_rasterizerStates.emplace(key, state);
    return state;
}

// ---------------------------------------------------------------- input layouts

void RenderDeviceCoreLib::BuildCoreVertexElements(const VertexFormat& f, std::vector<CoreVertexElement>& out)
{
    using namespace vertexflags;
    // Each entry holds the element kind, its index within that kind, a 0 and the byte offset.
    // Diffuse and specular share kind 5 at indexes 0 and 1, and texture coordinates use kind 6
    // with their own number. Offsets come from the format, so the order of the entries does not
    // have to follow memory.
    out.clear();
    const std::uint32_t position = f.flags & kPositionMask;
    if (position == kPosition) out.push_back({1, 0, 0, f.positionOffset});
    // The short position is used only when none of the bits in kPositionMask are set, so a format
    // yields at most one position element.
    if (position == 0 && f.Has(kShortPosition)) out.push_back({2, 0, 0, f.positionOffset});
    if (f.Has(kNormal)) out.push_back({3, 0, 0, f.normalOffset});
    if (f.Has(kPointSize)) out.push_back({4, 0, 0, f.pointSizeOffset});
    if (f.Has(kDiffuse)) out.push_back({5, 0, 0, f.diffuseOffset});
    if (f.Has(kSpecular)) out.push_back({5, 1, 0, f.specularOffset});
    for (std::uint32_t i = 0; i < f.texCoordCount; ++i)
        out.push_back({6, i, 0, f.texCoordOffset[i]});
    if (f.Has(kTangent)) out.push_back({7, 0, 0, f.tangentOffset});
    if (f.Has(kBinormal)) out.push_back({8, 0, 0, f.binormalOffset});
    if (f.HasBlend()) {
        out.push_back({15, 0, 0, f.blendIndicesOffset});
        out.push_back({16, 0, 0, f.blendWeightsOffset});
    }
}

void* RenderDeviceCoreLib::GetInputLayout(const VertexFormat& format, CoreVertexShader& shader)
{
    // Shaders with the same input signature share one record of layouts. The search runs once per
    // shader, which then remembers the index. It is an index and not a pointer because push_back
    // may move the records, and for the same reason records must not be removed or reordered.
    if (shader.layoutRecord < 0) {
        std::size_t i = 0;
        while (i < m_layoutRecords.size() && m_layoutRecords[i].signature != shader.inputSignature)
            ++i;
        if (i == m_layoutRecords.size()) m_layoutRecords.push_back(LayoutRecord{shader.inputSignature, {}});
        shader.layoutRecord = static_cast<std::int32_t>(i);
    }
    LayoutRecord& record = m_layoutRecords[static_cast<std::size_t>(shader.layoutRecord)];
    // Within a record the format's flags alone are the key, so two formats with equal flags must
    // agree on their offsets and stride.
    const auto found = record.layouts.find(format.flags);
    if (found != record.layouts.end()) return found->second;
    std::vector<CoreVertexElement> elements;
    BuildCoreVertexElements(format, elements);
    void* layout = nullptr;
    if (m_library == nullptr ||
        m_library->CreateInputLayout(&layout, elements.data(), static_cast<std::uint32_t>(elements.size()),
                                     format.stride, &record) < 0)
        return nullptr;
    record.layouts.emplace(format.flags, layout);
    return layout;
}

// ---------------------------------------------------------------- constant buffers

bool RenderDeviceCoreLib::CreateConstantBufferPools()
{
    // Fills one list of buffers per constant group, chosen by library type. Sizes must be listed
    // in ascending order, because GetConstantBuffer searches them with lower_bound.
    if (m_library == nullptr) return false;
    const int type = m_library->GetLibraryType();
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> plan;
    if (type == 2 || type == 5)
        plan.push_back(
            {kGlobalsGroup, {16, 32, 64, 128, 192, 256, 320, 384, 448, 512, 768, 1024, 1280, 1536, 2048, 4096}});
    else if (type == 1 || type == 6 || type == 3)
        plan = {{9, {1024, 4096}}, {14, {1024}}, {10, {1024}}};
    for (const auto& [group, sizes] : plan) {
        auto& pool = m_pools[group];
        for (std::uint32_t size : sizes) {
            CoreBufferDesc desc;
            desc.size = size;
            desc.usage = 4;
            desc.bind = 4;
            desc.cpuAccess = 1;
            void* buffer = nullptr;
            // Buffers made before a failure stay in m_pools, where the destructor releases them.
            if (m_library->CreateBuffer(desc, nullptr, &buffer) < 0 || buffer == nullptr) return false;
            pool.push_back({size, buffer});
        }
    }
    return true;
}

bool RenderDeviceCoreLib::GetConstantBuffer(const std::shared_ptr<const ShaderConstantLayout>& layout,
                                            ShaderConstantBinding& binding)
{
    if (layout == nullptr) return false;
    const auto pool = m_pools.find(layout->type);
    if (pool != m_pools.end()) {
        const auto& buffers = pool->second;
        // Picks the smallest pooled buffer that is large enough: a group 12 layout of 200 bytes
        // gets the 256-byte one. Layouts that land on the same size share a buffer, so it holds
        // whatever was written last.
        const auto it = std::lower_bound(buffers.begin(), buffers.end(), layout->size,
                                         [](const auto& entry, std::uint32_t size) { return entry.first < size; });
        // A layout larger than the biggest pooled buffer fails; a group that has a pool does not
        // fall back to a separate buffer.
        if (it == buffers.end()) return false;
        binding = std::make_shared<ShaderConstantBuffer>(m_library, layout, it->second, false);
        return true;
    }
    // Groups without a pool get a buffer of their own in exactly the layout's size. The device
    // keeps no record of it, so the binding is its only holder.
    CoreBufferDesc desc;
    desc.size = layout->size;
    desc.usage = 4;
    desc.bind = 4;
    desc.cpuAccess = 1;
    void* created = nullptr;
    if (m_library == nullptr || m_library->CreateBuffer(desc, nullptr, &created) < 0 || created == nullptr)
        return false;
    binding = std::make_shared<ShaderConstantBuffer>(m_library, layout, created, true);
    return true;
}

LibraryBuffer* RenderDeviceCoreLib::CreateLibraryBuffer(const LibraryBufferDescription& description)
{
    void* handle = nullptr;
    if (m_library == nullptr || m_library->CreateBuffer(ToCoreBufferDesc(description), nullptr, &handle) < 0 ||
        handle == nullptr)
        return nullptr;
    auto* buffer = new (std::nothrow) LibraryBuffer(m_library, handle);
    // Without a wrapper nothing else would hold the handle, so it is released here.
    if (buffer == nullptr) m_library->ReleaseObject(handle);
    return buffer;
}

CoreLibShader* RenderDeviceCoreLib::CreateShader()
{
    return new (std::nothrow) CoreLibShader(m_library, this);
}

CoreLibShaderProgram* RenderDeviceCoreLib::CreateShaderProgram()
{
    return new (std::nothrow) CoreLibShaderProgram(m_library, this);
}

ShaderDataBlock* RenderDeviceCoreLib::CreateShaderDataBlock()
{
    return new (std::nothrow) CoreLibShaderDataBlock(m_library);
}

bool RenderDeviceCoreLib::SetComputeConstants(const void* data, std::uint32_t size)
{
    if (m_library == nullptr || data == nullptr || size == 0) return false;
    // Keeps one buffer per requested size, and later calls with that size overwrite it. The
    // reference points into the map, so assigning to buffer stores the handle in the cache.
    void*& buffer = m_computeConstants[size];
    if (buffer == nullptr) {
        CoreBufferDesc desc;
        desc.size = (size + 15u) & ~15u; // constant buffers are whole 16-byte registers
        desc.bind = 4;
        // The padding is zeroed, and the copy reads only size bytes from the caller: 20 bytes of
        // data fill a 32-byte buffer with 12 zero bytes at the end.
        std::vector<std::uint8_t> initial(desc.size, 0);
        std::memcpy(initial.data(), data, size);
        if (m_library->CreateBuffer(desc, initial.data(), &buffer) < 0 || buffer == nullptr) {
            buffer = nullptr;
            // Removes the null entry that the lookup inserted, so the destructor does not meet it.
            // The reference is dead after this line.
            m_computeConstants.erase(size);
            return false;
        }
    } else if (m_library->UpdateBuffer(buffer, data, 0, size) < 0) {
        return false;
    }
    m_library->SetComputeConstantBuffer(buffer);
    return true;
}

void RenderDeviceCoreLib::RunShaderDataBlock(ShaderDataBlock& block, std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    auto* own = dynamic_cast<CoreLibShaderDataBlock*>(&block);
    if (m_library == nullptr || own == nullptr) return;
    // Fetched in its own statement so that it surely runs before GetHandle; arguments of one call
    // have no fixed order.
    void* shared = own->GetSharedHandle();
    m_library->RunDataBlock(shared, own->GetHandle(), x, y, z);
}

std::int32_t RenderDeviceCoreLib::GetAdapterMonitor(std::uintptr_t& monitor)
{
    monitor = 0;
    if (m_library == nullptr || m_library->GetSwapChainMonitor(m_swapChain, monitor) < 0)
        return static_cast<std::int32_t>(E_FAIL);
    return S_OK;
}

// ---------------------------------------------------------------- pass and draws

bool RenderDeviceCoreLib::ApplyMaterialPass(const MaterialDrawState* instance, const MaterialLayer& layer,
                                            const std::array<float, 4>& tint, const std::array<float, 3>& ambientOffset,
                                            bool flagF, double time)
{
    if (m_library == nullptr) return false;
    MaterialPassOutputs out;
    // Has to come first, because it fills out, from which the depth, cull and alpha test settings
    // below are taken.
    ApplyMaterialConstants(instance, layer, tint, ambientOffset, flagF, time, (m_colourWriteMask & 8) != 0, out);
    auto* program = instance != nullptr ? dynamic_cast<CoreLibShaderProgram*>(instance->program) : nullptr;
    if (program != nullptr) {
        // A failure here returns before the blend, depth and rasterizer states are touched, so
        // those remain from the pass before.
        if (!BindProgram(*instance, *program, layer, time)) return false;
    } else {
        // Without a program the draws that follow fail for want of a vertex shader.
        ReleaseHeldVertexShader();
        m_currentVertexShader = nullptr;
        m_currentGlobals.reset();
        m_library->BindShaderProgram(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    }

    // The layer's own blending applies unless an override is set; overrides 1 and 2 replace all
    // three values, and the write mask stays in force either way.
    std::uint32_t source = layer.sourceBlend, destination = layer.destinationBlend, operation = layer.blendOperation;
    if (m_blendOverride == 1)
        source = 2, destination = 2, operation = 1;
    else if (m_blendOverride == 2)
        source = 11, destination = 6, operation = 1;
    // Source 2, destination 2, operation 1 and a full write mask give 4 + 0x80 + 0x78000 =
    // 0x78084. Bit 0, which GetBlendState reads as alpha to coverage, is left at 0 here.
    const std::uint32_t blendKey = (((source - 1) & 31) << 2) | (((destination - 1) & 31) << 7) |
                                   (((operation - 1) & 7) << 12) | ((m_colourWriteMask & 0xF) << 15);
    m_library->SetBlendState(GetBlendState(blendKey), {1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFFu);

    // An override of 0 leaves the choice to the material, 2 forces depth writes on, and any other
    // value forces them off.
    const bool depthWrite = m_depthWriteOverride != 0 ? m_depthWriteOverride == 2 : out.depthWrite != 0;
    std::uint32_t low = 0;
    // Depth is switched off only when nothing is written and the function is 8; with writes on it
    // must stay enabled even for function 8. Writes with function 4 give 1 + 2 + (3 << 2) = 15.
    if (depthWrite || out.depthFunction != 8) low = 1u | (depthWrite ? 2u : 0u) | (((out.depthFunction - 1) & 7) << 2);
    // Must run before m_stencilKey is read on the next line.
    UpdateStencilKey();
    // The depth bits 0 to 4 and the low stencil bits 23 to 31 do not overlap, so a plain OR joins
    // them. The stencil reference goes to the library separately and so does not multiply the
    // cached states.
    const std::uint64_t depthKey = (static_cast<std::uint64_t>(m_stencilKey[1]) << 32) | (low | m_stencilKey[0]);
    m_library->SetDepthStencilState(GetDepthStencilState(depthKey), m_stencilRef);

    m_library->SetRasterizerState(GetRasterizerState(RasterizerKey(out.cullMode)));
    m_library->SetAlphaTest(out.alphaTest != 0, m_material.alphaTestThreshold);
    return true;
}

// Packs the settings that GetRasterizerState unpacks, so the two must change together. Cull mode 2
// with the scissor on and bias preset 3 gives 2 + 0x100 + 0x30 = 0x132, plus 8 when multisampling
// is both switched on and granted by the swap chain.
std::uint32_t RenderDeviceCoreLib::RasterizerKey(std::uint32_t cullMode) const
{
    std::uint32_t key = m_fillMode == 2 ? 1u : 0u;
    if (cullMode == 2) key |= 2u;
    if (cullMode == 3) key |= 4u;
    if (m_scissorEnabled) key |= 0x100u;
    if (m_multisample && m_multisampleLevel != 0) key |= 8u;
    return key | (m_depthBiasPreset & 0xF) << 4;
}

void RenderDeviceCoreLib::CommitVertexConstants()
{
    if (m_library == nullptr) return;
    // Uses the fixed cull mode 2 in place of a material's, together with the current fill,
    // scissor, multisample and bias settings.
    m_library->SetRasterizerState(GetRasterizerState(RasterizerKey(2)));
    // Refreshes the globals of the program bound last; after a pass without a program there are
    // none, and the step is skipped.
    if (m_currentGlobals) m_currentGlobals->Update(nullptr, 0.0);
}

void RenderDeviceCoreLib::ReleaseHeldVertexShader()
{
    if (m_heldVertexShader == nullptr) return;
    if (m_currentVertexShader == m_heldVertexShader) m_currentVertexShader = nullptr;
    CoreLibShader* held = m_heldVertexShader;
    // Both members are cleared before the share is dropped, so neither points at the shader if
    // that was its last share.
    m_heldVertexShader = nullptr;
    held->ReleaseShare();
}

bool RenderDeviceCoreLib::BindProgram(const MaterialDrawState& instance, CoreLibShaderProgram& program,
                                      const MaterialLayer& layer, double time)
{
    // A program is linked on its first use and not when it is created.
    if (program.GetHandle() == nullptr) program.Link();
    // Without a property source the constant updates get null as their material.
    const MaterialValueSource* material = instance.property ? &instance.property : nullptr;
    if (program.GetMaterialBinding()) program.GetMaterialBinding()->Update(material, time);
    if (program.GetGlobalsBinding()) program.GetGlobalsBinding()->Update(nullptr, time);
    m_currentGlobals = program.GetGlobalsBinding();

    // Per-stage buffers: the stage's own constant group is refreshed from the material here;
    // the shared globals and material buffers were refreshed above.
    const auto listBuffers = [&](Shader* shader, std::uint32_t ownGroup, std::vector<void*>& list) {
        auto* core = static_cast<CoreLibShader*>(shader);
        for (const ShaderConstantBinding& binding : core->GetBindings()) {
            if (!binding) {
                // An empty binding still takes a place in the list, so the buffers after it keep
                // their slots.
                list.push_back(nullptr);
                continue;
            }
            const std::uint32_t type = binding->Layout().type;
            // The vertex stage, called with group 9, refreshes group 14 as well; the pixel stage
            // refreshes group 10 only. Other buffers are merely listed.
            if (type == ownGroup || (ownGroup == 9 && type == 14)) binding->Update(material, time);
            list.push_back(binding->Handle());
        }
    };
    std::vector<void*> vertexBuffers, pixelBuffers, samplers, textures;
    // These are starting capacities and not limits.
    vertexBuffers.reserve(4), pixelBuffers.reserve(4), samplers.reserve(16), textures.reserve(16);

    ReleaseHeldVertexShader();
    if (program.vertex != nullptr) {
        listBuffers(program.vertex, 9, vertexBuffers);
        m_heldVertexShader = static_cast<CoreLibShader*>(program.vertex);
        // The draws read this shader after the pass has ended, so a share is kept until the next
        // pass replaces it or the device goes away.
        m_heldVertexShader->AddShare();
        m_currentVertexShader = m_heldVertexShader;
    } else {
        m_currentVertexShader = nullptr;
    }
    if (program.pixel != nullptr) {
        listBuffers(program.pixel, 10, pixelBuffers);
        // The map names a material stage for each sampler slot of the pixel shader. An index
        // without a stage adds null to both lists to keep them in step: the map 2, -1, 0 gives
        // stage 2, an empty slot, then stage 0.
        for (std::int32_t index : program.pixel->GetMaterialSamplerMap()) {
            if (index < 0 || static_cast<std::size_t>(index) >= layer.stages.size()) {
                samplers.push_back(nullptr);
                textures.push_back(nullptr);
                continue;
            }
            const MaterialStage& stage = layer.stages[static_cast<std::size_t>(index)];
            samplers.push_back(stage.coreSampler);
            void* view = nullptr;
            // A stage without a texture leaves the slot empty and is accepted, but a texture
            // without a library object fails the pass before the library's program binding is
            // changed.
            if (TexturePort* texture = ResolveMaterialTexture(stage)) {
                auto* object = dynamic_cast<CoreObjectHandle*>(texture);
                view = object != nullptr ? object->GetCoreHandle() : nullptr;
                if (view == nullptr) return false;
            }
            textures.push_back(view);
        }
    }
    m_library->BindShaderProgram(
        program.GetHandle(), vertexBuffers.data(), static_cast<std::uint32_t>(vertexBuffers.size()),
        pixelBuffers.data(), static_cast<std::uint32_t>(pixelBuffers.size()), samplers.data(),
        static_cast<std::uint32_t>(samplers.size()), textures.data(), static_cast<std::uint32_t>(textures.size()));
    return true;
}

bool RenderDeviceCoreLib::BindVertexInput(std::uint32_t type, VertexBuffer& buffer, std::uint32_t firstVertex,
                                          void* indexHandle)
{
    // Relies on the caller having checked that m_currentVertexShader and m_library are set, as
    // both draw calls do.
    void* layout = GetInputLayout(buffer.GetFormat(), *m_currentVertexShader);
    auto* core = dynamic_cast<CoreLibVertexBuffer*>(&buffer);
    void* handle = core != nullptr ? core->GetDeviceObject() : nullptr;
    if (layout == nullptr || handle == nullptr) return false;
    const std::uint32_t stride = buffer.GetFormat().stride;
    // The first vertex is applied as a byte offset into the stream: a stride of 32 and first
    // vertex 10 give 320. That is why the draw calls themselves are not given a start vertex.
    m_library->SetVertexInput(ToCoreTopology(type), layout, 1, handle, stride, stride * firstVertex, indexHandle);
    return true;
}

bool RenderDeviceCoreLib::DrawPrimitive(std::uint32_t type, VertexBuffer& buffer, std::uint32_t start,
                                        std::uint32_t count)
{
    // Also the result of a pass without a program, which leaves no current vertex shader.
    if (m_currentVertexShader == nullptr || m_library == nullptr) return false;
    if (!BindVertexInput(type, buffer, start, nullptr)) return false;
    m_library->Draw(VerticesForPrimitives(type, count), count);
    return true;
}

bool RenderDeviceCoreLib::DrawIndexedPrimitive(std::uint32_t type, VertexBuffer& vertices, std::uint32_t baseVertex,
                                               std::uint32_t vertexCount, IndexBuffer& indices,
                                               std::uint32_t startIndex, std::uint32_t count)
{
    // A core that draws nothing reports success for indexed draws without a shader.
    if (m_currentVertexShader == nullptr) return GetCoreType() == 7;
    if (m_library == nullptr) return false;
    auto* core = dynamic_cast<CoreLibIndexBuffer*>(&indices);
    void* indexHandle = core != nullptr ? core->GetDeviceObject() : nullptr;
    // Tested before binding, because a null index handle is what DrawPrimitive passes for a draw
    // without indexes.
    if (indexHandle == nullptr || !BindVertexInput(type, vertices, baseVertex, indexHandle)) return false;
    // baseVertex is not passed on here, since the stream offset set by BindVertexInput already
    // includes it.
    m_library->DrawIndexed(VerticesForPrimitives(type, count), startIndex, 0, vertexCount, count);
    return true;
}

void RenderDeviceCoreLib::Clear(std::uint32_t flags, const std::array<float, 4>& colour, float depth,
                                std::uint32_t stencil, bool wholeTarget, bool zeroAlpha)
{
    if (m_library == nullptr) return;
    // Both are saved because widening the viewport for a whole-target clear replaces them. The
    // aspect is put back by hand at the end, as restoring the viewport does not ask for it to be
    // set from the size.
    const RenderRect viewport = m_viewport;
    const float aspect = m_viewportAspect;
    if (wholeTarget) SetViewport(0, 0, m_targetWidth, m_targetHeight, false);
    // Drops the flags of targets that are not bound, so the library is not asked to clear them:
    // flags of 15 with only m_bound[0] set become 1. The stencil flag also needs the stencil
    // capability.
    if (m_bound[0] == nullptr) flags &= ~1u;
    if (m_bound[1] == nullptr) flags &= ~2u;
    if (m_bound[2] == nullptr) flags &= ~8u;
    if (m_bound[2] == nullptr || !m_caps.stencil) flags &= ~4u;
    std::array<float, 4> c = colour;
    if (zeroAlpha) c[3] = 0.0f;
    m_library->Clear(flags, c, depth, stencil);
    if (wholeTarget) {
        SetViewport(static_cast<std::uint32_t>(viewport.x), static_cast<std::uint32_t>(viewport.y), viewport.width,
                    viewport.height, false);
        m_viewportAspect = aspect;
    }
}

// ---------------------------------------------------------------- operations passed through

namespace corelibdevice_detail {

// The library object behind a surface or texture, or null.
template <class Port> void* CoreHandleOf(Port* port)
{
    // A dynamic_cast of a null pointer gives null, so a null port needs no test of its own.
    auto* object = dynamic_cast<CoreObjectHandle*>(port);
    return object != nullptr ? object->GetCoreHandle() : nullptr;
}

constexpr std::uint32_t kMaxShaderBindings = 8;

} // namespace corelibdevice_detail

void RenderDeviceCoreLib::BeginFrame()
{
    // The library's frame opens before the base class's and closes after it in EndFrame, so the
    // base class work lies inside the library's frame.
    if (m_library != nullptr) m_library->BeginFrame();
    RenderDevice::BeginFrame();
}

void RenderDeviceCoreLib::EndFrame()
{
    RenderDevice::EndFrame();
    if (m_library == nullptr) return;
    m_library->EndFrame();
    // FinishFrame needs somewhere to write its result, which is not used here.
    std::uint32_t scratch = 0;
    m_library->FinishFrame(&scratch);
}

void RenderDeviceCoreLib::SetVertexBuffer(VertexBuffer& buffer)
{
    // The draws bind the stream; here the buffer only gets its library object.
    if (auto* own = dynamic_cast<CoreLibVertexBuffer*>(&buffer)) own->GetDeviceObject();
}

bool RenderDeviceCoreLib::ResetStateCache()
{
    SetMultisampleAntialias(m_multisampleLevel != 0);
    return true;
}

// Hands out a changeable reference, through which the makers for surfaces and textures can be
// registered. As a local static the table is built on the first call, so registration works even
// during the start-up of other static objects.
CoreLibResourceMakers& GetCoreLibResourceMakers()
{
    static CoreLibResourceMakers makers;
    return makers;
}

SurfacePort* RenderDeviceCoreLib::CreateSurface()
{
    // A registered factory takes precedence over the library's maker; with neither of them the
    // result is null. CreateTexture follows the same order.
    if (auto* standIn = GetRenderResourceFactories().createSurface) return standIn();
    auto* make = GetCoreLibResourceMakers().surface;
    return make != nullptr ? make(m_library) : nullptr;
}

TexturePort* RenderDeviceCoreLib::CreateTexture()
{
    if (auto* standIn = GetRenderResourceFactories().createTexture) return standIn();
    auto* make = GetCoreLibResourceMakers().texture;
    return make != nullptr ? make(m_library) : nullptr;
}

std::int32_t RenderDeviceCoreLib::GetRenderTargetData(SurfacePort& source, SurfacePort& destination)
{
    void* from = CoreHandleOf(&source);
    void* to = CoreHandleOf(&destination);
    if (m_library == nullptr || from == nullptr || to == nullptr) return static_cast<std::int32_t>(E_FAIL);
    // The library takes the destination first, the reverse of this method's own parameters; the
    // copies below also swap them.
    return m_library->CopyFromTarget(to, from) >= 0 ? S_OK : static_cast<std::int32_t>(E_FAIL);
}

bool RenderDeviceCoreLib::CopyRenderTargetToSurface(SurfacePort& target, Surface& destination)
{
    return GetRenderTargetData(target, destination) >= 0;
}

std::int32_t RenderDeviceCoreLib::ReadBackTexture(TexturePort& source, TexturePort& destination)
{
    void* from = CoreHandleOf(&source);
    void* to = CoreHandleOf(&destination);
    if (m_library == nullptr || from == nullptr || to == nullptr) return static_cast<std::int32_t>(E_FAIL);
    return m_library->CopyFromTexture(to, from) >= 0 ? S_OK : static_cast<std::int32_t>(E_FAIL);
}

void RenderDeviceCoreLib::StretchRect(SurfacePort& source, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                      std::int32_t y1, SurfacePort& destination, std::int32_t destinationX,
                                      std::int32_t destinationY)
{
    void* from = CoreHandleOf(&source);
    void* to = CoreHandleOf(&destination);
    if (m_library == nullptr || from == nullptr || to == nullptr) return;
    // Turns the corners into a size: 10, 20 to 110, 70 is 100 by 50. The destination has only a
    // position, so no second size is passed on for scaling.
    m_library->CopyRect(to, from, x0, y0, x1 - x0, y1 - y0, destinationX, destinationY);
}

void RenderDeviceCoreLib::StretchTextureRegion(SurfacePort& source, SurfacePort& destination)
{
    void* from = CoreHandleOf(&source);
    void* to = CoreHandleOf(&destination);
    if (m_library != nullptr && from != nullptr && to != nullptr) m_library->CopyWhole(to, from);
}

SurfacePort* RenderDeviceCoreLib::CaptureScreen()
{
    if (m_library == nullptr) return nullptr;
    void* captured = nullptr;
    // A handle may have been set even though the capture failed, so it is released here too.
    if (!m_library->CaptureBackBuffer(m_swapChain, &captured)) {
        if (captured != nullptr) m_library->ReleaseObject(captured);
        return nullptr;
    }
    SurfacePort* surface = CreateSurface();
    auto* attach = dynamic_cast<CoreSurfaceAttach*>(surface);
    // A surface that cannot take a library object, or refuses this one, is released and the caller
    // gets null.
    if (surface != nullptr && (attach == nullptr || attach->AttachDeviceSurface(captured) < 0)) {
        surface->Release();
        surface = nullptr;
    }
    // Drops this method's own hold on the captured object, also when no surface was made, so a
    // surface that keeps the object needs a hold of its own.
    m_library->ReleaseObject(captured);
    return surface;
}

namespace corelibdevice_detail {

// Up to eight handles of buffers (as given) or textures (their library objects).
template <class Object, class Pass>
void PassHandles(std::uint32_t first, std::uint32_t count, Object* const* objects, Pass pass)
{
    // Starts out all null, so a null objects array passes count empty handles on instead of
    // failing; a count of 3 then sends three nulls. The array lives only for the duration of the
    // pass call.
    std::array<void*, kMaxShaderBindings> handles{};
    // Anything beyond eight is dropped without notice: a count of 12 passes on the first eight.
    // Only count is limited, not first.
    count = std::min(count, kMaxShaderBindings);
    for (std::uint32_t i = 0; i < count && objects != nullptr; ++i) {
        // The choice has to be made at compile time, since dynamic_cast does not accept a void
        // pointer; the branch not taken is never instantiated.
        if constexpr (std::is_same_v<Object, void>)
            handles[i] = objects[i];
        else
            handles[i] = CoreHandleOf(objects[i]);
    }
    pass(first, count, handles.data());
}

} // namespace corelibdevice_detail

void RenderDeviceCoreLib::SetShaderInputBuffers(std::uint32_t first, std::uint32_t count, void* const* objects)
{
    if (m_library == nullptr) return;
    // The generic lambda passes on the first slot, the limited count and the handle array as they
    // come, so the four binding methods differ only in the library call they make.
    PassHandles(first, count, objects, [this](auto... a) { m_library->SetShaderInputBuffers(a...); });
}

void RenderDeviceCoreLib::SetShaderOutputBuffers(std::uint32_t first, std::uint32_t count, void* const* objects)
{
    if (m_library == nullptr) return;
    PassHandles(first, count, objects, [this](auto... a) { m_library->SetShaderOutputBuffers(a...); });
}

void RenderDeviceCoreLib::SetShaderInputTextures(std::uint32_t first, std::uint32_t count, TexturePort* const* textures)
{
    if (m_library == nullptr) return;
    // A texture without a library object goes in as a null handle, so the ones after it keep their
    // slots.
    PassHandles(first, count, textures, [this](auto... a) { m_library->SetShaderInputTextures(a...); });
}

void RenderDeviceCoreLib::SetShaderOutputTextures(std::uint32_t first, std::uint32_t count,
                                                  TexturePort* const* textures)
{
    if (m_library == nullptr) return;
    PassHandles(first, count, textures, [this](auto... a) { m_library->SetShaderOutputTextures(a...); });
}
