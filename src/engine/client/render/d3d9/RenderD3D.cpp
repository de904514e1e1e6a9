/*
 * Starts Direct3D 9, picks an adapter and runs the device that draws on it. RenderD3D loads the
 * library, compares the adapters and keeps the IDirect3D9 object; RenderDeviceD3D9 reaches it
 * through Core() and creates its device with it. Init and Reset follow the same path: present
 * parameters, format checks that fill m_caps, device creation or reset, back buffers, then default
 * states. Objects obtained from the device have to be let go before it is reset or released. A
 * loss noticed in Present or CheckDeviceLost is recorded in m_deviceLost, which a successful Reset
 * clears.
 */
#include "engine/client/render/d3d9/RenderD3D.h"

#include <cstring>
#include <new>

#include "core/log/LogSystem.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/d3d9/D3D9Textures.h"
#include "platform/d9/Formats.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9gl/GlRuntime.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/ModuleRegistry.h"

using namespace platform::d9;

namespace renderd3d_detail {

// Set by Reinitialise, so it points at the device constructed or reinitialised last. A device
// clears it only when it still points at itself, so one that goes away does not unset another. It
// owns nothing.
RenderDeviceD3D9* g_currentD3D9 = nullptr;

// The format attribute lets the compiler check the arguments against the format string at each
// call.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogPrintfV(LogCategory{kLogLevelInfo, kLogChannelDefault}, format, args);
    va_end(args);
}

void ShowError(std::uint32_t id, const std::string& insert1 = std::string(), const std::string& insert2 = std::string())
{
    GetRenderNeighbours().ShowMessage(id, insert1, insert2, std::string(), 0, 0xFFFF);
}

// Whole seconds with the fraction cut off, so a difference of two readings can be off by almost a
// second.
std::int64_t Time32()
{
    return static_cast<std::int64_t>(platform::GetClockSource().NowNanoseconds() / 1'000'000'000u);
}

// Null when there is no active core or when it is of another class; the cast handles both.
RenderD3D* Core()
{
    return dynamic_cast<RenderD3D*>(GetActiveGraphicsCore());
}

// The size and bytes of a Direct3D surface (zero when its description cannot be read).
D3DSURFACE_DESC DescribeSurface(IDirect3DSurface9* surface)
{
    D3DSURFACE_DESC desc{};
    if (surface->GetDesc(&desc) != D3D_OK) desc = D3DSURFACE_DESC{};
    return desc;
}

// A back buffer of the swap chain wrapped for binding; it owns one reference of the surface.
class D3D9TargetSurface final : public SwapChainTargetSurface {
public:
    // Takes over the caller's reference without adding one. The byte count is worked out in 64
    // bits because the bit total can pass 32 bits before the division: 16384 x 16384 x 32 is 2^33.
    // A 1920 x 1080 surface of 32 bits counts 8294400 bytes; an unknown format is counted as 32
    // bits.
    D3D9TargetSurface(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc)
        : SwapChainTargetSurface(desc.Width, desc.Height), m_surface(surface)
    {
        const FormatInfo* info = FindFormat(desc.Format);
        SetVideoBytes(static_cast<std::uint32_t>(static_cast<std::uint64_t>(desc.Width) * desc.Height *
                                                 (info != nullptr ? info->bitsPerPixel : 32) / 8));
    }
    // Lends the pointer without adding a reference, so it must not be released by the caller or
    // kept beyond this object.
    IDirect3DSurface9* Get() const { return m_surface; }

private:
    ~D3D9TargetSurface() override { m_surface->Release(); }
    IDirect3DSurface9* m_surface;
};

// Back buffers and ordinary surfaces are unrelated wrapper classes, so both are tried. A null
// pointer or a surface of any other class gives null. For a D3D9Surface the call can make a lost
// surface again, so it is more than a plain getter.
IDirect3DSurface9* DeviceSurface(SurfacePort* surface)
{
    if (auto* target = dynamic_cast<D3D9TargetSurface*>(surface)) return target->Get();
    auto* own = dynamic_cast<D3D9Surface*>(surface);
    return own != nullptr ? own->GetDeviceSurface() : nullptr;
}

bool HasAlpha(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    return info != nullptr && info->alphaMask != 0;
}

// An unknown format gives 0, which the callers' depth checks then refuse as too small or
// unsupported.
std::uint32_t Bits(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    return info != nullptr ? info->bitsPerPixel : 0;
}

// Counts the set bits of a channel mask: 0xF800 gives 5.
std::uint32_t ChannelBits(std::uint32_t mask)
{
    return static_cast<std::uint32_t>(__builtin_popcount(mask));
}

} // namespace renderd3d_detail

using namespace renderd3d_detail;

// ---------------------------------------------------------------- RenderD3D

GraphicsCore* CreateRenderD3D()
{
    return new RenderD3D();
}

void RegisterRenderD3D()
{
    SetBuiltInCoreFactory(&CreateRenderD3D);
}

// End clears the pointer it releases, so running it here after Shutdown does not release Direct3D
// twice.
RenderD3D::~RenderD3D()
{
    End();
}

