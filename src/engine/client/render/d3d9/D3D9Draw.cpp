// RenderDeviceD3D9's draw path: vertex declarations, streams, draws, clears, viewports,
// targets, the texture-memory queries, the state setters of the device table and the display
// gamma ramp.
#include <algorithm>
#include <cmath>
#include <new>

#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/d3d9/D3D9Buffers.h"
#include "engine/client/render/d3d9/D3D9Shader.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "platform/d9/NullRuntime.h"
#include "platform/window/WindowSystem.h"

using namespace platform::d9;

namespace d3d9draw_detail {

// Fixes stream 0 and the default method, so a declaration built from these elements describes one
// interleaved vertex buffer.
D3DVERTEXELEMENT9 Element(std::uint32_t offset, BYTE type, BYTE usage, BYTE index)
{
    D3DVERTEXELEMENT9 e{};
    e.Stream = 0;
    e.Offset = static_cast<WORD>(offset);
    e.Type = type;
    e.Method = 0;
    e.Usage = usage;
    e.UsageIndex = index;
    return e;
}

// Adds nothing of its own: the GammaDisplay methods below already work on the current device's
// swap chain.
class SwapChainGammaDisplay final : public GammaDisplay {};
SwapChainGammaDisplay g_defaultGammaDisplay;
// Null means that g_defaultGammaDisplay is in use.
GammaDisplay* g_gammaDisplay = nullptr;

} // namespace d3d9draw_detail

using namespace d3d9draw_detail;

// ---------------------------------------------------------------- vertex declarations

void BuildVertexElements(const VertexFormat& f, std::vector<D3DVERTEXELEMENT9>& out)
{
    using namespace vertexflags;
    out.clear();
    // The position is a code inside the mask, compared as a whole. The short position counts only
    // when that code is 0, and any other code yields no position element.
    const std::uint32_t position = f.flags & kPositionMask;
    if (position == kPosition)
        out.push_back(Element(f.positionOffset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0));
    else if (position == 0 && f.Has(kShortPosition))
        out.push_back(Element(f.positionOffset, D3DDECLTYPE_SHORT2, D3DDECLUSAGE_POSITION, 0));
    if (f.Has(kNormal)) out.push_back(Element(f.normalOffset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0));
    if (f.Has(kPointSize)) out.push_back(Element(f.pointSizeOffset, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0));
    if (f.Has(kDiffuse)) out.push_back(Element(f.diffuseOffset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0));
    // Specular takes colour index 1 behind a diffuse colour and moves up to index 0 when there is
    // none, so a shader's COLOR0 depends on the format.
    if (f.Has(kSpecular))
        out.push_back(Element(f.specularOffset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, f.Has(kDiffuse) ? 1 : 0));
    // The set count sits from bit 8 upwards: 0x200 under the mask gives 2 sets, bound as TEXCOORD0
    // and TEXCOORD1. The cap of 8 bounds the loop.
    const std::uint32_t sets = std::min<std::uint32_t>((f.flags & kTexCountMask) >> 8, 8);
    for (std::uint32_t i = 0; i < sets; ++i)
        out.push_back(Element(f.texCoordOffset[i], D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i)));
    if (f.Has(kTangent)) out.push_back(Element(f.tangentOffset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0));
    if (f.Has(kBinormal)) out.push_back(Element(f.binormalOffset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0));
    if (f.HasBlend()) {
        // The indices arrive in the shader as four whole numbers from 0 to 255, while the weights
        // are normalised, so a byte of 255 reads as 1.0.
        out.push_back(Element(f.blendIndicesOffset, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0));
        out.push_back(Element(f.blendWeightsOffset, D3DDECLTYPE_UBYTE4N, D3DDECLUSAGE_BLENDWEIGHT, 0));
    }
    // CreateVertexDeclaration takes no element count and reads up to this end marker.
    out.push_back(D3DDECL_END());
}

