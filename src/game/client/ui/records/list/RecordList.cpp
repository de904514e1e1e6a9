/*
 * Orders the entries of the record list and keeps their looks in step with the selection. The two
 * order functions are plain comparators that Sort hands to the base list box. SetCurrentItem
 * repaints the old and new current entries, while the insertion overrides paint an item before the
 * base class takes it. HandleMessage turns a press into a quiet selection and a double click into
 * a message the owning panel answers.
 */
#include "game/client/ui/records/list/RecordList.h"

#include <functional>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/records/list/RecordListEntry.h"
#include "platform/crt/Utf16.h"

namespace recordpanels {

namespace {

const RecordListEntry* EntryOf(const UIElement* item)
{
    return item != nullptr ? dynamic_cast<const RecordListEntry*>(item) : nullptr;
}

const UIElement_Text* NameOf(const RecordListEntry& entry)
{
    UIElement* found = entry.FindDescendant(RecordListEntry::kName);
    return found != nullptr ? dynamic_cast<const UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

// Items that are not entries (or lack a name) go after the entries, among themselves by
// identity, so the orders stay strict weak orders over any mix of items.
bool OutsideOrder(const UIElement* a, bool aOrdered, const UIElement* b, bool bOrdered)
{
    // Exactly one of the two is ordered here, so aOrdered alone is the answer: an entry against a
    // foreign item gives true, and the swapped call gives false.
    if (aOrdered != bOrdered) return aOrdered;
    // std::less gives a total order even for pointers into unrelated objects, which the built-in <
    // does not promise.
    return std::less<const UIElement*>()(a, b);
}

} // namespace

RecordList::RecordList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    SetFlags1(RecordListEntry::kListFlag, true);
}

bool RecordList::DefaultOrder(const UIElement* a, const UIElement* b)
{
    const RecordListEntry* first = EntryOf(a);
    const RecordListEntry* second = EntryOf(b);
    const UIElement_Text* firstName = first != nullptr ? NameOf(*first) : nullptr;
    const UIElement_Text* secondName = second != nullptr ? NameOf(*second) : nullptr;
    // Past this test both entries and both name elements are non-null, so the lines below use them
    // unchecked.
    if (firstName == nullptr || secondName == nullptr)
        return OutsideOrder(a, firstName != nullptr, b, secondName != nullptr);
    if (first->GetRecord().IsAvailable() != second->GetRecord().IsAvailable()) return first->GetRecord().IsAvailable();
    // Reached only when availability is equal: an available level 20 entry precedes a blocked
    // level 60 one, but among available entries 60 precedes 20.
    if (first->GetLowestLevel() != second->GetLowestLevel()) return first->GetLowestLevel() > second->GetLowestLevel();
    const RefWString x = firstName->GetText(), y = secondName->GetText();
    return platform::WcsICmp(x.CStr() != nullptr ? x.CStr() : u"", y.CStr() != nullptr ? y.CStr() : u"") < 0;
}

bool RecordList::SortValueOrder(const UIElement* a, const UIElement* b)
{
    const RecordListEntry* first = EntryOf(a);
    const RecordListEntry* second = EntryOf(b);
    if (first == nullptr || second == nullptr) return OutsideOrder(a, first != nullptr, b, second != nullptr);
    std::int32_t x = 0, y = 0;
    first->GetIntProperty(RecordListEntry::kSortValue, x);
    second->GetIntProperty(RecordListEntry::kSortValue, y);
    return x < y;
}

void RecordList::Sort(Order order)
{
    SortItems(order == Order::BySortValue ? Comparator(&SortValueOrder) : Comparator(&DefaultOrder));
}

int RecordList::HandleMessage(UIMessage& message)
{
    if (message.type == kPressMessage && message.param1 == kPressParameter) {
        if (UIElement* item = ItemAtPointer()) SetCurrentItem(item, false);
    } else if (message.type == kDoubleClickMessage) {
        if (ItemAtPointer() != nullptr) SendMessage(kPerformMessage, 0, 0);
    }
    return UIElement_ListBox::HandleMessage(message);
}

void RecordList::SetCurrentItem(UIElement* item, bool notify)
{
    // Read before the base call, which replaces it. Afterwards the current item is asked for again
    // rather than taken from the argument, so the looks follow what the base class really
    // selected. Selecting the same item again skips the reset.
    UIElement* previous = GetCurrentItem();
    UIElement_ListBox::SetCurrentItem(item, notify);
    if (auto* old = dynamic_cast<RecordListEntry*>(previous); old != nullptr && previous != GetCurrentItem())
        old->SetLook(false);
    if (auto* now = dynamic_cast<RecordListEntry*>(GetCurrentItem())) now->SetLook(true);
}

// The look depends on the entry's record, so the record must be set before the item is inserted;
// an entry still without one counts as available.
void RecordList::GiveLook(UIElement* item)
{
    if (item == nullptr || item->GetClassNumber() != RecordListEntry::kClassId) return;
    if (auto* entry = dynamic_cast<RecordListEntry*>(item)) entry->SetLook(item == GetCurrentItem());
}

bool RecordList::AppendItem(UIElement* item)
{
    GiveLook(item);
    return UIElement_ListBox::AppendItem(item);
}

bool RecordList::InsertItemBefore(UIElement* item, UIElement* before)
{
    GiveLook(item);
    return UIElement_ListBox::InsertItemBefore(item, before);
}

bool RecordList::InsertItemAt(UIElement* item, std::int32_t index)
{
    GiveLook(item);
    return UIElement_ListBox::InsertItemAt(item, index);
}

} // namespace recordpanels
