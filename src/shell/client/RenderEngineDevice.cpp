#include "shell/client/RenderEngineDevice.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/log/LogSystem.h"
#include "core/ports/PortOverrides.h"
#include "core/time/Clock.h"
#include "platform/kernel/Clock.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/gametime/FrameRateMeter.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/client/debugrender/DebugRenderObjects.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/MachineMeasurement.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/d3d9/D3D9MaterialDevice.h"
#include "engine/client/render/material/CoreLibMaterialDevice.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/scenerender/SceneOffscreenResources.h"
#include "engine/client/render/scenerender/SceneRenderTarget.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/RenderMemoryGovernor.h"
#include "engine/client/render/scenerender/SceneRenderFlags.h"
#include "engine/client/render/scenerender/shadow/SceneShadowSet.h"
#include "engine/client/render/scenerender/shadow/ShadowVolumeQueue.h"
#include "engine/client/render/scenerender/videopost/VideoPost.h"
#include "engine/client/render/font/Font.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
#include "engine/client/render/scene/AfterEffect.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/DebugMaterials.h"
#include "engine/client/render/scene/SceneTool.h"
#include "engine/client/entity/component/render/ImposterCaptureEntities.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/client/render/scene/manager/MeshCombiningQueue.h"
#include "engine/client/render/scene/manager/ImposterRenderD3D9.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scene/SceneFrame.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/shared/script/node/effects/ScriptAfterEffectNodes.h"
#include "engine/shared/script/node/effects/ScriptBeamNode.h"
#include "shell/client/DepthBiasPresets.h"
#include "shell/client/DialBackEntityLink.h"
#include "shell/client/FillRatePass.h"
#include "shell/client/WorldScreenshot.h"
#include "shell/client/WorldEffects.h"
#include "shell/client/WorldShadowSet.h"
#include "shell/device/CoreStrings.h"
#include "shell/device/Device_WIN32.h"
#include "shell/prefs/Preferences.h"