// The flag word alone is the cache key, so formats with equal flags have to share the same
// offsets. The cache keeps the reference; callers get a borrowed pointer and must not release it.
IDirect3DVertexDeclaration9* RenderDeviceD3D9::GetVertexDeclaration(const VertexFormat& format)
{
    const auto found = m_declarations.find(format.flags);
    if (found != m_declarations.end()) return found->second;
    if (m_device == nullptr) return nullptr;
    std::vector<D3DVERTEXELEMENT9> elements;
    BuildVertexElements(format, elements);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (m_device->CreateVertexDeclaration(elements.data(), &declaration) != D3D_OK) declaration = nullptr;
    // A flag word the layer cannot declare stays uncached, so that every draw with it fails
    // rather than a null entry hiding the failure.
    if (declaration != nullptr) m_declarations.emplace(format.flags, declaration);
    return declaration;
}

void RenderDeviceD3D9::SetVertexFormat(const VertexFormat& format)
{
    if (m_device == nullptr) return;
    // Direct3D holds either a flag word or a declaration, and setting one replaces the other, so
    // only one call is made. CreateDeviceBuffer uses the same test to choose the buffer's FVF.
    if (format.useFlagWord) {
        m_device->SetFVF(format.flags);
        return;
    }
    m_device->SetVertexDeclaration(GetVertexDeclaration(format));
}

void RenderDeviceD3D9::SetStreamSource(std::uint32_t stream, VertexBuffer& buffer)
{
    auto* d3d9 = dynamic_cast<D3D9VertexBuffer*>(&buffer);
    if (d3d9 == nullptr || m_device == nullptr) return;
    // Fetched before the cache check, so that even a buffer that is already bound has its use
    // stamped and is created again if missing.
    IDirect3DVertexBuffer9* deviceBuffer = d3d9->GetDeviceBuffer();
    if (deviceBuffer == nullptr) return;
    // Only stream 0 is cached; other streams are sent to the device on each call.
    if (stream == 0 && !m_stateCache.NeedsStreamSource(&buffer)) return;
    m_device->SetStreamSource(stream, deviceBuffer, 0, buffer.GetFormat().stride);
    if (stream == 0) m_stateCache.SetStreamSourceCached(&buffer);
}

void RenderDeviceD3D9::SetVertexBuffer(VertexBuffer& buffer)
{
    SetStreamSource(0, buffer);
    SetVertexFormat(buffer.GetFormat());
}

// ---------------------------------------------------------------- draws

bool RenderDeviceD3D9::DrawPrimitive(std::uint32_t type, VertexBuffer& buffer, std::uint32_t start, std::uint32_t count)
{
    if (m_device == nullptr) return false;
    SetVertexBuffer(buffer);
    // count is in primitives and start in vertices: a triangle list with count 12 reads 36
    // vertices from start on.
    return m_device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(type), start, count) == D3D_OK;
}

bool RenderDeviceD3D9::DrawIndexedPrimitive(std::uint32_t type, VertexBuffer& vertices, std::uint32_t baseVertex,
                                            std::uint32_t vertexCount, IndexBuffer& indices, std::uint32_t startIndex,
                                            std::uint32_t count)
{
    auto* ib = dynamic_cast<D3D9IndexBuffer*>(&indices);
    if (m_device == nullptr || ib == nullptr) return false;
    IDirect3DIndexBuffer9* deviceIndices = ib->GetDeviceBuffer();
    if (deviceIndices == nullptr) return false;
    m_device->SetIndices(deviceIndices);
    SetVertexBuffer(vertices);
    // baseVertex is added to each index and the lowest index is given as 0, so vertexCount is
    // relative to the base: with base 100 and 24 vertices, indices 0 to 23 reach vertices 100 to
    // 123.
    return m_device->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(type), static_cast<INT>(baseVertex), 0,
                                          vertexCount, startIndex, count) == D3D_OK;
}

