// The social windows' alert tray panel (UI request 0x1000023F opens it): a panel of layout
// 0x1000006F whose list holds the alerts announced with a count, while the gameplay tray shows
// their number as alert 64.
#pragma once

#include <cstdint>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/alerts/AlertTray.h"

class EmbeddedAlertTrayPanel final : public GameUIPanel, public ECM_Game20 {
public:
    static constexpr std::uint32_t kLayout = 0x1000006F;
    static constexpr UIElementID kPanel = 0x100035F7;
    static constexpr UIElementID kList = 0x100035FC;
    static constexpr UIElementID kClose = 0x100035FB;

    explicit EmbeddedAlertTrayPanel(UIMessageHandlerBase* host);
    ~EmbeddedAlertTrayPanel() override;

    void RecvNotice_10000214(std::int32_t alertId, NoticeObject* parameters) override;
    void RecvNotice_10000077(std::int32_t alertId) override;

    EmbeddedAlertTray& Tray() { return m_tray; }

private:
    UIElement* m_list = nullptr;
    EmbeddedAlertTray m_tray;
};
