/*
 * Owns the four vendor pages and decides for which entity they are open. An open notice with a
 * valid id runs Close and then SetTarget, which shows the window, hands the entity to the pages,
 * picks a tab and schedules the range check. Hiding through RecvNotice_1000004D is lighter: it
 * changes only the shown state, while Close also cancels the triggers, clears m_target and resets
 * the pages. The constructor creates the pages only if the window element was found, so a test of
 * m_window also guards their use.
 */
#include "game/client/ui/items/vendor/gmVendorWindow.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/items/vendor/VendorScripts.h"
#include "game/client/ui/items/vendor/gmVendorBrowsePage.h"
#include "game/client/ui/items/vendor/gmVendorExchangePage.h"
#include "game/client/ui/items/vendor/gmVendorHoldingsPage.h"
#include "game/client/ui/items/vendor/gmVendorSellPage.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"


gmVendorWindow::gmVendorWindow(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kWindowClass, kWindow);
    if (m_window == nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Vendor window: built, no window in the layout\n");
        return;
    }
    m_exchange = std::make_unique<gmVendorExchangePage>(this, m_window);
    m_sell = std::make_unique<gmVendorSellPage>(this, m_window);
    m_browse = std::make_unique<gmVendorBrowsePage>(this, m_window);
    m_holdings = std::make_unique<gmVendorHoldingsPage>(this, m_window);
    if (UIElement* tabs = m_window->FindDescendant(kTabs); tabs != nullptr && tabs->IsA(8) != nullptr)
        m_tabs = dynamic_cast<UIElement_TabControl*>(tabs);
    SetState(false);
    m_window->SetVisible(IsShown());
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002CA, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_1000028C, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002ED, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Vendor window: built, window found with its four pages\n");
}

gmVendorWindow::~gmVendorWindow()
{
    // Close calls Reset on the pages, so it has to run before they are destroyed below.
    if (m_window != nullptr) Close();
    m_exchange.reset();
    m_sell.reset();
    m_browse.reset();
    m_holdings.reset();
    if (m_window != nullptr) NotifyHost(m_window);
    m_target = kInvalidEntityInstanceID;
    DetachAll();
}

void gmVendorWindow::SetState(bool shown)
{
    // Read before the base call changes it: a window that is already on and is asked to show again
    // gets re-sorted in its parent, one that is just opening does not.
    const bool wasOn = IsOn();
    UIMessageHandler::SetState(shown);
    if (shown) VendorScripts::Get().WindowScript(kShownScript);
    if (m_window == nullptr) return;
    if (wasOn && shown) m_window->ResortInParent();
    // Visibility follows IsShown rather than the argument, since the handler has a suspended state
    // besides the shown one.
    m_window->SetVisible(IsShown());
}

void gmVendorWindow::SetTarget(InstanceID id)
{
    m_target = id;
    if (!VendorScripts::Get().IsLive(id)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Vendor window: 0x%016llX is no live entity\n",
                         static_cast<unsigned long long>(id));
        return;
    }
    // The window is shown first because SelectFirstVisibleTab looks for buttons that are visible
    // on screen.
    SetState(true);
    RefreshPages();
    SelectFirstVisibleTab();
    ScheduleUseRangeCheck(&m_triggers, this, id);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Vendor window: opened for 0x%016llX\n",
                     static_cast<unsigned long long>(id));
}

void gmVendorWindow::RefreshPages()
{
    if (m_target == kInvalidEntityInstanceID || m_window == nullptr) return;
    m_exchange->SetTarget(m_target);
    m_sell->SetTarget(m_target);
    m_browse->SetTarget(m_target);
    m_holdings->SetTarget(m_target);
}

void gmVendorWindow::SelectFirstVisibleTab()
{
    if (m_tabs == nullptr || m_window == nullptr) return;
    // Array order decides, and absent or hidden buttons are passed over: with the first hidden and
    // the second visible, the second is selected. If none is visible, the current tab stays.
    for (const UIElementID id : kTabButtons) {
        UIElement* button = m_window->FindDescendant(id);
        if (button != nullptr && button->IsVisibleOnScreen()) {
            m_tabs->SelectTabByButton(id);
            return;
        }
    }
}

void gmVendorWindow::Close()
{
    // Logged before the target is cleared below. Close may also run with no target, and then it
    // writes nothing.
    if (m_target != kInvalidEntityInstanceID)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Vendor window: closed for 0x%016llX\n",
                         static_cast<unsigned long long>(m_target));
    SetState(false);
    CancelTriggersFor(&m_triggers);
    m_target = kInvalidEntityInstanceID;
    if (m_window == nullptr) return;
    // The sell page drops its notice subscriptions in Reset; its SetTarget makes them again at the
    // next opening.
    m_exchange->Reset();
    m_sell->Reset();
    m_browse->Reset();
    m_holdings->Reset();
}

void gmVendorWindow::RecvNotice_100001A0(std::uint64_t id)
{
    // Without a target m_target holds the invalid id, so a notice with the invalid id would match
    // it; the first test prevents that.
    if (id != kInvalidEntityInstanceID && id == m_target) Close();
}

void gmVendorWindow::RecvNotice_1000004D(std::int32_t windowId, std::int32_t)
{
    const auto id = static_cast<UIElementID>(windowId);
    // An id of 0 is accepted as meaning this window too; any other must equal its element id.
    if (m_window == nullptr || (id != 0 && id != m_window->GetElementID())) return;
    // SetState is used instead of Close so that the target and the page contents survive and
    // RecvNotice_10000065 can show them again.
    if (!IsSuspended() && GetShownByte()) SetState(false);
}

void gmVendorWindow::RecvNotice_10000065(std::int32_t windowId, std::int32_t)
{
    if (m_window == nullptr || static_cast<UIElementID>(windowId) != m_window->GetElementID()) return;
    if (IsSuspended() || !GetShownByte()) SetState(true);
}

void gmVendorWindow::RecvNotice_100002CA(std::uint64_t id)
{
    if (id == kInvalidEntityInstanceID) {
        m_target = id;
        return;
    }
    // Closing first clears the pages and cancels the triggers of the former entity before the new
    // one is set. This also happens when the same id arrives again.
    Close();
    SetTarget(id);
}

int gmVendorWindow::HandleMessage(UIMessage& message)
{
    // The clicks on the third and fourth tab buttons only start a script here; the message still
    // goes on to the base handler.
    if (message.type == vendorrows::kClickMessage) {
        if (message.targetId == kCloseButton) Close();
        else if (message.targetId == kTabButtons[2]) VendorScripts::Get().WindowScript(kBrowseTabScript);
        else if (message.targetId == kTabButtons[3]) VendorScripts::Get().WindowScript(kHoldingsTabScript);
    }
    return UIMessageHandler::HandleMessage(message);
}
