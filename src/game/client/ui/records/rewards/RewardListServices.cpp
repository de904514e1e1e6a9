/*
 * Supplies RewardList with its data and elements by passing each request to a game script, the UI
 * element manager or a property lookup. GetRewardListServices hands out one shared instance unless
 * SetRewardListServices has put another in its place. RewardList asks for it anew on each call
 * unless it was given services of its own, so a swap also reaches lists that already exist.
 */
#include "game/client/ui/records/rewards/RewardListServices.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/text/ReputationLabel.h"
#include "game/client/ui/items/currency/CurrencyCostElement.h"

ScriptRewardListServices& ScriptRewardListServices::Program()
{
    // Built on the first call and kept until the program ends, so references to it stay valid
    // while the UI runs.
    static ScriptRewardListServices services;
    return services;
}

namespace {
RewardListServices* g_rewardListServices = nullptr;
} // namespace

RewardListServices& GetRewardListServices()
{
    return g_rewardListServices != nullptr ? *g_rewardListServices
                                           : static_cast<RewardListServices&>(ScriptRewardListServices::Program());
}

// The pointer is stored without taking ownership, so the services must outlive their use. Handing
// the returned value back restores the earlier state; a first swap returns null, which selects the
// program's instance again.
RewardListServices* SetRewardListServices(RewardListServices* services)
{
    RewardListServices* previous = g_rewardListServices;
    g_rewardListServices = services;
    return previous;
}

bool ScriptRewardListServices::FillRewards(DID record, NamedWordsRecord& out)
{
    // Any status other than Finished counts as no rewards, and RewardList then makes no reward
    // sections whatever out holds.
    return InvokeScript_011F_00C1(static_cast<std::int32_t>(record), out) == RunStatus::Finished;
}

UIElement* ScriptRewardListServices::CreateSection(std::uint32_t layoutTable, std::uint32_t entry)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutTable, entry) : nullptr;
}

void ScriptRewardListServices::SetSectionObject(UIElement* section, std::uint32_t object)
{
    // IsA answers null for a section of another class, which is then left as it is; a non-null
    // answer is what permits the static cast.
    UIElement* cost = section != nullptr ? section->IsA(CurrencyCostElement::kClassId) : nullptr;
    if (cost != nullptr) static_cast<CurrencyCostElement*>(cost)->SetAmount(object);
}

void ScriptRewardListServices::FillChoiceSection(UIElement* section, std::uint32_t count, const StringInfo& text,
                                                 bool first)
{
    FillReputationLabel(section, static_cast<std::int32_t>(count), text, first);
}

bool ScriptRewardListServices::AmountUsesAlternateTexts()
{
    // Starts as the invalid id because the lookup's result is not checked; without a player the
    // flag test should see that id, not an unset one.
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    return InstanceIDHasKind2Flags(player, 0x01 | 0x04);
}

bool ScriptRewardListServices::ValueDApplies(DID record)
{
    // The second script runs only when the first answers true for the record.
    return InvokeScript_011F_00EF(static_cast<std::int32_t>(record)) && InvokeScript_0BD6_0006(153);
}

bool ScriptRewardListServices::ItemHasEntries(DID item) { return InvokeScript_011F_006F(static_cast<std::int32_t>(item)); }

bool ScriptRewardListServices::ItemHasGrants(DID item) { return InvokeScript_011F_0070(static_cast<std::int32_t>(item)); }

bool ScriptRewardListServices::DataUInt(DID thing, PropertyID id, std::uint32_t& out)
{
    return InqDBPropertyUInt(thing, id, out);
}

bool ScriptRewardListServices::OwnText(DID record, std::uint64_t index, StringInfo& out)
{
    return InvokeScript_011F_0004(static_cast<std::int32_t>(record), index, out);
}

bool ScriptRewardListServices::Description(DID record, StringInfo& out)
{
    // out is overwritten even when the answer is false; an empty text counts as no description.
    out = InvokeScript_011F_0005(static_cast<std::int32_t>(record));
    return !out.IsEmpty();
}

bool ScriptRewardListServices::ItemLines(DID record, WordMap& out)
{
    return InvokeScript_011F_0079(static_cast<std::int32_t>(record), out);
}
