#include "game/client/program/world/PlayerMovementServices.h"

#include "core/log/LogSystem.h"
#include "core/math/Heading.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/movement/CInputMovementMode.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/client/movement/PlayerMoveRecording.h"
#include "engine/client/movement/PlayerMovementInput.h"
#include "engine/client/movement/PlayerMovementInputListener.h"
#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/roots/gameplay/world/gmWorldViewHandler.h"

namespace {

CTargetMovementComponent* PlayerTargetMovement()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? dynamic_cast<CTargetMovementComponent*>(player->GetComponent(33)) : nullptr;
}

// The world has no player controller of its own and the element manager no mode value yet:
// those answers are "none".
class ProgramMovementNeighbours final : public PlayerMovementNeighbours {
public:
    bool HasLocalPlayer() override { return GetLocalPlayerEntity() != nullptr; }
    // The player's scripted move (type 33) is its auto-movement; a key press may always end it.
    bool IsAutoMovementActive() override
    {
        const CTargetMovementComponent* target = PlayerTargetMovement();
        return target != nullptr && target->IsActive();
    }
    bool IsAutoMovementInterruptible() override { return true; }
    void StopAutoMovement(std::int32_t reason) override
    {
        if (CTargetMovementComponent* target = PlayerTargetMovement()) target->Stop(static_cast<std::uint32_t>(reason));
    }
    void RunPlayerScript(std::uint32_t key, std::uint32_t flags) override
    {
        ScriptRunParams params;
        params.flags |= flags;
        RunEntityScript(GetLocalPlayerEntity(), key, params);
    }
    void StopPlayerScript(std::uint32_t key) override
    {
        StopEntityScript(GetLocalPlayerEntity(), key, kInvalidScriptID, 0.0f);
    }
    bool SetPlayerBoolProperty(std::uint32_t propertyId, bool value) override
    {
        PropertyValue property(propertyId);
        return property.SetBool(value) && EntityProperties::Set(GetLocalPlayerEntity(), property);
    }
    float GetPlayerHeading() override
    {
        Heading heading;
        return GetEntityHeading(GetLocalPlayerEntity(), heading) ? heading.GetDegrees() : 0.0f;
    }
    double GetPlayerInputTimeBase() override { return GetEntityTime(GetLocalPlayerEntity()); }
    double GetInputTime() override { return CInputManager::Get().GetLastInputTime(); }
    bool IsSteeringMode() override { return CInputManager::Get().IsMouseLookMode(); }
    bool HasPlayerController() override { return false; }
    bool ControllerAllowsSteering() override { return false; }
    bool ControllerStopRequested() override { return false; }
    void StopController() override {}
    std::int32_t GetControllerCameraMode() override { return 0; }
    void GetControllerHeadings(float&, float&) override {}
    bool ApplyMovementRecord(const MovementRecord& record, float time) override
    {
        ++records;
        WorldEntity* player = GetLocalPlayerEntity();
        const bool applied = ApplyPlayerMovementRecord(player, record, time);
        TrackWalk(GetEntityPosition(player));
        return applied;
    }
    bool SetUiMode(std::int32_t) override { return false; }
    // The input state hears the input device and the player object notice of the physics
    // family, as long as it exists.
    void Subscribe() override
    {
        CInputManager::Get().AddListener(&listener, PlayerMovementInputListener::kKinds);
        ECM_Physics::Subscribe(ECM_Physics::kId_00000003, &physicsNotices);
    }
    void Unsubscribe() override
    {
        ECM_Physics::Unsubscribe(ECM_Physics::kId_00000003, &physicsNotices);
        CInputManager::Get().RemoveListener(&listener, PlayerMovementInputListener::kKinds);
    }

    PlayerMovementInputListener listener;
    // The notice's answer is the family's default: nothing of the input state depends on it.
    ECM_Physics physicsNotices;
    std::uint64_t records = 0;
    // How far the player went over the ground, step by step; a step longer than a walk can
    // make is a placement (a teleport, the first position), not walked.
    double walked = 0.0;

private:
    void TrackWalk(const Position& now)
    {
        constexpr float kLongestStep = 10.0f;
        if (m_hasLast && now.IsValid()) {
            const float step = m_last.HorizontalDistanceTo(now);
            if (step < kLongestStep) walked += step;
        }
        m_hasLast = now.IsValid();
        if (m_hasLast) m_last = now;
    }
public:
    // Where the walk ended, for the session's closing lines.
    bool GetLastPosition(Position& out) const
    {
        if (m_hasLast) out = m_last;
        return m_hasLast;
    }

private:
    Position m_last;
    bool m_hasLast = false;
};

