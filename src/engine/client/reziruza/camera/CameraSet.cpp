/*
 * Keeps a stack of cameras, the front one live, plus at most one incoming camera held apart while
 * the view blends to it. Activate brings a camera in, RemoveCamera blends back to the one beneath,
 * and mouse, yaw and move calls are dropped while a blend runs. Each step, Update advances the
 * controllers, ComputeView asks one for its view, effects alter it, and PlaceCamera resolves it
 * against the world into m_position, from which the next blend starts. ApplyInput turns gathered
 * key and wheel state into controller calls and camera switches. Console variables reach the one
 * global set through a static callback.
 */
#include "engine/client/reziruza/camera/CameraSet.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <string_view>

#include "core/console/Console.h"
#include "core/time/Clock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/entity/CameraControllerFactory.h"
#include "engine/client/reziruza/camera/CameraShake.h"

namespace {

// Neither pointer owns its object. The set installs and clears its own, while whoever installs a
// player must clear it before the player goes away, because LocalPlayer calls through it.
CameraSet* g_cameraSet = nullptr;
CameraPlayer* g_player = nullptr;

// The installed player while it exists, else null.
CameraPlayer* LocalPlayer()
{
    return g_player != nullptr && g_player->Exists() ? g_player : nullptr;
}

constexpr float kPi = 3.1415927f;
constexpr float kTolerance = 0.0002f;
const char* const kAlignToSlope = "Camera.AlignToSlope";
const char* const kResetYaw = "Camera.ResetYawWhenPlayerMoves";

CameraControllerFactory& Factory()
{
    static CameraControllerFactory engine;
    CameraControllerFactory* installed = GetCameraControllerFactory();
    return installed != nullptr ? *installed : engine;
}

bool EqualsIgnoringCase(const RefString& a, const char* b)
{
    const std::string_view s = a.GetView();
    const std::string_view t(b);
    if (s.size() != t.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(t[i])))
            return false;
    return true;
}

Position Normalized(Position p)
{
    p.Normalize(false);
    return p;
}

} // namespace

CameraPlayer* GetCameraPlayer() noexcept
{
    return g_player;
}

void SetCameraPlayer(CameraPlayer* player) noexcept
{
    g_player = player;
}

// The manager must outlive this object, because the destructor unregisters through it with the
// same listener kinds.
CameraInputState::CameraInputState(CInputManager* manager) : m_manager(manager)
{
    if (m_manager != nullptr) m_manager->AddListener(this, kListenerKinds);
}

CameraInputState::~CameraInputState()
{
    if (m_manager != nullptr) m_manager->RemoveListener(this, kListenerKinds);
}

void CameraInputState::OnAction(const ActionEvent& event)
{
    // A weight of exactly -2 counts as 1: a value of 0.5 stays 0.5 with it, but becomes 0.25 with
    // a weight of 0.5.
    const float scale = event.weight == -2.0f ? 1.0f : event.weight;
    if (OnAction(event.action, event.active, event.value[0] * scale)) ++actionEvents;
}

void CameraInputState::OnMouseLook(std::int32_t dx, std::int32_t dy)
{
    CameraSet* set = CameraSet::Get();
    if (set == nullptr || m_manager == nullptr) return;
    ++mouseLookMotions;
    const double now = timer != nullptr ? timer() : GetTimerSeconds();
    set->OnMouseLook(now, m_manager->GetMouseLookSmoothing(), m_manager->GetMouseLookSensitivity(),
                     m_manager->IsMouseLookInverted(), static_cast<float>(dx), static_cast<float>(dy));
}

bool CameraInputState::OnAction(std::uint32_t action, bool active, float value)
{
    for (const CameraInputAction& a : kCameraInputActions) {
        if (a.action != action) continue;
        axis[a.member] = active ? value : 0.0f;
        return true;
    }
    if (!active) return action == 82 || action == 83 || action == 44 || action == 107 || action == 106 || action == 208;
    switch (action) {
    case 82: wheelSteps += 1.0f; return true;
    case 83: wheelSteps -= 1.0f; return true;
    case 44: resetRequest = true; return true;
    case 107: switchRequest = true; return true;
    case 106: switchHold = true; return true;
    case 208: levelRequest = true; return true;
    default: return false;
    }
}

