/*
 * Builds the social window from five page handlers and turns messages and notices into showing,
 * hiding and login work for them. The vector owns the pages, while typed pointers beside it give
 * direct access and go null before the pages are freed. Opening and closing pass through SetState,
 * which keeps the window element, the context menu and the roster's log in step. The login notice
 * reaches the window first, which sets its own looks and texts and then calls the pages one by
 * one. The grouping page in turn owns the two search panels and gives them the player.
 */
#include "game/client/ui/social/listing/SocialWindowController.h"

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/social/groups/gmSlotMarkerWindow.h"
#include "game/client/ui/blocks/services/element/GameUIComparators.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/social/listing/FellowshipSearchPanel.h"
#include "game/client/ui/social/listing/GroupingFilterMenus.h"
#include "game/client/ui/social/listing/WhoListPanel.h"
#include "game/client/ui/social/lists/ContactListPanel.h"
#include "game/client/ui/social/lists/GroupArrangementPanel.h"
#include "game/client/ui/social/lists/NameListPanel.h"
#include "game/client/ui/social/lists/RosterPanel.h"

namespace {

constexpr std::uint32_t kMsgTabChanged = 59;
using grouping_ids::kMsgClick;
constexpr std::uint32_t kStatusTable = 0x10000065, kStatusTextToken = 0x0178BA12, kStatusLineToken = 0x0A1902B0;
// A tab change whose target is one of these ids closes the open context menu. The list includes
// the grouping page (0x100009B3) and its two search panels (0x100009B9 and 0x100009BA).
constexpr UIElementID kMenuClosers[] = {0x100009BA, 0x100009B9, 0x100009B3, 0x10000A74, 0x10000FF8,
                                        0x10000ACD, 0x10000ACC, 0x10000ACB, 0x10000AC9, 0x10000AC8};
constexpr StateID kDisabledLook = 18;

StringInfo StatusToken(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kStatusTable);
    return text;
}

SocialWindowController* g_socialWindow = nullptr;

} // namespace

// --- The grouping page -----------------------------------------------------------------------------

GroupingPageController::GroupingPageController(UIMessageHandlerBase* host, UIElement* window)
    : UIMessageHandler(host), m_window(window)
{
    if (m_window != nullptr) {
        m_groupingTab = m_window->FindDescendant(kGroupingTab);
        // The who list is looked up only after the fellowship element was found, so a page can
        // have the fellowship search alone but not the who list alone. Later code tests each
        // pointer by itself.
        if (UIElement* fellowship = m_window->FindDescendant(kFellowshipElement)) {
            m_fellowship = std::make_unique<FellowshipSearchPanel>(this, fellowship, kFellowshipElement);
            if (UIElement* who = m_window->FindDescendant(kWhoListElement))
                m_whoList = std::make_unique<WhoListPanel>(this, who, kWhoListElement);
        }
    }
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
}

GroupingPageController::~GroupingPageController()
{
    // The panels have this page as their host, so they are destroyed here while the page is still
    // whole, in the reverse of the order they were made in.
    DetachAll();
    m_whoList.reset();
    m_fellowship.reset();
}

void GroupingPageController::RecvNotice_1000004D(std::int32_t window, std::int32_t)
{
    // Zero addresses whatever is open, and another value must be this page's own id. The social
    // window's id 0x10000ABE, for example, leaves the page's state alone.
    if ((window == 0 || static_cast<UIElementID>(window) == kPage) && IsShown()) SetState(false);
}

void GroupingPageController::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Stored before UpdateGroupingTab, which decides by this value whether the tab gets other
    // texts.
    m_alignment = GetEntityAlignmentCode(player);
    UpdateGroupingTab();
    if (m_fellowship != nullptr) m_fellowship->OnPlayerAvailable();
    if (m_whoList != nullptr) m_whoList->OnPlayerAvailable(player);
}

void GroupingPageController::UpdateGroupingTab()
{
    // Alignment code 1 keeps the label and tooltip the layout gave the tab; other codes, the
    // initial 0 included, get the texts below.
    if (m_alignment == 1 || m_groupingTab == nullptr) return;
    SetElementText(m_groupingTab, SocialToken("ID_Grouping_LFPTab_MP_Label"));
    SetElementTooltipText(m_groupingTab, SocialToken("ID_Grouping_LFPTab_MP_TT"));
}

// --- The social window ------------------------------------------------------------------------------

SocialWindowController* SocialWindowController::GetInstance()
{
    return g_socialWindow;
}

SocialWindowController::SocialWindowController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    // Set before the pages are made, so GetInstance already answers while they are being
    // constructed. Its page getters return null until the page in question exists.
    g_socialWindow = this;
    m_window = QueryHost(kLayoutKey, kWindow);
    // The pages in tab order.
    auto contacts = std::make_unique<ContactListPanel>(this, m_window);
    // The typed pointer has to be taken before the move empties the unique_ptr. It stays valid
    // when the vector grows, because only the owning pointers move and not the pages.
    m_contacts = contacts.get();
    m_pages.push_back(std::move(contacts));
    auto roster = std::make_unique<RosterPanel>(this, m_window);
    m_roster = roster.get();
    m_pages.push_back(std::move(roster));
    auto names = std::make_unique<NameListPanel>(this, m_window);
    m_names = names.get();
    m_pages.push_back(std::move(names));
    auto arrangement = std::make_unique<GroupArrangementPanel>(this, m_window);
    m_arrangement = arrangement.get();
    m_pages.push_back(std::move(arrangement));
    auto grouping = std::make_unique<GroupingPageController>(this, m_window);
    m_grouping = grouping.get();
    m_pages.push_back(std::move(grouping));
    m_slotMarkers = std::make_unique<gmSlotMarkerWindow>(this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    if (m_window != nullptr) {
        m_statusLine = m_window->FindDescendant(kStatusLine);
        m_sideButton = m_window->FindDescendant(kSideButton);
    }
    // Comes after the pages and elements are in place, because SetState hides m_window and looks
    // at m_roster. The window starts closed and opens later by notice.
    SetState(false);
    HideContextMenu();
}

