/*
 * Draws an amount of one currency into a text child and an icon child. UpdateChildren finds the
 * text child, reads the currency property and redraws, then lets the virtual UpdateSubscription
 * decide whether balance notices are heard. Later changes of the property or the amount come back
 * through Refresh, which asks the virtual GetIconDataID for the image, so derived classes can
 * change the icon without redrawing themselves.
 */
#include "game/client/ui/items/currency/CurrencyCostElement.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/interp/SharedOptionNames.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/items/currency/CurrencyServices.h"

CurrencyCostElement::CurrencyCostElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

CurrencyCostElement::~CurrencyCostElement() = default;

std::uint32_t CurrencyCostElement::AmountVariable()
{
    static const std::uint32_t hash = ConstNameHash("AMOUNT");
    return hash;
}

void CurrencyCostElement::ReadCurrencyProperty()
{
    DataID currency;
    // A missing property resets the currency, so an earlier one cannot linger.
    m_currency = GetDataIDProperty(kCurrencyProperty, currency) ? currency.did : InvalidDID;
}

void CurrencyCostElement::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* text = FindDescendant(kTextChild);
    m_text = text != nullptr ? dynamic_cast<UIElement_Text*>(text->IsA(UIElement_Text::kClassNumber)) : nullptr;
    // Refresh needs both the text child and the currency, so both are settled before it runs.
    ReadCurrencyProperty();
    Refresh();
    UpdateSubscription();
}

void CurrencyCostElement::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    if (value.GetPropertyID() == kCurrencyProperty) {
        // The currency is read back from the element rather than from the value passed in, so the
        // base class handles the property first.
        ReadCurrencyProperty();
        Refresh();
    }
}

void CurrencyCostElement::UpdateSubscription()
{
    ECM_Game08::Unsubscribe(ECM_Game08::kId_100003C2, this);
}

std::uint32_t CurrencyCostElement::GetIconDataID()
{
    std::uint32_t icon = InvalidDID;
    if (!CurrencyServices::Get().DataUInt(m_currency, CurrencyServices::kIconProperty, icon)) return InvalidDID;
    return icon;
}

void CurrencyCostElement::SetAmount(std::uint32_t amount)
{
    m_amount = amount;
    Refresh();
}

void CurrencyCostElement::Refresh()
{
    if (m_currency == InvalidDID || m_text == nullptr) return;
    StringInfo text;
    if (IsPropertyTrue(kWordedProperty)) {
        text.SetTokenAndTable(kWordedToken, kAmountTable);
        // The currency's own wording is nested as a variable inside the outer text.
        text.SetVariableStringInfo(kWordedVariable, CurrencyServices::Get().AmountText(m_currency, m_amount));
    } else {
        text.SetTokenAndTable(kPlainToken, kAmountTable);
    }
    // Set for both wordings; widening to 64 bits keeps amounts above 2147483647 positive.
    text.SetIntVariable(AmountVariable(), static_cast<std::int64_t>(m_amount));
    m_text->SetTextContent(text);
    if (UIElement* icon = FindDescendant(kIconChild)) {
        const std::uint32_t image = GetIconDataID();
        // Without a valid icon the child keeps the image it had.
        if (image != InvalidDID) icon->SetImageSource(image, kIconDrawMode);
    }
}
