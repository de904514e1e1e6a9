/*
 * Keeps a tabbed window in step with the local player and with the notices that open, close or
 * steer it. The constructor looks up the window and its tab control and leaves the window closed.
 * The login notice then stores the player's InstanceID, removes the tabs that do not apply and
 * starts listening to two properties. Later notices show the window and select an outer and then a
 * nested tab through scripts that are given the stored InstanceID, so a meaningful choice needs
 * the login to have come first. Property changes go to the page shown through a function pointer
 * set from outside.
 */
#include "game/client/ui/social/panels/CategoryTabsWindowController.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// Set at the end of the constructor and cleared by the destructor; it does not own the window.
CategoryTabsWindowController* g_categoryTabs = nullptr;
CategoryTabsWindowController::ActionButtonRefresh g_actionButtonRefresh = nullptr;

struct TabPair {
    UIElementID tab, page;
};
// Without any of flags 0, 2 and 3 one pair goes; with any of them eight others.
constexpr TabPair kPlainRemoved[] = {{0x10001063, 0x10000EED}};
constexpr TabPair kFlaggedRemoved[] = {{0x10001061, 0x10001062}, {0x10001060, 0x1000105F}, {0x10001B50, 0x10001B52},
                                       {0x10003BC0, 0x10003BBC}, {0x1000179F, 0x100017A0}, {0x100020DF, 0x100020E0},
                                       {0x10002142, 0x10002141}, {0x10003D06, 0x10003D0F}};
// With flag 2 or 3, these single elements go as well.
constexpr UIElementID kFlag23Removed[] = {0x10000EEE, 0x10003D05, 0x10003D12};

UIElement_TabControl* AsTabs(UIElement* element)
{
    // IsA answers null for an element of another class, so a wrongly typed element is treated like
    // a missing one.
    return element != nullptr
               ? static_cast<UIElement_TabControl*>(element->IsA(UIElement_TabControl::kClassNumber))
               : nullptr;
}

// The page the tab control shows, and the tab control nested in it (the page itself or one of
// its children).
UIElement* SelectedPage(UIElement_TabControl* tabs)
{
    // A current page of 0 means that no page is selected. Null goes in and out, so these lookups
    // can be chained without checks between them.
    return tabs != nullptr && tabs->GetCurrentPage() != 0 ? tabs->FindDescendant(tabs->GetCurrentPage()) : nullptr;
}

UIElement_TabControl* NestedTabs(UIElement* page)
{
    if (page == nullptr) return nullptr;
    // The page itself wins over its children, and only direct children are tried; a tab control
    // nested deeper is not found.
    if (UIElement_TabControl* own = AsTabs(page)) return own;
    for (UIElement* child = page->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (UIElement_TabControl* nested = AsTabs(child)) return nested;
    return nullptr;
}

StringInfo TableText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, CategoryTabsWindowController::kTextTable);
    return text;
}

} // namespace

void CategoryTabsWindowController::SetActionButtonRefresh(ActionButtonRefresh refresh)
{
    g_actionButtonRefresh = refresh;
}
bool CategoryTabsWindowController::HasActionButtonRefresh() noexcept { return g_actionButtonRefresh != nullptr; }

CategoryTabsWindowController* CategoryTabsWindowController::Instance()
{
    return g_categoryTabs;
}

CategoryTabsWindowController::CategoryTabsWindowController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    SubscribeToElement(this, kCloseButton, kClickMessage);
    m_tabs = AsTabs(FindChildElement(m_window, kTabs));
    ECM_Game16::Subscribe(ECM_Game16::kId_10000019, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    UIMessageHandler::SetState(false);
    if (m_window != nullptr) m_window->SetVisible(IsShown());
    g_categoryTabs = this;
}

CategoryTabsWindowController::~CategoryTabsWindowController()
{
    // The player's id is stored only where the listeners are added, so an invalid id means there
    // are none to remove.
    if (m_player != kInvalidEntityInstanceID)
        if (WorldEntity* player = GetLocalPlayerEntity())
            for (PropertyID id : kWatched)
                EntityProperties::RemoveListener(player, id, this);
    UnsubscribeFromElement(this, kCloseButton, kClickMessage);
    DetachAll();
    if (m_window != nullptr) NotifyHost(m_window);
    // The check keeps an older instance, destroyed late, from clearing the pointer to a newer one.
    if (g_categoryTabs == this) g_categoryTabs = nullptr;
}

UIElementID CategoryTabsWindowController::GetWindowId() const
{
    return m_window != nullptr ? m_window->GetElementID() : 0;
}

int CategoryTabsWindowController::HandleMessage(UIMessage& message)
{
    // The base handler still gets the message after the window has closed.
    if (message.type == kClickMessage && message.targetId == kCloseButton) SetState(false);
    return UIMessageHandler::HandleMessage(message);
}

