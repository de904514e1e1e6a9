// gmCurrencyPurchasePanel: the player types an amount of the store's currency to buy and sees
// the unit price and the total. Buy stays disabled while the player owns less than the typed
// amount; a typed text that is not a number in the unsigned 32-bit range buys nothing and keeps
// Buy disabled. The total is the amount times the price in 64 bits. The panel hides after a
// purchase request, on its close button, and when the purchase key's world property changes
// while the game refuses purchases. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/shared/notice/NoticeNumberSlots.h"

#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

class UIElement_Text;

class gmCurrencyPurchasePanel : public GameUIPanel,
                                public ECM_Game04,
                                public ECM_Game08,
                                public PropertyObserver,
                                public EntityWatcher {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000EE, kTextChanged = 40;
    static constexpr UIElementID kPanel = 0x10003453, kBuyButton = 0x10003454, kCloseButton = 0x10003455;
    static constexpr UIElementID kAmountEdit = 0x10003456, kPriceText = 0x1000345A, kTotalText = 0x1000345B;
    static constexpr std::uint32_t kRefusedMessage = 0x100005D9;

    explicit gmCurrencyPurchasePanel(UIMessageHandlerBase* host);
    ~gmCurrencyPurchasePanel() override;

    int HandleMessage(UIMessage& message) override;

    // The typed amount: 0 when empty, nothing when it is not a number in range.
    std::optional<std::uint32_t> ReadTypedAmount() const;
    std::uint32_t ReadAmount() const { return ReadTypedAmount().value_or(0); }
    void Refresh();
    void UpdateBuyButton();
    void Buy();
    // Whether Buy is enabled.
    bool CanBuy() const { return m_canBuy; }

    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t item, std::uint32_t, std::uint32_t) override
    {
        OnCurrencyNotice(item);
    }
    void RecvNotice_10000184(std::uint64_t, NoticeObject* item, std::int32_t, NoticeObject*) override
    {
        OnCurrencyNotice(NumberInObjectSlot(item));
    }
    void RecvNotice_100000AF(std::uint64_t, NoticeObject* item, std::int32_t, std::int32_t, NoticeObject*) override
    {
        OnCurrencyNotice(NumberInObjectSlot(item));
    }
    void RecvNotice_100003C2(std::int32_t currency, std::int32_t amount, std::int32_t) override;

    void OnPropertyAdded(void*, const PropertyValue& value) override { OnWorldProperty(value.GetPropertyID()); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        OnWorldProperty(value.GetPropertyID());
    }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { OnWorldProperty(value.GetPropertyID()); }

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity*) override {}

    std::uint32_t GetCurrency() const { return m_currency; }
    std::uint32_t GetOwned() const { return m_owned; }
    std::uint64_t GetTotal() const { return m_total; }

private:
    void OnCurrencyNotice(std::uint32_t currency);
    void OnWorldProperty(PropertyID id);

    UIElement_Text* m_amountEdit = nullptr;
    UIElement_Text* m_priceText = nullptr;
    UIElement_Text* m_totalText = nullptr;
    std::uint32_t m_currency = 0;
    std::uint32_t m_owned = 0;
    std::uint64_t m_total = 0;
    bool m_canBuy = false;
    PropertyID m_purchaseProperty = 0, m_priceProperty = 0;
};
