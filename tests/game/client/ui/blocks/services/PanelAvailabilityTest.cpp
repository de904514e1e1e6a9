// Panel availability by the local player's id flags, with the game scripts answering no.
#include "game/client/ui/blocks/services/entity/PanelAvailability.h"

#include <gtest/gtest.h>

#include "engine/shared/entity/EntityLookup.h"
#include "support/gameui/GameUITestKit.h"

namespace panel_availability_test {

using gameuitest::GameUIEntityWorld;

class PanelRules : public ::testing::Test {
protected:
    // Makes a new local player with `flags` in bits 40 to 47 of its id: Player(0x04) as the first
    // call gives 0x0200040000000001. Each call uses a fresh id, so a test can switch flags midway
    // without touching the earlier player.
    void Player(std::uint8_t flags)
    {
        WorldEntity* e = world.Make(0x0200000000000000ull | (std::uint64_t{flags} << 40) | ++m_next);
        world.SetLocalPlayer(e);
    }
    GameUIEntityWorld world;

private:
    std::uint64_t m_next = 0;
};

TEST_F(PanelRules, withoutALocalPlayerEveryPanelIsRefusedWithTheGeneralReason)
{
    // 0x12345678 is in no row and opens for a player in the next test, so the missing player is
    // noticed before the rows are looked at.
    for (std::uint32_t panel : {0x10000016u, 0x10000040u, 0x12345678u}) {
        StringInfo reason;
        EXPECT_FALSE(CanOpenPanel(panel, &reason)) << std::hex << panel;
        EXPECT_EQ(reason.GetToken(), kPanelRefusedToken);
    }
}

TEST_F(PanelRules, eachRowFollowsTheFlagsOfThePlayersId)
{
    // `flags` is a bit set: 0x01 is flag 0, 0x02 flag 1, 0x04 flag 2 and 0x08 flag 3. The first
    // row's 0x0D sets flags 0, 2 and 3 together and still opens a panel without a rule.
    const struct {
        std::uint32_t panel;
        std::uint8_t flags;
        bool open;
    } cases[] = {
        {0x12345678, 0x0D, true},  // in no row
        {0x10000036, 0x01, true},  // flag 0: no level check
        {0x10000036, 0x04, false}, {0x10000036, 0x00, false}, // no level data
        {0x10000040, 0x00, true},  {0x10000040, 0x08, false}, {0x100001D6, 0x01, false},
        {0x10000048, 0x01, true},  {0x10000048, 0x04, false}, {0x100001D9, 0x08, false},
        {0x10000073, 0x02, true},  {0x1000018D, 0x00, false},
        {0x1000012A, 0x00, false}, // no level data
        {0x1000018E, 0x00, false}, {0x100001B0, 0x00, false}, {0x100001B1, 0x00, false},
        {0x100001C7, 0x04, true},  {0x100001C7, 0x01, false},
        {0x100001C9, 0x00, false}, {0x100001CC, 0x00, true},  {0x100001CC, 0x01, false},
        {0x100001D4, 0x00, false}, {0x10000230, 0x00, false}, {0x10000238, 0x00, false},
        {0x1000023A, 0x00, false}, {0x10000240, 0x00, false}, {0x10000242, 0x04, false},
        {0x10000242, 0x00, false}, {0x10000243, 0x01, false},
        {0x10000016, 0x00, true},  // no restricted list
    };
    for (const auto& c : cases) {
        Player(c.flags);
        EXPECT_EQ(CanOpenPanelNow(c.panel), c.open) << std::hex << c.panel << " flags " << int(c.flags);
    }
}

TEST_F(PanelRules, theRestrictedListChangesTheReasonOnlyForAHeldPanel)
{
    Player(0);
    gameuitest::FakeRestrictedPanels list;
    // The second value marks the panel as open. 0x10000016 opens for flags 0 in the table above,
    // so its refusal here comes from the list alone.
    list.panels = {{0x10000016, false}, {0x1000001E, true}};
    StringInfo reason;
    EXPECT_FALSE(CanOpenPanel(0x10000016, &reason));
    EXPECT_EQ(reason.GetToken(), kPanelRestrictedToken);
    EXPECT_TRUE(CanOpenPanel(0x1000001E, &reason)) << "marked open";
    EXPECT_TRUE(CanOpenPanel(0x10000025, &reason)) << "not held";
    // Restricting all beats even the open mark that let 0x1000001E through a moment ago.
    list.all = true;
    EXPECT_FALSE(CanOpenPanel(0x1000001E, &reason));
    // `reason` was last set to the restricted token, so this also shows that a refusal writes its
    // own token over an older one.
    EXPECT_EQ(reason.GetToken(), kPanelRefusedToken) << "restrict-all keeps the general reason";
    EXPECT_FALSE(IsLevelGatedFeatureOpen());
}

TEST_F(PanelRules, scriptRowsFollowTheirScriptsAnswers)
{
    gameuitest::ScriptAnswersById scripts;
    Player(0);
    // Scripts without a given answer say no. Answers given later stay for the rest of the test, so
    // the order of the steps below matters.
    EXPECT_FALSE(CanOpenPanelNow(0x10000230));
    scripts.Answer(0x0D8E0017, 1);
    EXPECT_TRUE(CanOpenPanelNow(0x10000230));
    scripts.Answer(0x09E7000C, 1);
    EXPECT_TRUE(CanOpenPanelNow(0x100001B1)) << "the gate opens for a player without flags 2 and 3";
    // The gate script still answers yes; flag 2 in the id is what closes the panel again.
    Player(0x04);
    EXPECT_FALSE(CanOpenPanelNow(0x100001B1));
    Player(0x01);
    EXPECT_FALSE(CanOpenPanelNow(0x100001B1)) << "flag 0 asks script 0x0BD60006 (49), which says no";
    scripts.Answer(0x0BD60006, 1);
    EXPECT_TRUE(CanOpenPanelNow(0x100001B1));
    // This panel was closed for flags 0 with no script answering; with flag 0 the answers already
    // given are enough.
    EXPECT_TRUE(CanOpenPanelNow(0x10000238));
    EXPECT_FALSE(CanOpenPanelNow(0x1000018E)) << "the world flag is not set";
    EXPECT_FALSE(scripts.called.empty());
}

} // namespace panel_availability_test