// Averages the motion with the previous smoothed result when that is at most 0.25 seconds old,
// then mixes average and raw motion by amount. With amount 0.5, a stored 10 and dx 20, the average
// is 15 and the result 17.5. After a longer pause the raw motion passes unchanged. The stored
// value is the result, so earlier motion fades out over several calls.
void MouseLookSmoother::Smooth(double now, float amount, float& dx, float& dy)
{
    float sx = dx, sy = dy;
    if (now - m_last <= 0.25) {
        sx = (m_x + dx) * 0.5f;
        sy = (m_y + dy) * 0.5f;
    }
    const float x = amount * sx + (1.0f - amount) * dx;
    const float y = amount * sy + (1.0f - amount) * dy;
    m_x = x;
    m_y = y;
    m_last = now;
    dx = x;
    dy = y;
}

CameraSet::Entry::~Entry()
{
    if (state != nullptr) state->Release();
}

CameraSet::CameraSet(CameraDescriptionSource* descriptions, CameraPlacementWorld* world)
    : m_descriptions(descriptions), m_world(world)
{
    g_cameraSet = this;
    // FLT_MAX stands for having no distance yet, so the first physics placement takes its distance
    // at once instead of easing.
    m_clipSpring.SetImmediate(FLT_MAX, CameraNow());
    Console::RegisterPreference(&alignToSlope, RefString(kAlignToSlope),
                                RefString("Whether the camera should align to slope"), &CameraSet::OnVariableChanged);
    Console::RegisterPreference(
        &resetYawWhenPlayerMoves, RefString(kResetYaw),
        RefString("Whether the camera should automatically reset to behind the player when the player moves"),
        &CameraSet::OnVariableChanged);
    // The first camera appears at once despite its fade time, since Activate does not blend when
    // no camera is in the list.
    const DID camera = Factory().GetStateDID(1);
    if (camera != InvalidDID) {
        CameraStateParams params;
        params.camera = camera;
        params.fadeIn = 0.2f;
        params.fadeOut = 0.2f;
        PushCamera(params);
    }
}

// The camera entity is destroyed through the world, so the world must outlive the set. The console
// variables point at members of this object and have to be unregistered before it is gone.
CameraSet::~CameraSet()
{
    DestroyCameraEntity();
    m_entries.clear();
    CameraEffects::Clear();
    m_pending.reset();
    Console::UnregisterVariable(RefString(kAlignToSlope));
    Console::UnregisterVariable(RefString(kResetYaw));
    if (g_cameraSet == this) g_cameraSet = nullptr;
}

CameraSet* CameraSet::Get() noexcept
{
    return g_cameraSet;
}

void CameraSet::OnVariableChanged(const RefString& name)
{
    // Controllers receive the align setting when they are pushed, so a later change has to be sent
    // to those already in the set.
    if (g_cameraSet != nullptr && EqualsIgnoringCase(name, kAlignToSlope)) g_cameraSet->PushAlignToSlope();
}

// Returns the camera's id, or 0 when the description cannot be loaded, has no controller or the
// clone fails. Ids are used up even by failed pushes.
std::int32_t CameraSet::PushCamera(const CameraStateParams& params)
{
    auto entry = std::make_unique<Entry>();
    entry->id = m_nextId++;
    entry->params = params;
    entry->state = m_descriptions != nullptr ? m_descriptions->Load(params.camera) : nullptr;
    if (entry->state == nullptr || entry->state->GetController() == nullptr) return 0;
    // The description's controller serves as a prototype: each entry works on its own clone, so
    // two cameras from one description do not share a controller.
    entry->controller.reset(entry->state->GetController()->Clone());
    if (entry->controller == nullptr) return 0;
    // A camera pushed in the middle of mouse look missed the earlier calls, so the current input
    // state and align setting are replayed into it.
    if (const CInputManager* input = GetCameraInputManager(); input != nullptr && input->IsMouseLookMode())
        entry->controller->BeginMouseLook();
    entry->controller->SetMouseLookHeld(m_mouseLookHeld);
    entry->controller->SetAlignToSlope(alignToSlope);
    const std::int32_t id = entry->id;
    Activate(std::move(entry), params.fadeIn, false);
    return id;
}

