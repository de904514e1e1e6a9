/*
 * Connects the crafting, record and document windows to the panel code through four maker
 * functions, so that code can create them without knowing their classes. Registration has to come
 * before the panel code needs a maker, and unregistration sets the same four slots back to null.
 */
#include "game/client/ui/social/crafting/CraftingWindowRegistration.h"

#include <memory>

#include "game/client/ui/social/crafting/CraftingWindowController.h"
#include "game/client/ui/social/crafting/DocumentWindowSet.h"
#include "game/client/ui/social/crafting/RecordCollectionPanel.h"
#include "game/client/ui/social/crafting/RecordListWindowController.h"
#include "game/client/ui/social/panels/HostedPanelWindowController.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace {

// Like the other makers here, it returns a new object in a unique_ptr, so ownership passes to
// whoever calls the maker.
std::unique_ptr<UIMessageHandler> MakeRecordListWindow(UIMessageHandlerBase* host)
{
    return std::make_unique<RecordListWindowController>(host);
}

std::unique_ptr<UIMessageHandler> MakeCraftingWindow(UIMessageHandlerBase* host)
{
    return std::make_unique<CraftingWindowController>(host);
}

std::unique_ptr<UIMessageHandler> MakeRecordCollectionPanel(UIMessageHandlerBase* owner, UIElement* window)
{
    return std::make_unique<RecordCollectionPanel>(owner, window);
}

// The whole set of document windows is handed over as one companion object.
std::unique_ptr<PanelManager::Companion> MakeDocumentWindows(UIMessageHandlerBase* host)
{
    return std::make_unique<DocumentWindowSet>(host);
}

} // namespace

// The result is a fixed number that counts classes, not the four setter calls: 3 for crafting, 2
// for records and 4 for documents make 9. It has to be adjusted by hand when a class is added.
std::uint32_t RegisterCraftingAndRecordWindows()
{
    PanelManager::SetControllerMaker(PanelRowMaker::RecordList, MakeRecordListWindow);
    PanelManager::SetControllerMaker(PanelRowMaker::Crafting, MakeCraftingWindow);
    HostedPanelWindowController::SetPanelMaker(MakeRecordCollectionPanel);
    PanelManager::SetCompanionMaker(MakeDocumentWindows);
    // The crafting window's controller, recipe panel and recipe pages; the record list window
    // and the record collection panel; the document window set and its three windows.
    return 9;
}

// Has to mirror the registration: a maker set there but not cleared here would stay in place.
void UnregisterCraftingAndRecordWindows()
{
    PanelManager::SetControllerMaker(PanelRowMaker::RecordList, nullptr);
    PanelManager::SetControllerMaker(PanelRowMaker::Crafting, nullptr);
    HostedPanelWindowController::SetPanelMaker(nullptr);
    PanelManager::SetCompanionMaker(nullptr);
}
