/*
 * Drives a window whose two optional pages are switched by flags, with m_object telling whether an
 * object is open. An opening notice runs OpenTabs, which stores the object and its two values,
 * asks the scripts for the flags and passes one to SetPage for each optional page; a later flag
 * notice reaches SetPage directly. SetPage changes an optional page's entry, view and selection
 * together. OnClose puts m_object back to the invalid id, and the next opening notice depends on
 * that.
 */
#include "game/client/ui/dialogs/script/gmTabbedViewHandler.h"

#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/blocks/controls/RosterPermissionsPanel.h"
#include "game/client/ui/blocks/controls/TimedOfferElement.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"
#include "game/client/ui/blocks/records/panels/EntityBoundPanel.h"

namespace {

// Both arrays are indexed by optional page, 0 or 1. The matching view sits one higher in m_views,
// because m_views[0] belongs to the main page.
constexpr UIElementID kEntries[2] = {gmTabbedViewHandler::kFirstEntry, gmTabbedViewHandler::kSecondEntry};
constexpr UIElementID kPages[2] = {gmTabbedViewHandler::kFirstPage, gmTabbedViewHandler::kSecondPage};

} // namespace

gmTabbedViewHandler::gmTabbedViewHandler(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmTabbedViewHandler", kLayoutKey, kRoot, kCloseButton)
{
    if (UIElement* menu = Child(kPageMenu)) m_menu = dynamic_cast<UIElement_TabControl*>(menu);
    // Gives null both when the page is missing and when its element is not of the asked class, so
    // code that uses m_views has to allow for null.
    const auto viewIn = [this](UIElementID page, std::uint32_t cls) -> UIElement* {
        UIElement* p = Child(page);
        return p != nullptr ? p->IsA(cls) : nullptr;
    };
    m_views[0] = viewIn(kMainPage, kMainViewClass);
    m_views[1] = viewIn(kFirstPage, kFirstViewClass);
    m_views[2] = viewIn(kSecondPage, kSecondViewClass);
    // The roster on the second page asks its questions on behalf of this window.
    if (auto* roster = dynamic_cast<RosterPermissionsPanel*>(m_views[2])) roster->SetDialogOwner(this);
    ECM_Game51::Subscribe(ECM_Game51::kId_10000267, this);
    ECM_Game51::Subscribe(ECM_Game51::kId_1000027B, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    WatchPlayerProperty(kInteractionObject);
}

gmTabbedViewHandler::~gmTabbedViewHandler()
{
    ECM_Game51::Unsubscribe(ECM_Game51::kId_10000267, this);
    ECM_Game51::Unsubscribe(ECM_Game51::kId_1000027B, this);
    ECM_Game06::Unsubscribe(ECM_Game06::kId_10000065, this);
}

void gmTabbedViewHandler::SelectPage(UIElementID page)
{
    // Recorded even without a tab control, since SetPage compares it to tell whether the page
    // being switched off is the current one.
    m_currentPage = page;
    if (m_menu != nullptr) {
        UIElementID button = 0;
        if (m_menu->GetTabButton(page, button)) m_menu->SelectTab(page, button);
    }
}

void gmTabbedViewHandler::RecvNotice_10000267(std::uint64_t object, std::uint32_t value, std::uint32_t word)
{
    if (GetRoot() == nullptr) return;
    // The same object counts as a second one too: the window closes, and the object of this notice
    // is not opened in its place.
    if (m_object != kInvalidEntityInstanceID) {
        Close("a second object");
        return;
    }
    OpenTabs(object, value, word);
}

void gmTabbedViewHandler::OpenTabs(InstanceID object, std::uint32_t value, std::uint32_t word)
{
    // Stored before SetPage runs, which reads all three members to fill the offer view.
    m_object = object;
    m_value = value;
    m_word = word;
    SelectPage(kOpeningPage);
    bool first = false, second = false;
    ScriptPanelScripts::Get().TabFlags(object, first, second);
    if (auto* main = dynamic_cast<EntityBoundPanel*>(m_views[0])) main->SetBoundId(object);
    SetPage(0, first);
    SetPage(1, second);
    ShowFor(object);
}

// Fills or clears an optional page's view and makes its menu entry usable or not.
void gmTabbedViewHandler::SetPage(int page, bool on)
{
    m_filled[page] = on;
    UIElement* entry = Child(kEntries[page]);
    if (entry != nullptr) {
        entry->SetState(on ? kUsable : kUnusable);
        if (!on) entry->SetBoolProperty(kChecked, false);
    }
    // The first optional page is the offer view: it shows the window's object and values, or
    // nothing once cleared.
    if (auto* offer = page == 0 ? dynamic_cast<TimedOfferElement*>(m_views[1]) : nullptr)
        offer->ShowOffer(on ? m_object : 0, on ? m_value : 0, on ? m_word : 0);
    if (UIElement* view = m_views[page + 1]) view->SetVisible(on);
    if (!on && m_currentPage == kPages[page]) SelectPage(kOpeningPage);
}

void gmTabbedViewHandler::RecvNotice_1000027B(std::uint64_t id, std::int32_t flags)
{
    if (id != m_object || m_object == kInvalidEntityInstanceID) return;
    const bool second = (flags & kSecondFlag) != 0, first = (flags & kFirstFlag) != 0;
    // A page that is already filled is not filled again, while a cleared flag goes through SetPage
    // each time. With flags 4 and just the first page filled, the second is switched on and the
    // first off.
    if (!second || !m_filled[1]) SetPage(1, second);
    if (!first || !m_filled[0]) SetPage(0, first);
}

void gmTabbedViewHandler::RecvNotice_10000065(std::int32_t elementId, std::int32_t)
{
    if (GetRoot() != nullptr && static_cast<UIElementID>(elementId) == kRoot) SetState(true);
}

void gmTabbedViewHandler::OnPlayerProperty(const PropertyValue&, const PropertyValue& after)
{
    std::uint64_t now = kInvalidEntityInstanceID;
    if (after.GetPropertyID() != kInteractionObject || !GetShownByte()) return;
    after.GetInstanceID(now);
    // A change that still names the shown object leaves the window open.
    if (now != m_object) Close("another object");
}

void gmTabbedViewHandler::OnClose()
{
    if (auto* main = dynamic_cast<EntityBoundPanel*>(m_views[0])) main->SetBoundId(kInvalidEntityInstanceID);
    m_filled[0] = m_filled[1] = false;
    m_object = kInvalidEntityInstanceID;
    m_value = m_word = 0;
}
