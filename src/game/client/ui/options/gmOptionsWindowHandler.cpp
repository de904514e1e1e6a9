/*
 * Controls the options window: it builds the pages that fit the current flow panel, shows and
 * hides the window, filters the pages by the search text and runs the preview state. Messages,
 * commands and notices that open or close the window end in SetState, which calls OnOpened or
 * OnClosed only on a real change. Pages for the local player may have to wait for the login
 * notice, after which they join the same lists. m_pages owns the pages, while m_order and
 * m_orderTabs keep them in creation order. Preview entries point at widgets those pages own, so
 * they must be dropped before the pages.
 */
#include "game/client/ui/options/gmOptionsWindowHandler.h"

#include <algorithm>
#include <string>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"
#include "game/client/ui/options/pages/gmChatOptionsPage.h"
#include "game/client/ui/options/pages/gmGraphicsOptionsPage.h"
#include "game/client/ui/options/pages/gmInterfaceOptionsPage.h"
#include "game/client/ui/options/pages/gmKeyMapOptionsPage.h"
#include "game/client/ui/options/pages/gmMouseCameraOptionsPage.h"
#include "game/client/ui/options/pages/DisplayOptionsPage.h"
#include "game/client/ui/options/pages/gmPlayerOptionsPageOne.h"
#include "game/client/ui/options/pages/gmPlayerOptionsPageThree.h"
#include "game/client/ui/options/pages/gmPlayerOptionsPageTwo.h"
#include "game/client/ui/options/pages/gmSoundOptionsPage.h"
#include "game/client/ui/options/pages/gmTroubleshootingOptionsPage.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"

namespace {

// Null while no controller exists. The last one constructed is the one Instance answers with.
gmOptionsWindowHandler* g_optionsWindow = nullptr;

constexpr std::uint32_t kTextChanged = 40, kKeyCommand = 63, kClickMessage = 53;
constexpr std::uint32_t kTabMenuClass = 8, kFieldClass = 16;
constexpr PropertyID kDisabledProperty = 1311;
constexpr StateID kSelectedState = 7, kNormalState = 11, kDisabledState = 18;

// The pages by tab, in creation order.
struct PageStep {
    UIElementID tab;
    UIElementID panel;
    bool alwaysCreated;
};
constexpr PageStep kPageSteps[] = {
    {0x100004DD, 0x100004DE, true},  {0x100004D5, 0x100004D6, false}, {0x100004D2, 0x100004D3, true},
    {0x100004D0, 0x100004D1, true},  {0x100004CE, 0x100004CF, true},  {0x100004DF, 0x100004E0, true},
    {0x10000ED1, 0x10000ED2, false}, {0x10000ECD, 0x10000ECE, false}, {0x10000ED3, 0x10000ED4, false},
    {0x100004D9, 0x100004DA, false}, {0x100004D7, 0x100004D8, false},
};
constexpr std::uint32_t kFirstPlayerStep = 8; // steps 9 to 11 wait for the local player

// The step must be a valid index of kPageSteps, as the panel is read before the switch. The cases
// follow the order of the table's rows, so moving a row means moving its case too.
gmOptionsPage* MakePage(std::uint32_t step, UIMessageHandlerBase* owner, UIElement* window, bool flag)
{
    const UIElementID panel = kPageSteps[step].panel;
    switch (step) {
    case 0: return new gmKeyMapOptionsPage(owner, window, panel, flag);
    case 1: return new gmMouseCameraOptionsPage(owner, window, panel, flag);
    case 2: return new gmSoundOptionsPage(owner, window, panel, flag);
    case 3: return new gmGraphicsOptionsPage(owner, window, panel, flag);
    case 4: return new DisplayOptionsPage(owner, window, panel, flag);
    case 5: return new gmTroubleshootingOptionsPage(owner, window, panel, flag);
    case 6: return new gmPlayerOptionsPageTwo(owner, window, panel, flag);
    case 7: return new gmPlayerOptionsPageOne(owner, window, panel, flag);
    case 8: return new gmPlayerOptionsPageThree(owner, window, panel, flag);
    case 9: return new gmChatOptionsPage(owner, window, panel, flag);
    case 10: return new gmInterfaceOptionsPage(owner, window, panel, flag);
    default: return new gmOptionsPage(owner, window, panel, flag);
    }
}

} // namespace