void RenderDeviceD3D9::Clear(std::uint32_t flags, const std::array<float, 4>& colour, float depth,
                             std::uint32_t stencil, bool wholeTarget, bool zeroAlpha)
{
    if (m_device == nullptr) return;
    const bool colourBound = m_bound[0] != nullptr;
    const bool depthBound = m_bound[2] != nullptr;
    if (!colourBound && !depthBound) return;
    // Direct3D clears only inside the viewport, so a whole-target clear widens it for a moment and
    // needs the old one to go back to. SetViewport also turns an enabled scissor test off, and
    // this method does not turn it on again.
    const RenderRect viewport = m_viewport;
    const float aspect = m_viewportAspect;
    if (wholeTarget) SetViewport(0, 0, m_targetWidth, m_targetHeight, false);
    DWORD d3dFlags = 0;
    // Parts without a bound surface are dropped from the request, because Direct3D fails the
    // entire clear when a flag names a depth or stencil buffer that is not there.
    if (colourBound && (flags & 1) != 0) d3dFlags |= D3DCLEAR_TARGET;
    if (depthBound) {
        if ((flags & 4) != 0 && m_caps.stencil) d3dFlags |= D3DCLEAR_STENCIL;
        if ((flags & 8) != 0) d3dFlags |= D3DCLEAR_ZBUFFER;
    }
    if (d3dFlags != 0) {
        // Expects 0 to 1 and truncates, so 0.5 becomes 127. The mask keeps a value outside that
        // range from spilling into the neighbouring channel.
        const auto channel = [](float v) {
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(v * 255.0f)) & 0xFF;
        };
        const std::uint32_t alpha = zeroAlpha ? 0 : channel(colour[3]);
        // Packed as alpha, red, green, blue from the top byte down: opaque red gives 0xFFFF0000.
        const D3DCOLOR packed =
            (alpha << 24) | (channel(colour[0]) << 16) | (channel(colour[1]) << 8) | channel(colour[2]);
        m_device->Clear(0, nullptr, d3dFlags, packed, depth, stencil);
    }
    if (wholeTarget) {
        SetViewport(static_cast<std::uint32_t>(viewport.x), static_cast<std::uint32_t>(viewport.y), viewport.width,
                    viewport.height, false);
        // Put back by hand, so the aspect is the same as before whatever the two SetViewport calls
        // made of it.
        m_viewportAspect = aspect;
    }
}

void RenderDeviceD3D9::SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                                   bool aspectFromSize)
{
    // The base class has to run first, since the Direct3D viewport below is filled from m_viewport
    // and not from the arguments.
    RenderDevice::SetViewport(x, y, width, height, aspectFromSize);
    if (m_device == nullptr) return;
    D3DVIEWPORT9 viewport;
    viewport.X = static_cast<DWORD>(m_viewport.x);
    viewport.Y = static_cast<DWORD>(m_viewport.y);
    viewport.Width = m_viewport.width;
    viewport.Height = m_viewport.height;
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    m_device->SetViewport(&viewport);
    // A forced cache sends the state even if it believes scissoring is off. The call goes straight
    // to the device, so the cached value is then set to match it.
    if (m_features.scissorTest && (m_stateCache.GetScissorEnable() || m_stateCache.IsForced())) {
        m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
        m_stateCache.SetScissorEnableCached(false);
    }
}

void RenderDeviceD3D9::GetScreenRect(RenderRect& rect)
{
    platform::WindowSystem& windows = platform::GetWindowSystem();
    int x = 0, y = 0, width = 0, height = 0;
    // Full screen, or a window that cannot report its position or size, falls back to the base
    // class's rectangle.
    if (m_settings.fullScreen || !windows.GetWindowPosition(m_presentWindow, x, y) ||
        !windows.GetWindowClientSize(m_presentWindow, width, height)) {
        RenderDevice::GetScreenRect(rect);
        return;
    }
    rect = RenderRect{x, y, static_cast<std::uint32_t>(std::max(width, 0)),
                      static_cast<std::uint32_t>(std::max(height, 0))};
}

