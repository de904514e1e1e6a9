/*
 * Brings the renderer up and down and keeps the device in step with the user's options. Start-up
 * and shutdown work through the active GraphicsCore, which owns the device; its StartDevice and
 * StopDevice are the inner half of StartRenderEngine and ShutdownRenderEngine. The reset functions
 * build on each other: HandleLostDevice calls ResetDeviceWithCurrentSettings, that calls
 * ResetDevice, and that calls ResetDeviceWithFallback. ApplyChangedRenderOptions polls the option
 * values against g_remembered, so code that changes an option need not know what has to be
 * rebuilt.
 */
#include "engine/client/render/core/RenderEngine.h"

#include <algorithm>
#include <cmath>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"

namespace renderengine_detail {

// The option values ApplyChangedRenderOptions compares with; they start at zero.
struct Remembered {
    // Because these start at zero, the first pass sees each non-zero option it compares as changed
    // and applies it, which is how saved settings reach a new device.
    std::uint32_t resolution = 0, windowedResolution = 0, screenMode = 0, refreshRate = 0, antialiasing = 0;
    bool tripleBuffering = false, syncToRefresh = false;
    std::uint32_t shadowMapQuality = 0;
    bool dialBack = false;
    std::uint32_t textureDetail = 0;
    float gamma = 0, brightness = 0, contrast = 0;
    bool videoPostEffects = false;
    bool glow = false, overbright = false;
    std::uint32_t blur = 0;
    std::uint32_t aspect = 0;
    float ambientBoost = 0;
    std::uint32_t landscapeDraw = 0, landscapeLighting = 0, shore = 0, frill = 0, staticShadows = 0, reflections = 0;
    bool imposters = false, multiPass = false, farNormals = false, meshCombining = false;
};

Remembered g_remembered;
bool g_pulse = false;

// Comparing also stores, so a second call with the same value answers false. Callers must
// therefore make the call even when their flag is already set, which is why they write |= and not
// a short-circuiting ||.
template <class T> bool Changed(T& remembered, T current)
{
    if (remembered == current) return false;
    remembered = current;
    return true;
}

// An option that cannot be read comes back as zero or false, since GetRenderOption's result is
// ignored.
template <class T> T Display(const char* name)
{
    T value{};
    GetRenderOption(name, value);
    return value;
}

void CallDeviceListeners()
{
    std::vector<DeviceListener>& listeners = DeviceListeners();
    // The size is read again on each turn, so a listener may add another one while the loop runs;
    // an iterator would be invalidated by that.
    for (std::size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i] != nullptr) listeners[i]();
}

void DestroyActiveCore()
{
    // The pointer is cleared last, so code run by Shutdown can still find the active core. With no
    // core this does nothing, so calling it twice is harmless.
    GraphicsCore* core = GetActiveGraphicsCore();
    if (core == nullptr) return;
    core->Shutdown();
    delete core;
    SetActiveGraphicsCore(nullptr);
}

} // namespace renderengine_detail

using namespace renderengine_detail;

bool TextureFilterChangedPulse()
{
    return g_pulse;
}

void ResetRenderEngineForTesting()
{
    g_remembered = Remembered{};
    g_pulse = false;
}

bool StartRenderEngine(const RenderDisplaySettings& settings, const RenderCreationOptions& options, bool checkFit)
{
    RegisterResourceManagerCommands();
    // A set left by a failed start is replaced, not leaked.
    delete GetTextureKeepAlive();
    SetTextureKeepAlive(new TextureKeepAlive());
    RenderNeighbours& n = GetRenderNeighbours();
    n.StartFontCache();
    GraphicsCore* core = GetActiveGraphicsCore();
    if (core == nullptr || !core->StartDevice(settings, options, checkFit)) {
        DestroyActiveCore();
        return false;
    }
    // The core's device is already running here, so it has to be stopped before the core is
    // deleted.
    if (!n.StartUIRenderObjects()) {
        n.StopFontCache();
        core->StopDevice();
        DestroyActiveCore();
        return false;
    }
    return true;
}