// Keyboard and camera turning of the input movement mode.
class ProgramTurnSource final : public InputTurnSource {
public:
    bool IsAvailable() override { return CameraSet::Get() != nullptr && PlayerMovementInput::Get() != nullptr; }
    bool IsMouseLookActive() override { return CInputManager::Get().IsMouseLookMode(); }
    bool IsKeyTurnCoupled() override
    {
        const CameraSet* set = CameraSet::Get();
        return set != nullptr && set->IsKeyTurnCoupled();
    }
    float GetTurnAxis() override
    {
        const PlayerMovementInput* input = PlayerMovementInput::Get();
        return input != nullptr ? input->GetTurnAxis() : 0.0f;
    }
    float GetTurnRate() override { return CInputManager::Get().GetTurnKeySpeed(); }
    float GetCameraHeading() override
    {
        const CameraSet* set = CameraSet::Get();
        return set != nullptr ? set->GetHeading() : 0.0f;
    }
};

// The right mouse button held over the world looks around with the mouse: from the press until
// the release it is the camera mode handler's held steering command, which puts the camera set's
// controllers and the input manager into their mouse look (the pointer hides and each motion
// turns the camera) unless a full-screen overlay is up or the focused element refuses commands.
// The button reaches it as the interface's right-button action when no window of the interface
// took the press.
class MouseLookButton final : public InputListener {
public:
    static constexpr std::uint32_t kRightButtonAction = 76;
    static constexpr std::uint32_t kSteeringCommand = 92;
    static constexpr std::uint32_t kCommandStarted = 6, kCommandEnded = 4;

    void OnAction(const ActionEvent& event) override
    {
        if (event.action != kRightButtonAction || event.active == m_held) return;
        // A press over an element of the interface is the interface's (a tab's menu, say); the
        // world view's element is the world.
        if (event.active)
            if (const UIInputRouter* router = GetUIInputRouter(); router != nullptr && router->GetHoveredElement() != nullptr &&
                                                                   router->GetHoveredElement()->GetElementID() !=
                                                                       gmWorldViewHandler::kWorldView)
                return;
        m_held = event.active;
        if (m_held) ++m_holds;
        if (UIElementManager* manager = GetUIElementManager())
            manager->ServiceUpdateRequests(m_held ? kCommandStarted : kCommandEnded, kSteeringCommand);
    }
    std::uint64_t GetHolds() const { return m_holds; }

private:
    bool m_held = false;
    std::uint64_t m_holds = 0;
};

class ProgramPlayerMovement final : public PlayerMovementServices {
public:
    ProgramPlayerMovement()
    {
        const bool made = PlayerMovementInput::Create(m_neighbours);
        SetInputTurnSource(&m_turns);
        CInputManager::Get().AddListener(&m_mouseLook, kInputKindAction);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "PlayerMovementInput: %s, listening to the input manager; the input movement mode turns "
                         "with the camera set and the turn keys (%.0f degrees/s)\n",
                         made ? "created" : "not created", CInputManager::Get().GetTurnKeySpeed());
    }
    ~ProgramPlayerMovement() override
    {
        CInputManager::Get().RemoveListener(&m_mouseLook, kInputKindAction);
        SetInputTurnSource(nullptr);
        PlayerMovementInput::Destroy();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "PlayerMovementInput: destroyed after %llu input actions and %llu movement records; "
                         "%llu mouse-look holds\n",
                         static_cast<unsigned long long>(m_neighbours.listener.GetActionCount()),
                         static_cast<unsigned long long>(m_neighbours.records),
                         static_cast<unsigned long long>(m_mouseLook.GetHolds()));
        const MovePredictionCounts moves = GetMovePredictionCounts();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "PlayerMovement: the player walked %.1f m; %llu of %llu recorded moves carried the "
                         "animation's root motion; %llu watch lists taken, %llu movement properties watched between "
                         "moves, %llu changes captured\n",
                         m_neighbours.walked, static_cast<unsigned long long>(moves.withRootMotion),
                         static_cast<unsigned long long>(moves.recorded),
                         static_cast<unsigned long long>(moves.watchLists),
                         static_cast<unsigned long long>(moves.watched),
                         static_cast<unsigned long long>(moves.captured));
        if (Position last; m_neighbours.GetLastPosition(last)) {
            const Vec3& at = last.GetOffset();
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "PlayerMovement: the walk ended in block %u, %u cell 0x%04X at %.1f, %.1f, %.1f\n",
                             static_cast<unsigned>(last.blockX), static_cast<unsigned>(last.blockY),
                             static_cast<unsigned>(last.cell), at.x, at.y, at.z);
        }
        const InputMovementCounts steps = GetInputMovementCounts();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "InputMovementMode: %llu steps, %llu of them moved by their move's root motion; %llu server "
                         "move states taken\n",
                         static_cast<unsigned long long>(steps.steps),
                         static_cast<unsigned long long>(steps.stepsWithRootMotion),
                         static_cast<unsigned long long>(steps.serverStates));
    }

private:
    ProgramMovementNeighbours m_neighbours;
    ProgramTurnSource m_turns;
    MouseLookButton m_mouseLook;
};

} // namespace

std::unique_ptr<PlayerMovementServices> StartProgramPlayerMovement()
{
    return std::make_unique<ProgramPlayerMovement>();
}
