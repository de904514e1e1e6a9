// EntityChoiceWindowController: a window bound to one entity (notice 0x10000396) that offers the
// player two choices; each fires notice 0x100003C5 with the entity and the target the scripts
// build for it. A third button shows only while the scripts allow it, re-asked whenever the
// player's properties 470 or 0x10004A69 change. Every way of closing tells the scripts. A second
// open notice while the window is open is ignored. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/blocks/services/entity/EntityPropertyWatcher.h"

class EntityChoiceWindowController : public UIMessageHandler,
                                     public ECM_Game103,
                                     public ECM_Game06,
                                     public ECM_Game15,
                                     public WatchedEntityClient {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000C3;
    static constexpr UIElementID kWindow = 0x100020B1, kOptional = 0x100020C4, kClose = 0x10002039,
                                 kFirstChoice = 0x100026B5, kSecondChoice = 0x100026B6;
    static constexpr PropertyID kWatchedA = 470, kWatchedB = 0x10004A69;
    static constexpr std::int32_t kFirstKind = 2, kSecondKind = 1;

    explicit EntityChoiceWindowController(UIMessageHandlerBase* host);
    ~EntityChoiceWindowController() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    void RecvNotice_10000396(std::uint64_t entity) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t entity) override;

    void PlayerReady(WorldEntity* player) override;
    void EntityUpdate(InstanceID, WorldEntity*) override { UpdateOptionalButton(); }

    InstanceID GetEntity() const { return m_entity; }
    bool IsOptionalShown() const { return m_optionalShown; }

private:
    void UpdateOptionalButton();

    UIElement* m_window = nullptr;
    UIElement* m_optional = nullptr;
    InstanceID m_entity = kInvalidEntityInstanceID;
    EntityPropertyWatcher m_watcher;
    DistanceTriggerClient m_watch;
    bool m_optionalShown = false;
};
