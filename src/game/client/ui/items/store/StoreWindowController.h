// StoreWindowController: the window that opens when the player starts trading with an NPC
// (notice 0x1000000E with the NPC). It builds its four pages (goods, returns, own items, the
// container page), binds them to the NPC, shows only the tabs the NPC supports, watches that the
// NPC stays within reach, and ends the session on the close button, the close notice, the NPC
// leaving reach or a session with another NPC. Every end the player sees except the switch to
// another NPC announces itself with notice 0x100000C1. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"

class ContainerItemPage;
class StoreGoodsPage;
class StoreOwnItemsPage;
class StoreReturnsPage;
class UIElement_Menu;
class WorldEntity;

class StoreWindowController : public UIMessageHandler, public ECM_Game15, public ECM_Game102, public ECM_Game06 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000010;
    static constexpr UIElementID kWindow = 0x10000BB6, kTabMenu = 0x10000BB8, kTabGoods = 0x10000BBA,
                                 kTabReturns = 0x10000BB9, kTabOwnItems = 0x10000BBB, kTabContainer = 0x10000BBF,
                                 kClose = 0x10000BC6;
    static constexpr PropertyID kSellsFlag = 0x1000129E, kContainerFlag = 0x10000DFD, kReturnsFlag = 0x10000B39;

    explicit StoreWindowController(UIMessageHandlerBase* host);
    ~StoreWindowController() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    void RecvNotice_1000000E(std::uint64_t npc) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t entity) override;

    void Open(InstanceID npc);
    void Close();

    UIElement* GetWindow() const { return m_window; }
    InstanceID GetNpc() const { return m_npc; }
    StoreGoodsPage* GetGoods() const { return m_goods.get(); }
    StoreReturnsPage* GetReturns() const { return m_returns.get(); }
    StoreOwnItemsPage* GetOwnItems() const { return m_ownItems.get(); }
    ContainerItemPage* GetContainer() const { return m_container.get(); }
    // The tab the session selected first (0: none).
    UIElementID GetSelectedTab() const { return m_selectedTab; }
    bool IsTabShown(UIElementID tab) const;

private:
    void EndSession(const char* why);
    void ShowTabs(WorldEntity* npc);

    UIElement* m_window = nullptr;
    UIElement_Menu* m_tabMenu = nullptr;
    UIElement* m_tabs[4] = {};
    bool m_tabShown[4] = {};
    std::unique_ptr<StoreGoodsPage> m_goods;
    std::unique_ptr<StoreReturnsPage> m_returns;
    std::unique_ptr<StoreOwnItemsPage> m_ownItems;
    std::unique_ptr<ContainerItemPage> m_container;
    InstanceID m_npc = kInvalidEntityInstanceID;
    UIElementID m_selectedTab = 0;
    DistanceTriggerClient m_watch;
};