gmOptionsWindowHandler* gmOptionsWindowHandler::Instance()
{
    return g_optionsWindow;
}

gmOptionsWindowHandler::gmOptionsWindowHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    // Set before CreatePages: a page that calls AddPreviewWidget while it is being built finds the
    // controller through Instance, and would skip the registration if this were still null.
    g_optionsWindow = this;
    // The controller hears the commands itself: an element drops the requests it is served.
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kCommandUpdates);
    m_window = QueryHost(kLayoutKey, kWindowId);
    if (m_window != nullptr) {
        // IsA answers null for an element of another class, so m_tabMenu is either unset or a tab
        // control. The static casts in ApplySearch and SelectTab rest on this.
        if (UIElement* menu = m_window->FindDescendant(kTabMenuId)) m_tabMenu = menu->IsA(kTabMenuClass);
        m_window->AddObserver(this);
        m_closeButton = m_window->FindChild(kCloseId);
        if (m_closeButton == nullptr) m_closeButton = m_window->FindDescendant(kCloseId);
        if (UIElement* field = m_window->FindDescendant(kSearchFieldId)) m_searchField = field->IsA(kFieldClass);
        // The search text is free text: the game UI's rule refuses "[" and "]".
        if (auto* text = dynamic_cast<UIElement_Text*>(m_searchField))
            text->SetCharacterFilter(&IsOptionSearchCharacterAllowed);
    }
    CreatePages();
    ECM_Game06::Subscribe(kId_10000065, this);
    ECM_Game06::Subscribe(kId_1000004D, this);
    ECM_Game15::Subscribe(kId_10000004, this);
    ECM_Game15::Subscribe(kId_100001DF, this);
    ECM_Game02::Subscribe(kId_1000009A, this);
    // Hidden from the start: the window never was open, so this is no closing (no key map save).
    UIMessageHandler::SetState(false);
    if (m_window != nullptr) m_window->SetVisible(false);
}

gmOptionsWindowHandler::~gmOptionsWindowHandler()
{
    // Leaving the preview writes the saved values back into the widgets, so it has to come before
    // the entries and pages are cleared.
    if (m_previewActive && OptionsServices::Get().IsPreviewPermitted()) LeavePreview();
    m_previewEntries.clear();
    m_order.clear();
    m_pages.clear();
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kCommandUpdates);
    if (m_window != nullptr) {
        m_window->RemoveObserver(this);
        NotifyHost(m_window);
    }
    // A controller made later has already put itself here, and destroying the older one must not
    // erase it.
    if (g_optionsWindow == this) g_optionsWindow = nullptr;
}

void gmOptionsWindowHandler::CreatePage(std::uint32_t step, bool flag)
{
    const PageStep& row = kPageSteps[step];
    const UIElementID tab = row.tab;
    // A tab gets its page once. A repeated call only sets the tab's visibility again, so the login
    // can safely run over steps that already exist.
    if (m_pages.count(tab) == 0) {
        auto* page = MakePage(step, this, m_window, flag);
        m_pages[tab].reset(page);
        m_order.push_back(page);
        // m_orderTabs runs parallel to m_order: ApplySearch uses one index for both, so the two
        // must grow together.
        m_orderTabs.push_back(tab);
    }
    if (UIElement* element = FindTab(tab)) element->SetVisible(row.alwaysCreated ? true : flag);
}

void gmOptionsWindowHandler::CreatePlayerPages(bool flag)
{
    // With false nothing is created and no tab is touched; the loop matters only in the game.
    for (std::uint32_t step = kFirstPlayerStep; step < std::size(kPageSteps); ++step)
        if (flag) CreatePage(step, flag);
}

