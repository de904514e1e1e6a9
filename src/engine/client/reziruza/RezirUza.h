// RezirUza: the client's world manager. It owns the world renderer, the camera rig and the
// block loader, decides each frame where the world is viewed from and whether the world
// around the viewer and the local player is loaded enough to be drawn, runs the wait after a
// teleport until the player may enter the world, and draws the world view in the frame's
// graphics step. There is one per process.
//
// Guarantees: a frame whose world is not ready is cleared to black instead of showing a stale
// place, and holds the frame-rate meter (so loading gets 16 ms a frame) until the first drawn
// frame; PlayerReadyToEnterWorld goes out once per entry; the options are registered for the
// object's life. Main thread only; the world-loading flag is an atomic written by exchange.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/reziruza/BlockLoadingManager.h"
#include "engine/client/reziruza/CellTracker.h"
#include "engine/client/reziruza/GameTimeWorldBridge.h"
#include "engine/client/reziruza/WorldLoadProgress.h"
#include "engine/client/reziruza/WorldManagerPorts.h"
#include "engine/client/reziruza/WorldRefreshList.h"

class UIViewportObject;

// The 8-bit teleport sequence number compared in serial order: a is at or after b when equal,
// greater by at most 127, or smaller by more than 127 (so a distance of exactly 128 counts for
// the smaller one).
struct TeleportStamp {
    static bool AtOrAfter(std::uint8_t a, std::uint8_t b)
    {
        if (a == b) return true;
        return a > b ? a - b <= 127 : b - a > 127;
    }
    static bool After(std::uint8_t a, std::uint8_t b) { return a != b && AtOrAfter(a, b); }
};

// The process-wide world-loading flag: 1 while the player is not in the world.
std::uint32_t GetWorldLoadingFlag();

// Makes the camera rig at Init (the camera unit's factory; none until it lands).
using CameraRigFactory = std::unique_ptr<CameraRig> (*)();
void SetCameraRigFactory(CameraRigFactory factory);
bool HasCameraRigFactory() noexcept;

class RezirUza {
public:
    static bool Create();
    static void Destroy();
    static RezirUza* Get();

    bool Init();
    void Update(const Position* viewPosition, bool updateSound, bool recentre, int passThrough);
    // Renders the UI's texture-mode viewports into their targets, then prepares the world's
    // views and updates the UI render targets.
    void PreRender(const WorldClearRecord& clear);
    // The texture-mode viewports the last pre-render asked to render, and those that did.
    std::uint32_t TextureViewportsAsked() const { return m_textureViewportsAsked; }
    std::uint32_t TextureViewportsRendered() const { return m_textureViewportsRendered; }
    void Render(const WorldClearRecord& clear);
    // The screenshot path: the view drawn into the tool's capture target (in tiles and with
    // half-tile shifts when a scale is above 1); null when no capture is made.
    void* RenderCapture(const WorldClearRecord& clear, SceneCaptureTool* tool);
    bool IsWorldReady();
    void Reset(int how);
    void PlayerTeleportation_EnterPortalSpaceReceived(std::uint8_t stamp, std::uint32_t flags);
    void PlayerTeleportation_PositionEventReceived(std::uint8_t stamp);
    void OnFarRadiusChanged();
    std::uint32_t ApplyFarRadius();
    std::int32_t GetNearBlockRadius() const;
    const void* GetSoundEnvironment();
    // Input events 51 and 86 going down start a pick while input is not captured.
    void OnInputEvent(std::uint32_t id, bool down, bool inputCaptured);
    void OnPickResult(const std::vector<InstanceID>& picked);
    // A client without a player looks at the world from here: the camera rig stands there
    // until a camera places it, and the world loads around the camera
    // ("RezirUza.LoadWorldForPlayerPosition" off).
    void ViewFrom(const Position& view);

