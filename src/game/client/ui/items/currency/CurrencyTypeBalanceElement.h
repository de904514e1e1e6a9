// CurrencyTypeBalanceElement (0x10000202): the player's balance of the currency that a currency
// type (enumerated property 0x10005624) names through the game scripts, with the currency's
// name as its tooltip. Type 0 keeps the currency of property 0x10004169. Main thread only.
#pragma once

#include "game/client/ui/items/currency/CurrencyBalanceElement.h"

class CurrencyTypeBalanceElement : public CurrencyBalanceElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000202;
    static constexpr PropertyID kTypeProperty = 0x10005624;
    static constexpr std::uint32_t kTooltipTable = 0x10000096, kTooltipToken = 0x0E342144, kTooltipVariable = 0x0004E89D;

    CurrencyTypeBalanceElement(LayoutDesc* layout, const ElementDesc& desc);
    ~CurrencyTypeBalanceElement() override;

    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;
    bool HasTooltip() const override { return true; }
    std::uint32_t GetIconDataID() override;

    void ApplyCurrencyType();
};
