#include "game/client/ui/social/crafting/CraftingWindowRegistration.h"

#include <memory>

#include "game/client/ui/social/crafting/RecordListWindowController.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace {

std::unique_ptr<UIMessageHandler> MakeRecordListWindow(UIMessageHandlerBase* host)
{
    return std::make_unique<RecordListWindowController>(host);
}

} // namespace

std::uint32_t RegisterCraftingAndRecordWindows()
{
    PanelManager::SetControllerMaker(PanelRowMaker::RecordList, MakeRecordListWindow);
    return 1;
}

void UnregisterCraftingAndRecordWindows()
{
    PanelManager::SetControllerMaker(PanelRowMaker::RecordList, nullptr);
}
