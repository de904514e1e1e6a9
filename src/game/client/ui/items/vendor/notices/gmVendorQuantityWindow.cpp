/*
 * Drives a quantity choice from the opening notice to the answer. The notice handler rebuilds the
 * item's id and calls Open, which shows the window and fills its option list; a click on the
 * action button leads to Act, which sends the selected count and hides the window.
 */
#include "game/client/ui/items/vendor/notices/gmVendorQuantityWindow.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/items/vendor/VendorRows.h"

gmVendorQuantityWindow::gmVendorQuantityWindow(UIMessageHandlerBase* host) : ItemNoticeWindowBase(host, kWindow, {})
{
    if (GetWindow() != nullptr) ECM_Game52::Subscribe(ECM_Game52::kId_100003DD, this);
}

void gmVendorQuantityWindow::RecvNotice_100003DD(std::uint32_t itemLow, std::int32_t itemHigh, std::uint64_t target,
                                                 NoticeObject* options)
{
    // The halves form one 64-bit id: high 2 and low 5 give 0x0000000200000005.
    const InstanceID item = (static_cast<InstanceID>(static_cast<std::uint32_t>(itemHigh)) << 32) | itemLow;
    Open(item, target, OptionEntries(options));
}

void gmVendorQuantityWindow::Open(InstanceID item, InstanceID target, const std::vector<IdWordsRecord>& options)
{
    SetState(true);
    ShowItem(kItemSlot, item);
    FillOptions(GetList(), item, options, true);
    HoldTarget(target);
}

bool gmVendorQuantityWindow::Act()
{
    std::uint32_t count = SelectedValue(GetList());
    // With no valid selection nothing is sent and the window stays open.
    if (count == InvalidDID) return false;
    // The count is passed by the address of a local, so a receiver must not keep the pointer after
    // Act returns.
    ECM_Game52::SendNotice_100003DE(GetItem(), &count);
    SetState(false);
    return true;
}

int gmVendorQuantityWindow::HandleMessage(UIMessage& message)
{
    if (message.type == vendorrows::kClickMessage && message.targetId == kActionButton) Act();
    return ItemNoticeWindowBase::HandleMessage(message);
}
