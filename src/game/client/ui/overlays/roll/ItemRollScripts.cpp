/*
 * Passes the roll windows' questions on to numbered script stubs, entity properties, the element
 * manager and the frame clock, and hands the answers back as plain values. The methods keep no
 * state between calls; what they share is a pointer to an installed replacement, which Get
 * consults on each call. Where a property or element lookup finds nothing, the answer is false,
 * null or an empty list.
 */
#include "game/client/ui/overlays/roll/ItemRollScripts.h"

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/interp/stubs/ScriptStub.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/TradeRoleIds.h"

namespace {

ItemRollScripts g_defaultRollScripts;
// Not owned: whoever calls Set must keep the object alive until another Set replaces it.
ItemRollScripts* g_rollScripts = nullptr;

} // namespace

std::int32_t ItemRollScripts::Count(DID item)
{
    return static_cast<std::int32_t>(InvokeScript_092E_0007(static_cast<std::int32_t>(item)));
}

void ItemRollScripts::Acknowledge(DID result, std::uint32_t quantity)
{
    InvokeScript_0E7D_000F(static_cast<std::int32_t>(result), static_cast<std::int32_t>(quantity));
}

void ItemRollScripts::ReleasePending(InstanceID source)
{
    InvokeScript_0E7D_0006(static_cast<std::int64_t>(source));
}

bool ItemRollScripts::Allows(std::int32_t key)
{
    return InvokeScript_0BD6_0006(key);
}

PropertyID ItemRollScripts::WatchedProperty(std::int32_t key)
{
    return InvokeScript_0BD6_0011(key);
}

// Runs the role's script with the choice as its one argument; a script id of 0 counts as no
// script. The caller gets no result, so a run that does not finish shows up in the log alone.
void ItemRollScripts::Choose(DID choice)
{
    if (const std::uint32_t script = GetTradeRoleIds()[TradeScriptRole::RollChoice]; script != 0) {
        ScriptStub stub(script);
        stub.PushWord(choice);
        const bool ran = stub.Run() == RunStatus::Finished;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item roll: choice 0x%08X %s\n", choice,
                         ran ? "went to the scripts" : "was refused by its script");
        return;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item roll: choice 0x%08X has no script to go to\n", choice);
}

bool ItemRollScripts::KeyFired(std::uint32_t)
{
    return true;
}

// A missing entity, a missing property, a value that does not read as an int and a stock of 0 all
// give false. The order of the tests matters, since each guards or fills what the next one reads.
bool ItemRollScripts::SourceHasStock(InstanceID source)
{
    PropertyValue value;
    std::int32_t stock = 0;
    WorldEntity* entity = GetEntityByInstanceID(source);
    return entity != nullptr && EntityProperties::Inq(entity, kSourceStock, value) && value.GetInt(stock) && stock > 0;
}

// Pairs keep the order of the list, repeats included. Without a local player or an array property
// the result is empty, which a caller cannot tell from an empty table.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ItemRollScripts::RarityStates()
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue list;
    std::uint32_t count = 0;
    if (player == nullptr || !EntityProperties::Inq(player, kRarityList, list) ||
        list.GetType() != PropertyType::Array || !list.GetArraySize(count))
        return out;
    // A pair's words may be stored as enumerations or as plain numbers; a pair missing either is
    // passed over.
    const auto word = [](const PropertyValue& pair, PropertyID id, std::uint32_t& value) {
        return PropertyValueNested::GetObjectEnum(pair, id, value) || PropertyValueNested::GetObjectUInt(pair, id, value);
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue pair;
        std::uint32_t rarity = 0, state = 0;
        if (list.GetArrayElement(i, pair) && word(pair, kRarityKey, rarity) && word(pair, kRarityState, state))
            out.emplace_back(rarity, state);
    }
    return out;
}

UIElement* ItemRollScripts::CreateRowElement(std::uint32_t layoutKey, UIElementID rowId)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, rowId) : nullptr;
}

// StartSpin and the window's updates must read the same clock, because the spin advances by the
// difference between two readings.
double ItemRollScripts::Now()
{
    return FrameTimeSeconds.load();
}

ItemRollScripts& ItemRollScripts::Get()
{
    return g_rollScripts != nullptr ? *g_rollScripts : g_defaultRollScripts;
}

void ItemRollScripts::Set(ItemRollScripts* scripts)
{
    g_rollScripts = scripts;
}
