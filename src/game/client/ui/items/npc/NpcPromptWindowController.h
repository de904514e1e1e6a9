// NpcPromptWindowController: the small window an NPC opens for the player with a DataID
// (notice 0x1000011A): the NPC's name and a text the scripts write for the DataID; accepting
// asks the game to carry the DataID out, after a confirmation when the player holds a DataID of
// its own in 0x10001481. While the confirmation is open the window's buttons do nothing; leaving
// the NPC's reach closes the window and its dialog. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"

class NpcPromptWindowController : public UIMessageHandler,
                                  public ECM_Game36,
                                  public ECM_Game06,
                                  public ECM_Client,
                                  public ECM_Game15 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000005A;
    static constexpr UIElementID kWindow = 0x10000BDA, kTitle = 0x10000BDF, kBody = 0x10000BE0, kClose = 0x10000BDD,
                                 kDecline = 0x10000BE1, kAccept = 0x10000BE2;
    static constexpr PropertyID kPlayerData = 0x10001481;
    static constexpr std::uint32_t kTitleTable = 0x10000044, kTitleToken = 0x0274D145, kNameVariable = 0x5343;

    explicit NpcPromptWindowController(UIMessageHandlerBase* host);
    ~NpcPromptWindowController() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    void RecvNotice_1000011A(std::uint64_t npc, std::int32_t data) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_100001A0(std::uint64_t entity) override;

    void Open(InstanceID npc, DID data);
    void Accept();
    void Close();
    void OnDialogAnswered(std::uint32_t request, bool accepted);

    InstanceID GetNpc() const { return m_npc; }
    DID GetData() const { return m_data; }
    std::uint32_t GetPendingDialog() const { return m_dialog; }

private:
    void Confirm();
    void Perform();

    UIElement* m_window = nullptr;
    UIElement* m_title = nullptr;
    UIElement* m_body = nullptr;
    InstanceID m_npc = kInvalidEntityInstanceID;
    DID m_data = InvalidDID;
    std::uint32_t m_dialog = 0;
    DistanceTriggerClient m_watch;
};
