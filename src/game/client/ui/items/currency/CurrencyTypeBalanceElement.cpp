/*
 * Turns a currency type into a concrete currency and hands it to the inherited balance display.
 * ApplyCurrencyType runs when the children are updated and when the type property changes; it
 * stores the currency as a property, rebuilds the tooltip and reads the balance again.
 */
#include "game/client/ui/items/currency/CurrencyTypeBalanceElement.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/items/currency/CurrencyServices.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

CurrencyTypeBalanceElement::CurrencyTypeBalanceElement(LayoutDesc* layout, const ElementDesc& desc)
    : CurrencyBalanceElement(layout, desc)
{
}

CurrencyTypeBalanceElement::~CurrencyTypeBalanceElement() = default;

void CurrencyTypeBalanceElement::UpdateChildren()
{
    CurrencyCostElement::UpdateChildren();
    ApplyCurrencyType();
}

void CurrencyTypeBalanceElement::ApplyProperty(const PropertyValue& value)
{
    CurrencyCostElement::ApplyProperty(value);
    // ApplyCurrencyType sets the currency property, whose id differs from the type's, so its
    // reaction does not lead back here.
    if (value.GetPropertyID() == kTypeProperty) ApplyCurrencyType();
}

std::uint32_t CurrencyTypeBalanceElement::GetIconDataID()
{
    std::uint32_t type = 0;
    // With no type set, the icon comes from the currency's own data.
    if (!GetEnumProperty(kTypeProperty, type) || type == 0) return CurrencyCostElement::GetIconDataID();
    std::uint32_t icon = InvalidDID;
    if (!CurrencyServices::Get().IconOfType(static_cast<std::int32_t>(type), icon)) return InvalidDID;
    return icon;
}

void CurrencyTypeBalanceElement::ApplyCurrencyType()
{
    std::uint32_t type = 0;
    if (!GetEnumProperty(kTypeProperty, type) || type == 0) return;
    std::uint32_t currency = InvalidDID;
    // A failed lookup clears the currency, so the one from the previous type is not kept.
    if (!CurrencyServices::Get().CurrencyOfType(static_cast<std::int32_t>(type), currency)) currency = InvalidDID;
    // The property's own reaction stores the currency and refreshes.
    SetDataIDProperty(kCurrencyProperty, DataID(currency));
    StringInfo tooltip;
    tooltip.SetTokenAndTable(kTooltipToken, kTooltipTable);
    // Uses m_currency, which is current only because the property was set first.
    tooltip.SetVariableStringInfo(kTooltipVariable, CurrencyServices::Get().AmountText(m_currency, 1));
    SetElementTooltipText(this, tooltip);
    // The player may have attached before this currency was known, so the balance is read again
    // here.
    if (WorldEntity* player = GetLocalPlayerEntity()) ReadBalance(player);
}
