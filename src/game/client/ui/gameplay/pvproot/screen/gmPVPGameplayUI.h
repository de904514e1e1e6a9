// The alternate play-mode root (screen 0x10000017): the in-game root chosen instead of the
// ordinary one when the character's entry data asks for it. It takes the session's notices from
// log-on to the end of the session: the player's readiness, portal space around a teleport or
// the world entry, the end of the session and the return to character creation, with a smaller
// command set than the ordinary root. One instance at a time, reached through GetInstance.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class GamePlayUIServices;

class gmPVPGameplayUI final : public UIMainFramework,
                              public ECM_Session,
                              public ECM_Physics,
                              public ECM_Client,
                              public ECM_Game15,
                              public ECM_Game02,
                              public ECM_Game94,
                              public ECM_Game58,
                              public ECM_Plugin {
public:
    static constexpr std::uint32_t kScreen = 0x10000017;
    static constexpr std::uint32_t kEndScreen = 0x1000000F, kChargenScreen = 0x10000015,
                                   kNextScreen11 = 0x10000011, kNextScreen12 = 0x10000012;
    static constexpr std::uint32_t kScriptEndSession = 0x018D0001, kScriptCommandB7 = 0x017A0007,
                                   kScriptTargetCommand = 0x07360015;
    static constexpr std::uint32_t kCommandToggleInterface = 0x100000B3, kCommandEndSession = 0x10000072,
                                   kCommandScriptB7 = 0x100000B7, kFirstTargetCommand = 0x100000F1,
                                   kLastTargetCommand = 0x100000FA;
    static constexpr std::uint32_t kResetFlag = 0x100015C5;

    gmPVPGameplayUI();
    ~gmPVPGameplayUI() override;
    gmPVPGameplayUI(const gmPVPGameplayUI&) = delete;
    gmPVPGameplayUI& operator=(const gmPVPGameplayUI&) = delete;

    static gmPVPGameplayUI* GetInstance();
    // The screen manager's creator for 0x10000017.
    static UIMainFramework* Create();

    bool EnterPortalSpace(DID scene);
    bool ExitPortalSpace();
    void ExitPortalSpace_Done();
    void EndSession();
    // Where the root goes when the player leaves the world.
    void LeaveWorld();
    void SetState(bool shown) override;
    void OnUpdate(std::uint32_t kind, std::uintptr_t argument);
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override { OnUpdate(kind, argument); }
    void RunCommand(std::uint32_t command);

    void RecvNotice_LoginFinished() override;
    void RecvNotice_PlayerReadyToEnterWorld() override;
    void RecvNotice_NextFrameDrawn() override;
    void RecvNotice_10000123(std::int32_t scene, std::int32_t stamp, std::int32_t flags) override;
    void RecvNotice_100000F3() override; // server side done
    void RecvNotice_100000C9() override; // back to character creation
    void RecvNotice_1000024B(NoticeObject* properties) override;
    void RecvNotice_1000024C() override;
    void RecvNotice_1000024A(NoticeObject* properties) override;
    void RecvNotice_100001B2() override; // end the session
    void RecvNotice_10000382() override; // end it at the next update
    void RecvNotice_00000012() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // The player's block notice: kinds 3 and 5 block the interface, kind 4 releases it.
    void RecvNotice_10000213(Entity* source, std::int32_t kind) override;

    // The subscriptions construction made, in their order (family notice ids).
    const std::vector<std::uint32_t>& GetSubscriptions() const { return m_subscriptions; }
    bool IsGameReady() const { return m_gameReady; }
    bool IsClientReady() const { return m_clientReady; }
    bool IsInPortalSpace() const { return m_inPortalSpace; }
    bool IsSessionEnding() const { return m_sessionEnding; }
    bool IsEndSessionPending() const { return m_endSessionPending; }
    bool IsHidden() const { return m_hidden; }
    bool IsBlocked() const { return m_blocked; }
    bool IsIdleLatched() const { return m_idleLatched; }
    bool IsAwayLatched() const { return m_awayLatched; }

private:
    void AttachToPlayer(Entity* player);
    // Once a second: the idle log-out and the away flag, each acting once per idle period.
    void IdleChecks();

    GamePlayUIServices& m_services;
    std::vector<std::uint32_t> m_subscriptions;
    bool m_sessionEnding = false;
    bool m_endSessionPending = false;
    bool m_gameReady = false;
    bool m_clientReady = false;
    bool m_inPortalSpace = false;
    bool m_leaveToScreen11 = false;
    bool m_leaveToScreen12 = false;
    bool m_sceneScriptActive = false;
    bool m_hidden = false;
    bool m_blocked = false;
    double m_nextIdleCheck = 0.0;
    bool m_idleLatched = false;
    bool m_awayLatched = false;
    Entity* m_player = nullptr;
};