// Each step depends on the one before it, and the first failure ends the start with false. What
// was obtained up to that point stays in the members, where End, from Shutdown or the destructor,
// releases the Direct3D object.
bool RenderD3D::Startup(const GraphicsCoreStartup& record)
{
    Log("RenderD3D::Startup: called.\n");
    if (!GraphicsCore::Startup(record)) {
        Log("RENDER|  failed to initialize renderer.\n");
        return false;
    }
    m_module = platform::LoadLibrary("d3d9.dll");
    if (m_module == nullptr) {
        Log("RENDER|  failed to load D3D9.dll.\n");
        ShowError(105);
        return false;
    }
    auto create = platform::ProcAs<Direct3DCreate9Function>(platform::GetProcAddress(m_module, "Direct3DCreate9"));
    // The null test on the function comes first, so the call in the second half runs only when the
    // export was found.
    if (create == nullptr || (m_direct3d = create(D3D_SDK_VERSION)) == nullptr) {
        Log("RENDER|  failed to initialize Direct3D.\n");
        ShowError(105);
        return false;
    }
    using CheckVersion = BOOL (*)(UINT, UINT);
    HMODULE d3dx = platform::LoadLibrary("d3dx9_42.dll");
    auto check =
        d3dx != nullptr ? platform::ProcAs<CheckVersion>(platform::GetProcAddress(d3dx, "D3DXCheckVersion")) : nullptr;
    // The library, its export and its agreement to the version pair are all required. The Direct3D
    // object already exists here, so a failure leaves it for End to release.
    if (check == nullptr || !check(32, 42)) {
        Log("RENDER|  failed to initialize Direct3D - wrong D3XD DLL.\n");
        ShowError(105);
        return false;
    }
    Log("RENDER|  DirectX 9.0 detected and initialized successfully\n");
    m_adapter = 0;
    m_adapterName.clear();
    // This sets m_adapter, which DetectDisplayModes uses to list the modes, so it has to come
    // first.
    if (!SelectBestDisplayAdapter()) return false;
    UpdateMonitorInfo();
    return DetectDisplayModes();
}

void RenderD3D::Shutdown()
{
    Log("RenderD3D::Shutdown: called.\n");
    End();
    GraphicsCore::Shutdown();
    m_module = nullptr;
    m_direct3d = nullptr;
    m_adapter = 0;
    // SelectBestDisplayAdapter sets this flag but does not clear it; without this line a later
    // Startup would keep the mark of an earlier adapter.
    m_lowEnd = false;
}

// Can run repeatedly, with or without a Direct3D object, because the pointer is tested and then
// cleared.
void RenderD3D::End()
{
    Log("RenderD3D::End: called.\n");
    if (m_direct3d != nullptr) m_direct3d->Release();
    m_direct3d = nullptr;
    m_module = nullptr;
}

RenderDevice* RenderD3D::CreateDevice()
{
    return new RenderDeviceD3D9();
}

std::uintptr_t RenderD3D::GetAdapterMonitor()
{
    return m_direct3d != nullptr ? m_direct3d->GetAdapterMonitor(m_adapter) : 0;
}

// The monitor is written in both cases; 0 means there is no Direct3D core or no monitor and comes
// with E_FAIL.
std::int32_t RenderDeviceD3D9::GetAdapterMonitor(std::uintptr_t& monitor)
{
    RenderD3D* core = Core();
    monitor = core != nullptr ? core->GetAdapterMonitor() : 0;
    return monitor != 0 ? S_OK : static_cast<std::int32_t>(E_FAIL);
}

// Vendor and device are written only on success, so on false the caller's values are unchanged.
bool RenderD3D::GetAdapterPciIds(std::uint32_t& vendor, std::uint32_t& device)
{
    D3DADAPTER_IDENTIFIER9 id;
    if (m_direct3d == nullptr || m_direct3d->GetAdapterIdentifier(m_adapter, 0, &id) != D3D_OK) return false;
    vendor = id.VendorId;
    device = id.DeviceId;
    return true;
}

bool RenderD3D::RunDxDiagReport(std::string& path)
{
    // No diagnostics program exists here; nothing is spawned.
    path.clear();
    return false;
}

// Chooses the qualifying adapter with the highest major pixel shader version, unless the
// DisplayAdapter option names one that also qualifies. It fills m_adapter and m_adapterName, and
// fails only when no adapter qualifies.
bool RenderD3D::SelectBestDisplayAdapter()
{
    Log("RenderD3D::SelectBestDisplayAdapter: called.\n");
    const UINT n = m_direct3d->GetAdapterCount();
    Log("RENDER|  Detected %i display adapters:\n", static_cast<int>(n));
    const std::uint32_t option = RenderOptions().DisplayAdapter;
    // The option counts from 1 and the adapters from 0, so option 2 means index 1. Zero or a
    // number above the adapter count becomes -1, which matches no index.
    const std::int64_t preferred = option != 0 && option <= n ? static_cast<std::int64_t>(option) - 1 : -1;
    std::int64_t best = -1, chosenPreferred = -1;
    std::uint32_t bestScore = 0, preferredScore = 0;
    std::string bestName, preferredName;
    for (UINT i = 0; i < n; ++i) {
        D3DADAPTER_IDENTIFIER9 id;
        D3DCAPS9 caps;
        // An adapter that cannot be queried is passed over rather than ending the search.
        if (m_direct3d->GetAdapterIdentifier(i, 0, &id) != D3D_OK ||
            m_direct3d->GetDeviceCaps(i, D3DDEVTYPE_HAL, &caps) != D3D_OK)
            continue;
        // These are also limits that ClassifyHardware sets for tier 1, with 0x20 being the bit
        // behind squareTexturesOnly. An adapter refused here would end at tier 0 and be turned
        // down by Init, so the two places need to stay in step.
        const bool qualifies = caps.MaxTextureWidth >= 2048 && caps.MaxTextureHeight >= 2048 &&
                               caps.MaxSimultaneousTextures >= 2 && caps.MaxTextureBlendStages >= 2 &&
                               (caps.TextureCaps & 0x20) == 0;
        if (!qualifies) continue;
        const std::uint32_t score = (caps.PixelShaderVersion >> 8) & 0xFF;
        // The strict comparison keeps the earliest of equal adapters: scores 2, 3, 3 choose index
        // 1. The test on best lets the first one in even with score 0.
        if (best < 0 || score > bestScore) {
            best = i;
            bestScore = score;
            bestName = id.DeviceName;
        }
        if (static_cast<std::int64_t>(i) == preferred) {
            chosenPreferred = i;
            preferredScore = score;
            preferredName = id.DeviceName;
        }
    }
    if (best < 0) {
        Log("RENDER|  failed to find a suitable graphics device.\n");
        ShowError(122);
        return false;
    }
    // The preferred adapter wins even with a lower score, but it got here only by passing the same
    // minimum.
    const bool usePreferred = chosenPreferred >= 0;
    m_adapter = static_cast<std::uint32_t>(usePreferred ? chosenPreferred : best);
    m_adapterName = usePreferred ? preferredName : bestName;
    if ((usePreferred ? preferredScore : bestScore) < 2) m_lowEnd = true;
    return true;
}

