// CameraSet: the stack of active cameras. The head entry is the live camera; a newly pushed
// camera blends in from the last final view over its fade-in (an eased sine), and removing
// the live camera blends the one below back in over the removed camera's fade-out. Each
// frame the live controller's view is placed against the world (CameraPlacementWorld) into
// the final camera Position and field of view that the world manager copies into its view.
//
// Descriptions come from CameraDescriptionSource (the program's reads data type 13 from the
// database cache). Exactly one camera set exists; its constructor makes it the process-wide
// set read by the "Camera.AlignToSlope" change callback.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "core/string/RefString.h"
#include "engine/client/cinputmap/ActionEvent.h"
#include "engine/client/reziruza/camera/CameraTypes.h"
#include "engine/client/reziruza/camera/DBCameraState.h"
#include "engine/shared/gametime/DampedValues.h"

// The descriptions cameras are pushed from; Load adds a reference the caller releases.
class CameraDescriptionSource {
public:
    virtual ~CameraDescriptionSource() = default;
    virtual DBCameraState* Load(DID camera) = 0;
};

// What the placement needs of the world: the camera entity (an invisible physics entity made
// from the live description's CameraEntity), its collision query along a segment and its
// one-step move. Without a world, with UsePhysics off or without a camera entity, the camera
// takes the wished point unchecked.
class CameraPlacementWorld {
public:
    virtual ~CameraPlacementWorld() = default;
    // A new client-only camera entity of the description, not drawn; 0 when it cannot be made
    // (the next placement tries again).
    virtual CameraInstanceID CreateCameraEntity(DID description) = 0;
    // Whether the entity still exists.
    virtual bool FindCameraEntity(CameraInstanceID id) = 0;
    virtual void DestroyCameraEntity(CameraInstanceID id) = 0;
    // The entity's first hit on the segment from start to end: where it is and how far along.
    virtual bool QuerySegment(CameraInstanceID id, const Position& start, const Position& end, Position& hit,
                              float& distance) = 0;
    // Places the entity at start and moves it by displacement in one step: where it stopped;
    // false when its physics is unavailable.
    virtual bool MoveCamera(CameraInstanceID id, const Position& start, const Vec3& displacement, Position& out) = 0;
};

// The local player as the camera set sees it. The program answers from the entity layer;
// none installed (or Exists false) means there is no local player.
class CameraPlayer {
public:
    virtual ~CameraPlayer() = default;
    virtual bool Exists() = 0;
    // The size the placement keeps the look-at point clear by (the entity's size times its
    // scale).
    virtual float GetSize() = 0;
    // Bool property 292.
    virtual bool IsUnderwater() = 0;
    // The level of the render component that fades the player's model (0..1).
    virtual void SetModelOpacity(float opacity) = 0;
    virtual bool HasMovementInput() = 0;
    // The target movement component (type 33): running, and its stop (argument 3).
    virtual bool IsTargetMovementActive() = 0;
    virtual void StopTargetMovement() = 0;
    // The input manager's turn-key rate times the movement input's turn axis (degrees per
    // second); false without an input manager.
    virtual bool GetKeyTurn(float& degreesPerSecond) = 0;
    // Float property 1381: the camera's heading in degrees.
    virtual void SetCameraHeading(float degrees) = 0;
    // Turns the player to face a heading (degrees).
    virtual void FaceHeading(float degrees) = 0;
};
CameraPlayer* GetCameraPlayer() noexcept;
void SetCameraPlayer(CameraPlayer* player) noexcept;

// A water plane: the unit normal and the offset (dot(n, p) + d = 0 on the plane).
struct CameraWaterPlane {
    Vec3 normal;
    float d = 0.0f;
};

// The fourteen input actions the camera listens to, and which axis member each feeds.
struct CameraInputAction {
    std::uint32_t action;
    std::uint8_t member;
};
inline constexpr CameraInputAction kCameraInputActions[14] = {
    {28, 0}, {34, 1},  {93, 2},  {64, 3},   {205, 4}, {204, 5},  {126, 6},
    {94, 7}, {117, 8}, {142, 9}, {158, 10}, {65, 11}, {161, 12}, {63, 13},
};

// The world manager's camera state: the key input accumulated between camera steps. Made
// with an input manager, it listens to that manager's actions and mouse-look motions until
// it is destroyed.
struct CameraInputState : InputListener {
    // The listener kinds it registers for.
    static constexpr std::uint32_t kListenerKinds = kInputKindAction | kInputKindMouseLook;

    CameraInputState() = default;
    explicit CameraInputState(CInputManager* manager);
    ~CameraInputState() override;
    CameraInputState(const CameraInputState&) = delete;
    CameraInputState& operator=(const CameraInputState&) = delete;

    // An action event: its value times its weight (1 when the action table gives none).
    void OnAction(const ActionEvent& event) override;
    // A motion while the cursor steers the camera: smoothed, scaled and inverted as the
    // input manager's options say, then turns the camera set's live camera.
    void OnMouseLook(std::int32_t dx, std::int32_t dy) override;

    float axis[14] = {};
    float wheelSteps = 0.0f;
    bool resetRequest = false;
    bool switchRequest = false;
    bool switchHold = false;
    bool levelRequest = false;
    std::int32_t firstPersonId = 0;
    std::int32_t flightId = 0;
    // Action events and mouse-look motions taken from the input manager.
    std::uint64_t actionEvents = 0;
    std::uint64_t mouseLookMotions = 0;
    // The smoothing's high-resolution timer in seconds; null reads the global clock's timer.
    double (*timer)() = nullptr;

