/*
 * Answers the store's questions in two ways: fixed script calls for features, watched properties
 * and amounts, and scripts looked up in the role table for the currency, the unit price and the
 * purchase. Get returns the installed replacement or else the default object.
 */
#include "game/client/ui/items/currency/CurrencyStoreScripts.h"

#include "core/log/LogSystem.h"
#include "engine/shared/interp/stubs/ScriptStub.h"
#include "game/client/ui/blocks/services/TradeRoleIds.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

CurrencyStoreScripts g_defaultStoreScripts;
CurrencyStoreScripts* g_storeScripts = nullptr;

} // namespace

bool CurrencyStoreScripts::Allows(std::int32_t key)
{
    return InvokeScript_0BD6_0006(key);
}

PropertyID CurrencyStoreScripts::WatchedProperty(std::int32_t key)
{
    return InvokeScript_0BD6_0011(key);
}

std::uint32_t CurrencyStoreScripts::Currency()
{
    // The role table is consulted on each call, so nothing is cached here; id 0 means that no
    // script fills the role.
    const std::uint32_t script = GetTradeRoleIds()[TradeScriptRole::StoreCurrency];
    if (script == 0) return 0;
    ScriptStub stub(script);
    stub.Run();
    // The answer is the word the script leaves behind, so it can be popped only after Run.
    return stub.PopWord();
}

std::int32_t CurrencyStoreScripts::Amount(std::uint32_t currency)
{
    // Currency 0 stands for no currency and gives 0 without calling the script.
    return currency != 0 ? static_cast<std::int32_t>(InvokeScript_092E_0007(static_cast<std::int32_t>(currency))) : 0;
}

std::uint32_t CurrencyStoreScripts::UnitPrice()
{
    const std::uint32_t script = GetTradeRoleIds()[TradeScriptRole::StoreUnitPrice];
    if (script == 0) return 0;
    ScriptStub stub(script);
    stub.Run();
    return stub.PopWord();
}

void CurrencyStoreScripts::Buy(std::uint32_t amount)
{
    if (const std::uint32_t script = GetTradeRoleIds()[TradeScriptRole::StoreBuy]; script != 0) {
        ScriptStub stub(script);
        // The amount is the script's argument and must be pushed before Run. Nothing is popped
        // afterwards, so the caller learns no outcome.
        stub.PushWord(amount);
        stub.Run();
        return;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store: a purchase of %u has no script to go to\n", amount);
}

void CurrencyStoreScripts::RequestMessage(std::uint32_t message)
{
    // The default only logs the request; showing a message takes an installed replacement.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store: script message 0x%08X requested\n", message);
}

bool CurrencyStoreScripts::KeyFired(std::uint32_t)
{
    return true;
}

CurrencyStoreScripts& CurrencyStoreScripts::Get()
{
    return g_storeScripts != nullptr ? *g_storeScripts : g_defaultStoreScripts;
}

void CurrencyStoreScripts::Set(CurrencyStoreScripts* scripts)
{
    g_storeScripts = scripts;
}