// Lists modes for X8R8G8B8 only. One mode that cannot be read fails the call and with it Startup,
// while an empty list counts as success.
bool RenderD3D::DetectDisplayModes()
{
    Log("RenderD3D::DetectDisplayModes: called.\n");
    const UINT n = m_direct3d->GetAdapterModeCount(m_adapter, D3DFMT_X8R8G8B8);
    Log("RENDER|  Detected %i display modes:\n", static_cast<int>(n));
    for (UINT i = 0; i < n; ++i) {
        D3DDISPLAYMODE mode;
        if (m_direct3d->EnumAdapterModes(m_adapter, D3DFMT_X8R8G8B8, i, &mode) != D3D_OK) return false;
        m_displayModes.push_back(CoreDisplayMode{mode.Width, mode.Height, mode.Format, mode.RefreshRate});
    }
    return true;
}

// ---------------------------------------------------------------- RenderDeviceD3D9

RenderDeviceD3D9::RenderDeviceD3D9()
{
    Reinitialise();
}

// The declarations, targets and swap chain come from the device, so they go before its own
// reference.
RenderDeviceD3D9::~RenderDeviceD3D9()
{
    ReleaseDeviceObjects();
    if (m_device != nullptr) m_device->Release();
    m_device = nullptr;
    if (g_currentD3D9 == this) g_currentD3D9 = nullptr;
}

// Sets the members to their starting values and makes this the current device. It drops m_device
// and m_swapChain without releasing them, so both must be released beforehand, as Release does.
void RenderDeviceD3D9::Reinitialise()
{
    g_currentD3D9 = this;
    m_adapter = 0;
    m_d3dCaps = D3DCAPS9{};
    m_sourceRect = m_destRect = RECT{};
    m_presentWindow = 0;
    m_device = nullptr;
    m_swapChain = nullptr;
    m_atiAlphaToCoverage = false;
    m_anisotropy = 1;
    m_desktopFormat = D3DFMT_UNKNOWN;
    m_textureMemory = 0;
    m_gammaChanged = false;
    m_stateCache.Detach();
    m_stateCache.Reinitialise();
    // Remembers the ramp to restore later. Release writes the old ramp back before it gets here;
    // in the other order a ramp set by this device would be saved as the desktop's.
    GetGammaDisplay().Read(m_desktopRamp);
}

void RenderDeviceD3D9::Error(std::uint32_t id, const std::string& insert1, const std::string& insert2)
{
    ShowError(id, insert1, insert2);
}

// Makes one call to reset or create the device and repeats it only while the answer is
// D3DERR_DEVICELOST. Any other result, good or bad, returns at once, as does E_FAIL when there is
// no Direct3D object to create with. A reset needs m_device to exist.
std::int32_t RenderDeviceD3D9::Attempt(bool reset, std::uint32_t behaviour, std::int64_t limitSeconds)
{
    RenderD3D* core = Core();
    const std::int64_t began = Time32();
    for (;;) {
        HRESULT hr = E_FAIL;
        if (reset)
            hr = m_device->Reset(&m_present);
        else if (core != nullptr && core->GetDirect3D() != nullptr)
            hr = core->GetDirect3D()->CreateDevice(m_adapter, D3DDEVTYPE_HAL, m_options.focusWindow, behaviour,
                                                   &m_present, &m_device);
        if (hr != D3DERR_DEVICELOST) return hr;
        platform::Sleep(200);
        // The clock counts whole seconds and the test is strict, so a limit of 10 gives up once
        // the readings differ by 11, which is more than 10 real seconds. The 200 ms sleep keeps
        // the loop from spinning.
        if (Time32() - began > limitSeconds) return hr;
    }
}

