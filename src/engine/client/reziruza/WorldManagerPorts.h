// The narrow faces of the world manager's neighbours that are not built yet, or that it
// reaches through the program: the world renderer, the camera rig, and the services of the
// player, object maintenance, notices, sound, input and the screen. Each has a recording
// double in the tests; without an owner the world manager behaves as when the service is
// absent.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"

class LandscapeBlockGrid;

// {79EB28DB-4904-4AA2-B247-C1D77386CA80}: the world renderer's class.
inline constexpr CLSID CLSID_WorldRender = MakeGuid(0x79EB28DB, 0x4904, 0x4AA2, 0xB247, 0xC1D77386CA80ull);

// The clear record a frame passes: a flag byte, a word and the frame colour.
struct WorldClearRecord {
    std::uint8_t flag = 0;
    std::uint32_t word = 0;
    std::array<float, 4> colour{0.0f, 0.0f, 0.0f, 1.0f};
};

// What the world renderer is handed with PreRender and Render.
struct WorldFrameDescription {
    std::uint8_t firstPerson = 0;
    std::uint8_t zero = 0;
    std::uint8_t viewJumped = 0;
    std::uint8_t notReadyLastFrame = 0;
    WorldClearRecord clear;
};

// The view the world renderer draws.
struct WorldSceneView {
    Position camera;
    float farClip = 0.0f;
    bool farClipLocked = false;
    float fieldOfView = 65.0f;
};

// Receives the world renderer's pick results: the picked ids, nearest first.
class PickResultReceiver {
public:
    virtual ~PickResultReceiver() = default;
    virtual void OnPickResult(const std::vector<InstanceID>& picked) = 0;
};

class WorldRender : public IUnknown {
public:
    // {4E0E83B6-5B0E-4D07-9D2F-9F5A2BC3B8A1}
    static constexpr IID InterfaceId = MakeGuid(0x4E0E83B6, 0x5B0E, 0x4D07, 0x9D2F, 0x9F5A2BC3B8A1ull);
    virtual bool Initialize() = 0;
    virtual void Shutdown() = 0;
    virtual void UpdateStreaming(const Position& load) = 0;
    virtual void UpdateFrame(bool viewJumped, const Position& view, bool firstPerson, int passThrough) = 0;
    virtual void PreRender(const WorldSceneView& view, const WorldFrameDescription& frame) = 0;
    virtual void Render(const WorldSceneView& view, const WorldFrameDescription& frame) = 0;
    virtual void OnDisplayModeChanged() = 0;
    virtual const void* GetSoundEnvironment() = 0;
    virtual void Reset(int how) = 0;
    virtual float GetFarClipDistance(bool indoors) = 0;
    virtual void AddPickRequest(PickResultReceiver* receiver) = 0;
    virtual void RemovePickRequest(PickResultReceiver* receiver) = 0;
    virtual void UseFullViewport() = 0;
    // The landscape block grid (null without a landscape).
    virtual LandscapeBlockGrid* GetLandscape() = 0;
    // Whether the last UpdateFrame found the camera under water.
    virtual bool IsCameraUnderwater() { return false; }
    // A render setting of the given kind changed; false when the renderer refuses it.
    virtual bool OnRenderSettingChanged(int kind)
    {
        (void)kind;
        return false;
    }
    // Restarts the blending of every sky's state.
    virtual void ResetSkyBlends() {}
    // The ambient boost the render settings give (the option's share).
    virtual void SetAmbientBoost(float boost) { (void)boost; }
    // "Render.VideoPostEffects" or "Render.SurfaceReflections" changed.
    virtual void RefreshPostEffects() {}

protected:
    ~WorldRender() override = default;
};

// The camera rig: the camera set and its controllers.
class CameraRig {
public:
    virtual ~CameraRig() = default;
    virtual void ApplyInput(double dt) = 0;
    // ground: the highest surface below the camera as (normal, distance), or null.
    virtual void Update(double dt, const float* groundPlane) = 0;
    virtual bool IsFirstPerson() = 0;
    virtual const Position& GetPosition() = 0;
    virtual float GetFieldOfView() = 0;
    virtual void ResetController(int how) = 0;
    // Where the camera stands while no camera places it (before a player exists).
    virtual void SetStartView(const Position& view) = 0;
    // The world renderer's flag for the camera (under water), which the rig publishes.
    virtual void SetWorldFlag(bool value) { (void)value; }
};

// A render target of one of the UI's active scene objects, updated before the world's
// pre-render (the UI render layer's; none until it lists them).
class WorldUIRenderTarget {
public:
    virtual ~WorldUIRenderTarget() = default;
    virtual void Update() = 0;
};

// The scene tool's tiled capture that RezirUza::RenderCapture draws into: a capture target
// the drawn frame is copied into tile by tile, with half-tile shifts for the seams.
class SceneCaptureTool {
public:
    virtual ~SceneCaptureTool() = default;
    virtual std::uint32_t GetWidthScale() = 0;
    virtual std::uint32_t GetHeightScale() = 0;
    virtual bool BeginCapture() = 0;
    virtual std::uint32_t GetTileCount() = 0;
    // Back to the first tile.
    virtual void RestartTiles() = 0;
    virtual void SetShift(bool down, bool right) = 0;
    // Copies the drawn frame into the capture target at the tile cursor and advances it.
    virtual void StoreTile() = 0;
    virtual void* GetCaptureTarget() = 0;
    virtual void AfterEffectsFrameStart() = 0;
    virtual void AfterEffectsFrameEnd(int argument) = 0;
};

// The services of the rest of the client the world manager calls.
class WorldManagerServices {
public:
    virtual ~WorldManagerServices() = default;
    // --- local player
    virtual bool HasLocalPlayer() = 0;
    // Physics shape present and the physics world has the player's position loaded.
    virtual bool IsLocalPlayerPlaced() = 0;
    virtual bool HasPhysicsShape() = 0;
    virtual bool GetLocalPlayerPosition(Position& out) = 0;
    virtual std::uint8_t GetLocalPlayerTeleportStamp() = 0;
    virtual void ClearLocalPlayerID() = 0;
    virtual void StopLocalPlayerMovement() = 0;
    // --- object maintenance
    virtual void ListPendingCreations(std::vector<InstanceID>& out) = 0;
    virtual void SetWorldLoading(bool loading) = 0;
    // --- notices
    virtual void SendPlayerReadyToEnterWorld() = 0;
    virtual void SendNextFrameDrawn() = 0;
    virtual void WritePickResult(InstanceID picked) = 0;
    // --- sound, screen, frame time
    virtual void UpdateSoundListener(const Position& listener, const void* environment) = 0;
    virtual void ClearScreen(std::uint32_t flags, const std::array<float, 4>& colour, float depth,
                             std::uint32_t stencil, bool a, bool b) = 0;
    virtual void HoldFrameRateMeter(bool hold) = 0;
    virtual double GetFrameTime() = 0;
    virtual std::uint32_t GetLandscapeDrawDistance() = 0;
    // The ground plane under a point (normal and distance); false when none is found.
    virtual bool ProbeGroundPlane(const Position& at, float plane[4]) = 0;
    // --- input, UI
    // The world manager's input listener (class 1) with the input manager; the input manager
    // calls RezirUza::OnInputEvent with its capture flag.
    virtual void SetInputListener(bool registered) { (void)registered; }
    // Appends the render targets of the UI's active scene objects.
    virtual void CollectUIRenderTargets(std::vector<WorldUIRenderTarget*>& out) { (void)out; }
};
