/*
 * Runs a tabbed window that stays fitted to the screen. The constructor hands the panel to the two
 * pages that need an owner and registers for fit updates. SetState fits the window and runs the
 * current page's opened script when it is shown, HandleMessage closes the window or follows a tab
 * change, and OnUpdateRequest repeats the fit while the window is up. The destructor withdraws the
 * update request before it detaches the panel.
 */
#include "game/client/ui/hud/controllers/TabbedSubPanel.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/character/sheet/allocation/OptionAllocationPanel.h"
#include "game/client/ui/records/list/MedalTogglePanel.h"

namespace {

UIElement_TabControl* SelectorOf(UIElement* root)
{
    UIElement* found = root != nullptr ? GameUIPanelServices::Get().FindChildElement(root, TabbedSubPanel::kSelector)
                                       : nullptr;
    return found != nullptr ? static_cast<UIElement_TabControl*>(found->IsA(UIElement_TabControl::kClassNumber)) : nullptr;
}

} // namespace

TabbedSubPanel::TabbedSubPanel(UIMessageHandlerBase* host) : GameUIPanel(host, kLayoutKey, kRoot, 0)
{
    // The tab page keeps this panel as its owner; the medal page asks its dialogs for it.
    if (UIElement* root = GetElement())
        if (UIElement* page = root->FindDescendant(kTabPage))
            if (UIElement* options = page->IsA(OptionAllocationPanel::kClassId))
                static_cast<OptionAllocationPanel*>(options)->SetOwner(this);
    if (UIElement* root = GetElement())
        if (UIElement* page = root->FindDescendant(kMedalPage))
            if (auto* medals = dynamic_cast<recordpanels::MedalTogglePanel*>(page->IsA(recordpanels::MedalTogglePanel::kClassId)))
                medals->SetOwnerPanel(this);
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kFitRequest);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TabbedSubPanel: %s\n",
                     GetElement() != nullptr ? "made with its page" : "made without a page");
}

TabbedSubPanel::~TabbedSubPanel()
{
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kFitRequest);
    DetachAll();
}

void TabbedSubPanel::FitElementToScreen(UIElement* element)
{
    UIElementManager* manager = GetUIElementManager();
    if (element == nullptr || manager == nullptr) return;
    element->SetSize(static_cast<std::int32_t>(manager->GetScreenWidth()), static_cast<std::int32_t>(manager->GetScreenHeight()));
    // Read after the resize, so the position belongs to the new size. Only the left and top edges
    // are clamped: a window placed at -20, 35 moves to 0, 35.
    const IntRect& placed = element->GetLayoutRect();
    element->SetPosition(std::max(0, placed.left), std::max(0, placed.top));
}

void TabbedSubPanel::SetState(bool shown)
{
    // The base state changes first; when hiding, there is nothing left to fit and no script to
    // run.
    GameUIPanel::SetState(shown);
    if (!shown) return;
    UIElement* root = GetElement();
    FitElementToScreen(root);
    if (UIElement_TabControl* selector = SelectorOf(root))
        GameUIPanelServices::Get().RunElementOpenedScript(
            GameUIPanelServices::Get().FindChildElement(selector, selector->GetCurrentPage()));
}

void TabbedSubPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // The request can also come while the window is hidden, and then only the base class handles
    // it.
    if (kind == kFitRequest && IsShown()) FitElementToScreen(GetElement());
    GameUIPanel::OnUpdateRequest(kind, argument);
}

int TabbedSubPanel::HandleMessage(UIMessage& message)
{
    UIElement* root = GetElement();
    // A message from outside this window skips the close and tab handling but still reaches the
    // base class at the end.
    if (root != nullptr && message.target != nullptr && (message.target == root || message.target->IsDescendantOf(root))) {
        if (message.type == kClickMessage && message.targetId == kClose) {
            SetState(false);
        } else if (UIElement* tabs = message.type == kTabMessage ? message.target->IsA(UIElement_TabControl::kClassNumber)
                                                                  : nullptr) {
            const UIElementID selected = static_cast<UIElement_TabControl*>(tabs)->GetCurrentPage();
            // The medal page's visibility is settled before the selected page's opened script
            // runs.
            if (UIElement* medals = GameUIPanelServices::Get().FindChildElement(root, kMedalPage))
                medals->SetVisible(selected != kTabPage);
            GameUIPanelServices::Get().RunElementOpenedScript(GameUIPanelServices::Get().FindChildElement(root, selected));
        }
    }
    return GameUIPanel::HandleMessage(message);
}
