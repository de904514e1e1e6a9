/*
 * Runs the world manager's life: Create, SetServices and Init, then Update, PreRender and Render
 * as frames go by, and Destroy at the end. Update picks the position to load around, recentres the
 * block loader, steps the player's entry through UpdatePlayer and moves the camera into m_view.
 * PreRender and Render read m_view and each ask IsWorldReady anew, so a world that stops being
 * ready between them is not drawn. The teleport handlers and Reset send the entry back to its
 * start, and g_worldLoading follows m_enteredWorld, being 0 only while that is true.
 */
#include "engine/client/reziruza/RezirUza.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "core/util/ProcessMode.h"
#include "engine/client/ccell/LandscapeBlockGrid.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
#include "engine/client/reziruza/SingleBlockRequests.h"
#include "engine/client/reziruza/WorldManagerOptions.h"

namespace {

// Assigned only after the constructor has returned, so an option callback that fires during
// registration finds null and does nothing.
RezirUza* g_instance = nullptr;
std::atomic<std::uint32_t> g_worldLoading{1};
CameraRigFactory g_cameraRigFactory = nullptr;

constexpr double kDynamicsLimit = 10.0;
// Replaces kDynamicsLimit once the whole loading wait has lasted more than kLongLoading seconds,
// so a slow load is not drawn out much further.
constexpr double kShortDynamicsLimit = 2.0;
constexpr double kLongLoading = 15.0;
// This is 15 units squared, which spares IsViewJump a square root.
constexpr float kJumpSquared = 225.0f;
// The shell sets exactly this mode word once its crash reporter is up; then the world manager
// leaves input alone.
constexpr std::uint32_t kNoInputListenerMode = 0x40000001u;

// Both bits must be set to turn listening off: 0x40000000 alone or 1 alone still listens, while
// 0x40000001 and 0x40000003 do not.
bool ListensToInput()
{
    return (GetProcessModeWord() & kNoInputListenerMode) != kNoInputListenerMode;
}

void Log(const char* text)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s", text);
}

// Lets the world manager own a pick receiver per request without the renderer owning it.
class PickReceiver final : public PickResultReceiver {
public:
    // The manager is looked up at delivery, so a result that arrives after Destroy is dropped.
    void OnPickResult(const std::vector<InstanceID>& picked) override
    {
        if (RezirUza* world = RezirUza::Get()) world->OnPickResult(picked);
    }
};
PickReceiver g_pickReceiver;

// The render engine calls it after every device reset, with or without a world manager.
bool OnWorldDeviceReset()
{
    RezirUza* world = RezirUza::Get();
    // The return value tells whether a manager exists; it is true even when that manager has no
    // renderer to notify.
    if (world == nullptr) return false;
    if (world->GetWorldRender() != nullptr) world->GetWorldRender()->OnDisplayModeChanged();
    return true;
}

} // namespace

std::uint32_t GetWorldLoadingFlag()
{
    return g_worldLoading.load();
}

void SetCameraRigFactory(CameraRigFactory factory)
{
    g_cameraRigFactory = factory;
}
bool HasCameraRigFactory() noexcept { return g_cameraRigFactory != nullptr; }

// Value 2 has no case of its own: it shares the default of 6 with unknown values such as 7.
// ApplyFarRadius passes 2 when it has no services and so gets 6.
std::uint32_t FarRadiusForDrawDistance(std::uint32_t drawDistance)
{
    switch (drawDistance) {
    case 0: return 2;
    case 1: return 4;
    case 3: return 9;
    case 4: return 12;
    default: return 6;
    }
}

// Crossing between outside and not outside is a jump, and so is a change between valid and
// invalid, but two invalid locations are not. Within one region the block difference is scaled by
// 160 units, so distance carries across block borders: from x 158 in block 10 to x 3 in block 11,
// dx is -160 + 155 = -5, which is no jump. A move of exactly 15 units is none either, since 225
// must be exceeded.
bool IsViewJump(const CellLocation& p, const CellLocation& v)
{
    const bool validP = p.IsLocationValid(), validV = v.IsLocationValid();
    const bool outP = validP && p.IsOutside(), outV = validV && v.IsOutside();
    if (outP != outV) return true;
    if (validP != validV) return true;
    if (!validP) return false;
    if (p.region != v.region) return true;
    const Vec3& po = p.GetOffset();
    const Vec3& vo = v.GetOffset();
    const float dx = (static_cast<float>(p.blockX) - static_cast<float>(v.blockX)) * 160.0f + po.x - vo.x;
    const float dy = (static_cast<float>(p.blockY) - static_cast<float>(v.blockY)) * 160.0f + po.y - vo.y;
    const float dz = po.z - vo.z;
    return dx * dx + dy * dy + dz * dz > kJumpSquared;
}