namespace renderenginedevice_detail {

// The shell's answers to the render engine.
class ShellRenderNeighbours final : public RenderNeighbours {
public:
    bool IsDisplayInitialized() override { return Device_WIN32::IsInitialized(); }
    bool IsApplicationActive() override { return Device_WIN32::IsActive(); }
    bool IsWindowMinimized() override { return Device_WIN32::IsMinimized(); }
    bool IsFakeFullScreen() override { return Device_WIN32::IsFakeFullScreenActive(); }
    int GetOsClass() override { return static_cast<int>(Device_WIN32::GetOsKind()); }
    std::uint32_t GetMainWindow() override { return Device_WIN32::GetWindow(); }
    void UpdateCursorClip() override { Device_WIN32::UpdateCursorClip(); }
    void ApplyDisplayOptions() override { Device_WIN32::UpdatePresentation(); }
    bool HasSmallAddressSpace() override { return Device_WIN32::HasSmallAddressSpace(); }
    std::uint64_t GetAddressSpaceBytes() override { return Device_WIN32::GetAddressSpaceBytes(); }
    std::uint32_t GetLogicalProcessorCount() override
    {
        std::uint32_t logical = 1, cores = 1, packages = 1;
        Device_WIN32::CountProcessors(logical, cores, packages);
        return logical;
    }
    // Measured once per run: the measurement blocks for about half a second.
    double GetProcessorCyclesPerMillisecond() override
    {
        static const double measured = MeasureProcessorClock();
        return measured;
    }
    float MeasureFillRate() override
    {
        const float measured = ::MeasureFillRate();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RENDER|  Fill rate measured: %.1f megapixels a second\n",
                         static_cast<double>(measured));
        return measured;
    }
    // The measurement's full-screen pass exists only while it runs. Its material chooses its
    // passes for the measuring device, whose material answers are installed for the while
    // unless a started device's already are.
    void SetupSharedRenderObjects() override
    {
        m_measurementMaterialDevice =
            !HasMaterialDevice() && (InstallD3D9MaterialDevice() || InstallCoreLibMaterialDevice());
        InstallFillRatePass();
    }
    void TeardownSharedRenderObjects() override
    {
        RemoveFillRatePass();
        if (!m_measurementMaterialDevice) return;
        m_measurementMaterialDevice = false;
        RemoveD3D9MaterialDevice();
        RemoveCoreLibMaterialDevice();
    }
    // A first start (no preferences file read through) lets the render engine choose the
    // graphics quality for this machine.
    bool NoPreferencesRead() override { return !PreferencesLoaded; }
    // The very-high-detail textures are an optional part of the data.
    bool HasVeryHighTextureContent() override
    {
        DBCacheInterface* cache = GetDBCache();
        return cache != nullptr && cache->IsAvailable(DataID(kVeryHighTextureContent));
    }
    void ReadDepthBiasPresets(std::array<std::array<float, 3>, 16>& presets) override
    {
        ReadDepthBiasPresetObjects(presets);
    }
    // "Render.DialBackGraphics" follows the player object each ECM_Physics notice 3 names.
    void SubscribePhysicsNotice3(bool subscribe) override { m_dialBack.SubscribeNotice(subscribe); }
    bool HasEntity(std::uint64_t instance) override { return m_dialBack.HasEntity(instance); }
    bool ReadEntityProperty(std::uint64_t instance, std::uint32_t property, std::uint32_t& type,
                            std::uint32_t& word) override
    {
        return m_dialBack.ReadProperty(instance, property, type, word);
    }
    void WatchEntityProperty(std::uint64_t instance, std::uint32_t property, bool watch) override
    {
        m_dialBack.WatchProperty(instance, property, watch);
    }
    // The game answers the chosen level with its system profile.
    void SendQualityNotice(int level) override
    {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RENDER|  Graphics quality level %i chosen\n", level);
        ECM_Client::SendNotice_000000C3(static_cast<std::uint32_t>(level));
    }
    // A change of the landscape draw distance (among the scene settings) re-applies the
    // world manager's far radius.
    bool HasWorldSceneManager() override { return RezirUza::Get() != nullptr; }
    void RefreshWorldSettings() override
    {
        if (RezirUza* world = RezirUza::Get()) world->OnFarRadiusChanged();
        // The scene settings (landscape lighting, normal maps, shores, imposters) rebuild the
        // landscape's meshes.
        if (WorldRender* render = Renderer()) render->OnRenderSettingChanged(kLandscapeSetting);
    }
    bool HasWorldRenderer() override { return Renderer() != nullptr; }
    void RefreshFrills() override
    {
        if (WorldRender* render = Renderer()) render->OnRenderSettingChanged(kFrillSetting);
    }
    void RefreshPostEffects() override
    {
        if (WorldRender* render = Renderer()) render->RefreshPostEffects();
    }
    void SetAmbientBoost(float value) override
    {
        if (WorldRender* render = Renderer()) render->SetAmbientBoost(value);
    }
    // Turning "Render.MeshCombining" off takes every model back to its parts.
    void ReleaseCombinedMeshes() override { (void)ReleaseAllCombinedMeshes(); }
    // Shadow maps follow where the scene is drawn from: the viewer position, which every camera
    // made current moves to its own place (a world view's camera, a preview's in no cell).
    bool GetShadowReferencePosition(std::uint32_t& region, std::uint8_t& landblockX, std::uint8_t& landblockY,
                                    std::uint16_t& cell) override
    {
        const CellLocation& at = GetSceneTransformState().viewerPosition;
        region = static_cast<std::uint32_t>(at.region);
        landblockX = at.blockX;
        landblockY = at.blockY;
        cell = at.cell;
        return true;
    }
    TexturePort* GetSharedTargetTexture(std::uint32_t index) override
    {
        const SceneRenderTarget* set = GetSceneRenderTarget();
        return set != nullptr && set->IsAvailable() && index < 2 ? set->GetColourTarget(index) : nullptr;
    }
    void StartFontCache() override { FontMapper::Init(); }
    void StopFontCache() override { FontMapper::Shutdown(); }
    // The registered UI render objects and the UI scenes go with the device.
    void StopUIRenderObjects() override
    {
        ReleaseAllUIRenderObjects();
        ReleaseAllUIScenes();
    }
    int ShowMessage(std::uint32_t id, const std::string& insert1, const std::string& insert2,
                    const std::string& insert3, std::uint32_t kind, std::uint32_t caption) override
    {
        return ShowCoreMessage(id, RefWString::FromAnsi(insert1.c_str()), RefWString::FromAnsi(insert2.c_str()),
                               RefWString::FromAnsi(insert3.c_str()), kind, caption);
    }

private:
    DialBackEntityLink m_dialBack;
    bool m_measurementMaterialDevice = false;
    // The world renderer's setting kinds: one that restarts only the frills, one that
    // refreshes only the landscape.
    static constexpr DID kVeryHighTextureContent = 0x01080000;
    static constexpr int kFrillSetting = 1;
    static constexpr int kLandscapeSetting = 9;
    static WorldRender* Renderer()
    {
        RezirUza* world = RezirUza::Get();
        return world != nullptr ? world->GetWorldRender() : nullptr;
    }
};

