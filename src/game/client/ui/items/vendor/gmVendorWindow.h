// gmVendorWindow: the window through which the player trades with a target entity, on four
// pages (exchange, sell, browse, holdings). A target notice for a live entity opens it on that
// target: the pages are refreshed in order, the first visible tab is selected and the range
// watch starts; a new target first closes the window (every page reset), and walking out of
// range closes it. Nothing else holds the window: it is reached only through notices.
// Main thread only.
#pragma once

#include <array>
#include <memory>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"

class gmVendorExchangePage;
class gmVendorSellPage;
class gmVendorBrowsePage;
class gmVendorHoldingsPage;
class UIElement_TabControl;

class gmVendorWindow : public UIMessageHandler, public ECM_Game15, public ECM_Game06, public ECM_Game52 {
public:
    static constexpr std::uint32_t kWindowClass = 0x1000009D;
    static constexpr UIElementID kWindow = 0x10001C72, kTabs = 0x10001C74, kCloseButton = 0x10001C7C;
    static constexpr std::array<UIElementID, 4> kTabButtons = {0x10001C76, 0x10001719, 0x10002904, 0x10002906};
    static constexpr std::int32_t kShownScript = 110, kBrowseTabScript = 221, kHoldingsTabScript = 219;

    explicit gmVendorWindow(UIMessageHandlerBase* host);
    ~gmVendorWindow() override;
    gmVendorWindow(const gmVendorWindow&) = delete;
    gmVendorWindow& operator=(const gmVendorWindow&) = delete;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_100001A0(std::uint64_t id) override;
    void RecvNotice_1000004D(std::int32_t windowId, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t windowId, std::int32_t) override;
    void RecvNotice_100002CA(std::uint64_t id) override;
    void RecvNotice_100002ED(std::uint64_t, bool, bool, bool, NoticeObject*, NoticeObject*) override { RefreshPages(); }
    void RecvNotice_1000028C(std::uint64_t) override { RefreshPages(); }

    void SetTarget(InstanceID id);
    void RefreshPages();
    void SelectFirstVisibleTab();
    void Close();

    InstanceID GetTarget() const { return m_target; }
    UIElement* GetWindow() const { return m_window; }
    UIElement_TabControl* GetTabs() const { return m_tabs; }
    gmVendorExchangePage* GetExchangePage() const { return m_exchange.get(); }
    gmVendorSellPage* GetSellPage() const { return m_sell.get(); }
    gmVendorBrowsePage* GetBrowsePage() const { return m_browse.get(); }
    gmVendorHoldingsPage* GetHoldingsPage() const { return m_holdings.get(); }

private:
    bool IsOn() const { return GetShownByte() && !IsSuspended(); }

    class Triggers final : public TriggerClient {};
    Triggers m_triggers;
    UIElement* m_window = nullptr;
    UIElement_TabControl* m_tabs = nullptr;
    std::unique_ptr<gmVendorExchangePage> m_exchange;
    std::unique_ptr<gmVendorSellPage> m_sell;
    std::unique_ptr<gmVendorBrowsePage> m_browse;
    std::unique_ptr<gmVendorHoldingsPage> m_holdings;
    InstanceID m_target = kInvalidEntityInstanceID;
};