// Creates the device and brings it to a drawable state. The order matters: the caps feed the flags
// and the present parameters, the parameters feed creation, and only the created device can supply
// back buffers.
bool RenderDeviceD3D9::Init(const RenderDisplaySettings& settings, const RenderCreationOptions& options, bool checkFit)
{
    if (!RenderDevice::Init(settings, options, checkFit)) return false;
    RenderD3D* core = Core();
    if (core == nullptr || core->GetDirect3D() == nullptr) return false;
    IDirect3D9* d3d = core->GetDirect3D();
    m_adapter = core->GetAdapter();
    D3DADAPTER_IDENTIFIER9 identifier;
    if (d3d->GetAdapterIdentifier(m_adapter, 0, &identifier) != D3D_OK ||
        d3d->GetDeviceCaps(m_adapter, D3DDEVTYPE_HAL, &m_d3dCaps) != D3D_OK) {
        Error(133);
        return false;
    }
    // Decides which behaviours are tried below; the option can force software processing on a card
    // that has hardware support.
    bool hardware = (m_d3dCaps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0 && !options.forceSoftwareVertexProcessing;
    DeriveFeatureFlags(m_features, m_d3dCaps, hardware);
    if (!BuildPresentParameters(m_settings, checkFit, m_present)) return false;

    // Behaviours are tried from most to least demanding. With hardware and a pure device allowed
    // the list has three entries, without hardware only the software one, which is present in both
    // cases.
    std::vector<DWORD> sets;
    if (hardware && options.pureDeviceAllowed)
        sets.push_back(D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING);
    if (hardware) sets.push_back(D3DCREATE_HARDWARE_VERTEXPROCESSING);
    sets.push_back(D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    HRESULT last = E_FAIL;
    DWORD succeeded = 0;
    for (DWORD set : sets) {
        // Each behaviour gets two tries whatever the error was. Zero can stand for no success
        // because each set has at least one bit.
        for (int attempt = 0; attempt < 2 && succeeded == 0; ++attempt) {
            // The FPU flag is added only for the call, so succeeded keeps the bare set and the
            // comparison with the software flag further down works. The flag stops Direct3D from
            // changing the calling thread's floating-point precision.
            last = Attempt(false, set | D3DCREATE_FPU_PRESERVE, 10);
            if (last == D3D_OK) succeeded = set;
        }
        if (succeeded != 0) break;
    }
    if (succeeded == 0) {
        // The message follows the last failure only, which comes from the software behaviour since
        // that is tried last.
        Error(last == D3DERR_OUTOFVIDEOMEMORY ? 121 : 105);
        Release();
        return false;
    }
    // Undoes the step of one made in BuildPresentParameters: type 4 is level 3, and types 0 and 1
    // both mean level 0.
    m_multisampleLevel = m_present.MultiSampleType > 1 ? m_present.MultiSampleType - 1 : 0;
    m_multisampleQuality = m_present.MultiSampleQuality;
    m_textureMemory = m_device->GetAvailableTextureMem();
    std::uint64_t dxdiag = 0;
    // The second figure could only lower the first. GetDxDiagVideoMemory reports failure, so the
    // device's own figure stands.
    if (GetDxDiagVideoMemory(core->GetAdapterMonitor(), dxdiag) == 0 && dxdiag < m_textureMemory)
        m_textureMemory = static_cast<std::uint32_t>(dxdiag);
    // Creation may have fallen back to software although the flags were derived for hardware. They
    // are derived again before ClassifyHardware, which depends on them and may change
    // pixelShaderLevel.
    if (succeeded == D3DCREATE_SOFTWARE_VERTEXPROCESSING) {
        hardware = false;
        DeriveFeatureFlags(m_features, m_d3dCaps, false);
    }
    IDirect3DQuery9* probe = nullptr;
    // With a null result pointer CreateQuery only tells whether the type is supported and creates
    // nothing.
    m_features.occlusionQueries = m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr) == D3D_OK;
    (void)probe;
    ClassifyHardware(m_features, &identifier);
    if (m_features.shaderTier == 0) {
        Error(122);
        Release();
        return false;
    }
    if (!AcquireBackBuffers()) return false;
    // Needs the surfaces from AcquireBackBuffers; Reset repeats the same sequence up to
    // m_deviceReady.
    BindRenderTargets(m_backBuffer, nullptr, m_backBufferDepth);
    ApplyDeviceDefaults();
    m_deviceReady = true;
    CreateDebugFont();
    return true;
}

// Fills params and also updates members on the way: the desktop format, the present rectangles and
// window and, through ChooseDisplayFormats, m_caps. It needs m_adapter and m_d3dCaps to be set.
// False after a failed format choice leaves params untouched; the fit check at the end fails with
// params already filled.
bool RenderDeviceD3D9::BuildPresentParameters(const RenderDisplaySettings& settings, bool checkFit,
                                              D3DPRESENT_PARAMETERS& params)
{
    RenderD3D* core = Core();
    IDirect3D9* d3d = core != nullptr ? core->GetDirect3D() : nullptr;
    if (d3d == nullptr) return false;
    // Full-screen without the fit check does not need the desktop mode. Its format is judged only
    // for a window, which has to share the desktop's format.
    if (checkFit || !settings.fullScreen) {
        D3DDISPLAYMODE desktop;
        if (d3d->GetAdapterDisplayMode(m_adapter, &desktop) != D3D_OK) return false;
        m_desktopFormat = desktop.Format;
        if (!settings.fullScreen) {
            if (m_desktopFormat == D3DFMT_UNKNOWN) {
                Error(126);
                return false;
            }
            if (m_desktopFormat == D3DFMT_P8 || Bits(m_desktopFormat) < 16) {
                Error(124);
                return false;
            }
        }
    }
    D3DFORMAT backBuffer = D3DFMT_UNKNOWN, depth = D3DFMT_UNKNOWN;
    std::uint32_t refresh = 0;
    if (!ChooseDisplayFormats(settings, backBuffer, depth, refresh)) return false;
    m_sourceRect = m_destRect = RECT{0, 0, static_cast<LONG>(settings.width), static_cast<LONG>(settings.height)};
    m_presentWindow = settings.window;
    params = D3DPRESENT_PARAMETERS{};
    params.BackBufferWidth = settings.width;
    params.BackBufferHeight = settings.height;
    params.BackBufferFormat = backBuffer;
    params.BackBufferCount = settings.tripleBuffering ? 2 : 1;
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.MultiSampleQuality = 0;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = settings.window;
    params.Windowed = settings.fullScreen ? FALSE : TRUE;
    // Direct3D makes the depth surface together with the back buffer, and AcquireBackBuffers
    // fetches it from the device.
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = depth;
    params.Flags = 0;
    // Direct3D demands 0 for a window; the chosen rate is filled in below for full-screen only.
    params.FullScreen_RefreshRateInHz = 0;
    const std::uint32_t level = settings.antialiasing;
    // ValidateFormats has just filled this table for the chosen adapter format, so it must not be
    // read before ChooseDisplayFormats. Level 3 becomes type 4; a level that is out of range or
    // unsupported quietly leaves multisampling off.
    if (level >= 1 && level < 16 && m_caps.multisample[level] != 0)
        params.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(level + 1);
    UINT interval = (m_d3dCaps.PresentationIntervals & D3DPRESENT_INTERVAL_IMMEDIATE) != 0
                        ? D3DPRESENT_INTERVAL_IMMEDIATE
                        : D3DPRESENT_INTERVAL_DEFAULT;
    // Takes the shortest supported wait, from one refresh to four. If none is supported, the
    // interval chosen above stays and the request has no effect.
    if (settings.syncToRefresh)
        for (UINT candidate :
             {D3DPRESENT_INTERVAL_ONE, D3DPRESENT_INTERVAL_TWO, D3DPRESENT_INTERVAL_THREE, D3DPRESENT_INTERVAL_FOUR})
            if ((m_d3dCaps.PresentationIntervals & candidate) != 0) {
                interval = candidate;
                break;
            }
    params.PresentationInterval = interval;
    if (settings.fullScreen) {
        params.FullScreen_RefreshRateInHz = refresh;
        return true;
    }
    if (checkFit && core != nullptr) {
        const CoreRect& monitor = core->GetMonitorRect();
        // Only windows get this far. An exact fit passes: width 1920 against a right edge of 1920
        // is accepted, 1921 gives error 108.
        if (static_cast<std::int64_t>(settings.width) > monitor.right ||
            static_cast<std::int64_t>(settings.height) > monitor.bottom) {
            Error(108, std::to_string(settings.width), std::to_string(settings.height));
            return false;
        }
    }
    return true;
}

// Settles the adapter, back buffer and depth formats and the refresh rate, then lets
// ValidateFormats fill m_caps. The caller must have checked that Core() and its Direct3D object
// exist, and a window needs m_desktopFormat read first.
bool RenderDeviceD3D9::ChooseDisplayFormats(const RenderDisplaySettings& settings, D3DFORMAT& backBuffer,
                                            D3DFORMAT& depth, std::uint32_t& refreshRate)
{
    IDirect3D9* d3d = Core()->GetDirect3D();
    const std::uint32_t bits = settings.fullScreen ? settings.bitsPerPixel : Bits(m_desktopFormat);
    if (bits != 16 && bits != 24 && bits != 32) return false;
    const BOOL windowed = settings.fullScreen ? FALSE : TRUE;
    // A pair is usable when the device type accepts it and, full-screen, a mode of the
    // settings' size exists; the refresh is the highest that does not exceed the request.
    auto usable = [&](D3DFORMAT adapter, D3DFORMAT back, std::uint32_t& refresh) {
        if (d3d->CheckDeviceType(m_adapter, D3DDEVTYPE_HAL, adapter, back, windowed) != D3D_OK) return false;
        if (!settings.fullScreen) return true;
        bool matched = false;
        refresh = 0;
        const UINT count = d3d->GetAdapterModeCount(m_adapter, adapter);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode;
            if (d3d->EnumAdapterModes(m_adapter, adapter, i, &mode) != D3D_OK) return false;
            if (mode.Width != settings.width || mode.Height != settings.height) continue;
            matched = true;
            // With modes at 60, 75 and 144 Hz a request of 100 gives 75. A request of 50 still
            // matches the size but leaves 0, which Direct3D takes as its default rate.
            if (mode.RefreshRate <= settings.refreshRate && mode.RefreshRate > refresh) refresh = mode.RefreshRate;
        }
        return matched;
    };
    D3DFORMAT adapter = D3DFMT_UNKNOWN;
    std::uint32_t refresh = 0;
    // The 32-bit pair with alpha is tried whatever depth was asked for, so a 16-bit request can
    // still end with 32 bits. The request decides only the fallback below.
    if (usable(D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, refresh)) {
        adapter = D3DFMT_X8R8G8B8;
        backBuffer = D3DFMT_A8R8G8B8;
    } else {
        const D3DFORMAT own = bits == 16 ? D3DFMT_R5G6B5 : bits == 24 ? D3DFMT_R8G8B8 : D3DFMT_X8R8G8B8;
        if (usable(own, own, refresh)) {
            adapter = own;
            backBuffer = own;
        }
    }
    if (adapter == D3DFMT_UNKNOWN) {
        Error(128);
        return false;
    }
    refreshRate = refresh;
    std::vector<D3DFORMAT> depths;
    // The first accepted format wins, so the order states the preference: a wanted stencil puts
    // D24S8 first, otherwise D32 leads. D24S8 can still be chosen when no stencil is wanted.
    if (Bits(adapter) > 16) {
        if (m_options.stencilWanted)
            depths = {D3DFMT_D24S8, D3DFMT_D32};
        else
            depths = {D3DFMT_D32, D3DFMT_D24S8};
        depths.push_back(D3DFMT_D24X8);
        depths.push_back(D3DFMT_D24X4S4);
    } else {
        depths = {D3DFMT_D16, D3DFMT_D15S1};
    }
    depth = D3DFMT_UNKNOWN;
    for (D3DFORMAT candidate : depths)
        if (d3d->CheckDeviceFormat(m_adapter, D3DDEVTYPE_HAL, adapter, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                   candidate) == D3D_OK) {
            depth = candidate;
            break;
        }
    if (depth == D3DFMT_UNKNOWN) {
        Error(128);
        return false;
    }
    // Only D24S8 is reported as having a stencil; the other depth formats leave m_caps.stencil
    // false.
    return ValidateFormats(adapter, backBuffer, depth, depth == D3DFMT_D24S8, settings.fullScreen);
}

