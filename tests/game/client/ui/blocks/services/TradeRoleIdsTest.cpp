// The start-up table of role ids: a table giving one id to two roles, or a notice id of a
// generated family, is refused whole and the previous table kept; the store's default scripts
// answer their defaults while no script is named.
#include <gtest/gtest.h>

#include "game/client/ui/items/currency/CurrencyStoreScripts.h"
#include "game/client/ui/blocks/services/TradeRoleIds.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"

namespace trade_role_ids_test {

// Arbitrary ids, outside every generated notice family.
constexpr std::uint32_t kRollNotice = 0x7E510001, kGameRollNotice = 0x7E510002;
constexpr std::uint32_t kCurrencyScript = 0x7E520001, kBuyScript = 0x7E520002;

class TradeRoles : public ::testing::Test {
protected:
    ~TradeRoles() override { SetTradeRoleIds(TradeRoleIds{}); }
};

TEST_F(TradeRoles, aTableGivingOneIdToTwoRolesOrAFamilysNoticeIsRefusedWholeAndThePreviousKept)
{
    TradeRoleIds good;
    good[TradeNoticeRole::ItemRoll] = kRollNotice;
    good[TradeNoticeRole::GameRoll] = kGameRollNotice;
    good[TradeScriptRole::StoreCurrency] = kCurrencyScript;
    good[TradeScriptRole::StoreBuy] = kBuyScript;
    ASSERT_TRUE(SetTradeRoleIds(good));

    struct Case {
        const char* what;
        TradeRoleIds table;
    };
    std::vector<Case> cases;
    TradeRoleIds twoNotices;
    twoNotices[TradeNoticeRole::ItemRoll] = 0x7E510009;
    twoNotices[TradeNoticeRole::GameRoll] = 0x7E510009;
    cases.push_back({"one notice for both rolls", twoNotices});
    TradeRoleIds twoScripts;
    twoScripts[TradeScriptRole::BarterOfferCount] = 0x7E520009;
    twoScripts[TradeScriptRole::RollChoice] = 0x7E520009;
    cases.push_back({"one script for two roles", twoScripts});
    TradeRoleIds familyNotice;
    familyNotice[TradeNoticeRole::ItemRoll] = 0x1000047F; // the item search text's notice
    cases.push_back({"a notice of a generated family", familyNotice});
    for (const Case& c : cases) {
        EXPECT_FALSE(SetTradeRoleIds(c.table)) << c.what;
        EXPECT_EQ(GetTradeRoleIds().notices, good.notices) << c.what;
        EXPECT_EQ(GetTradeRoleIds().scripts, good.scripts) << c.what;
    }

    // Roles without an id (0) never clash, and a notice id may also name a script.
    TradeRoleIds sparse;
    sparse[TradeNoticeRole::GameRoll] = kGameRollNotice;
    sparse[TradeScriptRole::StoreUnitPrice] = kGameRollNotice;
    EXPECT_TRUE(SetTradeRoleIds(sparse));
    EXPECT_EQ(GetTradeRoleIds()[TradeNoticeRole::ItemRoll], 0u);
    EXPECT_EQ(GetTradeRoleIds()[TradeScriptRole::StoreUnitPrice], kGameRollNotice);
}

TEST_F(TradeRoles, aRoleWithoutAnIdFiresNothingAndTheStoreKeepsItsDefaults)
{
    TradeNoticeArguments arguments;
    EXPECT_FALSE(FireTradeNotice(TradeNoticeRole::ItemRoll, arguments));
    CurrencyStoreScripts& store = CurrencyStoreScripts::Get();
    EXPECT_EQ(store.Currency(), 0u);
    EXPECT_EQ(store.UnitPrice(), 0u);
    // Named scripts with no script runtime to run on answer the same defaults.
    TradeRoleIds named;
    named[TradeScriptRole::StoreCurrency] = kCurrencyScript;
    named[TradeScriptRole::StoreUnitPrice] = 0x7E520003;
    named[TradeScriptRole::StoreBuy] = kBuyScript;
    ASSERT_TRUE(SetTradeRoleIds(named));
    EXPECT_EQ(store.Currency(), 0u);
    EXPECT_EQ(store.UnitPrice(), 0u);
    store.Buy(5);
}

TEST_F(TradeRoles, theDataSetsKeyedListNamesTheRolesInOrderAndARepeatedIdLeavesTheTableEmpty)
{
    struct Case {
        const char* what;
        std::vector<DID> list;
        int named;
        std::uint32_t rollNotice, currencyScript, choiceScript;
    };
    // Two notices, then the nine scripts; a short list leaves the rest without an id.
    const Case cases[] = {
        {"every role", {kRollNotice, kGameRollNotice, 1, 2, 3, 4, 5, kCurrencyScript, 7, kBuyScript, 9}, 11,
         kRollNotice, kCurrencyScript, 9},
        {"a short list", {kRollNotice, 0, 1}, 2, kRollNotice, 0, 0},
        {"no list", {}, 0, 0, 0, 0},
        {"one script for two roles", {kRollNotice, kGameRollNotice, 1, 1}, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GetKeyedDataIdListTable().Clear();
        if (!c.list.empty()) {
            ASSERT_TRUE(GetKeyedDataIdListTable().Insert(kTradeRoleListKey, c.list));
        }
        EXPECT_EQ(LoadTradeRoleIds(), c.named) << c.what;
        EXPECT_EQ(GetTradeRoleIds()[TradeNoticeRole::ItemRoll], c.rollNotice) << c.what;
        EXPECT_EQ(GetTradeRoleIds()[TradeScriptRole::StoreCurrency], c.currencyScript) << c.what;
        EXPECT_EQ(GetTradeRoleIds()[TradeScriptRole::RollChoice], c.choiceScript) << c.what;
    }
    GetKeyedDataIdListTable().Clear();
}

} // namespace trade_role_ids_test