    void SetServices(WorldManagerServices* services) { m_services = services; }
    WorldManagerServices* GetServices() const { return m_services; }
    BlockLoadingManager& GetBlockLoader() { return m_blockLoader; }
    CellTracker& GetCellTracker() { return m_cellTracker; }
    WorldRender* GetWorldRender() const { return m_worldRender; }
    CameraRig* GetCameraRig() const { return m_camera.get(); }
    WorldSceneView& GetSceneView() { return m_view; }
    // The load-progress sinks the block loader's loads report to; each sink is kept once.
    bool AddLoadProgressSink(WorldLoadProgressSink* sink) { return m_loadSinks.Add(sink); }
    bool RemoveLoadProgressSink(WorldLoadProgressSink* sink) { return m_loadSinks.Remove(sink); }

    bool worldDisplayEnabled = true;
    bool nextFrameDrawnRequested = false;
    // Options.
    bool drawLoadingPerformanceHUD = false;
    bool enableFarRadiusOverride = false;
    std::uint32_t overrideFarRadius = 6;
    bool loadWorldForPlayerPosition = true;

    bool HasEnteredWorld() const { return m_enteredWorld; }
    // Set while a screen that has the whole of the user's attention (an exclusive framework) lives.
    void SetExclusiveUI(bool on) { m_exclusiveUI = on; }
    bool IsExclusiveUI() const { return m_exclusiveUI; }
    bool IsWaitingForTeleport() const { return m_waitingForPlayerTeleportation; }
    bool IsLoadingWaitActive() const { return m_loadingWaitActive; }
    bool IsWaitingForDynamics() const { return m_waitingForDynamics; }
    bool IsScreenCleared() const { return m_screenCleared; }
    bool ViewJumpedForUpdate() const { return m_viewJumpedUpdate; }
    std::uint32_t GetTeleportFlags() const { return m_teleportFlags; }
    const WorldRefreshList& GetRefreshList() const { return m_refreshList; }

private:
    RezirUza();
    ~RezirUza();
    void Shutdown();
    void UpdatePlayer(bool loaded);
    void BeginLoadingWait(std::uint32_t flags);
    void UpdateCamera(float farClip);
    void SetViewFromPosition(const Position& position);
    WorldFrameDescription BuildFrame(const WorldClearRecord& clear) const;
    void RenderPasses(const WorldClearRecord& clear, std::int64_t count, SceneCaptureTool& tool);
    bool IsPlayerPlaced();
    double Now();
    static void OnFarRadiusOption(const RefString& name);

    WorldRender* m_worldRender = nullptr;
    // The game clock's world while the world manager runs.
    GameTimeWorldBridge m_gameTimeWorld;
    bool m_firstPerson = false;
    std::unique_ptr<CameraRig> m_camera;
    WorldSceneView m_view;
    double m_lastCameraUpdate = 0.0;
    bool m_enteredWorld = false;
    bool m_exclusiveUI = false;
    bool m_waitingForPlayerTeleportation = false;
    std::uint8_t m_awaitedStamp = 0;
    BlockLoadingManager m_blockLoader;
    CellTracker m_cellTracker;
    WorldLoadProgressSinks m_loadSinks;
    // The scene objects waiting for their deferred refresh.
    WorldRefreshList m_refreshList;
    bool m_viewJumpedUpdate = true;
    bool m_viewJumpedRender = true;
    bool m_screenCleared = false;
    bool m_loadingWaitActive = false;
    std::uint32_t m_teleportFlags = 0;
    double m_loadingWaitStart = -1.0;
    bool m_waitingForDynamics = false;
    double m_dynamicsWaitStart = 0.0;
    std::vector<InstanceID> m_awaitedDynamics;
    std::vector<InstanceID> m_pendingScratch;
    std::vector<WorldUIRenderTarget*> m_uiTargets;
    std::vector<UIViewportObject*> m_textureViewports;
    std::uint32_t m_textureViewportsAsked = 0;
    std::uint32_t m_textureViewportsRendered = 0;
    bool m_notReadyLastFrame = false;
    Position m_previousView;
    WorldManagerServices* m_services = nullptr;
};

// The view-jump rule between the previous and the new view location.
bool IsViewJump(const CellLocation& previous, const CellLocation& view);
// Far radius in blocks of a "Render.LandscapeDrawDistance" value.
std::uint32_t FarRadiusForDrawDistance(std::uint32_t drawDistance);
