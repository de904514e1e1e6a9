// CurrencyConfirmPanel: the in-game panel where the player confirms spending an amount of one
// currency type. The game scripts open it (notices 0x100004D2 and 0x100004D4) with a type and
// parameters; the panel shows the currency, the total price, the amount in words, a shortfall
// text and a description, offers Confirm only while the balance covers the total, and on
// Confirm hands the type and parameters back to the scripts.
//
// The total is the unit price times the quantity in 64 bits: a quantity below 1, or a product
// beyond what a 32-bit balance can hold, cannot be paid (never a wrapped, affordable total). A
// type whose currency lookup fails leaves no currency to pay with, so Confirm stays hidden.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

class CurrencyConfirmPanel : public GameUIPanel,
                             public ECM_Game04,
                             public ECM_Game08,
                             public ECM_Game62,
                             public ECM_Game15,
                             public PropertyObserver,
                             public ECM_Session {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000F5;
    static constexpr UIElementID kRoot = 0x10003582, kShortfall = 0x1000357D, kConfirmButton = 0x1000357B;
    static constexpr UIElementID kPriceText = 0x10003577, kAmountText = 0x10003579, kCurrencySlot = 0x1000357E;
    static constexpr UIElementID kCloseButton = 0x1000357A, kDescription = 0x10003576, kBalance = 0x1000366C;
    static constexpr PropertyID kQuantity = 0x10005E46, kDescriptionText = 0x10005E4C, kTarget = 0x10005E57;
    static constexpr PropertyID kClosingA = 0x10000C6E, kClosingB = 0x100007AB;
    static constexpr std::uint32_t kTextTable = 0x100000A9, kPriceToken = 0x047730AC, kAmountToken = 0x0DEF5CAC;
    static constexpr std::uint32_t kShortfallToken = 0x0A10078C, kTextVariable = 0x08A222F5;

    explicit CurrencyConfirmPanel(UIMessageHandlerBase* host);
    ~CurrencyConfirmPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    virtual void Refresh();
    virtual void Close();
    virtual void UpdateAffordability();
    virtual void ResolveCurrency();
    virtual void UpdateTexts();
    virtual void Confirm();
    // The unit price times the quantity; above 0xFFFFFFFF when it cannot be paid.
    virtual std::uint64_t GetTotalPrice();

    void RecvNotice_100004D2(std::int32_t type) override;
    void RecvNotice_100004D4(std::int32_t type, NoticeObject* parameters) override;
    void RecvNotice_100004F9() override;
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override;
    void RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*) override;
    void RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*) override;
    void RecvNotice_100003C2(std::int32_t currency, std::int32_t, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t target) override;
    void RecvNotice_LoginFinished() override;

    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerPropertyChanged(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerPropertyChanged(value);
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Opens with a copy of the parameters (the notice's collection form).
    void OpenWithParameters(std::int32_t type, const PropertyCollection& parameters);

    std::int32_t GetCurrencyType() const { return m_type; }
    std::uint32_t GetCurrency() const { return m_currency; }
    InstanceID GetTarget() const { return m_target; }
    const PropertyCollection& GetParameters() const { return m_parameters; }
    bool CanPay() const { return m_canPay; }

private:
    void OnPlayerPropertyChanged(const PropertyValue& value);
    void OnBalanceNotice(std::uint32_t currency);
    bool IsSwitchedOn() const { return IsShown(); }

    UIElement* m_shortfall = nullptr;
    UIElement* m_confirm = nullptr;
    UIElement* m_price = nullptr;
    UIElement* m_amount = nullptr;
    UIElement* m_slot = nullptr;
    std::int32_t m_type = 0;
    PropertyCollection m_parameters;
    std::uint32_t m_currency = 0;
    InstanceID m_target = kInvalidEntityInstanceID;
    DistanceTriggerClient m_watch;
    bool m_canPay = false;
};