bool GraphicsCore::StartDevice(const RenderDisplaySettings& settings, const RenderCreationOptions& options,
                               bool checkFit)
{
    m_device = CreateDevice();
    if (m_device == nullptr) return false;
    // Init goes through the current device and not m_device, so CreateDevice must have made the
    // new device the current one.
    if (!GetCurrentRenderDevice()->Init(settings, options, checkFit)) {
        delete m_device;
        m_device = nullptr;
        return false;
    }
    RenderNeighbours& n = GetRenderNeighbours();
    // 0xDC00000 is 220 MiB. Uploads are deferred unless the display is initialized, the OS class
    // is at least 5 and the device reports more than that; exactly 220 MiB still defers.
    DeferredUploadSwitch() =
        !(n.IsDisplayInitialized() && n.GetOsClass() >= 5 && m_device->GetAvailableTextureMemory() > 0xDC00000u);
    // Detection reads the device's features and texture memory, so it can run only once Init has
    // succeeded.
    if (n.NoPreferencesRead()) DetectGraphicsQuality();
    return true;
}

void GraphicsCore::StopDevice()
{
    // Resources go first, while the device they belong to still exists. Clearing m_device lets
    // ProbeFillRate start a device on this core again.
    if (HasFakeTextures()) FakeTextureMemoryCommand(0);
    ReleaseAllResources(true, false);
    if (m_device != nullptr) {
        if (RenderDevice* current = GetCurrentRenderDevice()) current->Release();
        delete m_device;
        m_device = nullptr;
    }
}

// Runs a whole engine start with a temporary 1024 x 1024 windowed device, measures, and takes
// everything down again except the core and the console commands. With a device already running it
// returns 0 and touches nothing.
float GraphicsCore::ProbeFillRate(std::uint32_t window)
{
    if (m_device != nullptr) return 0.0f;
    RenderNeighbours& n = GetRenderNeighbours();
    // When no preferences were read, StartDevice detects a quality level before a new fill rate is
    // known; this flag makes MeasureAndStoreFillRate repeat the detection with the measured value.
    const bool redetect = n.NoPreferencesRead();
    RenderDisplaySettings settings;
    settings.window = window;
    settings.width = 1024;
    settings.height = 1024;
    settings.fullScreen = false;
    RenderCreationOptions options;
    options.focusWindow = window;
    // A failed start has already deleted the active core, which may be this object, so no member
    // may be used on this path.
    if (!StartRenderEngine(settings, options, false)) return 0.0f;
    m_fillRate = MeasureAndStoreFillRate(redetect);
    n.StopUIRenderObjects();
    StopDevice();
    n.StopFontCache();
    delete GetTextureKeepAlive();
    SetTextureKeepAlive(nullptr);
    ReleaseSharedBuffers();
    ShutdownResourceManager();
    return m_fillRate;
}

void ShutdownRenderEngine()
{
    // Users of the device stop before the device, and the core is deleted after its device and the
    // resource manager are gone. The commands go last, so options can still be read by name during
    // the teardown.
    RenderNeighbours& n = GetRenderNeighbours();
    n.StopUIRenderObjects();
    if (GraphicsCore* core = GetActiveGraphicsCore()) core->StopDevice();
    n.StopFontCache();
    delete GetTextureKeepAlive();
    SetTextureKeepAlive(nullptr);
    ShutdownResourceManager();
    DestroyActiveCore();
    UnregisterRenderCommands();
}

bool ResetDeviceWithFallback(RenderDisplaySettings& settings, bool checkFit)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    // This must be a copy: the device's own settings may change during the failed attempt, and the
    // old ones are needed for the second try.
    const RenderDisplaySettings kept = device->GetDisplaySettings();
    if (device->Reset(settings, checkFit)) return true;
    if (!device->Reset(kept, checkFit)) return false;
    // The caller gets true here as well, so success does not mean the requested mode is active. If
    // 1920 x 1080 is refused and the old 1024 x 768 works, settings now holds 1024 x 768.
    settings = kept;
    return true;
}

