#include "game/client/ui/developer/WorldPropertyValueList.h"

#include "core/string/RefString.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

UIElement* WorldPropertyValueList::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_TreeView::IsA(id);
}

void WorldPropertyValueList::SetSize(std::int32_t width, std::int32_t height)
{
    UIElement_TreeView::SetSize(width, height);
    FitListItemsToWidth(this);
}

UIElement* WorldPropertyValueList::MakeItem(UIElementID item, UIElementID text, UIElementID marker,
                                            const RefWString& shown)
{
    UIElement* made = GetDeveloperPanelServices().MakeMappedElement(kItemLayout, item);
    if (made == nullptr) return nullptr;
    SetChildLiteralText(made, text, shown);
    if (UIElement* mark = FindChildElement(made, marker)) mark->SetBoolProperty(kMarkerFlag, m_itemFlag);
    return made;
}

bool WorldPropertyValueList::Populate()
{
    ClearItems();
    m_titleItem = nullptr;
    RefWString title;
    if (!GetDeveloperPanelServices().DescriptorTitle(m_descriptor, title)) return false;
    m_title = title;
    // The title query's own flag carries no meaning for the items.
    m_itemFlag = true;
    m_titleItem = MakeItem(kTitleItem, kTitleText, kTitleMarker, m_title);
    if (m_titleItem != nullptr) AppendItem(m_titleItem);
    std::uint32_t count = 0;
    if (m_allowed.GetType() != PropertyType::Array || !m_allowed.GetArraySize(count)) count = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        RefString text;
        if (!m_allowed.GetArrayElement(i, element) || !element.GetValueText(text, false)) text = RefString();
        UIElement* item = MakeItem(kValueItem, kValueText, kValueMarker,
                                   RefWString::FromAnsi(text.CStr() != nullptr ? text.CStr() : ""));
        if (item == nullptr) continue;
        item->SetIntProperty(kValueIndex, static_cast<std::int32_t>(i));
        if (m_titleItem != nullptr)
            InsertItemBefore(item, m_titleItem);
        else
            AppendItem(item);
    }
    FitListItemsToWidth(this);
    return true;
}
