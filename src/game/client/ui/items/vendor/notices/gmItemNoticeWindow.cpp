/*
 * Fills one window from either of two notices, which differ in title, message, row rule and extra
 * part. Both set each part anew, so the previous notice's content does not linger, and show the
 * window last, once its content is ready. ShowItem comes first because Title may take the name
 * from the item slot.
 */
#include "game/client/ui/items/vendor/notices/gmItemNoticeWindow.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/entities/panel/EntityEntryRow.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {
constexpr std::uint32_t kNoticeNameVariable = 0x8A222F5;
}

gmItemNoticeWindow::gmItemNoticeWindow(UIMessageHandlerBase* host)
    : ItemNoticeWindowBase(host, kWindow, {kCloseA, kCloseB})
{
    if (GetWindow() == nullptr) return;
    ECM_Game52::Subscribe(ECM_Game52::kId_100003A3, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002ED, this);
}

StringInfo gmItemNoticeWindow::Title(std::uint32_t token, const StringInfo& name) const
{
    StringInfo title = vendorrows::Text(token);
    StringInfo shown = name;
    // With no name given, or an empty one, the title uses the slot's item name; without such a
    // slot the name stays empty.
    if (shown.IsEmpty())
        if (auto* slot = dynamic_cast<ItemSlotElement*>(Child(kItemSlot))) shown = slot->GetItemName();
    title.SetVariableStringInfo(kNoticeNameVariable, shown);
    return title;
}

void gmItemNoticeWindow::ShowEntry(InstanceID item, const IdWordsRecord* entry, bool hideInvalid)
{
    UIElement* row = Child(kOptionRow);
    auto* option = dynamic_cast<EntityEntryRow*>(row);
    // A null entry hides the row for both notices. An entry whose id1 is InvalidDID hides it only
    // for 0x100002ED, which passes hideInvalid as true; 0x100003A3 still shows it.
    const bool shown = entry != nullptr && !(hideInvalid && entry->id1 == InvalidDID);
    if (option != nullptr && entry != nullptr) option->SetEntry(item, *entry);
    SetElementVisible(row, shown);
}

void gmItemNoticeWindow::RecvNotice_100003A3(std::uint64_t item, NoticeObject* entry)
{
    ShowItem(kItemSlot, item);
    SetElementText(Child(kTitle), Title(kTitleToken, StringInfo()));
    SetElementText(Child(kMessage), vendorrows::Text(kPlainMessage));
    ShowEntry(item, static_cast<const IdWordsRecord*>(entry), false);
    // An earlier 0x100002ED may have left this part visible.
    SetElementVisible(Child(kExtra), false);
    SetState(true);
}

void gmItemNoticeWindow::RecvNotice_100002ED(std::uint64_t item, bool c, bool d, bool e, NoticeObject* name,
                                             NoticeObject* entry)
{
    ShowItem(kItemSlot, item);
    const auto* given = static_cast<const StringInfo*>(name);
    SetElementText(Child(kTitle), Title(kNamedTitleToken, given != nullptr ? *given : StringInfo()));
    // Flag d outranks c: with both set the message is kFlagDMessage.
    SetElementText(Child(kMessage), vendorrows::Text(MessageToken(c, d)));
    ShowEntry(item, static_cast<const IdWordsRecord*>(entry), true);
    SetElementVisible(Child(kExtra), e);
    SetState(true);
}
