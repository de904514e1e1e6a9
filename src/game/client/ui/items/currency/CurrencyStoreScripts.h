// What the store bar, the currency display and the currency purchase panel ask of the game
// scripts: whether a feature key allows them (0x0BD60006), the world property a key watches
// (0x0BD60011), the currency the store sells, the player's amount of it, its unit price and the
// purchase itself. The feature and property calls are the scripts' own; the store's currency,
// price and purchase calls are the scripts the start-up role table (TradeRoleIds) names; without
// one the default names no currency, prices at 0 and buys nothing (the purchase is logged). Tests install their own. Main thread only.
#pragma once

#include <cstdint>

using PropertyID = std::uint32_t;

class CurrencyStoreScripts {
public:
    static constexpr std::int32_t kStoreBarKey = 144, kPurchaseKey = 146, kPriceKey = 147;

    virtual ~CurrencyStoreScripts() = default;
    virtual bool Allows(std::int32_t key);                 // 0x0BD60006
    virtual PropertyID WatchedProperty(std::int32_t key);  // 0x0BD60011; 0 when none
    virtual std::uint32_t Currency();                      // the store's currency; 0 when none
    virtual std::int32_t Amount(std::uint32_t currency);   // 0x092E0007
    virtual std::uint32_t UnitPrice();
    virtual void Buy(std::uint32_t amount);
    // The script message shown instead of a purchase that is not allowed.
    virtual void RequestMessage(std::uint32_t message);
    // Whether the key binding of an update code fired for it: the UI hands the bar a code only
    // when its binding fired, so the answer is yes.
    virtual bool KeyFired(std::uint32_t code);

    static CurrencyStoreScripts& Get();
    // Null restores the default.
    static void Set(CurrencyStoreScripts* scripts);
};