ShellRenderNeighbours g_neighbours;

// What the frame end draws of the user interface: the front viewport over the whole screen
// when it is one, then the other UI render objects in their order.
class ShellSceneFramePorts final : public SceneFramePorts {
public:
    // The frame-wide stencil shadow volumes are rebuilt by each frame's casters.
    void ClearFrameLightLists() override { GetFrameShadowVolumes().Clear(); }
    void RefreshShadowSet() override { RefreshScheduledShadowSet(); }
    void DropFinishedOffscreenTargets() override
    {
        if (SceneRenderTarget* targets = GetSceneRenderTarget()) targets->DropFinished();
    }
    // The scene goes into the video post stage's texture while it renders to one, and the
    // finished image reaches the back buffer before the user interface is drawn over it.
    void ResetVideoPost() override
    {
        if (VideoPost* stage = GetVideoPost()) stage->BeginFrame();
    }
    void FinishVideoPost() override
    {
        if (VideoPost* stage = GetVideoPost()) stage->EndSceneRendering(true, true);
    }
    void ComputeRenderFeatureFlags() override
    {
        const SceneFrameState& frame = GetSceneFrameState();
        SceneRenderState& state = GetSceneRenderState();
        state.sceneDrawnA = frame.sceneDrawn;
        state.sceneDrawnB = frame.sceneDrawnAgain;
        UpdateSceneRenderFlags();
    }
    // A front viewport over the whole screen is the frame's background: it goes down before the
    // video post stage hands its image on, and the other UI objects go over both.
    void PrepareUIViewports() override { m_frontDrawn = RenderFrontViewportFullScreen(); }
    void DrawUIViewports() override
    {
        RenderUIRenderObjects(m_frontDrawn);
        m_frontDrawn = false;
    }

private:
    bool m_frontDrawn = false;
};

ShellSceneFramePorts g_framePorts;

// Texture-mode UI viewports render into the scene render's two shared colour targets with
// their depth surface, and the user interface draws the finished texture over the viewport's
// rectangle. The targets bound before a viewport's pass are bound again after it, so the
// world's frame draws where it would have.
class ShellUIViewportScenePorts final : public UIViewportScenePorts {
public:
    bool SceneTargetsReady() override
    {
        const SceneRenderTarget* targets = GetSceneRenderTarget();
        return targets != nullptr && targets->IsAvailable();
    }
    TexturePort* GetSceneTarget(std::int32_t index, std::uint32_t& width, std::uint32_t& height) override
    {
        const SceneRenderTarget* targets = GetSceneRenderTarget();
        if (targets == nullptr || index < 0 || index > 1) return nullptr;
        width = height = kSharedTargetEdge;
        return targets->GetColourTarget(static_cast<std::size_t>(index));
    }
    bool HasSharedDepthTarget() override
    {
        const SceneRenderTarget* targets = GetSceneRenderTarget();
        return targets != nullptr && targets->GetColourDepth() != nullptr;
    }
    bool BindSceneTarget(std::int32_t index) override
    {
        RenderDevice* device = GetCurrentRenderDevice();
        std::uint32_t width = 0, height = 0;
        TexturePort* target = GetSceneTarget(index, width, height);
        if (device == nullptr || target == nullptr) return false;
        ForgetBefore();
        for (std::uint32_t i = 0; i < 3; ++i) {
            m_before[i] = device->GetBoundTarget(i);
            if (m_before[i] != nullptr) m_before[i]->AddRef();
        }
        m_holding = device->BindRenderTargetTextures(target, nullptr, GetSceneRenderTarget()->GetColourDepth());
        if (!m_holding) ForgetBefore();
        return m_holding;
    }
    // No core of ours resolves a target: the pass ends by binding back what it found.
    void NotifySceneTargetUsed(std::int32_t index) override
    {
        if (SceneRenderTarget* targets = GetSceneRenderTarget()) targets->NotifyTargetUsed(index);
    }
    void ResolveSceneTarget(std::int32_t) override
    {
        RenderDevice* device = GetCurrentRenderDevice();
        if (m_holding && device != nullptr) device->BindRenderTargets(m_before[0], m_before[1], m_before[2]);
        m_holding = false;
        ForgetBefore();
    }
    // The post texture is drawn into the bound target texture, which only a device with
    // render-target textures can bind.
    bool SupportsPostTexture() override
    {
        const RenderDevice* device = GetCurrentRenderDevice();
        return device != nullptr && device->Capabilities().renderTargetTextures;
    }
    // Each texture pass is a scene draw of its own: its queued debug geometry starts empty.
    void BeginDebugPrimitiveFrame() override { BeginSceneDraw(); }
    // Drawn with identity transforms over the whole target, blended by the texture's alpha.
    void DrawPostTexture(DBObject* texture) override
    {
        auto* port = dynamic_cast<RenderTexture*>(texture);
        if (port == nullptr) return;
        ScreenQuad quad;
        quad.texture = port;
        quad.textureWidth = port->GetWidth();
        quad.textureHeight = port->GetHeight();
        quad.fullViewport = true;
        ::DrawScreenQuad(quad);
    }
    // A texture whose device object went with the device holds nothing worth drawing until it
    // is rendered again.
    bool IsTextureLost(TexturePort* texture) override
    {
        const auto* resource = dynamic_cast<const GraphicsResource*>(texture);
        return resource != nullptr && resource->contentsLost;
    }
    void DrawScreenQuad(TexturePort* texture, float uScale, float vScale, bool blend, bool point) override
    {
        ScreenQuad quad;
        quad.texture = texture;
        quad.textureWidth = quad.textureHeight = kSharedTargetEdge;
        quad.uvScale[0] = uScale;
        quad.uvScale[1] = vScale;
        constexpr std::uint32_t kBlendOne = 2, kBlendZero = 1, kFilterPoint = 1, kFilterLinear = 2;
        if (!blend) {
            quad.sourceBlend = kBlendOne;
            quad.destinationBlend = kBlendZero;
        }
        quad.filter = point ? kFilterPoint : kFilterLinear;
        ::DrawScreenQuad(quad);
    }

private:
    static constexpr std::uint32_t kSharedTargetEdge = 256;
    void ForgetBefore()
    {
        for (SurfacePort*& surface : m_before) {
            if (surface != nullptr) surface->Release();
            surface = nullptr;
        }
    }
    SurfacePort* m_before[3] = {nullptr, nullptr, nullptr};
    bool m_holding = false;
};