bool ResetDevice(RenderDisplaySettings& settings)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (GetActiveGraphicsCore() == nullptr || device == nullptr) return false;
    // The fit check follows the mode the device is in now, not the one requested.
    const bool checkFit = !device->GetDisplaySettings().fullScreen && !GetRenderNeighbours().IsFakeFullScreen();
    if (!ResetDeviceWithFallback(settings, checkFit)) return false;
    // Resources are restored before the listeners run, so a listener can use them. After a failed
    // reset neither step happens.
    RestoreAllResources();
    CallDeviceListeners();
    return true;
}

bool ResetDeviceWithCurrentSettings()
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (GetActiveGraphicsCore() == nullptr || device == nullptr) return false;
    // Requested and previous settings are equal here, so the fallback amounts to a second try with
    // the same values.
    RenderDisplaySettings settings = device->GetDisplaySettings();
    return ResetDevice(settings);
}

bool ReloadDeviceResources(bool keepData)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (GetActiveGraphicsCore() == nullptr || device == nullptr) return false;
    // Textures and the other targets are unbound before the release, so the device does not keep
    // using what is about to go; colour target 0 is bound again.
    device->UnbindTextures();
    device->BindRenderTargets(device->GetBoundColour0(), nullptr, nullptr);
    ReleaseAllResources(false, keepData);
    RestoreAllResources();
    CallDeviceListeners();
    return true;
}

void HandleLostDevice()
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || !device->IsDeviceLost() || !device->CheckDeviceLost()) return;
    RenderNeighbours& n = GetRenderNeighbours();
    // While the window is inactive or minimized the reset is put off. The device stays lost, so a
    // later call tries again.
    if (n.IsDisplayInitialized() && (!n.IsApplicationActive() || n.IsWindowMinimized())) return;
    if (!ResetDeviceWithCurrentSettings()) {
        n.ShowMessage(128, std::string(), std::string(), std::string(), 0, 0xFFFF);
        n.ExitProcess(1);
        return;
    }
    // The device is fetched again because the reset ran in between.
    if (RenderDevice* current = GetCurrentRenderDevice();
        current != nullptr && current->GetDisplaySettings().fullScreen)
        n.UpdateCursorClip();
}