RezirUza* RezirUza::Get()
{
    return g_instance;
}

// The console receives the addresses of this object's members, so Shutdown has to unregister the
// options before the object is deleted. Each index into kWorldManagerOptions must stay matched to
// its variable.
RezirUza::RezirUza()
{
    const auto& o = kWorldManagerOptions;
    Console::RegisterVariable(&drawLoadingPerformanceHUD, RefString(o[0].name), RefString(o[0].help));
    Console::RegisterVariable(&enableFarRadiusOverride, RefString(o[1].name), RefString(o[1].help),
                              &RezirUza::OnFarRadiusOption);
    Console::RegisterVariable(&overrideFarRadius, RefString(o[2].name), RefString(o[2].help),
                              &RezirUza::OnFarRadiusOption);
    Console::RegisterVariable(&loadWorldForPlayerPosition, RefString(o[3].name), RefString(o[3].help));
    m_blockLoader.AddListener(&m_loadSinks);
    SetWorldLoadProgressSinks(&m_loadSinks);
}

// m_loadSinks is declared after m_blockLoader and is therefore destroyed first; it must leave the
// loader's listeners here, or the loader would briefly hold a dead pointer. The two global hooks
// are cleared only if they still point into this object, so a replacement installed elsewhere
// survives.
RezirUza::~RezirUza()
{
    m_blockLoader.RemoveListener(&m_loadSinks);
    ClearWorldLoadProgressSinks(&m_loadSinks);
    if (&GetGameTimeWorld() == &m_gameTimeWorld) SetGameTimeWorld(nullptr);
    if (GetSceneWorldManagerPort() == &m_refreshList) SetSceneWorldManagerPort(nullptr);
}

// A second call fails and leaves the running manager as it is. The block loader is published for
// pinning here, ahead of Init, and withdrawn at the end of Shutdown.
bool RezirUza::Create()
{
    if (g_instance != nullptr) return false;
    g_instance = new (std::nothrow) RezirUza();
    if (g_instance != nullptr) SetPinningBlockLoader(&g_instance->m_blockLoader);
    return g_instance != nullptr;
}

// Does nothing without an instance. The pointer is cleared last, so code called back during
// Shutdown still reaches the manager through Get.
void RezirUza::Destroy()
{
    if (g_instance != nullptr) {
        g_instance->Shutdown();
        delete g_instance;
    }
    g_instance = nullptr;
}

void RezirUza::OnFarRadiusOption(const RefString&)
{
    if (g_instance != nullptr) g_instance->OnFarRadiusChanged();
}

double RezirUza::Now()
{
    return m_services != nullptr ? m_services->GetFrameTime() : 0.0;
}

// Services have to be set beforehand: without them the input listener is not turned on and the
// draw distance setting is not read.
bool RezirUza::Init()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    void* object = nullptr;
    if (registry == nullptr ||
        registry->CreateInstance(CLSID_WorldRender, WorldRender::InterfaceId, nullptr, &object) < 0 ||
        object == nullptr)
        return false;
    // The manager holds this reference until Shutdown calls Release, also when Initialize fails
    // below and Init returns false.
    m_worldRender = static_cast<WorldRender*>(object);
    // The clock the renderer creates publishes its properties on the world from the start.
    SetGameTimeWorld(&m_gameTimeWorld);
    if (!m_worldRender->Initialize()) return false;
    if (g_cameraRigFactory != nullptr) m_camera = g_cameraRigFactory();
    m_blockLoader.SetLandscape(m_worldRender->GetLandscape());
    InstallSingleBlockRequests();
    // Scene objects whose owners' render state changes wait on the world manager's list.
    m_refreshList.SetActive(worldDisplayEnabled);
    SetSceneWorldManagerPort(&m_refreshList);
    Log("RezirUza::Init: scene objects queue their refreshes on the world manager\n");
    AddDeviceListener(&OnWorldDeviceReset);
    ApplyFarRadius();
    if (ListensToInput() && m_services != nullptr) m_services->SetInputListener(true);
    return true;
}