// Fills m_caps with the texture, target and multisample abilities for one adapter format. All five
// DXT formats are required, as are an opaque, a translucent and an alpha format; the rest are
// optional and only recorded.
bool RenderDeviceD3D9::ValidateFormats(D3DFORMAT adapter, D3DFORMAT backBuffer, D3DFORMAT depth, bool stencil,
                                       bool fullScreen)
{
    IDirect3D9* d3d = Core()->GetDirect3D();
    m_caps.stencil = stencil;
    auto accepts = [&](DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) {
        return d3d->CheckDeviceFormat(m_adapter, D3DDEVTYPE_HAL, adapter, usage, type, format) == D3D_OK;
    };
    for (D3DFORMAT dxt : {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5})
        if (!accepts(0, D3DRTYPE_TEXTURE, dxt)) {
            Error(129);
            return false;
        }
    // Returns the first accepted format of a list as a number, or 0 when there is none, so the
    // order of each list is its preference.
    auto first = [&](DWORD usage, std::initializer_list<D3DFORMAT> list) -> std::uint32_t {
        for (D3DFORMAT format : list)
            if (accepts(usage, D3DRTYPE_TEXTURE, format)) return format;
        return 0;
    };
    const std::initializer_list<D3DFORMAT> opaque = {D3DFMT_R8G8B8,   D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8,
                                                     D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                                                     D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4, D3DFMT_A8R3G3B2};
    m_caps.renderTargetFormat = first(D3DUSAGE_RENDERTARGET, opaque);
    m_caps.opaqueFormat = first(0, opaque);
    m_caps.translucentFormat =
        first(0, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2, D3DFMT_A1R5G5B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8,
                  D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X4R4G4B4});
    const FormatInfo* o = FindFormat(static_cast<D3DFORMAT>(m_caps.opaqueFormat));
    const FormatInfo* t = FindFormat(static_cast<D3DFORMAT>(m_caps.translucentFormat));
    // Uses one format for both kinds when they differ only in the alpha bits. If opaque came out
    // as X8R8G8B8 and translucent as A8R8G8B8, both have 32 bits and 8 per colour, so opaque
    // becomes A8R8G8B8 too.
    if (o != nullptr && t != nullptr && o->format != t->format && o->bitsPerPixel == t->bitsPerPixel &&
        ChannelBits(o->redMask) == ChannelBits(t->redMask) && ChannelBits(o->greenMask) == ChannelBits(t->greenMask) &&
        ChannelBits(o->blueMask) == ChannelBits(t->blueMask))
        m_caps.opaqueFormat = m_caps.translucentFormat;
    m_caps.alphaFormat = first(0, {D3DFMT_A8, D3DFMT_A8R8G8B8, D3DFMT_A8R3G3B2, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5});
    m_caps.opaqueCopy = m_caps.opaqueFormat;
    m_caps.translucentCopy = m_caps.translucentFormat;
    m_caps.alphaCopy = m_caps.alphaFormat;
    m_caps.multisample[0] = 1;
    // Index i stands for multisample type i + 1, the same step as in BuildPresentParameters. The
    // entry holds the number of quality levels, and 0 means unsupported.
    for (std::uint32_t i = 1; i < 16; ++i) {
        DWORD levels = 0;
        m_caps.multisample[i] =
            d3d->CheckDeviceMultiSampleType(m_adapter, D3DDEVTYPE_HAL, adapter, fullScreen ? FALSE : TRUE,
                                            static_cast<D3DMULTISAMPLE_TYPE>(i + 1), &levels) == D3D_OK &&
                    levels != 0
                ? static_cast<std::uint8_t>(levels)
                : 0;
    }
    // Has to be read before the next line replaces the format found by the search with that of the
    // back buffer.
    m_caps.renderTargetTextures = m_caps.renderTargetFormat != 0;
    if (m_caps.renderTargetFormat != 0) m_caps.renderTargetFormat = backBuffer;
    m_caps.depthFormat = depth;
    m_caps.backBufferAlpha = (m_d3dCaps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) != 0 && HasAlpha(backBuffer);
    m_caps.a8Textures = accepts(0, D3DRTYPE_TEXTURE, D3DFMT_A8);
    D3DADAPTER_IDENTIFIER9 id;
    // The format is queried only to learn whether the driver knows the feature; no such surface is
    // made here. ApplyDeviceDefaults passes the route taken to the state cache as atocMethod.
    if (accepts(0, D3DRTYPE_SURFACE, D3DFMT_ATOC)) {
        m_atiAlphaToCoverage = false;
        m_caps.alphaToCoverage = true;
    } else if (d3d->GetAdapterIdentifier(m_adapter, 0, &id) == D3D_OK && id.VendorId == 0x1002 &&
               m_features.shaderTier >= 3) {
        m_atiAlphaToCoverage = true;
        m_caps.alphaToCoverage = true;
    }
    m_caps.transparencySupersampling = accepts(0, D3DRTYPE_SURFACE, D3DFMT_SSAA);
    if (m_caps.opaqueFormat == 0 || m_caps.translucentFormat == 0 || m_caps.alphaFormat == 0 ||
        m_caps.opaqueCopy == 0 || m_caps.translucentCopy == 0 || m_caps.alphaCopy == 0) {
        Error(128);
        return false;
    }
    // Clears only the flag. The depth format keeps its stencil bits if D24S8 was chosen.
    if (!m_options.stencilWanted) m_caps.stencil = false;
    return true;
}

