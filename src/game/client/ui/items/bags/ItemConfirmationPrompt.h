// ItemConfirmationPrompt: some item actions wait for the player's yes. The game raises them as two
// notices on the local player's entity (0x1000017E and 0x100001EB); the prompt turns each into a
// yes/no dialog about the item and, on yes, runs the script that carries the action out. A newer
// prompt replaces the open one; the item's own going-away notice closes it. The dialog lives in a
// slot that closes it when the prompt goes, so no dialog outlives the one waiting for its answer.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"

class StringInfo;
class WorldEntity;

// The two scripts that carry an accepted prompt out; the default runs them, tests install their own.
class ItemPromptScripts {
public:
    virtual ~ItemPromptScripts() = default;
    // 0x092E0006 (player, item, other, value 1, value 2).
    virtual void AcceptKind1(WorldEntity* player, InstanceID item, InstanceID other, std::int32_t value1,
                             std::int32_t value2);
    // 0x092E000A (player, item, value 1, value 2).
    virtual void AcceptKind2(WorldEntity* player, InstanceID item, std::int32_t value1, std::int32_t value2);

    static ItemPromptScripts& Get();
    // Null restores the default.
    static void Set(ItemPromptScripts* scripts);
};

class ItemConfirmationPrompt : public UIMessageHandler,
                               public ECM_Session,
                               public ECM_Client,
                               public ECM_Physics,
                               public ECM_Game61 {
public:
    static constexpr std::uint32_t kTextTable = 0x10000063, kKind1Token = 0x07D794D5, kKind2Token = 0x0D67AB70;
    static constexpr std::uint32_t kNameVariable = 0x08A222F5;
    static constexpr PropertyID kDialogKind = 0x517, kDialogText = 0x472;
    static constexpr std::uint32_t kYesNoDialog = 2, kUpdateKind = 6;

    explicit ItemConfirmationPrompt(UIMessageHandlerBase* host);
    ~ItemConfirmationPrompt() override;

    void AskKind1(InstanceID item, const StringInfo& name, InstanceID other, std::int32_t value1, std::int32_t value2);
    void AskKind2(InstanceID item, const StringInfo& name, std::int32_t value1, std::int32_t value2);
    // Closes the open dialog and forgets the prompt.
    void Reset();

    std::uint32_t GetKind() const { return m_kind; }
    std::uint32_t GetRequest() const { return m_dialog.GetRequest(); }
    InstanceID GetItem() const { return m_item; }
    InstanceID GetOther() const { return m_other; }
    bool IsWatchingPlayer() const { return m_player != kInvalidEntityInstanceID; }

    // Notices.
    void RecvNotice_LoginFinished() override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t argument) override;
    void RecvNotice_100001EB(Entity* source, std::uint64_t item, NoticeObject* name, std::int32_t value1,
                             std::int32_t value2) override;
    void RecvNotice_1000017E(Entity* source, std::uint64_t item, NoticeObject* name, std::uint64_t other,
                             std::int32_t value1, std::int32_t value2) override;

private:
    bool WatchItem(InstanceID item);
    void StopWatchingItem();
    void Open(std::uint32_t token, const StringInfo& name);

    GameDialogSlot m_dialog;
    std::uint32_t m_kind = 0;
    InstanceID m_item = kInvalidEntityInstanceID;
    InstanceID m_other = kInvalidEntityInstanceID;
    std::int32_t m_value1 = 0, m_value2 = 0;
    InstanceID m_player = kInvalidEntityInstanceID;
};