// Reset comes first because it still needs the renderer and the services. The null checks on
// m_worldRender cover an Init that never obtained one.
void RezirUza::Shutdown()
{
    Reset(1);
    ShutdownSingleBlockRequests();
    if (GetSceneWorldManagerPort() == &m_refreshList) {
        SetSceneWorldManagerPort(nullptr);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "RezirUza::Shutdown: %llu scene object refreshes, %zu still queued\n",
                         static_cast<unsigned long long>(m_refreshList.Refreshed()), m_refreshList.Count());
        m_refreshList.Clear();
    }
    RemoveDeviceListener(&OnWorldDeviceReset);
    if (ListensToInput() && m_services != nullptr) m_services->SetInputListener(false);
    // The frame-rate meter outlives the world manager: a hold raised for a cleared screen goes.
    if (m_screenCleared && m_services != nullptr) m_services->HoldFrameRateMeter(false);
    m_screenCleared = false;
    m_camera.reset();
    // The landscape came from the renderer, so the loader must let go of it before the renderer is
    // released below.
    m_blockLoader.SetLandscape(nullptr);
    if (m_worldRender != nullptr) {
        m_worldRender->Shutdown();
        m_worldRender->Release();
        m_worldRender = nullptr;
    }
    if (&GetGameTimeWorld() == &m_gameTimeWorld) SetGameTimeWorld(nullptr);
    for (std::uint32_t i = 0; i < kRezirUzaOptionCount; ++i)
        Console::UnregisterVariable(RefString(kWorldManagerOptions[i].name));
    SetPinningBlockLoader(nullptr);
}

// The override option wins over the draw distance. The radius is returned even when there is no
// landscape to take it, and the block loader is not told; OnFarRadiusChanged does that once the
// grid has its new radius.
std::uint32_t RezirUza::ApplyFarRadius()
{
    std::uint32_t radius = FarRadiusForDrawDistance(m_services != nullptr ? m_services->GetLandscapeDrawDistance() : 2);
    if (enableFarRadiusOverride) radius = overrideFarRadius;
    if (m_worldRender != nullptr)
        if (LandscapeBlockGrid* landscape = m_worldRender->GetLandscape()) landscape->SetFarRadius(radius);
    return radius;
}

void RezirUza::OnFarRadiusChanged()
{
    ApplyFarRadius();
    m_blockLoader.OnFarRadiusChanged();
}

std::int32_t RezirUza::GetNearBlockRadius() const
{
    if (m_worldRender == nullptr) return 0;
    LandscapeBlockGrid* landscape = m_worldRender->GetLandscape();
    return landscape != nullptr ? landscape->GetNearRadius() : 0;
}

const void* RezirUza::GetSoundEnvironment()
{
    return m_worldRender != nullptr ? m_worldRender->GetSoundEnvironment() : nullptr;
}

void RezirUza::Update(const Position* viewPosition, bool updateSound, bool recentre, int passThrough)
{
    const bool hasPlayer = m_services != nullptr && m_services->HasLocalPlayer();
    // Stays a default Position when loading follows the player but there is no player or no valid
    // player location.
    Position load;
    if (viewPosition != nullptr) {
        load = *viewPosition;
    } else if (!loadWorldForPlayerPosition) {
        // This is the view of the last update, because the camera for this one moves only further
        // down.
        load = m_previousView;
    } else if (hasPlayer) {
        Position player;
        if (m_services->GetLocalPlayerPosition(player) && player.IsLocationValid()) load = player;
    }
    if (recentre) m_blockLoader.UpdateCenter(load);
    // Asked after UpdateCenter, so the answer takes any recentring of this update into account.
    if (hasPlayer) UpdatePlayer(m_blockLoader.IsPositionLoaded(load));
    // Reported after UpdatePlayer, which may just have opened or closed the loading wait.
    if (m_services != nullptr) m_services->SetWorldLoading(m_loadingWaitActive || m_waitingForPlayerTeleportation);
    if (m_worldRender != nullptr) m_worldRender->UpdateStreaming(load);
    Position view = viewPosition != nullptr ? *viewPosition : m_view.camera;
    if (viewPosition == nullptr) {
        // Read before UpdateCamera moves the camera, so going through a doorway changes the far
        // clip distance one update later.
        const bool indoors = m_view.camera.IsLocationValid() && !m_view.camera.IsOutside();
        UpdateCamera(m_worldRender != nullptr ? m_worldRender->GetFarClipDistance(indoors) : 0.0f);
        view = m_view.camera;
    }
    m_viewJumpedUpdate = false;
    // The two flags live for different spans. The update flag describes this call alone, while the
    // render flag stays set over further updates until Render has drawn the world, so a jump made
    // while the world was not ready still reaches the first drawn frame.
    if (IsViewJump(m_previousView, view)) {
        m_viewJumpedUpdate = true;
        m_viewJumpedRender = true;
    }
    m_previousView = view;
    if (m_worldRender != nullptr) {
        m_worldRender->UpdateFrame(m_viewJumpedUpdate, view, m_firstPerson, passThrough);
        if (m_camera != nullptr) m_camera->SetWorldFlag(m_worldRender->IsCameraUnderwater());
    }
    // The objects whose owners changed their render state since the last update take it now.
    m_refreshList.SetActive(worldDisplayEnabled);
    m_refreshList.RefreshQueued();
    if (updateSound && m_services != nullptr) m_services->UpdateSoundListener(load, GetSoundEnvironment());
}