ShellUIViewportScenePorts g_viewportPorts;

Scene* MakeWorldShadowSetScene()
{
    return StartWorldShadowSet() ? GetWorldShadowSetScene() : nullptr;
}

// The imposter capture on the render engine's Direct3D 9 device, while the engine runs.
std::unique_ptr<ImposterRenderD3D9> g_imposterRender;

void LogRenderLine(const char* text)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s", text);
}

} // namespace renderenginedevice_detail

using namespace renderenginedevice_detail;

// The render engine's neighbours: what the shell answers itself, read from its class. The
// process's exit and its physical memory are the port's own bodies.
PortMethods RenderNeighboursMethods()
{
    using Owner = ShellRenderNeighbours;
    using Port = RenderNeighbours;
    return MethodsByInstalled(WhichIsInstalled<Owner>(GetRenderNeighbours()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, IsDisplayInitialized),
                                  QORIN_PORT_METHOD(Owner, Port, IsApplicationActive),
                                  QORIN_PORT_METHOD(Owner, Port, IsWindowMinimized),
                                  QORIN_PORT_METHOD(Owner, Port, IsFakeFullScreen),
                                  QORIN_PORT_METHOD(Owner, Port, GetOsClass),
                                  QORIN_PORT_METHOD(Owner, Port, AllowsLibraryCores),
                                  QORIN_PORT_METHOD(Owner, Port, GetMainWindow),
                                  QORIN_PORT_METHOD(Owner, Port, NoPreferencesRead),
                                  QORIN_PORT_METHOD(Owner, Port, UpdateCursorClip),
                                  QORIN_PORT_METHOD(Owner, Port, ApplyDisplayOptions),
                                  QORIN_PORT_METHOD(Owner, Port, ShowMessage),
                                  QORIN_PORT_DEFAULT_ANSWERS(ExitProcess),
                                  QORIN_PORT_METHOD(Owner, Port, HasSmallAddressSpace),
                                  QORIN_PORT_METHOD(Owner, Port, HasVeryHighTextureContent),
                                  QORIN_PORT_METHOD(Owner, Port, ReadDepthBiasPresets),
                                  QORIN_PORT_METHOD(Owner, Port, GetProcessorCyclesPerMillisecond),
                                  QORIN_PORT_METHOD(Owner, Port, GetLogicalProcessorCount),
                                  QORIN_PORT_DEFAULT_ANSWERS(GetPhysicalMemoryBytes),
                                  QORIN_PORT_METHOD(Owner, Port, GetAddressSpaceBytes),
                                  QORIN_PORT_METHOD(Owner, Port, MeasureFillRate),
                                  QORIN_PORT_METHOD(Owner, Port, SetupSharedRenderObjects),
                                  QORIN_PORT_METHOD(Owner, Port, TeardownSharedRenderObjects),
                                  QORIN_PORT_METHOD(Owner, Port, StartUIRenderObjects),
                                  QORIN_PORT_METHOD(Owner, Port, StopUIRenderObjects),
                                  QORIN_PORT_METHOD(Owner, Port, StartFontCache),
                                  QORIN_PORT_METHOD(Owner, Port, StopFontCache),
                                  QORIN_PORT_METHOD(Owner, Port, HasWorldSceneManager),
                                  QORIN_PORT_METHOD(Owner, Port, HasWorldRenderer),
                                  QORIN_PORT_METHOD(Owner, Port, RefreshWorldSettings),
                                  QORIN_PORT_METHOD(Owner, Port, RefreshFrills),
                                  QORIN_PORT_METHOD(Owner, Port, RefreshPostEffects),
                                  QORIN_PORT_METHOD(Owner, Port, SetAmbientBoost),
                                  QORIN_PORT_METHOD(Owner, Port, GetShadowReferencePosition),
                                  QORIN_PORT_METHOD(Owner, Port, GetSharedTargetTexture),
                                  QORIN_PORT_METHOD(Owner, Port, ReleaseCombinedMeshes),
                                  QORIN_PORT_METHOD(Owner, Port, SubscribePhysicsNotice3),
                                  QORIN_PORT_METHOD(Owner, Port, HasEntity),
                                  QORIN_PORT_METHOD(Owner, Port, ReadEntityProperty),
                                  QORIN_PORT_METHOD(Owner, Port, WatchEntityProperty),
                                  QORIN_PORT_METHOD(Owner, Port, SendQualityNotice),
                              });
}