void gmOptionsWindowHandler::CreatePages()
{
    const std::uint32_t flow = OptionsServices::Get().GetFlowPanel();
    bool inGame = false;
    if (flow == kInGameFlow || flow == kAltInGameFlow) inGame = true;
    else if (flow != kCreationFlow && flow != kSelectionFlow) return;
    // In the game steps 0 to 7 all run. In the creation and selection flows steps 1, 6 and 7 are
    // left out, which gives five pages, and only step 0 is told true there.
    for (std::uint32_t step = 0; step < kFirstPlayerStep; ++step)
        if (kPageSteps[step].alwaysCreated || inGame) CreatePage(step, step == 0 ? true : inGame);
    const bool playerKnown = OptionsServices::Get().HasLocalPlayer();
    if (playerKnown) {
        CreatePlayerPages(inGame);
    } else {
        // The three player tabs stay hidden until the login notice, when CreatePage shows them
        // together with their new pages.
        for (std::uint32_t step = kFirstPlayerStep; step < std::size(kPageSteps); ++step)
            if (UIElement* element = FindTab(kPageSteps[step].tab)) element->SetVisible(false);
        m_waitingForLogin = ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
    // In the game the login's end normally refreshes the pages. A window made after the login
    // finished (its notice and the root's creation in one slow frame) hears no login, so it
    // refreshes now; otherwise its controls would never show their settings' values, as
    // loading on opening reads the values without showing them.
    if (!inGame || playerKnown) RefreshPages();
    ReportPages();
}

void gmOptionsWindowHandler::ReportPages() const
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OptionsWindow: %u pages built\n",
                     static_cast<unsigned>(m_order.size()));
    const OptionNameCount names = CountRegisteredOptionNames();
    std::string missing;
    // The separator goes before each name but the first, so two missing names read "a, b" and none
    // leaves the text empty, which drops the "waiting" part below.
    for (const char* name : names.missing)
        missing += std::string(missing.empty() ? "" : ", ") + name;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "OptionsWindow: %u of %u option rows have their console variable%s%s\n", names.registered,
                     names.named, missing.empty() ? "" : "; waiting: ", missing.c_str());
}

void gmOptionsWindowHandler::RecvNotice_LoginFinished()
{
    // The wait is ended before the pages are made, so a second login notice does nothing.
    if (!m_waitingForLogin) return;
    m_waitingForLogin = false;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    CreatePlayerPages(true);
    RefreshPages();
    ReportPages();
}

UIElement* gmOptionsWindowHandler::FindTab(UIElementID tab) const
{
    // Without a tab menu the whole window is searched, so tabs are still found in a layout whose
    // menu is missing or of another class.
    UIElement* below = m_tabMenu != nullptr ? m_tabMenu : m_window;
    return below != nullptr ? below->FindDescendant(tab) : nullptr;
}

gmOptionsPage* gmOptionsWindowHandler::FindPage(UIElementID tab) const
{
    const auto it = m_pages.find(tab);
    return it != m_pages.end() ? it->second.get() : nullptr;
}

void gmOptionsWindowHandler::SetState(bool shown)
{
    // The base class holds the state, so it is read before and after instead of trusting the
    // argument. SetState(true) on a shown window gives true and true: no reload, which would
    // discard the player's chance to undo.
    const bool before = IsShown();
    UIMessageHandler::SetState(shown);
    const bool after = IsShown();
    if (m_window != nullptr) m_window->SetVisible(after);
    if (!before && after) OnOpened();
    else if (before && !after) OnClosed();
}

void gmOptionsWindowHandler::OnOpened()
{
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kOtherWindowA), 0);
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kOtherWindowB), 0);
    // Loading comes first because Prepare compares the rows with their defaults, and that must see
    // the loaded values. It also makes the values at opening the ones undo returns to.
    for (gmOptionsPage* page : m_order)
        page->LoadAll();
    if (!m_pagesPrepared) {
        m_pagesPrepared = true;
        for (gmOptionsPage* page : m_order)
            page->Prepare();
    }
    if (m_searchField != nullptr) {
        // Each opening starts with an empty search. The filter is applied again at once, so rows
        // and tabs hidden by the last search come back.
        m_searchField->ClearText();
        ApplySearch();
    }
    if (UIElement* graphics = m_tabMenu != nullptr ? m_tabMenu->FindDescendant(kGraphicsTabId) : nullptr) {
        graphics->ClearText();
        graphics->SetBoolProperty(kDisabledProperty, false);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OptionsWindow: opened (%zu pages)\n", m_order.size());
}