void CategoryTabsWindowController::SetState(bool shown)
{
    // The base state must change first, because IsShown() is read from it when the visibility is
    // set below.
    UIMessageHandler::SetState(shown);
    if (m_window == nullptr) return;
    // Runs on each call with true, even for a window already open; the notice handlers therefore
    // test IsOn() before calling.
    if (shown) InvokeScript_0126_0001(kOpeningScript);
    m_window->SetVisible(IsShown());
    if (shown)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Category tabs window: opened on page 0x%08X\n",
                         m_tabs != nullptr ? m_tabs->GetCurrentPage() : 0u);
}

void CategoryTabsWindowController::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Once per player, however often the session's start is told.
    if (player == nullptr || player->instanceID == m_player) return;
    // Stored before SetUpTabs, which reads the character's flags from it.
    m_player = player->instanceID;
    SetUpTabs();
    for (PropertyID id : kWatched)
        EntityProperties::AddListener(player, id, this, false);
}

std::uint32_t CategoryTabsWindowController::RemoveElement(UIElementID id)
{
    // The element leaves the window's tree before it is handed over for destruction. An id the
    // window does not hold counts as 0, so the total tells what was really removed.
    UIElement* element = FindChildElement(m_window, id);
    if (element == nullptr) return 0;
    element->SetParent(nullptr);
    element->DestroyLater();
    return 1;
}

std::uint32_t CategoryTabsWindowController::RemovePair(UIElementID tab, UIElementID page)
{
    return RemoveElement(tab) + RemoveElement(page);
}

void CategoryTabsWindowController::SetUpTabs()
{
    if (m_tabs == nullptr) return;
    std::uint32_t removed = 0;
    // Picks which set goes. A plain character loses up to 2 elements, a flagged one up to 8 * 2 =
    // 16, and one with flag 2 or 3 up to 16 + 3 = 19.
    const bool flagged = InstanceIDHasAnyFlag(m_player);
    if (!flagged) {
        for (const TabPair& pair : kPlainRemoved)
            removed += RemovePair(pair.tab, pair.page);
    } else {
        for (const TabPair& pair : kFlaggedRemoved)
            removed += RemovePair(pair.tab, pair.page);
        // This is the tab that plain characters lose, so it can be selected only on this branch.
        m_tabs->SelectTabByButton(kFlaggedTab);
        if (InstanceIDHasFlag2(m_player) || InstanceIDHasFlag3(m_player)) {
            SetElementText(FindChildElement(m_tabs, kFlaggedTab), TableText(kFlaggedLabelToken));
            // Depends on the selection made above: SelectedPage reads the current page, and the
            // nested tabs are looked for inside it.
            if (UIElement_TabControl* nested = NestedTabs(SelectedPage(m_tabs))) nested->SelectTabByButton(kNestedTab);
            for (UIElementID id : kFlag23Removed)
                removed += RemoveElement(id);
            SetElementTooltipText(FindChildElement(m_tabs, kTooltipElement), TableText(kFlaggedTooltipToken));
        }
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Category tabs window: the tabs set up for a %s character, %u elements removed\n",
                     flagged ? "flagged" : "plain", removed);
}

void CategoryTabsWindowController::RecvNotice_10000019(std::int32_t dataId)
{
    if (m_window == nullptr) return;
    if (!IsOn()) SetState(true);
    // Stays 0 when the object cannot be loaded or lacks the property; the scripts are then asked
    // with kind 0.
    std::uint32_t kind = 0;
    {
        // The object's property collection, released at the end of the block whatever happens.
        DBPropertiesRef object(static_cast<DID>(dataId));
        if (object) object.InqEnum(kObjectKind, kind);
    }
    if (m_tabs == nullptr) return;
    m_tabs->SelectTabByButton(InvokeScript_00FC_000E(m_player, kind));
    // Looked up only after the outer tab has changed, so the nested tab is selected on the new
    // page and not on the previous one.
    if (UIElement_TabControl* nested = NestedTabs(SelectedPage(m_tabs)))
        nested->SelectTabByButton(InvokeScript_00FC_000D(m_player, kind));
}

void CategoryTabsWindowController::RecvNotice_10000065(std::int32_t elementId, std::int32_t)
{
    // The notice names a window by element id; one meant for another window is ignored.
    if (m_window == nullptr || static_cast<UIElementID>(elementId) != m_window->GetElementID()) return;
    if (!IsOn()) SetState(true);
}

void CategoryTabsWindowController::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_window == nullptr) return;
    const auto id = static_cast<UIElementID>(elementId);
    // An id of 0 addresses whatever is open, so it closes this window as well as its own id does.
    if (id != 0 && id != m_window->GetElementID()) return;
    if (IsOn()) SetState(false);
}

void CategoryTabsWindowController::OnPlayerProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() != kWatched[0] && value.GetPropertyID() != kWatched[1]) return;
    // Goes two levels down: the outer page, the tab control in it, then that control's page. A
    // null at one step gives a null page, so a change arriving with nothing selected does nothing.
    UIElement* page = SelectedPage(NestedTabs(SelectedPage(m_tabs)));
    if (page == nullptr || page->IsA(kActionPageClass) == nullptr) return;
    if (g_actionButtonRefresh != nullptr) g_actionButtonRefresh(page);
}