// What the frame's bracket reaches of the scene layer and the user interface, read from the
// shell's class.
PortMethods SceneFramePortsMethods()
{
    using Owner = ShellSceneFramePorts;
    using Port = SceneFramePorts;
    return MethodsByInstalled(WhichIsInstalled<Owner>(GetSceneFramePorts()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, DropFinishedOffscreenTargets),
                                  QORIN_PORT_METHOD(Owner, Port, RefreshShadowSet),
                                  QORIN_PORT_METHOD(Owner, Port, ResetVideoPost),
                                  QORIN_PORT_METHOD(Owner, Port, FinishVideoPost),
                                  QORIN_PORT_METHOD(Owner, Port, ClearFrameLightLists),
                                  QORIN_PORT_METHOD(Owner, Port, ComputeRenderFeatureFlags),
                                  QORIN_PORT_METHOD(Owner, Port, PrepareUIViewports),
                                  QORIN_PORT_METHOD(Owner, Port, DrawUIViewports),
                              });
}

// What texture-mode UI viewports use of the scene layer, read from the shell's class.
PortMethods UIViewportScenePortsMethods()
{
    using Owner = ShellUIViewportScenePorts;
    using Port = UIViewportScenePorts;
    return MethodsByInstalled(WhichIsInstalled<Owner>(GetUIViewportScenePorts()),
                              {
                                  QORIN_PORT_METHOD(Owner, Port, SceneTargetsReady),
                                  QORIN_PORT_METHOD(Owner, Port, GetSceneTarget),
                                  QORIN_PORT_METHOD(Owner, Port, HasSharedDepthTarget),
                                  QORIN_PORT_METHOD(Owner, Port, SupportsPostTexture),
                                  QORIN_PORT_METHOD(Owner, Port, BindSceneTarget),
                                  QORIN_PORT_METHOD(Owner, Port, ResolveSceneTarget),
                                  QORIN_PORT_METHOD(Owner, Port, NotifySceneTargetUsed),
                                  QORIN_PORT_METHOD(Owner, Port, BeginDebugPrimitiveFrame),
                                  QORIN_PORT_METHOD(Owner, Port, DrawPostTexture),
                                  QORIN_PORT_METHOD(Owner, Port, IsTextureLost),
                                  QORIN_PORT_METHOD(Owner, Port, DrawScreenQuad),
                              });
}

