/*
 * Runs one trading session at a time, with m_npc holding the current NPC or the invalid id between
 * sessions. A start notice closes any running session and calls Open, which binds the pages, picks
 * the tabs and starts the reach watch. The close button, the close notice and the reach notice all
 * go through EndSession, which announces the end and then calls Close. Close itself is silent,
 * which is what lets a switch of NPC pass without an announcement.
 */
#include "game/client/ui/items/store/StoreWindowController.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/items/store/ContainerItemPage.h"
#include "game/client/ui/items/store/StoreGoodsPage.h"
#include "game/client/ui/items/store/StoreOwnItemsPage.h"
#include "game/client/ui/items/store/StoreReturnsPage.h"
#include "game/client/ui/items/store/StoreMessages.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

using namespace store_messages;

// The position in this array is the tab index used everywhere: m_tabs, m_tabShown and the literal
// indexes in ShowTabs follow the same order, so a reordering must change them together.
constexpr UIElementID kTabIds[4] = {StoreWindowController::kTabGoods, StoreWindowController::kTabReturns,
                                    StoreWindowController::kTabOwnItems, StoreWindowController::kTabContainer};

} // namespace

StoreWindowController::StoreWindowController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    // Without the window no page is built and no notice is subscribed, so no start notice can open
    // a session. The page pointers then stay null, which is why Open and Close test each of them.
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        m_goods = std::make_unique<StoreGoodsPage>(this, m_window);
        m_returns = std::make_unique<StoreReturnsPage>(this, m_window);
        m_ownItems = std::make_unique<StoreOwnItemsPage>(this, m_window);
        m_container = std::make_unique<ContainerItemPage>(this, m_window);
        // The menu is optional: if the element is absent or is not a menu, m_tabMenu stays null
        // and ShowTabs still records a selected tab without selecting it on screen.
        if (UIElement* menu = m_window->FindDescendant(kTabMenu))
            m_tabMenu = dynamic_cast<UIElement_Menu*>(menu->IsA(8));
        for (std::size_t i = 0; i < 4; ++i) m_tabs[i] = m_window->FindDescendant(kTabIds[i]);
        SetState(false);
        ECM_Game102::Subscribe(ECM_Game102::kId_1000000E, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store: built, %s\n",
                     m_window != nullptr ? "window found" : "no window");
}

StoreWindowController::~StoreWindowController()
{
    // Must be tested before Close, which resets m_npc. The pages go next, while the window they
    // were built on is still referenced and before the window is handed to NotifyHost.
    if (m_npc != kInvalidEntityInstanceID) ECM_Game102::SendNotice_100000C1();
    Close();
    m_container.reset();
    m_ownItems.reset();
    m_returns.reset();
    m_goods.reset();
    if (m_window != nullptr) NotifyHost(m_window);
    DetachAll();
    m_npc = kInvalidEntityInstanceID;
}

void StoreWindowController::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

bool StoreWindowController::IsTabShown(UIElementID tab) const
{
    for (std::size_t i = 0; i < 4; ++i)
        if (kTabIds[i] == tab) return m_tabShown[i];
    return false;
}

void StoreWindowController::RecvNotice_1000000E(std::uint64_t npc)
{
    // A session with another NPC ends quietly: no close notice for the switch.
    if (m_npc != kInvalidEntityInstanceID) Close();
    Open(npc);
}

// Only makes the window visible again; it binds no NPC and opens no page.
void StoreWindowController::RecvNotice_10000065(std::int32_t elementId, std::int32_t)
{
    if (static_cast<UIElementID>(elementId) == kWindow && !IsShown()) SetState(true);
}

// An element id of 0 counts as addressed to every window, and any other id must be this window's.
// A hidden window ignores the notice, so a repeated close does not announce a second end.
void StoreWindowController::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_window == nullptr || (elementId != 0 && static_cast<UIElementID>(elementId) != kWindow) || !IsShown())
        return;
    EndSession("closed");
}

// The notice may concern any entity, so only the NPC of the current session ends it.
void StoreWindowController::RecvNotice_100001A0(std::uint64_t entity)
{
    if (m_npc == kInvalidEntityInstanceID || entity != m_npc) return;
    EndSession("closed (out of reach)");
}

int StoreWindowController::HandleMessage(UIMessage& message)
{
    if (message.type == kClick && message.targetId == kClose) EndSession("closed");
    return UIMessageHandler::HandleMessage(message);
}

// The notice goes out first, so whoever receives it during the send can still read the NPC and the
// pages' contents. After Close both are reset.
void StoreWindowController::EndSession(const char* why)
{
    ECM_Game102::SendNotice_100000C1();
    Close();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store: %s\n", why);
}

// Does not end an earlier session, so callers close that first. If the NPC has no live entity, the
// window and pages still open, but the tabs are not updated and no reach watch starts.
void StoreWindowController::Open(InstanceID npc)
{
    m_npc = npc;
    SetState(true);
    if (m_goods != nullptr) m_goods->Open(npc);
    if (m_returns != nullptr) m_returns->Open(npc);
    if (m_ownItems != nullptr) m_ownItems->Open(npc);
    if (m_container != nullptr) m_container->Open(npc);
    if (WorldEntity* entity = GetLiveEntityByInstanceID(npc)) {
        ShowTabs(entity);
        ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
        ScheduleUseRangeCheck(&m_watch, this, npc);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store: opened, %u goods\n",
                     m_goods != nullptr ? static_cast<unsigned>(m_goods->GetRows().size()) : 0u);
}

void StoreWindowController::ShowTabs(WorldEntity* npc)
{
    // The goods and own items tabs depend on the flag's value, with false as the default. The
    // returns and container tabs ask only whether the NPC has the property.
    const bool sells = ReadEntityBool(npc, kSellsFlag, false);
    m_tabShown[0] = sells;
    m_tabShown[1] = EntityProperties::Has(npc, kReturnsFlag);
    m_tabShown[2] = sells;
    m_tabShown[3] = EntityProperties::Has(npc, kContainerFlag);
    for (std::size_t i = 0; i < 4; ++i)
        if (m_tabs[i] != nullptr) m_tabs[i]->SetVisible(m_tabShown[i]);
    m_selectedTab = 0;
    // The returns tab is preferred, then the goods, then the container.
    for (std::size_t i : {std::size_t{1}, std::size_t{0}, std::size_t{3}}) {
        // An NPC that sells and has a container but no returns skips index 1 and selects index 0,
        // the goods tab. Own items needs no place in the order, because it is shown exactly when
        // goods is. With no tab shown, m_selectedTab stays 0.
        if (!m_tabShown[i]) continue;
        m_selectedTab = kTabIds[i];
        if (m_tabMenu != nullptr && m_tabs[i] != nullptr) m_tabMenu->SelectItem(m_tabs[i], false);
        break;
    }
}

// Also runs when no session is open, as in the destructor. It undoes what Open set up: the watch,
// its notice subscription, the NPC and the pages' state.
void StoreWindowController::Close()
{
    SetState(false);
    CancelTriggersFor(&m_watch);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100001A0, this);
    m_npc = kInvalidEntityInstanceID;
    if (m_goods != nullptr) m_goods->Close();
    if (m_returns != nullptr) m_returns->Close();
    if (m_ownItems != nullptr) m_ownItems->Reset();
    if (m_container != nullptr) m_container->Close();
}
