/*
 * Builds a reward window's rows from the count maps its notices carry. The notice handlers turn
 * their maps into id and count pairs with CountsOf and pass them to Show with a kind. Show is the
 * one place that fills the window: it sets the title, rebuilds m_rows, sorts them, hands the
 * elements to the list box and makes the window visible. Since each call starts by emptying the
 * list and m_rows, a new notice replaces what an earlier one showed.
 */
#include "game/client/ui/items/vendor/notices/gmRewardListWindow.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// A null map gives an empty result, so a notice without records or items simply adds no rows. The
// pairs keep the map's iteration order, which the record rows then keep on screen.
gmRewardListWindow::Counts CountsOf(const NoticeRecord* map)
{
    gmRewardListWindow::Counts out;
    if (const auto* counts = reinterpret_cast<const WordMap*>(map))
        for (auto it = counts->Begin(); it != counts->End(); ++it) out.emplace_back(it->key, it->value);
    return out;
}

} // namespace

gmRewardListWindow::gmRewardListWindow(UIMessageHandlerBase* host)
    : ItemNoticeWindowBase(host, kWindow, {kCloseButton})
{
    // Without a window nothing is subscribed, so no notice can call Show on an unbuilt window.
    if (GetWindow() == nullptr) return;
    ECM_Game52::Subscribe(ECM_Game52::kId_100002F0, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002EE, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100003E3, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100003DA, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100003E2, this);
}

std::uint32_t gmRewardListWindow::TitleToken(std::uint32_t kind)
{
    switch (kind) {
    case 2: return 0x6E8527E;
    case 5: return 0xC4816C5;
    case 6: return 0xA81B6F3;
    case 8: return 0x463BC2E;
    default: return 0;
    }
}

void gmRewardListWindow::RecvNotice_100002F0(NoticeRecord* records, std::uint32_t kind)
{
    if (kind == 5 || kind == 6) Show(CountsOf(records), {}, kind);
}

void gmRewardListWindow::RecvNotice_100002EE(std::uint64_t, NoticeRecord* records, NoticeRecord* items)
{
    Show(CountsOf(records), CountsOf(items), 2);
}

void gmRewardListWindow::RecvNotice_100003E3(NoticeRecord* records, NoticeRecord* items, std::uint32_t kind)
{
    Show(CountsOf(records), CountsOf(items), kind);
}

void gmRewardListWindow::RecvNotice_100003DA(std::uint32_t, NoticeRecord* items)
{
    Show({}, CountsOf(items), 2);
}

void gmRewardListWindow::RecvNotice_100003E2(std::int32_t item)
{
    // The single item becomes a list of one pair with count 1; item 7, for example, is shown as
    // {7, 1} under the title of kind 8.
    Show({}, {{static_cast<std::uint32_t>(item), 1}}, 8);
}

void gmRewardListWindow::Show(const Counts& records, const Counts& items, std::uint32_t kind)
{
    // A kind without a token, such as 3, leaves the text that the previous showing set.
    if (const std::uint32_t token = TitleToken(kind); token != 0) SetElementText(Child(kTitle), vendorrows::Text(token));
    UIElement_ListBox* list = GetList();
    if (list != nullptr) list->ClearItems();
    m_rows.clear();
    for (const auto& [record, count] : records) {
        Row row{vendorrows::MakeRowFromMappedLayout(kRecordRowKey, kRecordRowId), true, record, count, {}};
        vendorrows::ShowRecordInRow(row.element, record, static_cast<std::int32_t>(count));
        m_rows.push_back(row);
    }
    for (const auto& [item, count] : items) {
        Row row{vendorrows::MakeRowFromMappedLayout(kItemRowKey, kItemRowId), false, item, count, {}};
        // A row without an element or slot keeps an empty name, so it sorts ahead of the named
        // items.
        if (auto* slot = row.element != nullptr ? dynamic_cast<ItemSlotElement*>(row.element->FindDescendant(kItemRowSlot)) : nullptr) {
            slot->SetDataId(item);
            slot->SetQuantity(static_cast<std::int32_t>(count));
            row.name = slot->GetItemName().GetText(false);
        }
        m_rows.push_back(row);
    }
    // Records first, in their own order; items by their names.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) {
        if (a.record != b.record) return a.record;
        // Two records compare as equal, and the stable sort then leaves them in the order they
        // were added.
        if (a.record) return false;
        // Names compare by UTF-16 code unit, not by locale: "Zinc" comes before "apple".
        return std::u16string_view(a.name.CStr(), a.name.Length()) < std::u16string_view(b.name.CStr(), b.name.Length());
    });
    if (list != nullptr) {
        // Rows whose layout gave no element stay in m_rows but are not listed, so GetRows can be
        // longer than the list box.
        for (const Row& row : m_rows)
            if (row.element != nullptr) list->AppendItem(row.element);
        if (list->GetItemCount() > 0) list->ScrollToRow(0);
    }
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Reward list: shown, %u records and %u items, kind %u\n",
                     static_cast<unsigned>(records.size()), static_cast<unsigned>(items.size()), kind);
}
