/*
 * Keeps a tree list filled only while the element is on screen. Visibility changes lead to
 * UpdateShown, which takes the row count as its only sign of whether the list is filled. Build
 * asks the shared script seam for the object ids, makes a row for each from the layout and finds
 * or makes the header of its category. A header carries its category as an enum property, which
 * both the header search and the comparator read back.
 */
#include "game/client/ui/blocks/progress/CategoryListElement.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/progress/ComponentUnitScripts.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "platform/crt/Utf16.h"

namespace {

bool CategoryOf(const UIElement* element, std::uint32_t& out)
{
    return element->GetEnumProperty(CategoryListElement::kCategory, out);
}

// IsA picks by class number and the dynamic_cast then checks the C++ type, so callers get null for
// a header or any other row that is not a record slot item.
InfoBlockSlotElement* ItemOf(const UIElement* element)
{
    auto* self = const_cast<UIElement*>(element);
    return dynamic_cast<InfoBlockSlotElement*>(self->IsA(CategoryListElement::kItemClass));
}

// An empty text counts as no name, so such an item sorts with the unnamed ones.
bool NameOf(const InfoBlockSlotElement* item, RefWString& out)
{
    StringInfo name;
    return item->GetDisplayName(name) && name.GetText(out, false) && !out.GetView().empty();
}

} // namespace

CategoryListElement::CategoryListElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_TreeView(layout, desc)
{
    SetSortFunction(&CategoryListElement::CompareCategoryItems, 0);
    SetSortFunction(&CategoryListElement::CompareCategoryItems, 1);
}

void CategoryListElement::OnShownOnScreenChanged(bool shown)
{
    UIElement_TreeView::OnShownOnScreenChanged(shown);
    UpdateShown();
}

void CategoryListElement::UpdateShown()
{
    // Repeated calls add no duplicates, because a list with rows is not built again. A build that
    // gave no rows leaves the count at 0, so the next call on screen tries once more.
    const bool onScreen = IsVisibleOnScreen();
    if (onScreen && GetItemCount() == 0)
        Build();
    else if (!onScreen && GetItemCount() > 0)
        ClearItems();
}

UIElement* CategoryListElement::FindHeader(std::uint32_t category) const
{
    for (std::int32_t i = 0; i < GetItemCount(); ++i) {
        UIElement* item = GetItem(i);
        std::uint32_t value = 0;
        if (item != nullptr && CategoryOf(item, value) && value == category) return item;
    }
    return nullptr;
}

UIElement* CategoryListElement::MakeHeader(std::uint32_t category)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* header = manager != nullptr ? manager->CreateElementFromMappedLayout(this, kHeaderLayoutKey, kHeaderElement)
                                           : nullptr;
    if (header == nullptr) return nullptr;
    // The category is set before the header joins the list, so FindHeader meets it for the next
    // object of that category and no second header is made.
    header->SetEnumProperty(kCategory, category);
    StringInfo name;
    // A category the mapper has no name for still gets its header, only without a text set here.
    if (EnumMapper::LookupStringInfo(kCategoryNames, category, name)) SetElementText(header, name);
    AppendItem(header);
    return header;
}

void CategoryListElement::Build()
{
    std::uint32_t kind = 0;
    if (!GetEnumProperty(kCollectionKind, kind)) return;
    DataID layout;
    if (!GetDataIDProperty(kItemLayout, layout)) layout = DataID();
    std::uint32_t itemId = 0;
    if (!GetEnumProperty(kItemId, itemId)) itemId = 0;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    const std::vector<DID> collection = GetComponentUnitScripts().Collection(kind);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "CategoryListElement 0x%08X: %zu objects in the collection of kind %u\n",
                     static_cast<unsigned>(GetElementID()), collection.size(), static_cast<unsigned>(kind));
    for (const DID object : collection) {
        UIElement* element = manager->CreateElementFromLayout(this, layout.did, itemId);
        InfoBlockSlotElement* item = element != nullptr ? ItemOf(element) : nullptr;
        if (item == nullptr) {
            // The layout makes no such item: what was built stays, the rest waits for the next
            // time the list comes on screen.
            if (element != nullptr) element->DestroyLater();
            return;
        }
        item->SetRecordById(object, 0);
        std::uint32_t category = 0;
        // Category 0 is treated like a missing one: the row is appended without a header, as is a
        // row whose header could not be made.
        if (InqDBPropertyEnum(object, kCategory, category) && category != 0) {
            UIElement* header = FindHeader(category);
            if (header == nullptr) header = MakeHeader(category);
            if (header != nullptr) {
                InsertItemBefore(element, header);
                continue;
            }
        }
        AppendItem(element);
    }
    ScrollToRow(0);
}

int CategoryListElement::CompareCategoryItems(const UIElement* a, const UIElement* b)
{
    if (a == b) return 0;
    if (a == nullptr) return -1;
    if (b == nullptr) return 1;
    std::uint32_t ca = 0, cb = 0;
    const bool hasA = CategoryOf(a, ca), hasB = CategoryOf(b, cb);
    // Two rows with a category compare by its number alone: 2 against 5 gives -1, and equal
    // numbers give 0 whatever the names. If just one has a category it goes last, so rows without
    // one stand first.
    if (hasA && hasB) return ca < cb ? -1 : (ca > cb ? 1 : 0);
    if (hasA) return 1;
    if (hasB) return -1;
    const InfoBlockSlotElement* ia = ItemOf(a);
    const InfoBlockSlotElement* ib = ItemOf(b);
    // Two rows that are no record slot items are both null here and compare equal; a single one
    // goes before the item.
    if (ia == ib) return 0;
    if (ia == nullptr) return -1;
    if (ib == nullptr) return 1;
    RefWString na, nb;
    const bool namedA = NameOf(ia, na), namedB = NameOf(ib, nb);
    if (!namedA) return namedB ? -1 : 0;
    if (!namedB) return 1;
    const int order = platform::WcsICmp(na.CStr(), nb.CStr());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