// Works in two phases: it first collects what changed into flags, then acts on them, so several
// changed options cause one reset, refresh or reload and not one each.
void ApplyChangedRenderOptions()
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    RenderNeighbours& n = GetRenderNeighbours();
    const RenderOptionValues& o = RenderOptions();
    Remembered& r = g_remembered;
    bool displayReset = false, gamma = false, sceneRefresh = false, frillRefresh = false, reload = false,
         postEffects = false, aspect = false, meshCombining = false;
    const bool initialized = n.IsDisplayInitialized();
    if (initialized) {
        const auto screenMode = Display<std::uint32_t>("Display.ScreenMode");
        // Just the resolution of the mode in use is compared. If the windowed one changes from 3
        // to 5 in mode 1, nothing happens until the mode changes; then the stored 3 differs from
        // 5.
        if (screenMode == 1 && Changed(r.resolution, Display<std::uint32_t>("Display.Resolution"))) displayReset = true;
        if (screenMode != 1 && Changed(r.windowedResolution, Display<std::uint32_t>("Display.WindowedResolution")))
            displayReset = true;
        displayReset |= Changed(r.screenMode, screenMode);
        displayReset |= Changed(r.refreshRate, Display<std::uint32_t>("Display.RefreshRate"));
        displayReset |= Changed(r.tripleBuffering, Display<bool>("Display.TripleBuffering"));
        displayReset |= Changed(r.syncToRefresh, Display<bool>("Display.SyncToRefresh"));
        // Changed comes first so that the new value is remembered even for core type 6, which gets
        // no reset.
        if (Changed(r.antialiasing, Display<std::uint32_t>("Display.Antialiasing")) && GetGraphicsCoreType() != 6)
            displayReset = true;
        if (Changed(r.shadowMapQuality, o.ShadowMapQuality)) sceneRefresh = frillRefresh = displayReset = true;
        if (Changed(r.dialBack, o.DialBackGraphics)) frillRefresh = true;
    }
    reload |= Changed(r.textureDetail, o.TextureDetail);
    gamma |= Changed(r.gamma, o.Gamma);
    gamma |= Changed(r.brightness, o.Brightness);
    gamma |= Changed(r.contrast, o.Contrast);
    if (Changed(r.videoPostEffects, o.VideoPostEffects)) reload = postEffects = true;
    {
        // Three separate variables make sure all three values are remembered. Chained with ||, the
        // first change would skip the rest, and they would trigger another reload on the next
        // pass.
        const bool glow = Changed(r.glow, o.GlowMapping);
        const bool overbright = Changed(r.overbright, o.OverbrightBloomFilter);
        const bool blur = Changed(r.blur, o.BlurFilterQuality);
        reload |= glow || overbright || blur;
    }
    aspect |= Changed(r.aspect, o.AspectRatio);
    // Without a scene manager these values are not even compared, so a change made meanwhile is
    // noticed once one exists.
    if (n.HasWorldSceneManager()) {
        if (Changed(r.ambientBoost, o.AmbientLightBoost) && n.HasWorldRenderer())
            n.SetAmbientBoost(0.1f * std::clamp(o.AmbientLightBoost, 0.0f, 1.0f));
        sceneRefresh |= Changed(r.landscapeDraw, o.LandscapeDrawDistance);
        sceneRefresh |= Changed(r.imposters, o.DistantImposters);
        sceneRefresh |= Changed(r.multiPass, o.MultiPassLighting);
        sceneRefresh |= Changed(r.landscapeLighting, o.LandscapeLightingQuality);
        sceneRefresh |= Changed(r.farNormals, o.FarLandscapeNormalMaps);
        sceneRefresh |= Changed(r.shore, o.LandscapeShoreEffects);
        frillRefresh |= Changed(r.frill, o.FrillDistance);
        if (Changed(r.staticShadows, o.LandscapeStaticObjectShadows)) sceneRefresh = frillRefresh = true;
    }
    postEffects |= Changed(r.reflections, o.SurfaceReflections);
    meshCombining |= Changed(r.meshCombining, o.MeshCombining);

    if (displayReset && initialized) n.ApplyDisplayOptions();
    if (gamma && GetActiveGraphicsCore() != nullptr) {
        RenderDevice* current = GetCurrentRenderDevice();
        // If the device refuses the values, the ones really applied go back into both the options
        // and g_remembered. Without the second part the next pass would see a change and try
        // again.
        if (current != nullptr && !current->SetDisplayGamma(o.Gamma, o.Brightness, o.Contrast)) {
            float g = 1, b = 1, c = 1;
            current->GetAppliedGamma(g, b, c);
            SetRenderOption("Render.Gamma", g);
            SetRenderOption("Render.Brightness", b);
            SetRenderOption("Render.Contrast", c);
            r.gamma = g;
            r.brightness = b;
            r.contrast = c;
        }
    }
    if (sceneRefresh && n.HasWorldSceneManager()) n.RefreshWorldSettings();
    if (frillRefresh && n.HasWorldSceneManager() && n.HasWorldRenderer()) n.RefreshFrills();
    // A pass that has just applied display options does not reload as well.
    if (reload && !(initialized && displayReset)) ReloadDeviceResources(true);
    if (postEffects && n.HasWorldRenderer()) n.RefreshPostEffects();
    if (aspect)
        if (RenderDevice* current = GetCurrentRenderDevice()) current->UpdateDisplayAspect();
    // Switching the option on needs no work here; switching it off frees what was combined.
    if (meshCombining && !o.MeshCombining) n.ReleaseCombinedMeshes();
    // A filter change made between passes 10 and 11 sets the pulse in pass 11 and clears it in
    // pass 12, unless the flag was raised again.
    if (TextureFilterChangedFlag()) {
        TextureFilterChangedFlag() = false;
        g_pulse = true;
    } else {
        g_pulse = false;
    }
    UploadFakeTextures();
}

bool RenderEngineFrame()
{
    RenderDevice* device = GetCurrentRenderDevice();
    // The test comes before BeginFrame, so a frame that is begun is also ended and presented.
    if (device == nullptr || device->IsDeviceLost()) return false;
    device->BeginFrame();
    device->Clear(1 | 8, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, false, false);
    device->EndFrame();
    device->Present();
    return true;
}