// Wraps the device's colour and depth surfaces, takes the target size from the colour surface and
// fetches the swap chain. The member pointers are overwritten without a release, so Reset calls
// ReleaseDeviceObjects first.
bool RenderDeviceD3D9::AcquireBackBuffers()
{
    IDirect3DSurface9* colour = nullptr;
    IDirect3DSurface9* depth = nullptr;
    if (m_device->GetRenderTarget(0, &colour) != D3D_OK) return false;
    if (m_device->GetDepthStencilSurface(&depth) != D3D_OK) {
        // No wrapper owns this reference yet, so it has to be given back by hand.
        colour->Release();
        return false;
    }
    m_backBuffer = new D3D9TargetSurface(colour, DescribeSurface(colour));
    m_backBufferDepth = new D3D9TargetSurface(depth, DescribeSurface(depth));
    m_targetWidth = m_backBuffer->GetWidth();
    m_targetHeight = m_backBuffer->GetHeight();
    return m_device->GetSwapChain(0, &m_swapChain) == D3D_OK;
}

// Drops the references into the device. Reset needs this because Direct3D 9 refuses to reset while
// its back buffers or swap chain are still held. A second call finds the map empty and the swap
// chain null.
void RenderDeviceD3D9::ReleaseDeviceObjects()
{
    for (auto& entry : m_declarations)
        if (entry.second != nullptr) entry.second->Release();
    m_declarations.clear();
    ReleaseRenderTargets();
    if (m_swapChain != nullptr) m_swapChain->Release();
    m_swapChain = nullptr;
}