void gmOptionsWindowHandler::OnClosed()
{
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kOtherWindowA), 0);
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kOtherWindowB), 0);
    // Counts the attempts, including those where the save answers false.
    ++m_keyMapSaves;
    const bool saved = OptionsServices::Get().SaveKeyMap();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OptionsWindow: closed, key map %s\n",
                     saved ? "saved" : "kept (the client has not read the player's key map)");
}

int gmOptionsWindowHandler::HandleMessage(UIMessage& message)
{
    const UIElementID sender = message.targetId;
    // Typing is recognised by the element itself, not its id, so text fields inside the pages do
    // not start a search. The message goes on to the base class in each case.
    if ((message.type == kTextChanged || message.type == kKeyCommand) && m_searchField != nullptr &&
        message.target == m_searchField)
        ApplySearch();
    else if (message.type == kClickMessage && sender == kCloseId)
        SetState(false);
    else if (message.type == kClickMessage && sender == kClearSearchId)
        ClearSearch();
    return UIMessageHandler::HandleMessage(message);
}

void gmOptionsWindowHandler::OnUpdateRequest(std::uint32_t kind, std::uintptr_t command)
{
    if (kind != kCommandUpdates) return;
    if (command == kEscapeCommand) {
        // Escape closes the window only in the creation and selection flows; in the game this
        // handler leaves the key alone. The close takes the path of a close notice carrying this
        // window's own id.
        const std::uint32_t flow = OptionsServices::Get().GetFlowPanel();
        if ((flow == kCreationFlow || flow == kSelectionFlow) && m_window != nullptr)
            RecvNotice_1000004D(static_cast<std::int32_t>(m_window->GetElementID()), 0);
    } else if (command == kToggleCommand) {
        SetState(!IsShown());
    } else if (command == kClearSearchCommand) {
        ClearSearch();
    }
}

void gmOptionsWindowHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_window == nullptr) return;
    const auto id = static_cast<UIElementID>(elementId);
    // Id 0 addresses whichever window is open, so it closes this one too; another window's id is
    // ignored. This also keeps the notices OnOpened and OnClosed send for the two other windows
    // from closing this one.
    if (id != 0 && id != m_window->GetElementID()) return;
    if (IsShown()) SetState(false);
}

void gmOptionsWindowHandler::RecvNotice_10000065(std::int32_t elementId, std::int32_t)
{
    // Opening needs this window's exact id; 0 has no special meaning here as it has for closing.
    if (m_window == nullptr || static_cast<UIElementID>(elementId) != m_window->GetElementID()) return;
    if (!IsShown()) SetState(true);
}

void gmOptionsWindowHandler::ApplySearch()
{
    const auto* tabs = static_cast<const UIElement_TabControl*>(m_tabMenu);
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        // Runs before the tab is looked up, because it also installs the page's filter, which is
        // needed even where no tab element is found.
        const bool shows = m_order[i]->RefilterList();
        UIElement* tab = FindTab(m_orderTabs[i]);
        if (tab == nullptr) continue;
        // Setting a state replaces the selected look, so the current tab has to be given it again.
        // A selected tab whose page shows no row is still drawn disabled.
        const bool selected = tabs != nullptr && tabs->GetCurrentButton() == m_orderTabs[i];
        if (!shows) tab->SetState(kDisabledState);
        else tab->SetState(selected ? kSelectedState : kNormalState);
    }
}

void gmOptionsWindowHandler::ClearSearch()
{
    if (m_searchField != nullptr) m_searchField->ClearText();
    ApplySearch();
}

