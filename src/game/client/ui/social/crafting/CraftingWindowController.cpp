/*
 * Builds the recipe panel, the pages and the tab labels over one window tree and fills them from a
 * single professions query. Showing the window activates the parts, hiding it stops them, and a
 * refresh asked for while it is inactive waits in m_refreshPending until the next activation. The
 * pages hold a plain pointer to the panel, so the panel is made before them and destroyed after
 * them. If the window could not be made, the containers stay empty and the pointers null, which
 * the methods check for.
 */
#include "game/client/ui/social/crafting/CraftingWindowController.h"

#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/social/crafting/CraftingRecipePage.h"
#include "game/client/ui/social/crafting/CraftingRecipePanel.h"
#include "game/client/ui/social/crafting/CraftingServices.h"

namespace {

// Gives null for a missing element and for one that is not a text, so the stored labels and title
// have to be tested before use.
UIElement_Text* WindowText(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

} // namespace

CraftingWindowController::CraftingWindowController(UIMessageHandlerBase* host)
    : GameUIPanel(host, kLayoutKey, kWindow, kCloseButton)
{
    if (UIElement* window = GetElement()) {
        m_panel = std::make_unique<CraftingRecipePanel>(this, window);
        // Page and label ids are consecutive in the layout: with three pages, i = 2 gives page
        // 0x1000067C and label 0x10000679. A larger kPageCount would run into ids that belong to
        // other elements.
        for (std::uint32_t i = 0; i < kPageCount; ++i)
            m_pages.push_back(std::make_unique<CraftingRecipePage>(this, window, m_panel.get(), kFirstPage + i));
        for (std::uint32_t i = 0; i < kPageCount; ++i)
            m_tabLabels.push_back(WindowText(window->FindDescendant(kFirstTabLabel + i)));
        m_title = WindowText(window->FindDescendant(kTitle));
        m_tabStrip = window->FindDescendant(kTabStrip);
        m_hint = window->FindDescendant(kHint);
        // Start inactive; m_refreshPending begins as true, so the first activation loads the data.
        Deactivate();
    }
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
    ECM_Game36::Subscribe(ECM_Game36::kId_1000001B, this);
}

CraftingWindowController::~CraftingWindowController()
{
    // The pages and the panel go before the window's tree, which the base hands back.
    m_pages.clear();
    m_panel.reset();
}

void CraftingWindowController::SetState(bool shown)
{
    GameUIPanel::SetState(shown);
    if (GetElement() == nullptr) return;
    if (shown) Activate();
    else Deactivate();
}

void CraftingWindowController::Activate()
{
    m_active = true;
    // The refresh comes before the pages are activated, so they start with the current professions
    // rather than the old ones.
    if (m_refreshPending) Refresh();
    for (const auto& page : m_pages) page->Activate();
    if (m_panel != nullptr) m_panel->Activate();
}

void CraftingWindowController::Deactivate()
{
    m_active = false;
    for (const auto& page : m_pages) page->ClearActive();
    if (m_panel != nullptr) m_panel->Stop();
}

// Without a local player the pages, labels and title stay as they were; only a failed query with a
// player present empties them.
void CraftingWindowController::Refresh()
{
    m_refreshPending = false;
    const CraftingServices& services = GetCraftingServices();
    WorldEntity* player = services.localPlayer();
    if (player == nullptr) return;
    Buffer<std::uint32_t> values;
    StringInfo name;
    if (services.professions(player, values, name)) {
        // With two values for three pages, pages 0 and 1 take them and page 2 gets profession 0.
        // The profession is set before GetName is asked, so that the label belongs to the new one.
        for (std::uint32_t i = 0; i < m_pages.size(); ++i) {
            // A page past the end of a shorter answer shows nothing.
            m_pages[i]->SetProfession(i < values.Count() ? values[i] : 0);
            StringInfo label;
            if (i < m_tabLabels.size() && m_tabLabels[i] != nullptr) {
                if (m_pages[i]->GetName(label)) m_tabLabels[i]->SetTextContent(label);
                else m_tabLabels[i]->ResetContent();
            }
        }
        if (m_title != nullptr) {
            StringInfo title;
            title.SetTokenAndTable(kTitleToken, kTable);
            // The queried name is put into the title text as a variable, so the wording around it
            // stays in the string table.
            title.SetVariableStringInfo(kTitleVariable, name);
            m_title->SetTextContent(title);
        }
        if (m_hint != nullptr) m_hint->SetVisible(false);
        return;
    }
    // No answer: every page goes to profession 0 and the hint takes over. The success path hides
    // the hint again.
    for (std::uint32_t i = 0; i < m_pages.size(); ++i) {
        m_pages[i]->SetProfession(0);
        if (i < m_tabLabels.size() && m_tabLabels[i] != nullptr) m_tabLabels[i]->ResetContent();
    }
    if (m_title != nullptr) {
        StringInfo title;
        title.SetTokenAndTable(kNoDataTitleToken, kTable);
        m_title->SetTextContent(title);
    }
    if (m_hint != nullptr) m_hint->SetVisible(true);
}

void CraftingWindowController::RecvNotice_10000169()
{
    // Refreshes even while the window is inactive, unlike the notice below, and leaves
    // m_refreshPending alone when there is no player.
    if (GetCraftingServices().localPlayer() != nullptr) Refresh();
}

void CraftingWindowController::RecvNotice_1000001B()
{
    // Several notices during inactivity collapse into one refresh at the next activation, and that
    // later refresh does not change the selected tab.
    if (!m_active) {
        m_refreshPending = true;
        return;
    }
    Refresh();
    // The strip is selected only if it really is a tab control; the first label's id names the
    // button to select.
    if (auto* tabs = m_tabStrip != nullptr
                         ? static_cast<UIElement_TabControl*>(m_tabStrip->IsA(UIElement_TabControl::kClassNumber))
                         : nullptr)
        tabs->SelectTabByButton(kFirstTabLabel);
}