// Runs after each creation and each successful reset, since a reset returns the device's states to
// their defaults and the cache has to start from the same point. The multisample level must
// already be set, as it goes into the cache's caps.
void RenderDeviceD3D9::ApplyDeviceDefaults()
{
    const RenderOptionValues& o = RenderOptions();
    if (!SetDisplayGamma(o.Gamma, o.Brightness, o.Contrast)) {
        // When the gamma cannot be set, the options are written back from the members so that they
        // show the values the device holds.
        SetRenderOption("Render.Gamma", m_gamma);
        SetRenderOption("Render.Brightness", m_brightness);
        SetRenderOption("Render.Contrast", m_contrast);
    }
    UpdateDisplayAspect();
    D3D9StateCaps caps;
    caps.colorWriteMasks = m_features.colorWriteMasks;
    caps.blendOperations = m_features.blendOperations;
    caps.depthBias = m_features.depthBias;
    caps.slopeScaleDepthBias = m_features.slopeScaleDepthBias;
    caps.scissorTest = m_features.scissorTest;
    caps.twoSidedStencil = m_features.twoSidedStencil;
    caps.multisample = m_multisampleLevel != 0;
    caps.alphaToCoverage = m_caps.alphaToCoverage;
    caps.atocMethod = !m_atiAlphaToCoverage;
    caps.supersampling = m_caps.transparencySupersampling;
    caps.hardwareVertexProcessing = m_features.hardwareVertexProcessing;
    caps.textureBlendStages = m_features.textureBlendStages;
    caps.textureFilterCaps = m_d3dCaps.TextureFilterCaps;
    caps.maxAnisotropy = m_d3dCaps.MaxAnisotropy;
    caps.maxPointSize = m_d3dCaps.MaxPointSize;
    // The cache needs its device and caps before it can apply defaults, so attaching comes first.
    m_stateCache.Attach(m_device, caps);
    m_stateCache.Reinitialise();
    m_stateCache.ApplyDeviceDefaults();
    ResetStateCache();
    SetViewport(0, 0, m_settings.width, m_settings.height, false);
    // Allows GDI dialogs to appear over a full-screen device.
    m_device->SetDialogBoxMode(m_settings.fullScreen ? TRUE : FALSE);
}

// Ends the device but leaves the object ready for another Init. The gamma is restored first, while
// the saved ramp is still held, and the draw counts are logged before the device they come from is
// released.
void RenderDeviceD3D9::Release()
{
    if (m_gammaChanged && GetGammaDisplay().Available()) GetGammaDisplay().Write(m_desktopRamp);
    ReleaseDeviceObjects();
    // What the run drew: the null runtime counts its draws and presents, and the OpenGL back end
    // (the null runtime's objects with a pixel back end) also the draws that reached OpenGL.
    if (const platform::d9::NullDeviceState* state =
            m_device != nullptr ? platform::d9::GetNullDeviceState(m_device) : nullptr) {
        if (const platform::d9gl::GlDeviceStats* gl = platform::d9gl::GetGlDeviceStats(m_device))
            Log("RenderDeviceD3D9: %u draw calls over %u presents on the OpenGL device (%llu reached OpenGL)\n",
                static_cast<unsigned>(state->drawCount), static_cast<unsigned>(state->presentCount),
                static_cast<unsigned long long>(gl->draws));
        else
            Log("RenderDeviceD3D9: %u draw calls over %u presents on the null device\n",
                static_cast<unsigned>(state->drawCount), static_cast<unsigned>(state->presentCount));
    }
    if (m_device != nullptr) m_device->Release();
    m_device = nullptr;
    if (g_currentD3D9 == this) g_currentD3D9 = nullptr;
    m_gammaChanged = false;
    RenderDevice::Release();
    Reinitialise();
}