std::int32_t CameraSet::PushCameraOfKind(std::uint32_t kind, bool inheritZoom, float fadeIn, float fadeOut)
{
    CameraStateParams params;
    params.camera = Factory().GetStateDID(kind);
    if (params.camera == InvalidDID) return static_cast<std::int32_t>(E_FAIL);
    params.fadeIn = fadeIn;
    params.fadeOut = fadeOut;
    // Only a live camera that zooms, outside a blend, makes the new one start at distance 0.
    if (inheritZoom && m_pending == nullptr && Live() != nullptr && Live()->controller->Zooms()) {
        params.overrideInitialDistance = true;
        params.initialDistance = 0.0f;
    }
    return PushCamera(params);
}

// With force the camera becomes the pending one even with an empty list or no blend time;
// RemoveCamera needs this because it has just taken the next camera out of the list. Clip planes
// and physics settings switch at once, not over the blend.
void CameraSet::Activate(EntryPtr entry, float blendTime, bool force)
{
    const double now = CameraNow();
    const DBCameraState& state = *entry->state;
    m_nearClip = state.nearClip;
    m_farClip = state.farClip;
    m_usePhysics = state.usePhysics;
    m_useWaterSurfacePhysics = state.useWaterSurfacePhysics;
    m_followPlayerUnderwater = state.followPlayerUnderwater;
    m_clipSpring.halfLife = state.clipSpringHalfLife;
    m_clipSpring.SetImmediate(FLT_MAX, now);
    // The camera entity belongs to the world's placement; a new description names its own.
    if (state.cameraEntity != m_cameraEntity) {
        DestroyCameraEntity();
        m_cameraEntity = state.cameraEntity;
    }
    // A blend still running is cut short: its camera goes to the front of the list and so becomes
    // the one beneath the new camera.
    if (m_pending != nullptr) m_entries.push_front(std::move(m_pending));
    if ((m_entries.empty() || !(blendTime > 0.0f)) && !force) {
        m_entries.push_front(std::move(entry));
        return;
    }
    // The blend starts from the view last placed, so interrupting a blend halfway does not make
    // the view jump.
    m_blendStart = m_position;
    m_blendStartFov = m_fieldOfView;
    m_pending = std::move(entry);
    m_blendStartTime = now;
    m_blendEnd = now + blendTime;
}

// Removing the shown camera blends to the next one over the removed camera's fade-out time;
// another entry just disappears. With 2 in front of 1, removing 2 takes both out and brings 1 back
// as pending, which leaves the list empty until the blend ends.
bool CameraSet::RemoveCamera(std::int32_t id)
{
    if (m_pending != nullptr && m_pending->id == id) {
        if (m_entries.empty()) return false;
        EntryPtr removed = std::move(m_pending);
        EntryPtr head = std::move(m_entries.front());
        m_entries.pop_front();
        Activate(std::move(head), removed->params.fadeOut, true);
        return true;
    }
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const EntryPtr& e) { return e->id == id; });
    if (it == m_entries.end()) return false;
    if (it != m_entries.begin() || m_pending != nullptr) {
        m_entries.erase(it);
        return true;
    }
    EntryPtr removed = std::move(m_entries.front());
    m_entries.pop_front();
    if (!m_entries.empty()) {
        EntryPtr next = std::move(m_entries.front());
        m_entries.pop_front();
        Activate(std::move(next), removed->params.fadeOut, true);
    }
    return true;
}