void RezirUza::UpdateCamera(float farClip)
{
    const double now = Now();
    double dt = now - m_lastCameraUpdate;
    if (dt > 2.0) dt = 0.1;
    if (m_camera != nullptr) {
        m_camera->ApplyInput(dt);
        float plane[4] = {};
        const bool found = m_services != nullptr && m_services->ProbeGroundPlane(m_camera->GetPosition(), plane);
        m_camera->Update(dt, found ? plane : nullptr);
        m_firstPerson = m_camera->IsFirstPerson();
        m_view.fieldOfView = m_camera->GetFieldOfView();
        SetViewFromPosition(m_camera->GetPosition());
    }
    m_lastCameraUpdate = now;
    if (!m_view.farClipLocked) m_view.farClip = farClip;
}

// A NaN or infinite offset is refused and the last good camera position stays in use.
void RezirUza::SetViewFromPosition(const Position& position)
{
    const Vec3& o = position.GetOffset();
    if (std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z)) m_view.camera = position;
}

bool RezirUza::IsPlayerPlaced()
{
    return m_services != nullptr && m_services->IsLocalPlayerPlaced();
}

// Flags from repeated calls add up, but the start time is taken only when no wait is active.
// UpdatePlayer calls this each time it holds the player back, and a restarted clock would keep the
// kLongLoading test from ever being met.
void RezirUza::BeginLoadingWait(std::uint32_t flags)
{
    m_teleportFlags |= flags;
    if (!m_loadingWaitActive) {
        m_loadingWaitActive = true;
        m_loadingWaitStart = Now();
    }
}

