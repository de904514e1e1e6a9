/*
 * Gives the trade code one replaceable place for everything it needs from outside: trade scripts,
 * money totals, entry elements, the clock and dialogs. Most methods forward their arguments
 * unchanged and hold no trade state, so the order of requesting, offering and accepting is up to
 * the caller. The number ShowDialog returns identifies the dialog in later CloseDialog and
 * DialogAnswer calls.
 */
#include "game/client/ui/items/trade/TradeScripts.h"

#include "core/time/Clock.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {
TradeScripts g_defaultTradeScripts;
TradeScripts* g_tradeScripts = nullptr;
constexpr std::uint32_t kEntryLayout = 0x1000004A;
} // namespace

void TradeScripts::AcceptRequest(WorldEntity* player, InstanceID partner)
{
    InvokeEntityScript_017F_0001(player, partner);
}

void TradeScripts::Cancel(WorldEntity* player)
{
    InvokeEntityScript_017F_0002(player);
}

// Accepting and withdrawing acceptance are two separate scripts, so the flag selects the call and
// is not itself passed on.
void TradeScripts::Accept(WorldEntity* player, bool accepted)
{
    if (accepted)
        InvokeEntityScript_017F_0003(player);
    else
        InvokeEntityScript_017F_0004(player);
}

void TradeScripts::OfferItem(WorldEntity* player, InstanceID item)
{
    InvokeEntityScript_017F_0005(player, item);
}

void TradeScripts::OfferMoney(WorldEntity* player, const CounterTable& amounts)
{
    InvokeEntityScript_017F_0006(player, amounts);
}

void TradeScripts::TakeBack(WorldEntity* player, InstanceID item)
{
    InvokeEntityScript_017F_0007(player, item);
}

bool TradeScripts::MayOffer(InstanceID item)
{
    return InvokeScript_017F_0008(item);
}

void TradeScripts::ShowGameMessage(std::uint32_t message)
{
    InvokeScript_010C_0001(static_cast<std::int32_t>(message));
}

std::uint32_t TradeScripts::Total(const CounterTable& amounts)
{
    return InvokeScript_0194_0003(amounts);
}

std::uint32_t TradeScripts::Purse(WorldEntity* player)
{
    return InvokeScript_0194_0004(player);
}

std::uint32_t TradeScripts::Availability(WorldEntity* player)
{
    return InvokeScript_07B9_0026(player);
}

UIElement* TradeScripts::MakeEntry(UIElementID id)
{
    return CreateUIElementFromMappedLayout(nullptr, kEntryLayout, id);
}

double TradeScripts::Now()
{
    return GetCurrentTimeSeconds();
}

std::uint32_t TradeScripts::ShowDialog(const PropertyCollection& description)
{
    return ShowUIDialog(nullptr, description);
}

// Request 0 stands for no open dialog, so a caller may close without first checking whether it has
// one.
void TradeScripts::CloseDialog(std::uint32_t request)
{
    if (request != 0) CloseUIDialog(request);
}

bool TradeScripts::DialogAnswer(std::uint32_t request, PropertyCollection& out)
{
    return GetClosedUIDialogAnswer(request, out);
}

TradeScripts& TradeScripts::Get()
{
    return g_tradeScripts != nullptr ? *g_tradeScripts : g_defaultTradeScripts;
}

// Null brings back the built-in object. The pointer is not owned, so a replacement must stay alive
// while it is installed.
void TradeScripts::Set(TradeScripts* scripts)
{
    g_tradeScripts = scripts;
}