// Requires a pending camera; without one a null entry would get into the list and later walks
// would dereference it.
void CameraSet::FinishBlend()
{
    m_entries.push_front(std::move(m_pending));
    m_blendStartTime = m_blendEnd = 0.0;
}

void CameraSet::ResetController(bool keepState)
{
    if (m_pending != nullptr) FinishBlend();
    if (Entry* live = Live()) live->controller->Activate(live->params, false, keepState);
}

CameraController* CameraSet::GetActiveController() const
{
    if (m_pending != nullptr) return m_pending->controller.get();
    return GetLiveController();
}

CameraController* CameraSet::GetLiveController() const
{
    Entry* live = Live();
    return live != nullptr ? live->controller.get() : nullptr;
}

bool CameraSet::IsFirstPerson() const
{
    if (m_pending != nullptr || Live() == nullptr) return false;
    return Live()->controller->GetControllerType() == 2;
}

// Buried cameras get the call as well, so that a camera coming back to the front matches the
// current input mode.
void CameraSet::BeginMouseLook()
{
    if (m_pending != nullptr) m_pending->controller->BeginMouseLook();
    for (EntryPtr& e : m_entries)
        e->controller->BeginMouseLook();
}

void CameraSet::EndMouseLook()
{
    if (m_pending != nullptr) m_pending->controller->EndMouseLook();
    for (EntryPtr& e : m_entries)
        e->controller->EndMouseLook();
}

void CameraSet::SetMouseLookHeld(bool held)
{
    if (CameraPlayer* player = LocalPlayer();
        held && player != nullptr && player->HasMovementInput() && player->IsTargetMovementActive())
        player->StopTargetMovement();
    m_mouseLookHeld = held;
    if (m_pending != nullptr) m_pending->controller->SetMouseLookHeld(held);
    for (EntryPtr& e : m_entries)
        e->controller->SetMouseLookHeld(held);
}

void CameraSet::PushAlignToSlope()
{
    if (m_pending != nullptr) m_pending->controller->SetAlignToSlope(alignToSlope);
    for (EntryPtr& e : m_entries)
        e->controller->SetAlignToSlope(alignToSlope);
}

void CameraSet::OnMouseMove(float dx, float dy)
{
    // Motion arriving during a blend is dropped, not saved for the incoming camera.
    if (m_pending == nullptr && Live() != nullptr) Live()->controller->OnMouseMove(dx, dy);
}

void CameraSet::OnZoom(float amount, float wheelSteps, bool& switchRequest)
{
    switchRequest = false;
    if (m_pending != nullptr || Live() == nullptr) return;
    Live()->controller->OnZoom(amount, wheelSteps, switchRequest);
    if (Live()->state->disableAutoTransitions) switchRequest = false;
}

void CameraSet::SetYaw(float heading)
{
    if (m_pending == nullptr && Live() != nullptr) Live()->controller->SetYaw(heading);
}

void CameraSet::ResetYaw()
{
    if (m_pending == nullptr && Live() != nullptr) Live()->controller->ResetYaw();
}

void CameraSet::MoveForward(float amount)
{
    if (m_pending == nullptr && Live() != nullptr) Live()->controller->MoveForward(amount);
}

void CameraSet::MoveRight(float amount)
{
    if (m_pending == nullptr && Live() != nullptr) Live()->controller->MoveRight(amount);
}

void CameraSet::MoveUp(float amount)
{
    if (m_pending == nullptr && Live() != nullptr) Live()->controller->MoveUp(amount);
}

bool CameraSet::IsMouseLookActive() const
{
    return Live() != nullptr && Live()->controller->IsMouseLookActive();
}

bool CameraSet::IsKeyTurnCoupled() const
{
    if (m_pending != nullptr || Live() == nullptr) return false;
    if (CameraPlayer* player = LocalPlayer();
        player != nullptr && player->HasMovementInput() && player->IsTargetMovementActive())
        return false;
    return Live()->controller->IsKeyTurnCoupled();
}

