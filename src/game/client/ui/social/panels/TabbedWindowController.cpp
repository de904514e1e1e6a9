/*
 * Opens a tabbed window on the page a notice names or, when it names none, on the remembered page,
 * which is the constructor's default until a page has been selected. For example, a notice with
 * page P followed by one with page 0 selects P both times.
 */
#include "game/client/ui/social/panels/TabbedWindowController.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

TabbedWindowController::TabbedWindowController(UIMessageHandlerBase* host, UIElementID windowElementId,
                                               std::uint32_t layoutKey, UIElementID defaultPage)
    : GameWindowController(host, windowElementId, layoutKey), m_remembered(defaultPage)
{
}

void TabbedWindowController::RecvNotice_10000065(std::int32_t elementId, std::int32_t pageId)
{
    if (static_cast<UIElementID>(elementId) != GetWindowElementId()) return;
    if (!BaseIsShown()) SetState(true);
    const UIElementID page = pageId != 0 ? static_cast<UIElementID>(pageId) : m_remembered;
    UIElement* window = GetElement();
    // The window element itself must be the tab control; otherwise the window is still shown, but
    // no page is selected.
    auto* tabs = window != nullptr ? static_cast<UIElement_TabControl*>(window->IsA(UIElement_TabControl::kClassNumber))
                                   : nullptr;
    if (tabs == nullptr) return;
    UIElementID button = 0;
    // An unknown page leaves the remembered one unchanged.
    if (!tabs->GetTabButton(page, button)) return;
    tabs->SelectTabByButton(button);
    // The page, not its tab: a later notice without a page looks the remembered id up as a page.
    m_remembered = page;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Tabbed window 0x%08X: opened on page 0x%08X\n",
                     GetWindowElementId(), page);
}

void TabbedWindowController::SetState(bool shown)
{
    GameWindowController::SetState(shown);
    // Runs after the base call on every request to show, even a repeated one.
    if (shown) CallElementScript(GetElement());
}
