/*
 * Hosts an embedded alert tray in a panel that starts hidden, and feeds it from two notices. The
 * constructor finds the list element, builds the tray around it and then subscribes; raised and
 * withdrawn ids pass to the tray, which decides what it keeps and publishes its count. Losing the
 * last alert hides the panel again.
 */
#include "game/client/ui/alerts/tray/EmbeddedAlertTrayPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyCollection.h"

namespace {

UIElement* FindEmbeddedList(UIElement* panel)
{
    return panel != nullptr ? panel->FindDescendant(EmbeddedAlertTrayPanel::kList) : nullptr;
}

} // namespace

EmbeddedAlertTrayPanel::EmbeddedAlertTrayPanel(UIMessageHandlerBase* host)
    : GameUIPanel(host, kLayout, kPanel, kClose), m_list(FindEmbeddedList(GetElement())), m_tray(m_list != nullptr, m_list)
{
    ECM_Game20::Subscribe(kId_10000214, this);
    ECM_Game20::Subscribe(kId_10000077, this);
    // Hidden until its request opens it; the gameplay tray's count button says when it holds alerts.
    SetState(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EmbeddedAlertTray: created; list %s\n",
                     m_list != nullptr ? "found" : "missing");
}

EmbeddedAlertTrayPanel::~EmbeddedAlertTrayPanel()
{
    // Runs before m_tray is destroyed, so the panel detaches while the tray is still whole.
    DetachAll();
}

void EmbeddedAlertTrayPanel::RecvNotice_10000214(std::int32_t alertId, NoticeObject* parameters)
{
    // Its own count alert comes back through this notice; the gameplay tray shows that one.
    if (alertId == EmbeddedAlertTray::kCountAlert)
        return;
    // Compared afterwards to log a net change only: a unique alert that replaces its own earlier
    // button leaves the count equal and logs nothing.
    const std::size_t before = m_tray.Count();
    const PropertyCollection none;
    // The cast is unchecked, so whoever raises this notice must pass a PropertyCollection or null.
    const auto* given = static_cast<const PropertyCollection*>(parameters);
    m_tray.OnAlertRaised(alertId, given != nullptr ? *given : none);
    if (m_tray.Count() != before)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EmbeddedAlertTray: alert %d raised; %u held\n", alertId,
                         static_cast<unsigned>(m_tray.Count()));
}

void EmbeddedAlertTrayPanel::RecvNotice_10000077(std::int32_t alertId)
{
    if (alertId == EmbeddedAlertTray::kCountAlert || !m_tray.HasAlert(alertId))
        return;
    m_tray.OnAlertWithdrawn(alertId);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EmbeddedAlertTray: alert %d withdrawn; %u held\n", alertId,
                     static_cast<unsigned>(m_tray.Count()));
    // The last alert gone closes the tray.
    if (m_tray.Count() == 0)
        SetState(false);
}
