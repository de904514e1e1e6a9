// What the currency displays ask of the game scripts and the game data: a currency type's
// currency, the wording of an amount, the player's balance and cap rules, the unit price of a
// purchase and the currency's own data (icon, category, tooltip icon and description). The
// default calls the game scripts by id and reads the database objects; tests install their own.
// Every answer that fails leaves the caller's value as it was. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/stringtable/StringInfo.h"

class PropertyCollection;
class UIElement;
class PropertyValue;
class WorldEntity;
using PropertyID = std::uint32_t;

class CurrencyServices {
public:
    static constexpr PropertyID kIconProperty = 0x10004798, kCategoryProperty = 0x10003B0F;
    static constexpr PropertyID kTooltipIconProperty = 0x10000E9C, kDescriptionProperty = 0x10000F2A;

    virtual ~CurrencyServices() = default;

    // The currency of a currency type (0x0C0C000D); false leaves `currency` unchanged.
    virtual bool CurrencyOfType(std::int32_t type, std::uint32_t& currency);
    // The icon a currency type shows (0x0C0C0010).
    virtual bool IconOfType(std::int32_t type, std::uint32_t& icon);
    // The currency's wording of an amount (0x010F0005); with amount 2 its name.
    virtual StringInfo AmountText(std::uint32_t currency, std::uint32_t amount);
    // The currency's title (0x010F0001).
    virtual StringInfo TitleText(std::uint32_t currency);
    // The player's balance (0x0C0C0001); false leaves `balance` unchanged.
    virtual bool ReadBalance(WorldEntity* player, std::uint32_t currency, std::uint32_t& balance);
    // The cap value that means "no cap" (0x0C0C0007); 0 when the call fails.
    virtual std::uint32_t UncappedValue();
    // Whether the currency is flagged (0x0C0C0008).
    virtual bool IsFlagged(std::uint32_t currency);
    // The balance the confirmation compares with (0x092E0007); 0 when the call fails.
    virtual std::uint32_t SpendableBalance(std::uint32_t currency);
    // The unit price of a purchase (0x0C0C000A); false leaves `price` unchanged.
    virtual bool UnitPrice(std::int32_t type, const PropertyCollection& parameters, std::uint32_t& price);
    // A currency type's description (0x0C0C0014).
    virtual bool Description(std::int32_t type, StringInfo& text);
    // Hands the confirmed purchase back to the game scripts (0x0C0C0015).
    virtual void Confirm(std::int32_t type, const PropertyCollection& parameters);

    // The currency's database object.
    virtual bool DataUInt(std::uint32_t currency, PropertyID id, std::uint32_t& out);
    virtual bool DataEnum(std::uint32_t currency, PropertyID id, std::uint32_t& out);
    virtual bool DataProperty(std::uint32_t currency, PropertyID id, PropertyValue& out);

    // The display text of a wallet category (enumeration 0x100000DF).
    virtual bool CategoryName(std::uint32_t category, StringInfo& out);
    // A row or header of a page's list, made from the layout under the key (no parent).
    virtual UIElement* CreateRow(std::uint32_t layoutKey, std::uint32_t elementId);

    static CurrencyServices& Get();
    // Null restores the default.
    static void Set(CurrencyServices* services);
};

// The total of a purchase: the unit price times the quantity, in 64 bits, so a product the
// balance (an unsigned 32-bit amount) can never reach stays unpayable instead of wrapping.
// A quantity below 1 is no purchase: the total is then beyond every balance.
std::uint64_t CurrencyTotalPrice(std::uint32_t unitPrice, std::int32_t quantity);
inline constexpr std::uint64_t kUnpayablePrice = 0x100000000ull;
// Whether a balance covers a total of CurrencyTotalPrice.
inline bool CurrencyCanPay(std::uint32_t balance, std::uint64_t total)
{
    return total <= 0xFFFFFFFFull && balance >= total;
}
