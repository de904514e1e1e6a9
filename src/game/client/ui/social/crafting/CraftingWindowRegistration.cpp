#include "game/client/ui/social/crafting/CraftingWindowRegistration.h"

#include <memory>

#include "game/client/ui/social/crafting/CraftingWindowController.h"
#include "game/client/ui/social/crafting/RecordListWindowController.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace {

std::unique_ptr<UIMessageHandler> MakeRecordListWindow(UIMessageHandlerBase* host)
{
    return std::make_unique<RecordListWindowController>(host);
}

std::unique_ptr<UIMessageHandler> MakeCraftingWindow(UIMessageHandlerBase* host)
{
    return std::make_unique<CraftingWindowController>(host);
}

} // namespace

std::uint32_t RegisterCraftingAndRecordWindows()
{
    PanelManager::SetControllerMaker(PanelRowMaker::RecordList, MakeRecordListWindow);
    PanelManager::SetControllerMaker(PanelRowMaker::Crafting, MakeCraftingWindow);
    // The window's controller, its recipe panel and its recipe pages, and the record list window.
    return 4;
}

void UnregisterCraftingAndRecordWindows()
{
    PanelManager::SetControllerMaker(PanelRowMaker::RecordList, nullptr);
    PanelManager::SetControllerMaker(PanelRowMaker::Crafting, nullptr);
}
