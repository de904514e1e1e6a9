// RecordList (0x1000017F): the list box of the record panel. It sorts its entries by the default
// order (available first, then the higher lowest level, then the names' text order) or by their
// sort value (int 0x10003DCC, smaller first); items that are not entries go after the entries,
// among themselves by identity. It keeps its entries' looks on selection and on insertion, selects the entry
// under the pointer quietly on a pointer press (message 50, parameter 86) and asks its panel to
// perform on a double click (message 29 over an item: message 0x10000014 to itself).
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"

// Kept apart from the crafting windows' record list rows, which share a name.
namespace recordpanels {

class RecordList : public UIElement_ListBox {
public:
    static constexpr std::uint32_t kClassId = 0x1000017F;
    static constexpr std::uint32_t kPressMessage = 50, kPressParameter = 86, kDoubleClickMessage = 29,
                                   kPerformMessage = 0x10000014;
    enum class Order : std::uint32_t { Default = 1, BySortValue = 2 };

    RecordList(LayoutDesc* layout, const ElementDesc& desc);

    int HandleMessage(UIMessage& message) override;
    void SetCurrentItem(UIElement* item, bool notify) override;
    bool AppendItem(UIElement* item) override;
    bool InsertItemBefore(UIElement* item, UIElement* before) override;
    bool InsertItemAt(UIElement* item, std::int32_t index) override;

    void Sort(Order order);
    // The two orders: a before b.
    static bool DefaultOrder(const UIElement* a, const UIElement* b);
    static bool SortValueOrder(const UIElement* a, const UIElement* b);

private:
    void GiveLook(UIElement* item);
};

} // namespace recordpanels
