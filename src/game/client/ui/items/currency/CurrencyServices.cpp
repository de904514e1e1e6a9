/*
 * Forwards currency questions to game scripts, database objects and the UI manager through virtual
 * methods, so an installed replacement can answer instead. Callers go through Get, which picks the
 * replacement or the built-in default. The price helper at the end is a free function and is not
 * affected by a replacement.
 */
#include "game/client/ui/items/currency/CurrencyServices.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

CurrencyServices g_defaultServices;
// Borrowed, not owned: an installed object must outlive its installation.
CurrencyServices* g_services = nullptr;

} // namespace

bool CurrencyServices::CurrencyOfType(std::int32_t type, std::uint32_t& currency)
{
    // The script answers through a signed integer, so the value goes through a local copy. It
    // starts from the caller's value and is written back only on success, which is what keeps the
    // caller's variable untouched on failure. IconOfType, ReadBalance and UnitPrice follow the
    // same pattern.
    std::int32_t value = static_cast<std::int32_t>(currency);
    if (!InvokeScript_0C0C_000D(type, value)) return false;
    currency = static_cast<std::uint32_t>(value);
    return true;
}

bool CurrencyServices::IconOfType(std::int32_t type, std::uint32_t& icon)
{
    std::int32_t value = static_cast<std::int32_t>(icon);
    if (!InvokeScript_0C0C_0010(type, value)) return false;
    icon = static_cast<std::uint32_t>(value);
    return true;
}

StringInfo CurrencyServices::AmountText(std::uint32_t currency, std::uint32_t amount)
{
    return InvokeScript_010F_0005(static_cast<std::int32_t>(currency), static_cast<std::int32_t>(amount));
}

StringInfo CurrencyServices::TitleText(std::uint32_t currency)
{
    return InvokeScript_010F_0001(static_cast<std::int32_t>(currency));
}

bool CurrencyServices::ReadBalance(WorldEntity* player, std::uint32_t currency, std::uint32_t& balance)
{
    std::int32_t value = static_cast<std::int32_t>(balance);
    // The script call fills two outputs; only the first is the balance handed back, the second is
    // dropped.
    std::int32_t second = 0;
    if (!InvokeEntityScript_0C0C_0001(player, static_cast<std::int32_t>(currency), value, second)) return false;
    balance = static_cast<std::uint32_t>(value);
    return true;
}

std::uint32_t CurrencyServices::UncappedValue()
{
    return InvokeScript_0C0C_0007();
}

bool CurrencyServices::IsFlagged(std::uint32_t currency)
{
    return InvokeScript_0C0C_0008(static_cast<std::int32_t>(currency));
}

std::uint32_t CurrencyServices::SpendableBalance(std::uint32_t currency)
{
    return InvokeScript_092E_0007(static_cast<std::int32_t>(currency));
}

bool CurrencyServices::UnitPrice(std::int32_t type, const PropertyCollection& parameters, std::uint32_t& price)
{
    std::int32_t value = static_cast<std::int32_t>(price);
    if (!InvokeScript_0C0C_000A(type, parameters, value)) return false;
    price = static_cast<std::uint32_t>(value);
    return true;
}

bool CurrencyServices::Description(std::int32_t type, StringInfo& text)
{
    return InvokeScript_0C0C_0014(type, text);
}

void CurrencyServices::Confirm(std::int32_t type, const PropertyCollection& parameters)
{
    InvokeScript_0C0C_0015(type, parameters);
}

bool CurrencyServices::DataUInt(std::uint32_t currency, PropertyID id, std::uint32_t& out)
{
    return InqDBPropertyUInt(currency, id, out);
}

bool CurrencyServices::DataEnum(std::uint32_t currency, PropertyID id, std::uint32_t& out)
{
    return InqDBPropertyEnum(currency, id, out);
}

bool CurrencyServices::DataProperty(std::uint32_t currency, PropertyID id, PropertyValue& out)
{
    return InqDBObjectProperty(currency, id, out);
}

bool CurrencyServices::CategoryName(std::uint32_t category, StringInfo& out)
{
    return EnumMapper::LookupStringInfo(0x100000DF, category, out);
}

UIElement* CurrencyServices::CreateRow(std::uint32_t layoutKey, std::uint32_t elementId)
{
    UIElementManager* manager = GetUIElementManager();
    // The result is null when there is no UI manager, so callers have to check it. The row is made
    // without a parent and still has to be placed in a list.
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, elementId) : nullptr;
}

CurrencyServices& CurrencyServices::Get()
{
    // Chosen anew on every call, so Set takes effect at the next Get, while a reference obtained
    // earlier still points at the previous object.
    return g_services != nullptr ? *g_services : g_defaultServices;
}

void CurrencyServices::Set(CurrencyServices* services)
{
    g_services = services;
}

std::uint64_t CurrencyTotalPrice(std::uint32_t unitPrice, std::int32_t quantity)
{
    // Zero and negative quantities give 4294967296, one more than the largest 32-bit balance, so
    // CurrencyCanPay refuses them. Returning 0 here would make them free.
    if (quantity < 1) return kUnpayablePrice;
    // Both factors are widened before multiplying. A price of 100000 times 50000 gives 5000000000,
    // which CurrencyCanPay rejects; in 32 bits it would wrap to 705032704 and look affordable. The
    // largest possible product still fits in 64 bits.
    return static_cast<std::uint64_t>(unitPrice) * static_cast<std::uint64_t>(quantity);
}