    // An action event (value × scale while active, 0 otherwise); false for actions the camera
    // does not take.
    bool OnAction(std::uint32_t action, bool active, float value);
    float Turn() const { return axis[1] - axis[0]; }
    float Pitch() const { return axis[3] - axis[2]; }
    float Roll() const { return axis[5] - axis[4]; }
    float Zoom() const { return axis[7] - axis[6]; }
    float Lift() const { return axis[9] - axis[8]; }
    float Strafe() const { return axis[11] - axis[10]; }
    float FieldOfView() const { return axis[13] - axis[12]; }

private:
    CInputManager* m_manager = nullptr;
};

// Mouse-look smoothing: a motion within 0.25 s of the previous one is averaged with it.
class MouseLookSmoother {
public:
    // now: the high-resolution timer in seconds; amount: the input manager's smoothing 0..1.
    void Smooth(double now, float amount, float& dx, float& dy);

private:
    double m_last = -1.0e30;
    float m_x = 0.0f;
    float m_y = 0.0f;
};

class CameraSet {
public:
    CameraSet(CameraDescriptionSource* descriptions, CameraPlacementWorld* world);
    virtual ~CameraSet();
    CameraSet(const CameraSet&) = delete;
    CameraSet& operator=(const CameraSet&) = delete;

    static CameraSet* Get() noexcept;

    // The id of the new camera, 0 when its description cannot be loaded or has no controller.
    std::int32_t PushCamera(const CameraStateParams& params);
    // E_FAIL (as an int) when the factory has no description for the kind.
    std::int32_t PushCameraOfKind(std::uint32_t kind, bool inheritZoom, float fadeIn, float fadeOut);
    bool RemoveCamera(std::int32_t id);
    void ResetController(bool keepState);
    CameraController* GetActiveController() const;
    CameraController* GetLiveController() const;
    bool IsFirstPerson() const;
    bool IsPending() const { return m_pending != nullptr; }
    std::size_t Count() const { return m_entries.size(); }

    void BeginMouseLook();
    void EndMouseLook();
    void SetMouseLookHeld(bool held);
    void PushAlignToSlope();
    void OnMouseMove(float dx, float dy);
    void OnZoom(float amount, float wheelSteps, bool& switchRequest);
    virtual void SetYaw(float heading);
    void ResetYaw();
    void MoveForward(float amount);
    void MoveRight(float amount);
    void MoveUp(float amount);
    bool IsMouseLookActive() const;
    bool IsKeyTurnCoupled() const;
    float GetHeading() const;

    void ApplyInput(CameraInputState& input, float dt);
    // The input state's mouse motion: smoothed, scaled by the sensitivity, y inverted when
    // asked, handed to the live camera; the player's property 1381 follows the heading.
    void OnMouseLook(double now, float smoothing, float sensitivity, bool invert, float dx, float dy);
    void ApplyPlayerOpacity(CameraPlayer* player);
    void Update(float dt, const CameraWaterPlane* water);
    void ComputeView(double now, float playerSize, bool underwater, const CameraWaterPlane* water, CameraView& out);
    void PlaceCamera(const CameraView& view, bool updateSpring, float playerSize, bool underwater,
                     const CameraWaterPlane* water, Position& out);

    const Position& GetPosition() const { return m_position; }
    float GetFieldOfView() const { return m_fieldOfView; }
    float GetNearClip() const { return m_nearClip; }
    float GetFarClip() const { return m_farClip; }
    double GetBlendEnd() const { return m_blendEnd; }
    float GetClipSpring() { return m_clipSpring.ValueAt(CameraNow()); }
    std::uint64_t GetSteps() const { return m_steps; }
    CameraInstanceID GetCameraEntity() const { return m_cameraEntityId; }
    // Destroys the camera entity (when one exists); the next placement with physics makes a
    // new one.
    void DestroyCameraEntity();
    // The player size the placement keeps the look-at point clear by (the local player's).
    void SetPlayerSize(float size) { m_playerSize = size; }
    // Where the camera stands while no camera places it (none is live, or the live one's
    // target is not in the world yet, as before a player exists). Invalid: nowhere.
    void SetStartView(const Position& view);
    const Position& GetStartView() const { return m_startView; }

    bool alignToSlope = false;
    bool resetYawWhenPlayerMoves = false;

private:
    struct Entry {
        std::int32_t id = 0;
        CameraStateParams params;
        std::unique_ptr<CameraController> controller;
        DBCameraState* state = nullptr;
        ~Entry();
    };
    using EntryPtr = std::unique_ptr<Entry>;

    void Activate(EntryPtr entry, float blendTime, bool force);
    // Keeps the placed camera 0.25 to the wanted side of the water plane; true when moved.
    bool KeepOffWater(const CameraWaterPlane& water, bool behind, Position& lookAt, Position& c);
    void FinishBlend();
    Entry* Live() const { return m_entries.empty() ? nullptr : m_entries.front().get(); }
    static void OnVariableChanged(const RefString& name);

    CameraDescriptionSource* m_descriptions;
    CameraPlacementWorld* m_world;
    std::list<EntryPtr> m_entries;
    std::int32_t m_nextId = 1;
    EntryPtr m_pending;
    Position m_blendStart;
    float m_blendStartFov = 0.0f;
    double m_blendStartTime = 0.0;
    double m_blendEnd = 0.0;
    Position m_position;
    float m_fieldOfView = 65.0f;
    float m_nearClip = 0.1f;
    float m_farClip = 2000.0f;
    bool m_usePhysics = true;
    DID m_cameraEntity = InvalidDID;
    bool m_useWaterSurfacePhysics = false;
    bool m_followPlayerUnderwater = false;
    bool m_mouseLookHeld = false;
    DampedFloat m_clipSpring;
    float m_playerSize = 0.0f;
    std::uint64_t m_steps = 0;
    Position m_startView;
    MouseLookSmoother m_smoother;
    CameraInstanceID m_cameraEntityId = 0;
};
