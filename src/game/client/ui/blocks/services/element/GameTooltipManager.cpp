/*
 * Keeps one unowned pointer to the tooltip manager; refresh requests go through it and are dropped
 * while it or the element is null.
 */
#include "game/client/ui/blocks/services/element/GameTooltipManager.h"

namespace {

GameTooltipManager* g_tooltipManager = nullptr;

} // namespace

GameTooltipManager* GameTooltipManager::Instance()
{
    return g_tooltipManager;
}

void GameTooltipManager::SetInstance(GameTooltipManager* manager)
{
    g_tooltipManager = manager;
}

void RefreshTrackedElement(UIElement* element)
{
    if (g_tooltipManager != nullptr && element != nullptr) g_tooltipManager->RefreshElementTooltip(element);
}
