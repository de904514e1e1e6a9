/*
 * Keeps an ordered list of owned alert buttons and mirrors changes to the on-screen list through
 * the alert services. AddAlert screens an alert, builds and binds its button, inserts it and
 * reports the new size or flashes the button; RemoveAlert takes buttons out again by id. The
 * embedded variant accepts counted ids alone and then republishes its size as alert 64, through
 * the same raise and withdraw notices it listens to.
 */
#include "game/client/ui/alerts/AlertTray.h"

#include <algorithm>

#include "game/client/ui/alerts/AlertServices.h"

namespace {

constexpr PropertyID kInsertFirst = 0x10004F37;
constexpr PropertyID kWaitingCount = 0x100056F6;

} // namespace

AlertTray::~AlertTray()
{
    auto& services = GetAlertServices();
    for (auto& button : m_buttons) {
        services.RemoveButton(*this, *button);
        services.DestroyButtonElement(*button);
    }
}

bool AlertTray::HasAlert(std::int32_t alertId) const
{
    return std::any_of(m_buttons.begin(), m_buttons.end(),
                       [alertId](const auto& button) { return button->AlertId() == alertId; });
}

void AlertTray::AddAlert(std::int32_t alertId, const PropertyCollection& parameters, bool insertFirst)
{
    auto& services = GetAlertServices();
    const InstanceID player = services.LocalPlayer();
    if (!m_hasList || player == kInvalidEntityInstanceID || !services.ScriptMayShow(alertId, player))
        return;
    std::unique_ptr<AlertButton> button = CreateAlertButton(alertId, parameters, this);
    if (!button)
        return;
    if (!button->Bind(parameters)) {
        services.DestroyButtonElement(*button);
        services.ScriptDismiss(player, alertId);
        return;
    }
    // Done before the insert: RemoveAlert matches by id alone, so run later it would take the new
    // button out too.
    if (button->IsUnique())
        RemoveAlert(alertId);
    bool first = false;
    parameters.GetBool(kInsertFirst, first);
    first = first || insertFirst;
    services.InsertButton(*this, *button, first);
    // The move below leaves `button` null, but the object stays where it is on the heap, so this
    // reference remains good.
    AlertButton& added = *button;
    m_buttons.insert(first ? m_buttons.begin() : m_buttons.end(), std::move(button));
    if (added.Counted())
        services.FireNotice(0x1000049A, {m_buttons.size()});
    else
        added.Flash();
}

bool AlertTray::RemoveAlert(std::int32_t alertId)
{
    if (!m_hasList || !HasAlert(alertId))
        return false;
    auto& services = GetAlertServices();
    for (auto it = m_buttons.begin(); it != m_buttons.end();) {
        if ((*it)->AlertId() != alertId) {
            ++it;
            continue;
        }
        std::unique_ptr<AlertButton> gone = std::move(*it);
        // Erased before the services are called, so the size reported below no longer counts this
        // button: removing one of three reports 2.
        it = m_buttons.erase(it);
        services.RemoveButton(*this, *gone);
        services.DestroyButtonElement(*gone);
        if (gone->Counted())
            services.FireNotice(0x1000049C, {m_buttons.size()});
    }
    return true;
}

void EmbeddedAlertTray::OnAlertRaised(std::int32_t alertId, const PropertyCollection& parameters)
{
    if (!GetAlertServices().ScriptCounted(alertId))
        return;
    AddAlert(alertId, parameters, true);
    PublishCount();
}

void EmbeddedAlertTray::OnAlertWithdrawn(std::int32_t alertId)
{
    if (RemoveAlert(alertId))
        PublishCount();
}

void EmbeddedAlertTray::PublishCount()
{
    auto& services = GetAlertServices();
    if (Count() == 0) {
        services.FireNotice(kAlertWithdrawnNotice, {static_cast<std::uint64_t>(kCountAlert)});
        m_shown = false;
        return;
    }
    // With three alerts held, alert 64 goes out with 0x100056F6 set to 3 and 0x10004F37 true,
    // which AddAlert reads as a request for the front.
    PropertyCollection count;
    count.SetBool(kInsertFirst, true);
    count.SetInt(kWaitingCount, static_cast<std::int32_t>(Count()));
    services.FireNoticeWithCollection(kAlertRaisedNotice, kCountAlert, count);
}