// Moves the player's entry one step per update. Once the player is placed and the surroundings are
// loaded, the pending creations are listed and waited for; when they are done, skipped or timed
// out, the ready notice goes out and the wait closes. m_enteredWorld keeps later updates from
// sending the notice again. If the player is placed but blocks are missing, only the wait is
// opened, so that entry is not repeated; losing the placement does start a new one.
void RezirUza::UpdatePlayer(bool loaded)
{
    if (m_services == nullptr || !m_services->HasLocalPlayer()) return;
    const bool placed = IsPlayerPlaced();
    if (placed && loaded) {
        if (m_waitingForPlayerTeleportation &&
            TeleportStamp::AtOrAfter(m_services->GetLocalPlayerTeleportStamp(), m_awaitedStamp)) {
            Log("RezirUza::UpdatePlayer: setting m_bWaitingForPlayerTeleportation to false.\n");
            m_waitingForPlayerTeleportation = false;
        }
        if (!m_enteredWorld) {
            const double now = Now();
            if (m_waitingForDynamics) {
                m_pendingScratch.clear();
                m_services->ListPendingCreations(m_pendingScratch);
                // Only entities listed when the wait began are tracked, so later creations cannot
                // prolong it. A finished one is overwritten by the last element, and the index
                // stays put so that the moved element is checked too.
                for (std::size_t i = 0; i < m_awaitedDynamics.size();) {
                    if (std::find(m_pendingScratch.begin(), m_pendingScratch.end(), m_awaitedDynamics[i]) ==
                        m_pendingScratch.end()) {
                        m_awaitedDynamics[i] = m_awaitedDynamics.back();
                        m_awaitedDynamics.pop_back();
                    } else {
                        ++i;
                    }
                }
                const double elapsed = now - m_dynamicsWaitStart;
                if (!m_awaitedDynamics.empty()) {
                    // The limit is worked out anew on each update and can shrink during the wait.
                    // If loading began at 100 and dynamics at 114, the limit is 10 at time 115; at
                    // 116.5 the total is 16.5, the limit drops to 2, and the 2.5 seconds already
                    // waited end it.
                    const double limit = now - m_loadingWaitStart > kLongLoading ? kShortDynamicsLimit : kDynamicsLimit;
                    if (elapsed <= limit) {
                        BeginLoadingWait(0);
                        return;
                    }
                    m_waitingForDynamics = false;
                    Log("RezirUza::UpdatePlayer: waited too long for dynamic entities to load -- preparing to enter "
                        "world without those entities ready.\n");
                } else {
                    m_waitingForDynamics = false;
                    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                     "RezirUza::UpdatePlayer: dynamics finished loading in %0.2f seconds.\n", elapsed);
                }
            } else {
                Log("RezirUza::UpdatePlayer: static scenery and landscape is loaded.\n");
                m_awaitedDynamics.clear();
                // Bit 0 of the teleport flags skips the wait: the list was emptied above, so
                // control falls through to the ready notice.
                if (m_loadingWaitActive && (m_teleportFlags & 1u) != 0) {
                    Log("RezirUza::UpdatePlayer: not bothering to wait for dynamics.\n");
                } else {
                    m_services->ListPendingCreations(m_awaitedDynamics);
                    // Ids whose top byte is 2 are not waited for.
                    m_awaitedDynamics.erase(std::remove_if(m_awaitedDynamics.begin(), m_awaitedDynamics.end(),
                                                           [](InstanceID id) { return (id >> 56) == 2; }),
                                            m_awaitedDynamics.end());
                    if (m_awaitedDynamics.empty())
                        Log("RezirUza::UpdatePlayer: we are not waiting on any dyanamics.\n");
                }
                if (!m_awaitedDynamics.empty()) {
                    m_waitingForDynamics = true;
                    m_dynamicsWaitStart = now;
                    BeginLoadingWait(0);
                    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                     "RezirUza::UpdatePlayer: waiting no more than %0.2f seconds for dynamic objects "
                                     "to load.\n",
                                     kDynamicsLimit);
                    return;
                }
            }
            Log("RezirUza::UpdatePlayer: calling ECM_Physics::SendNotice_PlayerReadyToEnterWorld.\n");
            m_services->SendPlayerReadyToEnterWorld();
            if (m_camera != nullptr) {
                // The controller reset may move the camera, so the view is copied again and the
                // renderer gets it at once as a jump, ahead of the streaming update that follows
                // in Update.
                m_camera->ResetController(1);
                SetViewFromPosition(m_camera->GetPosition());
                if (m_worldRender != nullptr)
                    m_worldRender->UpdateFrame(true, m_camera->GetPosition(), m_firstPerson, 0);
            }
        }
        // Also reached on ordinary updates after entry, where it ends a wait that was opened only
        // because blocks were missing.
        m_loadingWaitActive = false;
        m_teleportFlags = 0;
        m_enteredWorld = true;
        g_worldLoading.exchange(0);
        return;
    }
    if (!m_loadingWaitActive) {
        m_loadingWaitActive = true;
        m_loadingWaitStart = Now();
    }
    if (!placed) {
        m_enteredWorld = false;
        g_worldLoading.exchange(1);
    }
}

// Movement stops even for a stamp that is then ignored. With a physics shape present, the stamp
// must be newer than the player's own: against 250, stamp 250 is dropped, while 3 counts as newer
// because the difference of 247 is above 127.
void RezirUza::PlayerTeleportation_EnterPortalSpaceReceived(std::uint8_t stamp, std::uint32_t flags)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RezirUza::PlayerTeleportation_EnterPortalSpaceReceived: stamp: %u\n",
                     static_cast<unsigned>(stamp));
    if (m_services == nullptr) return;
    m_services->StopLocalPlayerMovement();
    if (!m_services->HasLocalPlayer()) return;
    if (m_services->HasPhysicsShape() && !TeleportStamp::After(stamp, m_services->GetLocalPlayerTeleportStamp()))
        return;
    m_waitingForPlayerTeleportation = true;
    m_awaitedStamp = stamp;
    BeginLoadingWait(flags);
}