// Applies new settings to the existing device. Resources and device objects are let go before the
// reset, and targets and states are built again after it. On a later failure m_settings already
// holds the new values.
bool RenderDeviceD3D9::Reset(const RenderDisplaySettings& settings, bool checkFit)
{
    if (m_device == nullptr) return false;
    ReleaseAllResources(false, true);
    // Has to be read before m_settings is replaced; the fit check applies only when the device was
    // windowed until now.
    const bool wasWindowed = !m_settings.fullScreen;
    m_settings = settings;
    if (!BuildPresentParameters(m_settings, wasWindowed && checkFit, m_present)) return false;
    ReleaseDeviceObjects();
    HRESULT last = E_FAIL;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each of the two tries may wait about 6 seconds for a lost device; other errors return at
        // once.
        last = Attempt(true, 0, 6);
        if (last == D3D_OK) break;
    }
    if (last != D3D_OK) {
        Error(last == D3DERR_OUTOFVIDEOMEMORY ? 121 : 105);
        return false;
    }
    m_multisampleLevel = m_present.MultiSampleType > 1 ? m_present.MultiSampleType - 1 : 0;
    m_multisampleQuality = m_present.MultiSampleQuality;
    m_deviceLost = false;
    if (!AcquireBackBuffers()) return false;
    BindRenderTargets(m_backBuffer, nullptr, m_backBufferDepth);
    ApplyDeviceDefaults();
    m_deviceReady = true;
    return true;
}


void RenderDeviceD3D9::BeginFrame()
{
    if (m_device == nullptr) return;
    m_device->BeginScene();
    RenderDevice::BeginFrame();
    const std::int32_t wanted = RenderOptions().AnisotropicQuality;
    // Keeps the option between 1 and the device's maximum: with a maximum of 16, a wish of 0 gives
    // 1, 4 stays 4 and 32 gives 16.
    m_anisotropy = wanted <= static_cast<std::int32_t>(m_d3dCaps.MaxAnisotropy)
                       ? static_cast<std::uint32_t>(std::max(wanted, 1))
                       : m_d3dCaps.MaxAnisotropy;
    m_stateCache.SetMipLodBias(GetMipLodBias());
}

void RenderDeviceD3D9::EndFrame()
{
    m_inFrame = false;
    if (m_device != nullptr) m_device->EndScene();
}

// Shows the back buffer and closes the frame's bookkeeping. The lines after the block run even
// when presenting is skipped or there is no swap chain, so textures are unbound and the frame
// counter advances either way.
void RenderDeviceD3D9::Present()
{
    if (!m_skipPresent && m_swapChain != nullptr) {
        // The rectangles are given only for a window without triple buffering; otherwise null
        // presents the whole buffer.
        const bool rects = !m_settings.fullScreen && !m_settings.tripleBuffering;
        HRESULT hr = D3D_OK;
        do {
            hr = m_swapChain->Present(rects ? &m_sourceRect : nullptr, rects ? &m_destRect : nullptr, m_presentWindow,
                                      nullptr, 0);
        } while (hr == D3DERR_WASSTILLDRAWING);
        // Only records the loss; getting the device back is left to Reset.
        if (hr == D3DERR_DEVICELOST) m_deviceLost = true;
    }
    UnbindTextures();
    if (GraphicsCore* core = GetActiveGraphicsCore()) core->EndFrame();
    ++DeviceFrameCounter();
    // A skip lasts for one call and has to be asked for again.
    m_skipPresent = false;
}

// True means the device is not lost, and also that there is none. D3DERR_DEVICENOTRESET gives true
// as well, since only D3DERR_DEVICELOST is tested; m_deviceLost is left as it was in that case.
bool RenderDeviceD3D9::CheckDeviceLost()
{
    if (m_device == nullptr) return true;
    if (m_device->TestCooperativeLevel() == D3DERR_DEVICELOST) {
        m_deviceLost = true;
        return false;
    }
    return true;
}









// Factories installed by tests stand in for the device's own classes.
SurfacePort* RenderDeviceD3D9::CreateSurface()
{
    auto create = GetRenderResourceFactories().createSurface;
    // The nothrow form gives null when memory runs out, so callers test the pointer instead of
    // catching an exception.
    return create != nullptr ? create() : new (std::nothrow) D3D9Surface();
}

TexturePort* RenderDeviceD3D9::CreateTexture()
{
    auto create = GetRenderResourceFactories().createTexture;
    return create != nullptr ? create() : new (std::nothrow) D3D9Texture();
}




RenderDeviceD3D9* GetCurrentD3D9Device()
{
    return g_currentD3D9;
}

// Makes DeviceSurface available to other sources, with the same null results and the same possible
// re-making of a lost surface.
IDirect3DSurface9* GetD3D9DeviceSurface(SurfacePort* surface)
{
    return DeviceSurface(surface);
}
