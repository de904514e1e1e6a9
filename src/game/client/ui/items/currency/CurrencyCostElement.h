// CurrencyCostElement (0x100001CC): an amount of one currency with the currency's icon. The
// currency is the element's DataID property 0x10004169; its owner sets the amount (a cost or a
// price). The text child 0x10002FD1 shows the amount, through the currency's own wording when
// the element's bool 0x100048C0 is set; the icon child 0x10002FDB takes the currency's icon.
// Without a currency or a text child nothing is shown. A cost follows no balance notice.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_Text;

class CurrencyCostElement : public UIElement_Type14, public ECM_Game08 {
public:
    static constexpr std::uint32_t kClassId = 0x100001CC;
    static constexpr UIElementID kTextChild = 0x10002FD1, kIconChild = 0x10002FDB;
    static constexpr PropertyID kCurrencyProperty = 0x10004169, kWordedProperty = 0x100048C0;
    static constexpr std::uint32_t kAmountTable = 0x10000065, kWordedToken = 0x03FCCE0C, kPlainToken = 0x0DA0A705;
    static constexpr std::uint32_t kWordedVariable = 0x04A6BCFD;
    static constexpr std::uint32_t kIconDrawMode = 4;

    CurrencyCostElement(LayoutDesc* layout, const ElementDesc& desc);
    ~CurrencyCostElement() override;

    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;
    bool HasTooltip() const override { return false; }

    virtual void UpdateSubscription();
    virtual std::uint32_t GetIconDataID();

    std::uint32_t GetAmount() const { return m_amount; }
    void SetAmount(std::uint32_t amount);
    void Refresh();

    std::uint32_t GetCurrency() const { return m_currency; }
    std::uint32_t GetBalance() const { return m_balance; }
    UIElement_Text* GetTextChild() const { return m_text; }
    // The amount variable's name in the shown text.
    static std::uint32_t AmountVariable();

protected:
    void ReadCurrencyProperty();

    std::uint32_t m_amount = 0;
    std::uint32_t m_balance = 0;
    std::uint32_t m_currency = 0;
    UIElement_Text* m_text = nullptr;
};