void RezirUza::PlayerTeleportation_PositionEventReceived(std::uint8_t stamp)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RezirUza::PlayerTeleportation_PositionEventReceived: stamp: %u\n", static_cast<unsigned>(stamp));
    if (m_camera != nullptr) m_camera->ResetController(1);
    m_enteredWorld = false;
    g_worldLoading.exchange(1);
    // Opened without touching m_teleportFlags, so flags that came with the portal event still
    // decide whether dynamics are awaited.
    if (!m_loadingWaitActive) {
        m_loadingWaitActive = true;
        m_loadingWaitStart = Now();
    }
    if (m_waitingForPlayerTeleportation && TeleportStamp::AtOrAfter(stamp, m_awaitedStamp))
        m_waitingForPlayerTeleportation = false;
}

// Checks the surroundings of the camera first and those of the player second. The landscape centre
// matters only for a view or player that is not indoors. Without a local player, or with loading
// not tied to the player, the camera's part is enough.
bool RezirUza::IsWorldReady()
{
    if (!worldDisplayEnabled || m_worldRender == nullptr || !m_view.camera.IsLocationValid()) return false;
    const Position& view = m_view.camera;
    if (!m_blockLoader.IsReady(view, 8)) return false;
    LandscapeBlockGrid* landscape = m_worldRender->GetLandscape();
    auto landscapeReady = [&] { return landscape != nullptr && landscape->GetCentre().IsLocationValid(); };
    if (view.IsOutside() && !landscapeReady()) return false;
    if (m_services == nullptr || !m_services->HasLocalPlayer() || !loadWorldForPlayerPosition) return true;
    if (m_waitingForPlayerTeleportation || !IsPlayerPlaced() || !m_enteredWorld) return false;
    Position player;
    if (!m_services->GetLocalPlayerPosition(player)) return false;
    // Camera and player must be on the same side of the outside boundary, which keeps the old
    // place from being drawn while one of them has already moved on.
    if (view.IsOutside() != player.IsOutside() || !m_blockLoader.IsReady(player, 2)) return false;
    if (player.IsInside()) return true;
    return landscapeReady();
}

WorldFrameDescription RezirUza::BuildFrame(const WorldClearRecord& clear) const
{
    WorldFrameDescription frame;
    frame.firstPerson = m_firstPerson ? 1 : 0;
    frame.viewJumped = m_viewJumpedRender ? 1 : 0;
    frame.notReadyLastFrame = m_notReadyLastFrame ? 1 : 0;
    frame.clear = clear;
    return frame;
}

void RezirUza::PreRender(const WorldClearRecord& clear)
{
    // The UI's 3-D views that show through a texture have their scenes rendered before the
    // world, whether or not the world is ready (a character preview stands alone).
    m_textureViewports.clear();
    CollectTextureViewports(m_textureViewports);
    m_textureViewportsAsked = static_cast<std::uint32_t>(m_textureViewports.size());
    m_textureViewportsRendered = 0;
    for (UIViewportObject* viewport : m_textureViewports)
        if (viewport->RenderToTexture()) ++m_textureViewportsRendered;
    // IsWorldReady is false without a renderer, so the pointer needs no check of its own here or
    // in Render.
    if (IsWorldReady()) m_worldRender->PreRender(m_view, BuildFrame(clear));
    // The UI targets are updated even when the world is not ready.
    m_uiTargets.clear();
    if (m_services != nullptr) m_services->CollectUIRenderTargets(m_uiTargets);
    for (WorldUIRenderTarget* target : m_uiTargets)
        if (target != nullptr) target->Update();
}