// Reads the last placed view, so input handled since the last Update does not show in it yet.
float CameraSet::GetHeading() const
{
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    m_position.GetRotation().ToEuler(yaw, pitch, roll);
    return Heading(yaw, Heading::Radians).GetDegrees();
}

// Axis values are rates, scaled here by dt. Controller kind 4 has its own mapping: while the live
// camera is in mouse look, turn and pitch keys move the camera instead of rotating it, and zoom
// input moves it in either mode.
void CameraSet::ApplyInput(CameraInputState& input, float dt)
{
    CameraController* receiver = GetActiveController();
    CameraController* live = GetLiveController();
    const bool flight = receiver != nullptr && receiver->GetControllerType() == 4;
    const bool mouseLook = live != nullptr && live->IsMouseLookActive();
    const bool idle = m_pending == nullptr && live != nullptr;
    if (const float t = input.Turn(); t != 0.0f) {
        if (flight && mouseLook)
            MoveRight(dt * t);
        else if (idle)
            live->OnTurnKey(dt * t);
    }
    if (const float lift = input.Lift(); lift != 0.0f && flight && idle) live->MoveUp(dt * lift);
    if (const float strafe = input.Strafe(); strafe != 0.0f && flight && idle) live->MoveRight(dt * strafe);
    if (const float p = input.Pitch(); p != 0.0f) {
        if (flight && mouseLook)
            MoveForward(-dt * p);
        else if (idle)
            live->OnPitchKey(dt * p);
    }
    if (const float roll = input.Roll(); roll != 0.0f && flight && idle) live->OnRollKey(dt * roll);
    if (const float fov = input.FieldOfView(); fov != 0.0f && idle) live->OnFieldOfViewKey(dt * fov);
    bool skipReset = false;
    const float z = input.Zoom();
    if (z != 0.0f || input.wheelSteps != 0.0f) {
        if (flight) {
            if (mouseLook)
                MoveUp(-dt * z);
            else
                MoveForward(dt * z);
        } else {
            bool switchRequest = false;
            OnZoom(dt * z, input.wheelSteps, switchRequest);
            input.wheelSteps = 0.0f;
            if (switchRequest) {
                // A switch asked for by zooming is dropped in favour of a reset requested in the
                // same step. Otherwise it becomes an ordinary switch request, unless one is
                // already waiting or switchHold blocks it.
                if (input.resetRequest) {
                    ResetController(false);
                    input.resetRequest = false;
                    skipReset = true;
                } else if (!input.switchRequest && !input.switchHold) {
                    input.switchRequest = true;
                }
            }
        }
    }
    if (!skipReset && input.resetRequest) {
        ResetController(false);
        input.resetRequest = false;
    }
    if (input.levelRequest) {
        if (m_pending == nullptr && live != nullptr) live->OnLevel();
        input.levelRequest = false;
    }
    const bool hadSwitch = input.switchRequest;
    if (input.switchRequest) {
        if (CameraController* c = GetActiveController()) {
            const std::uint32_t k = c->GetControllerType();
            bool push = true;
            // A zooming camera gets first person pushed on top. Among the others, kind 2 is
            // removed again, kind 4 is replaced by first person, and the rest ignore the request.
            if (!c->Zooms()) {
                if (k == 2) {
                    RemoveCamera(input.firstPersonId);
                    input.firstPersonId = 0;
                    push = false;
                } else if (k != 4) {
                    push = false;
                } else {
                    RemoveCamera(input.flightId);
                    input.flightId = 0;
                }
            }
            if (push) {
                input.firstPersonId = PushCameraOfKind(2, false, 0.2f, 0.2f);
                CameraController* now = GetActiveController();
                // m_position still holds the view from before the push, so the player turns to
                // where the camera was looking, not to where the new one will look.
                if (CameraPlayer* player = LocalPlayer();
                    player != nullptr && now != nullptr && now->TurnsPlayerOnSwitch())
                    player->FaceHeading(GetHeading());
            }
        }
        input.switchRequest = false;
    }
    if (!hadSwitch) input.switchHold = false;
}

