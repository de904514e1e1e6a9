// The barter panel's default scripts and the store's: each runs the script the start-up role
// table names (arbitrary ids here), reads its answer and its by-reference values in their order,
// and runs nothing while its role has no id.
#include <gtest/gtest.h>

#include <vector>

#include "game/client/ui/items/currency/CurrencyStoreScripts.h"
#include "game/client/ui/blocks/services/TradeRoleIds.h"
#include "game/client/ui/items/barter/gmBarterPanel.h"
#include "support/script/ScriptStubProbe.h"

namespace barter_role_scripts_test {

constexpr InstanceID kVendor = 0x0200000000000444ull;
constexpr std::uint32_t kCountScript = 0x7E530001, kAtScript = 0x7E530002, kReadScript = 0x7E530003;
constexpr std::uint32_t kExchangeScript = 0x7E530004, kCurrencyScript = 0x7E530005, kBuyScript = 0x7E530006;

class RoleScripts : public ::testing::Test {
protected:
    RoleScripts()
    {
        TradeRoleIds ids;
        ids[TradeScriptRole::BarterOfferCount] = kCountScript;
        ids[TradeScriptRole::BarterOfferAt] = kAtScript;
        ids[TradeScriptRole::BarterReadOffer] = kReadScript;
        ids[TradeScriptRole::BarterExchange] = kExchangeScript;
        ids[TradeScriptRole::StoreCurrency] = kCurrencyScript;
        ids[TradeScriptRole::StoreBuy] = kBuyScript;
        EXPECT_TRUE(SetTradeRoleIds(ids));
    }
    ~RoleScripts() override { SetTradeRoleIds(TradeRoleIds{}); }

    gmBarterScripts barter;
    ScriptCallRecorder recorder;
};

TEST_F(RoleScripts, anOfferIsReadFromItsByReferenceValuesInTheirDeclaredOrder)
{
    recorder.variableSlots = 10;
    recorder.results = {InterpValue::MakeBool(true)};
    // The first declared value has the highest slot: category ... state.
    const std::vector<std::uint32_t> declared = {0x7B000001, 0x27000010, 2, 0x27000020, 3, 0x27000030, 4, 0, 0, 0x1000037E};
    recorder.editVariables = [&](InterpValue* variables) {
        for (std::size_t i = 0; i < declared.size(); ++i)
            variables[declared.size() - 1 - i] = InterpValue::Make(declared[i], InterpTag::Int);
    };
    gmBarterOffer offer;
    ASSERT_TRUE(barter.ReadOffer(kVendor, 0x7B100001, offer));
    EXPECT_EQ(recorder.calledId, kReadScript);
    EXPECT_EQ(offer.offer, 0x7B100001u);
    EXPECT_EQ(offer.category, 0x7B000001u);
    EXPECT_EQ(offer.resultItem, 0x27000010u);
    EXPECT_EQ(offer.resultQuantity, 2u);
    EXPECT_EQ(offer.costItem, (std::array<DID, 3>{0x27000020, 0x27000030, 0}));
    EXPECT_EQ(offer.costCount, (std::array<std::uint32_t, 3>{3, 4, 0}));
    EXPECT_EQ(offer.state, 0x1000037Eu);

    // A refused offer (false) and a run that did not finish read nothing.
    recorder.results = {InterpValue::MakeBool(false)};
    gmBarterOffer refused;
    EXPECT_FALSE(barter.ReadOffer(kVendor, 0x7B100002, refused));
    recorder.results = {InterpValue::MakeBool(true)};
    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(barter.ReadOffer(kVendor, 0x7B100003, refused));
    EXPECT_EQ(refused.category, 0u);
}

TEST_F(RoleScripts, theOfferListAsksTheCountThenEachIndexAndSkipsNoneAndRepeats)
{
    // Count 4; the offers at the indices: one, none, one again, two. Every read offer is in
    // category 0x7B000001.
    std::vector<std::uint32_t> answers = {4, 0x7B100001, 0, 0x7B100001, 0x7B100002};
    std::size_t call = 0;
    recorder.duringCall = [&] {
        if (recorder.calledId == kReadScript) {
            recorder.variableSlots = 10;
            recorder.results = {InterpValue::MakeBool(true)};
            return;
        }
        recorder.variableSlots = 0;
        recorder.results = {InterpValue::Make(call < answers.size() ? answers[call] : 0, InterpTag::Int)};
        ++call;
    };
    recorder.editVariables = [&](InterpValue* variables) {
        if (recorder.calledId != kReadScript) return;
        for (int i = 0; i < 10; ++i) variables[i] = InterpValue::Make(0, InterpTag::Int);
        variables[9] = InterpValue::Make(0x7B000001, InterpTag::Int); // the category, declared first
    };
    std::vector<DID> offers, categories;
    ASSERT_TRUE(barter.ListOffers(kVendor, offers, categories));
    EXPECT_EQ(offers, (std::vector<DID>{0x7B100001, 0x7B100002}));
    EXPECT_EQ(categories, (std::vector<DID>{0x7B000001}));
    EXPECT_EQ(call, answers.size());

    // A count the script gives below 0 lists nothing, and a failed count is no list.
    answers = {static_cast<std::uint32_t>(-3)};
    call = 0;
    offers.clear();
    EXPECT_TRUE(barter.ListOffers(kVendor, offers, categories));
    EXPECT_TRUE(offers.empty());
    recorder.duringCall = nullptr;
    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(barter.ListOffers(kVendor, offers, categories));
}

TEST_F(RoleScripts, theExchangeAndTheStoreCallTheirScriptsAndARoleWithoutAnIdRunsNothing)
{
    recorder.results = {InterpValue::MakeInt(1)};
    gmBarterOffer offer;
    offer.offer = 0x7B100001;
    EXPECT_EQ(barter.Exchange(kVendor, offer, false), 1);
    EXPECT_EQ(recorder.calledId, kExchangeScript);
    ASSERT_FALSE(recorder.pushed.empty());
    EXPECT_EQ(recorder.pushed[0].value, 0u) << "the by-second-id flag is pushed first";
    EXPECT_EQ(recorder.pushed[1].value, 0x7B100001u);

    recorder.results = {InterpValue::Make(0x7C000005, InterpTag::Int)};
    EXPECT_EQ(CurrencyStoreScripts::Get().Currency(), 0x7C000005u);
    EXPECT_EQ(recorder.calledId, kCurrencyScript);
    recorder.results = {};
    CurrencyStoreScripts::Get().Buy(25);
    EXPECT_EQ(recorder.calledId, kBuyScript);
    ASSERT_FALSE(recorder.pushed.empty());
    EXPECT_EQ(recorder.pushed[0].value, 25u);

    // The state text and the unit price have no id in this table: nothing runs.
    const std::uint32_t calls = recorder.calls;
    StringInfo text;
    EXPECT_FALSE(barter.StateText(0x1000037E, 0, text));
    EXPECT_EQ(CurrencyStoreScripts::Get().UnitPrice(), 0u);
    EXPECT_EQ(recorder.calls, calls);
}

} // namespace barter_role_scripts_test
