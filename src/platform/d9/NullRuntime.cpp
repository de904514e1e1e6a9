/*
 * Gives callers access to the null runtime's process-wide record and to the insides of its
 * objects. Configuration, faults and call log live in the one record behind Globals(), so a change
 * made through a returned reference is seen by later users, and ResetNullRuntime puts that record
 * back to its defaults. The inspection functions cast a Direct3D interface to the null class
 * behind it and answer null, false or 0 when it is something else. Direct3DCreate9 is the way in
 * to the runtime, and RegisterD3D9Module publishes it by name.
 */
#include "platform/d9/NullRuntime.h"

#include <atomic>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/d9/CpuRuntime.h"
#include "platform/kernel/ModuleRegistry.h"

namespace platform::d9 {

using namespace cpu;

namespace {
// Needs size of at least 1, as size - 1 would wrap for 0. Longer text is cut, and since strncpy
// then writes no terminator, the last byte is set by hand.
void CopyText(char* out, std::size_t size, const char* text)
{
    std::strncpy(out, text, size - 1);
    out[size - 1] = '\0';
}

} // namespace


// Builds a fresh value and leaves the active configuration alone; ResetNullRuntime is what
// installs it.
NullConfig DefaultNullConfig()
{
    NullConfig config;
    NullAdapter adapter;
    CopyText(adapter.identifier.Driver, sizeof adapter.identifier.Driver, "qorin-null");
    CopyText(adapter.identifier.Description, sizeof adapter.identifier.Description, "Null Direct3D 9 Adapter");
    CopyText(adapter.identifier.DeviceName, sizeof adapter.identifier.DeviceName, "\\\\.\\DISPLAY1");
    D3DCAPS9& caps = adapter.caps;
    caps.Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANAUTOGENMIPMAP;
    caps.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO | D3DPRESENT_INTERVAL_THREE |
                                 D3DPRESENT_INTERVAL_FOUR | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
    caps.RasterCaps = D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS;
    caps.TextureCaps = D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP;
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFLINEAR |
                             D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps.TextureOpCaps = D3DTEXOPCAPS_BUMPENVMAP | D3DTEXOPCAPS_DOTPRODUCT3;
    caps.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR;
    caps.StencilCaps = D3DSTENCILCAPS_TWOSIDED;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 8192;
    caps.MaxAnisotropy = 16;
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 8;
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = 6;
    caps.MaxPointSize = 256.0f;
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.DevCaps2 = D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
    caps.NumSimultaneousRTs = 4;
    adapter.desktopMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    // Yields 2 formats × 6 sizes × 2 refresh rates = 24 modes, grouped by format. Only the first
    // size names std::pair, because the element type is deduced from it and the bare braces after
    // it take no part in the deduction.
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (auto [w, h] :
             {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}, {1280u, 720u}, {1280u, 1024u}, {1920u, 1080u}})
            for (UINT refresh : {60u, 75u})
                adapter.modes.push_back({w, h, refresh, format});
    adapter.monitor = 1;
    // Stores a copy, so the adapter has to be complete by now; later changes to the local would be
    // lost.
    config.adapters.push_back(adapter);
    config.displayFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    config.backBufferFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    config.depthFormats = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16, D3DFMT_D32};
    config.renderTargetFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10};
    config.textureFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,    D3DFMT_R5G6B5,      D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                             D3DFMT_A4R4G4B4, D3DFMT_A8,          D3DFMT_L8,          D3DFMT_A8L8,     D3DFMT_A8B8G8R8,
                             D3DFMT_X8B8G8R8, D3DFMT_A2R10G10B10, D3DFMT_A2B10G10R10, D3DFMT_V8U8,     D3DFMT_DXT1,
                             D3DFMT_DXT2,     D3DFMT_DXT3,        D3DFMT_DXT4,        D3DFMT_DXT5};
    // Copied after textureFormats is filled; from here on the two lists are independent.
    config.surfaceFormats = config.textureFormats;
    // Indexed by the multisample type itself. Types not set here stay 0, which means not
    // supported.
    config.multiSampleQualities[D3DMULTISAMPLE_NONE] = 1;
    config.multiSampleQualities[D3DMULTISAMPLE_NONMASKABLE] = 4;
    config.multiSampleQualities[D3DMULTISAMPLE_2_SAMPLES] = 1;
    config.multiSampleQualities[D3DMULTISAMPLE_4_SAMPLES] = 1;
    config.queryTypes = {D3DQUERYTYPE_EVENT, D3DQUERYTYPE_OCCLUSION, D3DQUERYTYPE_TIMESTAMP,
                         D3DQUERYTYPE_TIMESTAMPDISJOINT, D3DQUERYTYPE_TIMESTAMPFREQ};
    return config;
}

// Returns the live record, not a copy, so a test can change an answer in place.
NullConfig& GetNullConfig()
{
    return Globals().config;
}
NullFaults& GetNullFaults()
{
    return Globals().faults;
}