void CameraSet::Update(float dt, const CameraWaterPlane* water)
{
    ++m_steps;
    const double now = CameraNow();
    CameraPlayer* player = LocalPlayer();
    const float playerSize = player != nullptr ? player->GetSize() : m_playerSize;
    const bool underwater = m_usePhysics && m_useWaterSurfacePhysics && water != nullptr && m_followPlayerUnderwater &&
                            player != nullptr && player->IsUnderwater();
    if (CameraController* c = GetActiveController()) c->SetUnderwater(underwater);
    // Turn keys steer the camera while its controller couples them and no scripted move runs.
    float keyTurn = 0.0f;
    if (player != nullptr && m_pending == nullptr && Live() != nullptr && player->HasMovementInput() &&
        !player->IsTargetMovementActive() && Live()->controller->IsKeyTurnCoupled() && player->GetKeyTurn(keyTurn))
        OnMouseMove(keyTurn * dt, 0.0f);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        (*it)->controller->Update((*it)->params, m_position, dt, it == m_entries.begin());
    if (m_pending != nullptr) m_pending->controller->Update(m_pending->params, m_position, dt, true);
    CameraView view;
    view.fieldOfView = m_fieldOfView;
    if (Live() != nullptr || m_pending != nullptr) {
        // During a blend ComputeView already moves the clip spring while placing the incoming
        // camera, so the blended view must not feed it again. The flag is taken beforehand because
        // ComputeView may end the blend.
        const bool updateSpring = m_pending == nullptr;
        ComputeView(now, playerSize, underwater, water, view);
        m_fieldOfView = view.fieldOfView;
        CameraEffects::RemoveExpired(now);
        CameraEffects::ApplyAll(now, view.cameraOffset, view.orientation);
        PlaceCamera(view, updateSpring && m_pending == nullptr, playerSize, underwater, water, m_position);
    }
    if (!m_position.IsLocationValid() && m_startView.IsLocationValid()) m_position = m_startView;
    ApplyPlayerOpacity(player);
}

void CameraSet::ApplyPlayerOpacity(CameraPlayer* player)
{
    if (player == nullptr) return;
    auto opacity = [](CameraController* c) { return c->GetControllerType() == 2 ? 0.0f : c->GetTargetOpacity(); };
    CameraController* live = Live() != nullptr ? Live()->controller.get() : nullptr;
    CameraController* next = m_pending != nullptr ? m_pending->controller.get() : nullptr;
    float result = 1.0f;
    if (live != nullptr && next != nullptr) {
        const double span = m_blendEnd - m_blendStartTime;
        // The weight is linear: 0.05 into a 0.2 blend from opacity 1 to first person's 0 gives 1 +
        // (0 - 1) * 0.25 = 0.75.
        const float w = span > 0.0 ? static_cast<float>((CameraNow() - m_blendStartTime) / span) : 1.0f;
        const float a = opacity(live);
        result = a + (opacity(next) - a) * w;
    } else if (live != nullptr || next != nullptr) {
        result = opacity(live != nullptr ? live : next);
    }
    player->SetModelOpacity(std::clamp(result, 0.0f, 1.0f));
}

void CameraSet::OnMouseLook(double now, float smoothing, float sensitivity, bool invert, float dx, float dy)
{
    // Smoothing works on raw motion, before sensitivity and inversion, so changing those settings
    // does not distort the stored history.
    m_smoother.Smooth(now, smoothing, dx, dy);
    dx *= sensitivity;
    dy *= sensitivity;
    if (invert) dy = -dy;
    OnMouseMove(dx, dy);
    if (CameraPlayer* player = LocalPlayer()) player->SetCameraHeading(GetHeading());
}

