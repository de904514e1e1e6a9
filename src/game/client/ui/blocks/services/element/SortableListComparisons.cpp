/*
 * Compares two list items by their element text or by one rendered string property, ignoring case,
 * and answers -1 before any comparison when an operand cannot be used.
 */
#include "game/client/ui/blocks/services/element/SortableListComparisons.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "platform/crt/Utf16.h"

namespace {

constexpr PropertyID kSearchText = 0x10003B32;

int CompareWideNoCase(const RefWString& a, const RefWString& b)
{
    return platform::WcsICmp(a.CStr(), b.CStr());
}

RefWString RenderedProperty(const UIElement* item, PropertyID id)
{
    StringInfo text;
    RefWString out;
    // out stays empty when the property is missing, and an empty text compares below any other, so
    // such items lead in ascending order.
    if (item->GetStringInfoProperty(id, text)) text.GetText(out, false);
    return out;
}

int CompareStringProperty(const UIElement* a, const UIElement* b, PropertyID id)
{
    if (a == nullptr || b == nullptr) return -1;
    return CompareWideNoCase(RenderedProperty(a, id), RenderedProperty(b, id));
}

} // namespace

int CompareItemText(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr) return -1;
    // IsA is called through a non-const pointer, hence the const_cast; the items' texts are only
    // read.
    auto* ta = static_cast<UIElement_Text*>(const_cast<UIElement*>(a)->IsA(UIElement_Text::kClassNumber));
    auto* tb = static_cast<UIElement_Text*>(const_cast<UIElement*>(b)->IsA(UIElement_Text::kClassNumber));
    if (ta == nullptr || tb == nullptr) return -1;
    return CompareWideNoCase(ta->GetText(), tb->GetText());
}

int CompareItemStringProperty3B32(const UIElement* a, const UIElement* b)
{
    return CompareStringProperty(a, b, kSearchText);
}