void gmOptionsWindowHandler::SelectTab(UIElementID tab)
{
    if (m_window == nullptr) return;
    // An active search could hide the rows of the wanted page or leave its tab disabled, so it is
    // dropped before the list is looked at.
    ClearSearch();
    gmOptionsPage* page = FindPage(tab);
    auto* tabs = static_cast<UIElement_TabControl*>(m_tabMenu);
    const bool alreadySelected = tabs != nullptr && tabs->GetCurrentButton() == tab;
    // Asking for the tab already in view scrolls its list back to the top, or closes the window
    // when there is no page, list or row to show.
    if (IsShown() && alreadySelected) {
        if (page == nullptr || page->GetList() == nullptr || page->GetList()->GetItemCount() == 0)
            SetState(false);
        else
            page->GetList()->ScrollToItem(0);
        return;
    }
    if (!IsShown()) SetState(true);
    // The tab control needs the panel as well as the button, and the table pairs them. An id that
    // is not in the table opens the window but changes no tab.
    if (tabs != nullptr)
        for (const PageStep& step : kPageSteps)
            if (step.tab == tab) tabs->SelectTab(step.panel, tab);
    if (page != nullptr && page->GetList() != nullptr && page->GetList()->GetItemCount() > 0)
        page->GetList()->ScrollToItem(0);
}

void gmOptionsWindowHandler::RefreshPages()
{
    for (gmOptionsPage* page : m_order)
        page->RefreshWidgets();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OptionsWindow: %zu pages show their settings\n",
                     m_order.size());
}

void gmOptionsWindowHandler::RecvNotice_1000009A(std::int32_t record)
{
    if (!OptionsServices::Get().IsPreviewPermitted()) return;
    const bool wanted = OptionsServices::Get().RecordAllowsPreview(static_cast<std::uint32_t>(record));
    // A repeated notice must not enter twice: with a widget at 3 forced to 0, the second entry
    // would save 0, and leaving would no longer bring back the 3.
    if (wanted == m_previewActive) return;
    if (wanted) EnterPreview();
    else LeavePreview();
}

void gmOptionsWindowHandler::SetPreview(bool on)
{
    if (!OptionsServices::Get().HasLocalPlayer() || !OptionsServices::Get().PlayerRecordAllowsPreview()) return;
    if (on) EnterPreview();
    else LeavePreview();
}

void gmOptionsWindowHandler::RestoreOnShutdown()
{
    // Leaving clears m_previewActive, so the destructor that runs later does not restore a second
    // time.
    if (OptionsServices::Get().IsPreviewPermitted() && m_previewActive) LeavePreview();
}

void gmOptionsWindowHandler::AddPreviewEntry(gmOptionWidget* widget, std::int32_t forced)
{
    // The saved value starts as 0 and is filled in by EnterPreview. The pointer is borrowed: the
    // widget must stay alive until RemovePreviewEntry or the end of the controller.
    if (widget != nullptr) m_previewEntries.push_back(PreviewEntry{widget, 0, forced});
}

void gmOptionsWindowHandler::RemovePreviewEntry(gmOptionWidget* widget)
{
    std::erase_if(m_previewEntries, [widget](const PreviewEntry& entry) { return entry.widget == widget; });
}

void gmOptionsWindowHandler::EnterPreview()
{
    OptionsServices::Get().SetPlayerBool(kPreviewPlayerFlag, true);
    m_previewActive = true;
    for (PreviewEntry& entry : m_previewEntries) {
        // The value is read before it is overwritten. A widget at 2 with forced value 1 saves 2,
        // shows 1 and is locked, so the player cannot change it until LeavePreview puts the 2
        // back.
        entry.saved = entry.widget->GetValue();
        entry.widget->SetValue(entry.forced);
        entry.widget->SetEnabled(false);
    }
    // If the window was shown, this is an ordinary closing, with the notices to the other windows
    // and the key map save.
    SetState(false);
}

void gmOptionsWindowHandler::LeavePreview()
{
    OptionsServices::Get().SetPlayerBool(kPreviewPlayerFlag, false);
    m_previewActive = false;
    // Mirrors EnterPreview entry by entry: the saved value goes back and the widget is unlocked.
    // The window closes here too, so the next opening loads the restored values afresh.
    for (PreviewEntry& entry : m_previewEntries) {
        entry.widget->SetValue(entry.saved);
        entry.widget->SetEnabled(true);
    }
    SetState(false);
}