bool RenderDeviceD3D9::SetRenderTargets(SurfacePort* colour0, SurfacePort* colour1, SurfacePort* depth)
{
    // One colour target is required and a second is refused before the device is touched.
    if (m_device == nullptr || colour0 == nullptr || colour1 != nullptr) return false;
    const HRESULT a = m_device->SetRenderTarget(0, GetD3D9DeviceSurface(colour0));
    // Runs even if the colour target failed, so a false return may leave one of the two surfaces
    // changed.
    const HRESULT b = m_device->SetDepthStencilSurface(GetD3D9DeviceSurface(depth));
    return a == D3D_OK && b == D3D_OK;
}

bool RenderDeviceD3D9::GetFreeTextureMemory(std::uint32_t& bytes)
{
    bytes = 0;
    if (m_device == nullptr) return false;
    std::uint64_t used = 0;
    for (std::uint32_t category : {1u, 3u, 5u, 7u})
        used += GraphicsMemoryStats::Get(category).current;
    // The used amount is capped at the total, so going over it yields 0 free bytes instead of
    // wrapping to a huge number.
    bytes = m_textureMemory - static_cast<std::uint32_t>(std::min<std::uint64_t>(used, m_textureMemory));
    return true;
}

bool RenderDeviceD3D9::IsTextureMemoryLow()
{
    if (m_textureMemory < 0x1000000u) return true;
    std::uint32_t free = 0;
    // Without a device the free amount is unknown, and that counts as not low.
    if (!GetFreeTextureMemory(free)) return false;
    // Low means under 32 MiB or under 35 percent of the total, whichever is larger. With 512 MiB
    // the limit is about 179 MiB; with 64 MiB the share is only about 22 MiB, so the 32 MiB rule
    // decides.
    return free < 0x2000000u || free < static_cast<std::uint32_t>(0.35 * m_textureMemory);
}

// ---------------------------------------------------------------- states

void RenderDeviceD3D9::SetFillMode(std::uint32_t mode)
{
    m_stateCache.SetFillMode(mode);
}

void RenderDeviceD3D9::SetColorWriteMask(std::uint32_t mask)
{
    m_stateCache.SetColorWriteMask(mask);
}

void RenderDeviceD3D9::UnbindTextures()
{
    m_stateCache.UnbindTextures();
}

bool RenderDeviceD3D9::ResetStateCache()
{
    // Copied from the options first, so that the current setting is in place when the cache
    // resets.
    m_stateCache.textureFiltering = RenderOptions().TextureFiltering;
    // The reset switches every light off: the next lit pass sends the bound ones again.
    m_fixed.usedLights = 0;
    m_state.fixedFunctionLightsChanged = true;
    return m_stateCache.ResetStateCache();
}

void RenderDeviceD3D9::SetDepthBiasPreset(std::uint32_t index)
{
    // An index past the presets is ignored and leaves the present bias in force.
    if (index >= m_depthBiasPresets.size()) return;
    m_stateCache.SetDepthBias(m_depthBiasPresets[index][0], m_depthBiasPresets[index][1]);
}

void RenderDeviceD3D9::SetScissor(const RenderRect* rect)
{
    if (rect == nullptr) {
        m_stateCache.SetScissor(nullptr);
        return;
    }
    // Right and bottom are exclusive edges: x 10 with width 100 gives a right edge of 110.
    const RECT r{rect->x, rect->y, rect->x + static_cast<LONG>(rect->width), rect->y + static_cast<LONG>(rect->height)};
    m_stateCache.SetScissor(&r);
}

// ---------------------------------------------------------------- factories

IndexBuffer* RenderDeviceD3D9::CreateIndexBuffer()
{
    // Null when memory runs out. The wrapper starts without a Direct3D buffer, which is created on
    // first use.
    return new (std::nothrow) D3D9IndexBuffer();
}

VertexBuffer* RenderDeviceD3D9::CreateVertexBuffer()
{
    return new (std::nothrow) D3D9VertexBuffer();
}

Shader* RenderDeviceD3D9::CreateShader()
{
    return new (std::nothrow) D3D9Shader();
}

// ---------------------------------------------------------------- gamma

