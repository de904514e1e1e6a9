/*
 * Hands the layout and close button to the GameUIPanel base, fills the title, and puts one extra
 * step in front of the base's SetState: the walk that sets up stat tree panels, which therefore
 * runs before the window is shown.
 */
#include "game/client/ui/social/panels/GameWindowController.h"

#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/stats/StatTreePanel.h"
#include "game/client/ui/blocks/stats/UIElement_StatTree.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"

GameWindowController::GameWindowController(UIMessageHandlerBase* host, UIElementID windowElementId,
                                           std::uint32_t layoutKey)
    : GameUIPanel(host, layoutKey, windowElementId, kCloseButton), m_windowElementId(windowElementId),
      m_layoutKey(layoutKey)
{
    UIElement* window = GetElement();
    if (window == nullptr) return;
    // A window without its caption gets an empty title.
    StringInfo title;
    window->GetStringInfoProperty(gameuiprop::kCaptionText, title);
    SetChildText(window, kTitleElement, title);
}

void GameWindowController::SetState(bool shown)
{
    // An opening without a local player leaves the flag false, so the next opening tries again.
    // Once set it is never cleared, and hiding the window never starts the setup.
    if (shown && !m_statPanelsReady && GetLocalPlayerEntity() != nullptr) {
        m_statPanelsReady = true;
        InitializeStatTreePanels();
    }
    GameUIPanel::SetState(shown);
}

void GameWindowController::InitializeStatTreePanels()
{
    UIElement* window = GetElement();
    if (window == nullptr) return;
    // Depth-first walk over the window's tree with an explicit stack instead of recursion; the
    // window itself is tested too.
    std::vector<UIElement*> pending{window};
    while (!pending.empty()) {
        UIElement* element = pending.back();
        pending.pop_back();
        if (auto* panel = dynamic_cast<StatTreePanel*>(element->IsA(StatTreePanel::kClassId))) {
            panel->InitializePanel();
            // The tree is looked up only for the row count in the log; without one the count reads
            // 0.
            UIElement* tree = panel->FindDescendant(StatTreePanel::kTree);
            auto* statTree = tree != nullptr ? dynamic_cast<UIElement_StatTree*>(tree->IsA(UIElement_StatTree::kClassId)) : nullptr;
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "Game window 0x%08X: stat tree panel set up with %d rows\n", m_windowElementId,
                             statTree != nullptr ? statTree->GetItemCount() : 0);
            // The children of a panel are not visited, so a stat tree panel nested inside another
            // is not set up here.
            continue;
        }
        for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            pending.push_back(child);
    }
}
