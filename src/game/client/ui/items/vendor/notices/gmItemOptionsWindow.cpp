/*
 * Fills the slot and the sorted option list before showing the window, and hides it when a later
 * notice names the item it holds.
 */
#include "game/client/ui/items/vendor/notices/gmItemOptionsWindow.h"

gmItemOptionsWindow::gmItemOptionsWindow(UIMessageHandlerBase* host)
    : ItemNoticeWindowBase(host, kWindow, {kCloseButton})
{
    if (GetWindow() == nullptr) return;
    ECM_Game52::Subscribe(ECM_Game52::kId_100002C8, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002C7, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
}

void gmItemOptionsWindow::RecvNotice_100002C8(std::uint64_t item, NoticeObjectList* options)
{
    ShowItem(kItemSlot, item);
    FillOptions(GetList(), item, OptionEntries(options), true);
    SetState(true);
}

void gmItemOptionsWindow::RecvNotice_100002C7(std::int32_t, std::uint64_t item)
{
    // The item id outlives hiding, hence the shown test; the invalid id is refused because
    // GetItem() holds it until a first item is shown.
    if (item != kInvalidEntityInstanceID && item == GetItem() && !IsSuspended() && GetShownByte()) SetState(false);
}

void gmItemOptionsWindow::RecvNotice_10000184(std::uint64_t item, NoticeObject*, std::int32_t, NoticeObject*)
{
    if (item != kInvalidEntityInstanceID && item == GetItem()) SetState(false);
}