RenderEngineDevice::RenderEngineDevice()
{
    SetRenderNeighbours(&g_neighbours);
    SetSceneFramePorts(&g_framePorts);
    SetUIViewportScenePorts(&g_viewportPorts);
    // The governor looks at resource memory in each graphics frame tick, on its own schedule;
    // a device short of memory has it purge at once before it releases resources.
    SetRenderMemoryBalancer(&BalanceRenderResourceMemory);
    SetForcedMemoryBalancer([] { BalanceRenderResourceMemory(true); });
}

RenderEngineDevice::~RenderEngineDevice()
{
    Teardown();
    if (&GetRenderNeighbours() == &g_neighbours) SetRenderNeighbours(nullptr);
    SetSceneFramePorts(nullptr);
    SetUIViewportScenePorts(nullptr);
    SetForcedMemoryBalancer(nullptr);
    SetRenderMemoryBalancer(nullptr);
}

std::unique_ptr<RenderDevicePort> RenderEngineDevice::Create(bool, bool)
{
    auto device = std::make_unique<RenderEngineDevice>();
    if (!CreateGraphicsCore(GraphicsCoreStartup{})) return nullptr;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RENDER|  Graphics core %i started on adapter '%s'\n",
                     GetGraphicsCoreType(), GetActiveGraphicsCore()->GetAdapterName().c_str());
    return device;
}

int RenderEngineDevice::GetGraphicsCoreKind()
{
    return GetGraphicsCoreType();
}

bool RenderEngineDevice::IsLowEnd()
{
    GraphicsCore* core = GetActiveGraphicsCore();
    return core != nullptr && core->IsLowEndAdapter();
}

std::vector<RenderDisplayMode> RenderEngineDevice::GetDisplayModes()
{
    std::vector<RenderDisplayMode> modes;
    if (GraphicsCore* core = GetActiveGraphicsCore())
        for (const CoreDisplayMode& m : core->GetDisplayModes())
            modes.push_back(RenderDisplayMode{m.width, m.height, m.format, 32, m.refreshRate});
    return modes;
}

MonitorGeometry RenderEngineDevice::GetMonitorGeometry()
{
    MonitorGeometry geometry;
    if (GraphicsCore* core = GetActiveGraphicsCore()) {
        const CoreRect& monitor = core->GetMonitorRect();
        const CoreRect& work = core->GetWorkArea();
        geometry.desktopX = monitor.left;
        geometry.desktopY = monitor.top;
        geometry.desktopWidth = static_cast<std::uint32_t>(monitor.right);
        geometry.desktopHeight = static_cast<std::uint32_t>(monitor.bottom);
        geometry.workArea = RECT{work.left, work.top, work.right, work.bottom};
    }
    return geometry;
}

void RenderEngineDevice::RefreshMonitorGeometry(platform::WindowId)
{
    if (GraphicsCore* core = GetActiveGraphicsCore()) core->UpdateMonitorInfo();
}

RefString RenderEngineDevice::GetAdapterName()
{
    GraphicsCore* core = GetActiveGraphicsCore();
    return core != nullptr ? RefString(core->GetAdapterName().c_str()) : RefString();
}

std::uint32_t RenderEngineDevice::GetFrameCounter()
{
    return DeviceFrameCounter();
}

void RenderEngineDevice::MeasureStartup(platform::WindowId probeWindow)
{
    if (GraphicsCore* core = GetActiveGraphicsCore()) core->ProbeFillRate(probeWindow);
}

void RenderEngineDevice::Teardown()
{
    if (!m_started && GetActiveGraphicsCore() == nullptr) return;
    StopWorldEffects();
    StopImposterManager();
    g_imposterRender.reset();
    if (const SceneMeshCombiningQueue* queue = GetSceneMeshCombiningQueue()) {
        const MeshCombiningCounts counts = queue->Counts();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RENDER|  Mesh combining queue stopped: %u jobs queued, %u steps, %u captures\n",
                         static_cast<unsigned>(counts.appended), static_cast<unsigned>(counts.steps),
                         static_cast<unsigned>(counts.captures));
    }
    StopMeshCombiningQueue();
    if (const AfterEffectList* effects = GetSceneAfterEffectList())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RENDER|  Scene after-effects stopped: %llu list updates, %llu finished effects removed\n",
                         static_cast<unsigned long long>(effects->UpdateCount()),
                         static_cast<unsigned long long>(effects->RemovedCount()));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RENDER|  Culled scene filter: %llu of %llu walks visited only the reported candidates\n",
                     static_cast<unsigned long long>(CulledFilterWalksOfReports()),
                     static_cast<unsigned long long>(CulledFilterWalks()));
    ShutdownSceneRender();
    if (IsSceneCullingRunning()) {
        const SceneCullingCounts& culling = GetSceneCullingCounts();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RENDER|  Culling system stopped: %u occluder batches, %u query batches drawn\n",
                         static_cast<unsigned>(culling.occluderBatches), static_cast<unsigned>(culling.queryBatches));
    }
    StopWorldShadowSet();
    StopSceneCulling();
    RemoveDebugMaterials();
    RemoveD3D9MaterialDevice();
    RemoveCoreLibMaterialDevice();
    ShutdownRenderEngine();
    m_started = false;
    LogRenderLine("RENDER|  Render engine shut down\n");
}