SocialWindowController::~SocialWindowController()
{
    // The test keeps the pointer of a newer window intact when an older one is destroyed after it.
    if (g_socialWindow == this) g_socialWindow = nullptr;
    DetachAll();
    // The typed pointers go null before m_pages frees the pages, so code that reaches the getters
    // during the teardown sees null and not a destroyed page.
    m_grouping = nullptr;
    m_roster = nullptr;
    m_names = nullptr;
    m_arrangement = nullptr;
    m_contacts = nullptr;
    m_slotMarkers.reset();
    m_pages.clear();
    if (m_window != nullptr) NotifyHost(m_window);
}

void SocialWindowController::SetState(bool shown)
{
    // Read before the base call changes the state, so the roster is logged only on the step from
    // hidden to shown. Calling SetState(true) on an open window logs nothing.
    const bool wasShown = IsShown();
    UIMessageHandler::SetState(shown);
    if (m_window != nullptr) m_window->SetVisible(IsShown());
    if (!shown) HideContextMenu();
    if (IsShown() && !wasShown && m_roster != nullptr) m_roster->LogState();
}

int SocialWindowController::HandleMessage(UIMessage& message)
{
    // Closing does not end the handling: the message still goes through the tab test and on to the
    // base handler.
    if (message.type == kMsgClick && message.targetId == kCloseButton) SetState(false);
    if (message.type == kMsgTabChanged)
        for (UIElementID id : kMenuClosers)
            if (message.targetId == id) HideContextMenu();
    return UIMessageHandler::HandleMessage(message);
}

void SocialWindowController::RecvNotice_1000004D(std::int32_t window, std::int32_t)
{
    if ((window == 0 || static_cast<UIElementID>(window) == kWindow) && IsShown()) SetState(false);
}

void SocialWindowController::RecvNotice_10000065(std::int32_t window, std::int32_t element)
{
    if (m_window == nullptr) return;
    if (static_cast<UIElementID>(window) != kWindow) return;
    if (!IsShown()) SetState(true);
    // Zero names no element: the window opens on whatever tab it had, and nothing is activated or
    // logged.
    if (element == 0) return;
    UIElementManager* manager = GetUIElementManager();
    UIElement* target = m_window->FindDescendant(static_cast<UIElementID>(element));
    // The window's own tree is searched first and the whole element tree only after that. For a
    // target found outside the window the loop below does not meet m_window, so it shows each
    // ancestor up to the root.
    if (target == nullptr && manager != nullptr && manager->GetRootElement() != nullptr)
        target = manager->GetRootElement()->FindDescendant(static_cast<UIElementID>(element));
    if (target == nullptr) return;
    // Every page on the way to the element shows, and every tab control on the way selects the
    // tab of that page (a control without tab pairs keeps the pages shown).
    for (UIElement* at = target; at != nullptr && at != m_window; at = at->GetParent())
        at->SetVisible(true);
    // The element's window comes to the front, ready for the player.
    UIElement* topLevel = target->FindTopLevelAncestor();
    if (topLevel != nullptr && manager != nullptr) manager->ActivateElement(topLevel);
    ResyncMenusAbove(static_cast<UIElementID>(element));
    const UIElement* active = manager != nullptr ? manager->GetActiveElement() : nullptr;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Social window: opened at 0x%08X, %s; the active window is 0x%08X\n",
                     static_cast<unsigned>(element), target->IsVisibleOnScreen() ? "shown" : "hidden",
                     active != nullptr ? static_cast<unsigned>(active->GetElementID()) : 0u);
}

void SocialWindowController::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a local player the pages hear nothing either, since their calls come at the end of
    // this method.
    if (player == nullptr) return;
    const InstanceID id = player->instanceID;
    // Flag 2 or 3 disables the look of both elements, while flag 0 alone touches only the side
    // button. An id with just flag 0 therefore keeps its normal status line.
    if ((InstanceIDHasFlag2(id) || InstanceIDHasFlag3(id)) && m_statusLine != nullptr) m_statusLine->SetState(kDisabledLook);
    if ((InstanceIDHasFlag0(id) || InstanceIDHasFlag2(id) || InstanceIDHasFlag3(id)) && m_sideButton != nullptr)
        m_sideButton->SetState(kDisabledLook);
    UpdateStatusLine();
    // The pages hear the session's start through the window (a window made after it still does).
    if (m_contacts != nullptr) m_contacts->RecvNotice_LoginFinished();
    if (m_roster != nullptr) m_roster->RecvNotice_LoginFinished();
    if (m_names != nullptr) m_names->RecvNotice_LoginFinished();
    if (m_arrangement != nullptr) m_arrangement->RecvNotice_LoginFinished();
    if (m_grouping != nullptr) m_grouping->RecvNotice_LoginFinished();
}

void SocialWindowController::UpdateStatusLine()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Players with alignment code 1 keep the status texts the layout already holds.
    if (player == nullptr || IsAlignmentCode1(player) || m_window == nullptr) return;
    SetElementText(m_window->FindDescendant(kStatusText), StatusToken(kStatusTextToken));
    SetElementText(m_window->FindDescendant(kStatusLine), StatusToken(kStatusLineToken));
}
