/*
 * Shows uncounted alerts in a panel that is open from construction, while the list inside it is
 * visible only when it has something to show. Raise and withdraw notices change the tray; those
 * changes, like SetState, end in RefreshListVisibility, which works out the list's visibility
 * afresh from the tray's size and the panel's state.
 */
#include "game/client/ui/alerts/tray/GameplayAlertTray.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/alerts/AlertServices.h"

namespace {

UIElement* FindList(UIElement* panel)
{
    return panel != nullptr ? panel->FindDescendant(GameplayAlertTray::kList) : nullptr;
}

} // namespace

GameplayAlertTray::GameplayAlertTray(UIMessageHandlerBase* host)
    : GameUIPanel(host, kLayout, kPanel, 0), m_list(FindList(GetElement())), m_tray(m_list != nullptr, m_list)
{
    if (m_list != nullptr)
        m_list->SetVisible(false);
    ECM_Game20::Subscribe(kId_10000214, this);
    ECM_Game20::Subscribe(kId_10000077, this);
    // Escape's close of every open panel would leave its waiting alerts unseen for the session.
    StayThroughCloseAll();
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameplayAlertTray: created; list %s\n",
                     m_list != nullptr ? "found" : "missing");
}

GameplayAlertTray::~GameplayAlertTray()
{
    DetachAll();
}

void GameplayAlertTray::SetState(bool shown)
{
    // The base goes first because the refresh reads IsShown.
    GameUIPanel::SetState(shown);
    RefreshListVisibility();
}

void GameplayAlertTray::RecvNotice_10000214(std::int32_t alertId, NoticeObject* parameters)
{
    // Counted ids belong to the embedded tray; alert 64, which carries that tray's count, has to
    // be uncounted itself to get past this test.
    if (GetAlertServices().ScriptCounted(alertId) || m_tray.HasAlert(alertId))
        return;
    const PropertyCollection none;
    const auto* given = static_cast<const PropertyCollection*>(parameters);
    m_tray.AddAlert(alertId, given != nullptr ? *given : none, true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameplayAlertTray: alert %d raised; %u shown\n", alertId,
                     static_cast<unsigned>(m_tray.Count()));
    RefreshListVisibility();
}

void GameplayAlertTray::RecvNotice_10000077(std::int32_t alertId)
{
    if (!m_tray.RemoveAlert(alertId))
        return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "GameplayAlertTray: alert %d withdrawn; %u shown\n", alertId,
                     static_cast<unsigned>(m_tray.Count()));
    RefreshListVisibility();
}

void GameplayAlertTray::RefreshListVisibility()
{
    // Two alerts in a hidden panel give false. Without a list element AddAlert adds nothing, so
    // the count stays 0 and this stays false.
    m_listVisible = m_tray.Count() > 0 && IsShown();
    if (m_list != nullptr)
        m_list->SetVisible(m_listVisible);
}