bool RenderEngineDevice::Start(const DisplaySettings& settings, const RenderWindowRecord& window, bool checkFit)
{
    RenderCreationOptions options;
    options.focusWindow = window.window;
    options.stencilWanted = window.a;
    options.forceSoftwareVertexProcessing = window.b;
    options.pureDeviceAllowed = window.c;
    m_started = StartRenderEngine(settings, options, checkFit);
    // Materials prepared from here on choose their shader variants for this device.
    if (m_started && !InstallD3D9MaterialDevice()) InstallCoreLibMaterialDevice();
    // Debug lines, boxes and screen quads draw with the shared debug materials from here on.
    if (m_started) InstallDebugMaterials();
    // The scene tools' full-screen passes draw the device's screen quad.
    if (m_started && SceneTool::CreateScreenQuad()) LogRenderLine("RENDER|  Scene tool screen quad made\n");
    if (m_started)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RENDER|  Render engine started: %ux%u, frame %u\n",
                         settings.width, settings.height, DeviceFrameCounter());
    // The world manager's shadow set owns the world scene, which the culling system resolves
    // every view of from the first frame; the set is made once the culling system runs.
    if (m_started && StartSceneCulling(&MakeWorldShadowSetScene))
        LogRenderLine(GetSceneCullingScene() == GetWorldShadowSetScene()
                          ? "RENDER|  Culling system started on the shadow set's world scene\n"
                          : "RENDER|  Culling system started\n");
    // The scene render's globals and options; its failure fails the render start-up.
    if (m_started) {
        m_started = SceneRender::Startup();
        LogRenderLine(m_started ? "RENDER|  Scene render started\n" : "RENDER|  Scene render start-up failed\n");
        if (m_started && GetScriptAfterEffects() != nullptr)
            LogRenderLine("RENDER|  Script after-effects start on the scene's list\n");
        if (m_started && GetScriptBeams() != nullptr) LogRenderLine("RENDER|  Script beams start on the scene's beam list\n");
        if (m_started && SceneTool::BlendMaterial(0) != nullptr)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RENDER|  Scene tool set made: %s\n",
                             SceneTool::LoadedResource(7) != nullptr ? "complete" : "without some of its resources");
    }
    // Distant groups of objects draw as imposter cards captured by the scene renderer's manager.
    if (m_started) {
        RenderDeviceD3D9* d3d9 = GetCurrentD3D9Device();
        if (d3d9 != nullptr && d3d9->GetDevice() != nullptr)
            g_imposterRender = std::make_unique<ImposterRenderD3D9>(d3d9->GetDevice());
        if (StartImposterManager(g_imposterRender.get())) {
            // Its captures are client-only entities of the entity factory, watched until they go.
            ImposterManager::Get()->SetEntityService(&GetImposterCaptureEntities());
            LogRenderLine("RENDER|  Imposter manager started: captures are asked of the entity factory\n");
        }
    }
    // Models the scene shows far away are merged into one mesh by jobs of the scene's queue.
    if (m_started && StartMeshCombiningQueue()) {
        std::string sizes;
        for (const std::uint32_t size : GetSceneMeshCombiningQueue()->CaptureSizes())
            sizes += (sizes.empty() ? "" : ", ") + std::to_string(size);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RENDER|  Mesh combining queue started: capture sizes %s\n",
                         sizes.empty() ? "none" : sizes.c_str());
    }
    // Decals, ground-cover frills and water interaction live with the scene render.
    if (m_started) StartWorldEffects();
    return m_started;
}

bool RenderEngineDevice::Apply(const DisplaySettings& settings)
{
    // A reset tells the device listeners itself (the world manager and the UI among them).
    DisplaySettings render = settings;
    return ResetDevice(render);
}

bool RenderEngineDevice::HasRenderView()
{
    return GetCurrentRenderDevice() != nullptr;
}