bool GammaDisplay::Available()
{
    RenderDeviceD3D9* device = GetCurrentD3D9Device();
    return device != nullptr && GetSwapChainGammaRamp(device->GetSwapChain()) != nullptr;
}

void GammaDisplay::Read(D3DGAMMARAMP& ramp)
{
    // Cleared first, so without a device or a ramp the caller gets all zeros and not stale data.
    ramp = D3DGAMMARAMP{};
    RenderDeviceD3D9* device = GetCurrentD3D9Device();
    if (device == nullptr) return;
    if (const D3DGAMMARAMP* current = GetSwapChainGammaRamp(device->GetSwapChain())) ramp = *current;
}

void GammaDisplay::Write(const D3DGAMMARAMP& ramp)
{
    RenderDeviceD3D9* device = GetCurrentD3D9Device();
    if (device != nullptr && device->GetDevice() != nullptr) device->GetDevice()->SetGammaRamp(0, 0, &ramp);
}

GammaDisplay& GetGammaDisplay()
{
    return g_gammaDisplay != nullptr ? *g_gammaDisplay : g_defaultGammaDisplay;
}

GammaDisplay& GetBuiltInGammaDisplay()
{
    return g_defaultGammaDisplay;
}

// The pointer is borrowed: the display must stay alive until another one, or null for the default,
// is set.
void SetGammaDisplay(GammaDisplay* display)
{
    g_gammaDisplay = display;
}

// Each entry is 65536 * ((i / 256)^(1 / gamma) * contrast + brightness - 1), truncated and held
// within 0 to 65535. With all three at 1, entry 128 is 32768 and entry 255 is 65280; brightness
// 1.5 lifts entry 128 to 65536, which is cut to 65535. gamma must not be 0; SetDisplayGamma clamps
// it beforehand.
void RenderDeviceD3D9::BuildGammaRamp(float gamma, float brightness, float contrast, D3DGAMMARAMP& ramp)
{
    const float offset = (brightness - 1.0f) * 256.0f;
    for (int i = 0; i < 256; ++i) {
        const float p = static_cast<float>(std::pow(static_cast<double>(i) / 256.0, 1.0 / static_cast<double>(gamma)));
        const double v = static_cast<double>(p) * 256.0 * static_cast<double>(contrast) * 256.0 +
                         256.0 * static_cast<double>(offset);
        // Stays 0 when v is negative, as for entry 64 with brightness 0.5 and the others at 1,
        // where v is -16384.
        WORD entry = 0;
        if (v > 65535.0)
            entry = 65535;
        else if (v >= 0.0)
            entry = static_cast<WORD>(static_cast<std::int64_t>(v));
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = entry;
    }
}

bool RenderDeviceD3D9::SetDisplayGamma(float gamma, float brightness, float contrast)
{
    if (!RenderOptions().AllowGammaChanges) return false;
    D3DGAMMARAMP ramp;
    BuildGammaRamp(std::clamp(gamma, 0.5f, 4.4f), std::clamp(brightness, 0.5f, 1.5f), std::clamp(contrast, 0.3f, 1.8f),
                   ramp);
    if (m_settings.fullScreen) {
        if (m_device != nullptr) m_device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
    } else {
        GammaDisplay& display = GetGammaDisplay();
        if (!display.Available()) return false;
        // A window's ramp may be refused without an error, so the ramp is read back after the
        // write and compared.
        D3DGAMMARAMP before{};
        display.Read(before);
        display.Write(ramp);
        D3DGAMMARAMP after{};
        display.Read(after);
        // Set before the check below, so the flag also stands when the display did not take the
        // ramp exactly.
        if (std::memcmp(&before, &ramp, sizeof(ramp)) != 0) m_gammaChanged = true;
        if (std::memcmp(&after, &ramp, sizeof(ramp)) != 0) return false;
    }
    // Reached only on success, so a refused change keeps the previous settings. The values are
    // stored as given, before clamping: a gamma of 9 is kept as 9 although the ramp was built with
    // 4.4.
    m_gamma = gamma;
    m_brightness = brightness;
    m_contrast = contrast;
    return true;
}