void CameraSet::DestroyCameraEntity()
{
    if (m_cameraEntityId != 0 && m_world != nullptr) m_world->DestroyCameraEntity(m_cameraEntityId);
    m_cameraEntityId = 0;
}

void CameraSet::SetStartView(const Position& view)
{
    m_startView = view;
    if (!m_position.IsLocationValid()) m_position = view;
}

// During a blend the incoming view is fully placed, and the result is a point on the line from the
// frozen start to that place. The camera beneath gives no view meanwhile.
void CameraSet::ComputeView(double now, float playerSize, bool underwater, const CameraWaterPlane* water,
                            CameraView& out)
{
    if (m_pending == nullptr) {
        if (Entry* live = Live()) live->controller->GetView(live->params, out);
        return;
    }
    if (now >= m_blendEnd) {
        FinishBlend();
        Entry* live = Live();
        live->controller->GetView(live->params, out);
        return;
    }
    const double span = m_blendEnd - m_blendStartTime;
    const float f = std::clamp(static_cast<float>(span > 0.0 ? (now - m_blendStartTime) / span : 1.0), 0.0f, 1.0f);
    // Half a sine wave eases both ends: f 0 gives 0, 0.25 gives about 0.15, 0.5 gives 0.5 and 1
    // gives 1.
    const float s = 0.5f * std::sin((f - 0.5f) * kPi) + 0.5f;
    CameraView v;
    v.fieldOfView = m_fieldOfView;
    m_pending->controller->GetView(m_pending->params, v);
    Position p;
    PlaceCamera(v, true, playerSize, underwater, water, p);
    out.target = m_blendStart;
    out.lookAtOffset = {};
    if (m_blendStart.IsLocationValid() && p.IsLocationValid()) {
        const Vec3 toP = m_blendStart.VectorTo(p);
        out.cameraOffset = toP * s;
    } else {
        // Without two valid ends there is no line to follow, so the view goes straight to the
        // incoming place.
        out.target = p;
        out.cameraOffset = {};
    }
    out.orientation = Quaternion::Slerp(m_blendStart.GetRotation(), p.GetRotation(), s);
    out.fieldOfView = (1.0f - s) * m_blendStartFov + s * v.fieldOfView;
}

// The side of p with respect to the plane (n, e): +1 front, -1 behind, 0 on it.
static int PlaneSide(const Vec3& n, float e, const Vec3& p)
{
    // With a unit normal, v is the signed distance from the plane, and a point within 0.0002
    // counts as lying on it.
    const float v = n.Dot(p) + e;
    return v > kTolerance ? 1 : v < -kTolerance ? -1 : 0;
}

bool CameraSet::KeepOffWater(const CameraWaterPlane& water, bool behind, Position& lookAt, Position& c)
{
    const Vec3& n = water.normal;
    const float u = behind ? -1.0f : 1.0f;
    const int wanted = behind ? -1 : 1;
    const float d1 = water.d - 0.25f * u;
    const float d2 = water.d - 0.75f * u;
    // In C's block coordinates.
    Vec3 l = c.GetOffset() + c.VectorTo(lookAt);
    Vec3 p = c.GetOffset();
    bool corrected = false;
    if (m_followPlayerUnderwater && PlaneSide(n, d2, l) != wanted) {
        // Both points move onto the inner plane, toward the wanted side.
        const Vec3 shift = n * -(n.Dot(l) + d2);
        l = l + shift;
        p = p + shift;
        corrected = true;
    }
    if (PlaneSide(n, d1, p) != wanted) {
        if (PlaneSide(n, d1, l) == wanted) {
            // The crossing of the segment from L to C with the plane, when it crosses.
            const float sl = n.Dot(l) + d1;
            const float sp = n.Dot(p) + d1;
            // Example above the surface: l at height 1.25 and p at 0.1 give sl 1.0 and sp -0.15,
            // so t is about 0.87 and p lands at 0.25.
            const float t = sl != sp ? sl / (sl - sp) : -1.0f;
            if (t >= 0.0f && t <= 1.0f) {
                p = l + (p - l) * t;
                corrected = true;
            }
        } else {
            // With the look-at point not on the wanted side either, there is no crossing to use,
            // so the camera goes to the spot on the plane nearest that point.
            p = l - n * (n.Dot(l) + d1);
            corrected = true;
        }
    }
    if (!corrected) return false;
    lookAt = c;
    lookAt.SetOffset(l);
    lookAt.Normalize(false);
    c.SetOffset(p);
    c.Normalize(false);
    return true;
}