// The meter hold is raised on the first unready frame and dropped on the first drawn one, with
// m_screenCleared pairing the two calls over any number of cleared frames in between. A requested
// next-frame notice likewise waits until the world has really been drawn.
void RezirUza::Render(const WorldClearRecord& clear)
{
    if (!IsWorldReady()) {
        m_notReadyLastFrame = true;
        if (m_services != nullptr) m_services->ClearScreen(13, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, true, true);
        if (!m_screenCleared) {
            if (m_services != nullptr) m_services->HoldFrameRateMeter(true);
            m_screenCleared = true;
        }
        return;
    }
    m_worldRender->Render(m_view, BuildFrame(clear));
    m_notReadyLastFrame = false;
    m_viewJumpedRender = false;
    if (m_screenCleared) {
        if (m_services != nullptr) m_services->HoldFrameRateMeter(false);
        m_screenCleared = false;
    }
    if (nextFrameDrawnRequested) {
        Log("RezirUza::Render: calling ECM_Physics::SendNotice_NextFrameDrawn.\n");
        if (m_services != nullptr) m_services->SendNextFrameDrawn();
        nextFrameDrawnRequested = false;
    }
}

// Each pass renders one tile and stores it before the next begins. Render checks readiness again,
// so a tile can come out cleared if the world stops being ready midway. A count of zero or less
// does nothing.
void RezirUza::RenderPasses(const WorldClearRecord& clear, std::int64_t count, SceneCaptureTool& tool)
{
    for (std::int64_t i = 0; i < count; ++i) {
        tool.AfterEffectsFrameStart();
        if (m_worldRender != nullptr) m_worldRender->UseFullViewport();
        Render(clear);
        tool.AfterEffectsFrameEnd(1);
        tool.StoreTile();
    }
}

void* RezirUza::RenderCapture(const WorldClearRecord& clear, SceneCaptureTool* tool)
{
    if (tool == nullptr) return nullptr;
    const std::int64_t w = tool->GetWidthScale(), h = tool->GetHeightScale();
    // At a scale of 1 nothing is drawn here: the tool stores a single tile, and readiness is not
    // asked for.
    if (w <= 1 && h <= 1) {
        if (!tool->BeginCapture()) return nullptr;
        tool->StoreTile();
        return tool->GetCaptureTarget();
    }
    // Readiness is tested first, so no capture is begun for a world that cannot be drawn.
    if (!IsWorldReady() || !tool->BeginCapture()) return nullptr;
    tool->AfterEffectsFrameEnd(1);
    // The shifted series need fewer tiles, as they cover only the seams. With w 3, h 2 and 6
    // tiles, the passes are 6, then 6 - 3 = 3, then 6 - 2 = 4, then 6 + 1 - 3 - 2 = 2, which makes
    // 15.
    const std::int64_t n = tool->GetTileCount();
    // Unshifted tiles, then the seams: shifted down, shifted right, shifted both ways.
    const struct {
        bool down, right;
        std::int64_t passes;
    } series[] = {{false, false, n}, {true, false, n - w}, {false, true, n - h}, {true, true, n + 1 - w - h}};
    for (const auto& s : series) {
        tool->RestartTiles();
        tool->SetShift(s.down, s.right);
        RenderPasses(clear, s.passes, *tool);
    }
    tool->SetShift(false, false);
    return tool->GetCaptureTarget();
}

// Puts the manager back to a state before entry while keeping renderer, rig and services, so the
// next placed player goes through the whole entry again.
void RezirUza::Reset(int how)
{
    m_blockLoader.Reset();
    // The player of the next session has not been placed yet.
    m_cellTracker.Clear();
    if (m_worldRender != nullptr) m_worldRender->Reset(how);
    m_waitingForPlayerTeleportation = false;
    m_enteredWorld = false;
    g_worldLoading.exchange(1);
    if (m_services != nullptr) m_services->ClearLocalPlayerID();
    SetViewFromPosition(Position());
}

// Turning the option off makes Update load around the previous view, and IsWorldReady then no
// longer waits for a player.
void RezirUza::ViewFrom(const Position& view)
{
    if (m_camera != nullptr) m_camera->SetStartView(view);
    loadWorldForPlayerPosition = false;
}

void RezirUza::OnInputEvent(std::uint32_t id, bool down, bool inputCaptured)
{
    if ((id != 51 && id != 86) || !down || inputCaptured || m_worldRender == nullptr) return;
    m_worldRender->AddPickRequest(&g_pickReceiver);
}

// An empty pick is written as the invalid id. The request is removed here, so one key press yields
// one result.
void RezirUza::OnPickResult(const std::vector<InstanceID>& picked)
{
    const InstanceID first = picked.empty() ? kInvalidEntityInstanceID : picked.front();
    if (m_services != nullptr) m_services->WritePickResult(first);
    if (m_worldRender != nullptr) m_worldRender->RemovePickRequest(&g_pickReceiver);
}