void ResetNullRuntime()
{
    // Assigning in place keeps references from GetNullConfig, GetNullFaults and GetCallLog usable,
    // but pointers to elements of their lists become invalid. The stamp count of
    // NextNullStateSerial is not rewound, so old stamps cannot match new ones.
    NullGlobals& g = Globals();
    g.config = DefaultNullConfig();
    g.faults = NullFaults{};
    g.log.clear();
    g.dropped = 0;
}

// The reference follows the log as it grows or is cleared; copy the entries to keep them across
// ClearCallLog.
const std::vector<D3DCall>& GetCallLog()
{
    return Globals().log;
}

void ClearCallLog()
{
    Globals().log.clear();
    // Reset together with the log, so that the count refers to the same stretch of calls.
    Globals().dropped = 0;
}

std::size_t DroppedCallCount()
{
    return Globals().dropped;
}

// Relies on argumentCount being at most 6, the size of the argument array. A float shows as the
// decimal value of its bits: 1.0f prints as 1065353216.
std::string FormatCall(const D3DCall& call)
{
    std::string text = call.name;
    text += '(';
    for (std::uint8_t i = 0; i < call.argumentCount; ++i) {
        if (i) text += ", ";
        text += std::to_string(call.arguments[i]);
    }
    text += ')';
    return text;
}

std::vector<std::string> FormatCallLog()
{
    std::vector<std::string> lines;
    for (const D3DCall& call : Globals().log)
        lines.push_back(FormatCall(call));
    return lines;
}

// On failure the view is left as it was. On success it holds a bare pointer to the surface's own
// pixels, so the surface must outlive its use.
bool GetCpuSurfaceView(IDirect3DSurface9* surface, CpuSurfaceView* view)
{
    NullSurface* s = AsNullSurface(surface);
    if (!s || !view) return false;
    // The caller may read and write the pixels: a pixel back end reads back first and uploads later.
    s->PrepareCpuAccess();
    // Called before the caller has written anything, because a view has no closing call at which
    // the write could be reported.
    s->FinishCpuWrite();
    view->bits = s->Bits();
    view->pitch = s->Pitch();
    view->desc = s->Desc();
    return true;
}

// Does not go through PrepareCpuAccess, so asking for the size does not count as using the pixels.
std::size_t GetNullSurfaceStorageBytes(IDirect3DSurface9* surface)
{
    const NullSurface* s = AsNullSurface(surface);
    return s ? s->StorageBytes() : 0;
}

std::uint32_t GetObjectSerial(IUnknown9* object)
{
    return SerialOf(object);
}

std::uint64_t NextNullStateSerial() noexcept
{
    // Each thread takes its stamps in blocks from the shared count: a setter called on every
    // draw pays no locked instruction, and no stamp is handed out twice. Stamps are only ever
    // compared for equality, so their order across threads does not matter.
    constexpr std::uint64_t kBlock = 1024;
    static std::atomic<std::uint64_t> taken{0};
    // Both start at 0, so a thread's first call finds them equal and fetches a block. Stamps left
    // over when a thread ends are simply never used.
    thread_local std::uint64_t next = 0, end = 0;
    if (next == end) {
        // The first block starts from 0 and hands out 1 to 1024, the next one 1025 to 2048; the +
        // 1 keeps 0 from being a stamp. Relaxed order is enough because just the addition has to
        // be atomic, and no other data is published through it.
        next = taken.fetch_add(kBlock, std::memory_order_relaxed) + 1;
        end = next + kBlock;
    }
    return next++;
}

// dynamic_cast gives null for a null pointer as well as for a foreign device, so one test covers
// both. The state belongs to the device and must not be used after the device is gone.
const NullDeviceState* GetNullDeviceState(IDirect3DDevice9* device)
{
    auto* d = dynamic_cast<NullDevice*>(device);
    return d ? &d->State() : nullptr;
}

const D3DPRESENT_PARAMETERS* GetNullPresentParameters(IDirect3DDevice9* device)
{
    auto* d = dynamic_cast<NullDevice*>(device);
    return d ? &d->Params() : nullptr;
}

const D3DGAMMARAMP* GetSwapChainGammaRamp(IDirect3DSwapChain9* swapChain)
{
    auto* s = dynamic_cast<NullSwapChain*>(swapChain);
    return s ? &s->Gamma() : nullptr;
}

// A version other than D3D_SDK_VERSION is turned down before anything is allocated. Otherwise the
// caller owns the new object and gives it up through Release.
IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return new NullDirect3D();
}

// Publishes the factory under the module and export names by which code loading the DLL looks it
// up, and passes on the answer of RegisterModule.
bool RegisterD3D9Module()
{
    return RegisterModule({"d3d9.dll", {ModuleExport("Direct3DCreate9", &Direct3DCreate9)}});
}

} // namespace platform::d9
