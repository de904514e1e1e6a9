// The rows the vendor and trader pages and the item notice windows put into their lists: made
// from a layout the holder names in two of its properties (the element id, enumerated, and the
// layout, a DataID) or from a mapped layout, each row a free element the list then owns. Rows
// carry what the page needs to read back (an item, a record, prices) as their own properties.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement_ListBox;

namespace vendorrows {

// The element messages the pages take.
inline constexpr std::uint32_t kMenuMessage = 28, kTextChanged = 40, kSlotActionMessage = 50, kClickMessage = 53,
                               kShownMessage = 59, kSelectionMessage = 60, kTextEntered = 63;
// The game texts' table, and the dialog kinds the pages open.
inline constexpr std::uint32_t kTextTable = 0x10000074, kQuestionDialog = 2, kMessageDialog = 3;

StringInfo Text(std::uint32_t token, std::uint32_t table = kTextTable);

// Who builds the rows: the element manager from the layouts by default; tests build them in code.
class VendorRowFactory {
public:
    virtual ~VendorRowFactory() = default;
    virtual UIElement* FromLayout(DID layout, UIElementID id);
    virtual UIElement* FromMappedLayout(std::uint32_t layoutKey, UIElementID id);
};
// Null restores the element manager.
void SetRowFactory(VendorRowFactory* factory);
// Whether the built-in one (the layouts' rows) is installed.
bool IsBuiltInRowFactory();

// A row from the layout the holder's two properties name; null when either is missing.
UIElement* MakeRowFromProperties(UIElement* holder, PropertyID idProperty, PropertyID layoutProperty);
UIElement* MakeRowFromMappedLayout(std::uint32_t layoutKey, UIElementID id);
// Shows a record and its count in a slot of any of the record-showing classes (an entity record
// slot, a record row, an item slot); nothing for other elements. The first such element of a row
// when given the row.
void ShowRecordIn(UIElement* slot, DID record, std::int32_t count);
void ShowRecordInRow(UIElement* row, DID record, std::int32_t count);

// The element as a list box when it is one of the list classes (7 and 10 answer IsA(7)).
UIElement_ListBox* AsList(UIElement* element);
// The ancestor of the element (itself included) that is one of the rows; null when none is.
template <class Rows> auto FindRowIndex(const Rows& rows, const UIElement* element) -> std::ptrdiff_t
{
    for (; element != nullptr; element = element->GetParent())
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].element == element) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

} // namespace vendorrows
