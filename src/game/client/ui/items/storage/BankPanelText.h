// Text and row helpers the bank repository panel's two source files share.
#pragma once

#include <cstdint>

#include "core/string/text/TextUtil.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/items/storage/BankItemSlot.h"

namespace bank_panel_detail {

inline constexpr PropertyID kSelectedTab = 750, kDropTarget = 1309, kDropA = 289, kDropB = 1608,
                            kDragKind = 0x10000320, kDragStopper = 0x10000507, kDraggedItem = 0x100013BF;
inline constexpr UIElementID kSlotChild = 0x10001EE1;

inline StringInfo Token(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

inline RefWString TextOf(const StringInfo& text)
{
    RefWString out;
    text.GetText(out, false);
    return out;
}

inline int CompareOrdinal(const RefWString& a, const RefWString& b)
{
    const char16_t* x = a.CStr();
    const char16_t* y = b.CStr();
    if (x == nullptr) x = u"";
    if (y == nullptr) y = u"";
    for (;; ++x, ++y) {
        if (*x != *y) return *x < *y ? -1 : 1;
        if (*x == 0) return 0;
    }
}

// The bank slot of a row (its child 0x10001EE1), or the row itself when it is the slot.
inline BankItemSlot* RowSlot(const UIElement* row)
{
    if (row == nullptr) return nullptr;
    UIElement* slot = row->FindDescendant(kSlotChild);
    if (slot == nullptr && row->GetElementID() == kSlotChild) slot = const_cast<UIElement*>(row);
    return slot != nullptr && slot->IsA(BankItemSlot::kClassId) != nullptr ? dynamic_cast<BankItemSlot*>(slot)
                                                                           : nullptr;
}

} // namespace bank_panel_detail
