// The gameplay UI root's alert tray: a panel of layout 0x10000070 whose list shows the raised
// alerts the embedded tray does not take (those not announced with a count).
#pragma once

#include <cstdint>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/alerts/AlertTray.h"

class UIElement;

class GameplayAlertTray final : public GameUIPanel, public ECM_Game20 {
public:
    static constexpr std::uint32_t kLayout = 0x10000070;
    static constexpr UIElementID kPanel = 0x100003D4;
    static constexpr UIElementID kList = 0x1000026A;

    explicit GameplayAlertTray(UIMessageHandlerBase* host);
    ~GameplayAlertTray() override;

    void SetState(bool shown) override;
    void RecvNotice_10000214(std::int32_t alertId, NoticeObject* parameters) override;
    void RecvNotice_10000077(std::int32_t alertId) override;

    AlertTray& Tray() { return m_tray; }
    // The list is shown only while it holds an alert and the panel is shown.
    bool ListVisible() const { return m_listVisible; }

private:
    void RefreshListVisibility();

    UIElement* m_list = nullptr;
    AlertTray m_tray;
    bool m_listVisible = false;
};