DisplaySettings RenderEngineDevice::GetCurrentSettings()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? device->GetDisplaySettings() : DisplaySettings{};
}

bool RenderEngineDevice::IsViewReady()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->IsDeviceReady();
}

bool RenderEngineDevice::IsViewFullScreen()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->GetDisplaySettings().fullScreen;
}

void RenderEngineDevice::GetBackBufferSize(std::uint32_t& width, std::uint32_t& height)
{
    RenderDevice* device = GetCurrentRenderDevice();
    width = device != nullptr ? device->GetScreenWidth() : 0;
    height = device != nullptr ? device->GetScreenHeight() : 0;
}

std::uint32_t RenderEngineDevice::GetAntialiasingLevel()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? device->GetMultisampleLevel() : 0;
}

bool RenderEngineDevice::IsAntialiasingLevelSupported(std::uint32_t level)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (level == 0) return true;
    return device != nullptr && level < 16 && device->Capabilities().multisample[level] != 0;
}

void RenderEngineDevice::RecomputeAspectRatio()
{
    if (RenderDevice* device = GetCurrentRenderDevice()) device->UpdateDisplayAspect();
}

bool RenderEngineDevice::WriteJpeg(RenderSurface& image, const RefString& path)
{
    return WriteScreenshotJpeg(image, path);
}

namespace {

// The meter takes every frame the engine runs; the rate over the last half second is the
// current one, which the log gives once a second at the runtime level. With it go the frames so
// far, the timer's reading (a line's stamp is the time its frame began, seconds earlier after a
// long frame), and the frame loop's own time: what it ran and what it waited for a processor the
// machine gave others, so a low rate says whether the client was slow or the machine was busy.
void NoteFrameRate()
{
    FrameRateMeter& meter = FrameRateMeter::Instance();
    meter.AddFrame();
    static std::uint64_t frames = 0;
    ++frames;
    const float rate = meter.GetRate(0.5, 5);
    static double lastLine = -1.0;
    const double now = GetTimerSeconds();
    if (lastLine >= 0.0 && now - lastLine < 1.0) return;
    lastLine = now;
    const double ran = static_cast<double>(platform::ThreadProcessorMicroseconds()) / 1e6;
    if (std::uint64_t waited = 0; platform::ThreadProcessorWaitMicroseconds(waited))
        LogPrintfChannel(kLogLevelRuntime, kLogChannelDefault,
                         "RENDER|  Frame rate: %.1f frames per second (%llu frames in %.3f s; the frame loop ran %.3f s "
                         "and waited %.3f s for a processor)\n",
                         static_cast<double>(rate), static_cast<unsigned long long>(frames), now, ran,
                         static_cast<double>(waited) / 1e6);
    else
        LogPrintfChannel(kLogLevelRuntime, kLogChannelDefault,
                         "RENDER|  Frame rate: %.1f frames per second (%llu frames in %.3f s; the frame loop ran %.3f s)\n",
                         static_cast<double>(rate), static_cast<unsigned long long>(frames), now, ran);
}

} // namespace

void RunRenderEngineFrame()
{
    GraphicsFrameTick();
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || device->IsDeviceLost()) return;
    const std::uint32_t before = DeviceFrameCounter();
    // The scene frame brackets whatever is drawn: the world and the user interface go
    // between these two once they draw.
    // The world manager's pre-render goes before the frame bracket, its render inside it.
    RezirUza* world = RezirUza::Get();
    const WorldClearRecord clear;
    if (world != nullptr) world->PreRender(clear);
    SceneFrameBegin();
    UpdateWorldEffects();
    // Combine jobs capture inside the open scene; the capture puts the frame's state back.
    RunMeshCombiningQueue();
    // The world manager draws the world scene through its world renderer (or clears while
    // the world loads). Without one the culling scene's frame runs alone.
    if (world != nullptr) {
        world->Render(clear);
    } else {
        if (SceneRender::IsInitialised()) RunSceneRenderFrame();
        else RunSceneCullingFrame(device->GetScreenWidth(), device->GetScreenHeight());
        device->Clear(1 | 8, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, false, false);
    }
    // The world renderer's debug shape step.
    UpdateDebugRenderObjects();
    SceneFrameEnd(true);
    if (before == 1)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RENDER|  First frame presented (frame counter %u)\n",
                         DeviceFrameCounter() - 1);
    if (before == 1)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RENDER|  Device listeners: %u\n",
                         static_cast<unsigned>(DeviceListeners().size()));
    NoteFrameRate();
}