void CameraSet::PlaceCamera(const CameraView& view, bool updateSpring, float playerSize, bool underwater,
                            const CameraWaterPlane* water, Position& out)
{
    const double now = CameraNow();
    Position lookAt = view.target;
    Position c;
    bool placed = false;
    bool waterCorrected = false;
    // The entity may have gone from the world since the last step, so the id is checked each time
    // and a new entity is made when needed.
    bool entity = m_world != nullptr && m_cameraEntityId != 0 && m_world->FindCameraEntity(m_cameraEntityId);
    if (!entity) m_cameraEntityId = 0;
    if (!entity && m_usePhysics && m_world != nullptr && m_cameraEntity != InvalidDID) {
        m_cameraEntityId = m_world->CreateCameraEntity(m_cameraEntity);
        entity = m_cameraEntityId != 0;
    }
    if (m_usePhysics && entity && view.target.IsLocationValid()) {
        lookAt.SetOffset(view.target.GetOffset() + view.lookAtOffset);
        lookAt = Normalized(lookAt);
        Position hit;
        float distance = 0.0f;
        // A hit no farther than the player's size is ignored, and a farther one puts the look-at
        // point 0.1 back toward the target: with an upward offset and a hit at height 1.2, it ends
        // at 1.1.
        if (m_world->QuerySegment(m_cameraEntityId, view.target, lookAt, hit, distance) && distance > playerSize) {
            lookAt = hit;
            const float len = view.lookAtOffset.Length();
            if (len >= 1e-6f) lookAt.SetOffset(hit.GetOffset() + (view.lookAtOffset * (-1.0f / len)) * 0.1f);
            lookAt = Normalized(lookAt);
        }
        if (m_world->MoveCamera(m_cameraEntityId, lookAt, view.cameraOffset, c)) {
            if (m_useWaterSurfacePhysics && water != nullptr)
                waterCorrected = KeepOffWater(*water, m_followPlayerUnderwater && underwater, lookAt, c);
        } else {
            c = InvalidPosition;
        }
        placed = true;
    }
    if (!placed) {
        c = view.target;
        c.SetOffset(view.target.GetOffset() + view.cameraOffset);
        c = Normalized(c);
        if (updateSpring) m_clipSpring.SetImmediate(FLT_MAX, now);
        out = c;
        out.frame.rotation = view.orientation;
        return;
    }
    const bool sameCell = lookAt.IsLocationValid() && c.IsLocationValid() && lookAt.cell == c.cell &&
                          lookAt.blockX == c.blockX && lookAt.blockY == c.blockY;
    const float f = sameCell ? lookAt.DistanceTo(c) : FLT_MAX;
    // Only growth is eased. With the spring at 2 and a new distance of 5, the camera starts from 2
    // and drifts out; at 1.5 it goes straight in, so it does not linger behind an obstacle. A
    // water correction skips the easing, because moving along the offset again could undo it.
    if (updateSpring && !waterCorrected && f - m_clipSpring.ValueAt(now) >= kTolerance) {
        m_clipSpring.SetTarget(f, now);
        const Vec3 dir = view.cameraOffset.Normalized();
        out = lookAt;
        out.SetOffset(lookAt.GetOffset() + dir * m_clipSpring.ValueAt(now));
    } else {
        out = c;
        if (updateSpring) m_clipSpring.SetImmediate(f, now);
    }
    out.frame.rotation = view.orientation;
    out.Normalize(false);
}
