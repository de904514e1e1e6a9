/*
 * Pairs each window's class name with a function that builds it, then walks that constant table in
 * order and calls the first match with the caller's host.
 */
#include "game/client/ui/items/vendor/VendorPanelFactory.h"

#include "game/client/ui/items/vendor/gmTraderWindow.h"
#include "game/client/ui/items/vendor/gmVendorWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemActionWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemChoiceWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemDetailsWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemNoticeWindow.h"
#include "game/client/ui/items/vendor/notices/gmItemOptionsWindow.h"
#include "game/client/ui/items/vendor/notices/gmRewardListWindow.h"
#include "game/client/ui/items/vendor/notices/gmVendorQuantityWindow.h"

namespace {

// Returning the base pointer gives every instantiation the same signature, whatever T is, so that
// all of them fit the one function pointer type in the table.
template <class T> std::unique_ptr<UIMessageHandler> MakeVendorPanel(UIMessageHandlerBase* host)
{
    return std::make_unique<T>(host);
}

struct VendorPanelMaker {
    std::string_view name;
    std::unique_ptr<UIMessageHandler> (*make)(UIMessageHandlerBase*);
};

// A new window needs its header included above and a row here; the name must match the caller's
// spelling exactly, since the comparison is case-sensitive.
constexpr VendorPanelMaker kVendorPanelMakers[] = {
    {"gmTraderWindow", &MakeVendorPanel<gmTraderWindow>},
    {"gmVendorWindow", &MakeVendorPanel<gmVendorWindow>},
    {"gmItemOptionsWindow", &MakeVendorPanel<gmItemOptionsWindow>},
    {"gmItemNoticeWindow", &MakeVendorPanel<gmItemNoticeWindow>},
    {"gmRewardListWindow", &MakeVendorPanel<gmRewardListWindow>},
    {"gmItemActionWindow", &MakeVendorPanel<gmItemActionWindow>},
    {"gmVendorQuantityWindow", &MakeVendorPanel<gmVendorQuantityWindow>},
    {"gmItemChoiceWindow", &MakeVendorPanel<gmItemChoiceWindow>},
    {"gmItemDetailsWindow", &MakeVendorPanel<gmItemDetailsWindow>},
};

} // namespace

std::unique_ptr<UIMessageHandler> CreateVendorPanel(std::string_view className, UIMessageHandlerBase* host)
{
    // For "gmVendorWindow" the first row fails, the second matches and a new window is returned,
    // owned by the caller; asking again makes another.
    for (const VendorPanelMaker& maker : kVendorPanelMakers)
        if (maker.name == className) return maker.make(host);
    return nullptr;
}
