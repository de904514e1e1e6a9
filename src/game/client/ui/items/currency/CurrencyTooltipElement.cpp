/*
 * Builds the tooltip list as properties are applied to it. The title and icon go into the header
 * row, so applying them again replaces what is there, while descriptions and the cap and flag rows
 * are appended, so their order follows the order of application and repeats add further rows.
 */
#include "game/client/ui/items/currency/CurrencyTooltipElement.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

CurrencyTooltipElement::CurrencyTooltipElement(LayoutDesc* layout, const ElementDesc& desc) : AutoSizeListBox(layout, desc)
{
    // Made first so that the header leads the list and is there for SetIcon and SetTitle to find.
    CreateRow(kHeaderRow);
}

UIElement* CurrencyTooltipElement::CreateRow(UIElementID id)
{
    return CreateItemFromTemplate(id, nullptr);
}

UIElement* CurrencyTooltipElement::FindHeader()
{
    return FindChildElement(this, kHeaderRow);
}

void CurrencyTooltipElement::ApplyProperty(const PropertyValue& value)
{
    AutoSizeListBox::ApplyProperty(value);
    switch (value.GetPropertyID()) {
    case kDescription: {
        StringInfo text;
        // A value of another type becomes empty text; the description row is still added, just
        // blank.
        if (value.GetType() != PropertyType::StringInfo || !value.GetStringInfo(text)) text = StringInfo();
        AddTextRow(text);
        break;
    }
    case kIconProperty: {
        std::uint32_t icon = 0;
        if (value.GetUInt(icon)) SetIcon(icon);
        break;
    }
    case kTitleProperty: {
        StringInfo text;
        if (value.GetType() != PropertyType::StringInfo || !value.GetStringInfo(text)) text = StringInfo();
        SetTitle(text);
        break;
    }
    case kAboveCap: {
        // The row is added whatever the value is; only a boolean true also switches it to the
        // above-cap state.
        UIElement* row = CreateRow(kCapRow);
        bool above = false;
        if (row != nullptr && value.GetType() == PropertyType::Bool && value.GetBool(above) && above)
            row->SetState(kAboveCapState);
        break;
    }
    case kFlagged: {
        bool flagged = false;
        // Unlike the cap row, this one appears only for a boolean true.
        if (value.GetType() == PropertyType::Bool && value.GetBool(flagged) && flagged) CreateRow(kFlagRow);
        break;
    }
    default: break;
    }
}

void CurrencyTooltipElement::AddTextRow(const StringInfo& text)
{
    UIElement* row = CreateRow(kDescriptionRow);
    // The class check comes after the row is created, so a template that is not a text element
    // stays in the list without text.
    if (row != nullptr && row->IsA(UIElement_Text::kClassNumber) != nullptr) SetElementText(row, text);
}

void CurrencyTooltipElement::SetIcon(std::uint32_t icon)
{
    UIElement* header = FindHeader();
    if (UIElement* image = FindChildElement(header, kIcon)) image->SetImageSource(icon, kIconDrawMode);
}

void CurrencyTooltipElement::SetTitle(const StringInfo& text)
{
    UIElement* title = FindChildElement(FindHeader(), kTitle);
    if (title != nullptr && title->IsA(UIElement_Text::kClassNumber) != nullptr) SetElementText(title, text);
}
