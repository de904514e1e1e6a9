// The account gates over the client state's facts and the local player.
#include "game/client/ui/blocks/services/entity/LocalPlayerFacts.h"

#include <gtest/gtest.h>

#include "support/gameui/GameUITestKit.h"

namespace local_player_facts_test {

TEST(AccountGates, withoutFactsOrFlagsTheGatesAreClosed)
{
    // This world has no local player, so the player gate falls back to the client state, which
    // does not exist yet either.
    gameuitest::GameUIEntityWorld world;
    EXPECT_FALSE(HostHasAccountFlags());
    EXPECT_FALSE(IsHostFeatureOpen());
    EXPECT_FALSE(LocalPlayerGate195C());
    gameuitest::FakeLocalPlayerFacts facts;
    EXPECT_FALSE(HostHasAccountFlags());
    facts.accountFlags = 4;
    EXPECT_TRUE(HostHasAccountFlags());
    EXPECT_TRUE(IsHostFeatureOpen());
    EXPECT_TRUE(LocalPlayerGate195C()) << "no player: the active client state's flags";
    // The flags are still 4 here; an inactive client state is enough to close the gate.
    facts.active = false;
    EXPECT_FALSE(LocalPlayerGate195C());
    gameuitest::ScriptAnswersById scripts;
    // With the flags at 0 and the client state inactive, the script's answer alone opens the
    // feature.
    facts.accountFlags = 0;
    scripts.Answer(0x01B80038, 1);
    EXPECT_TRUE(IsHostFeatureOpen()) << "the script opens it";
}

TEST(AccountGates, withAPlayerTheGateNeedsFlag1AndNo195C)
{
    gameuitest::GameUIEntityWorld world;
    WorldEntity* plain = world.Make(0x0200000000000001ull);
    world.SetLocalPlayer(plain);
    EXPECT_FALSE(LocalPlayerGate195C());
    // Id flags sit in bits 40 to 47. This id has 0x02 there, which is flag 1, while the first
    // player's id has 0x00.
    WorldEntity* admin = world.Make(0x0200020000000002ull);
    world.SetLocalPlayer(admin);
    EXPECT_TRUE(LocalPlayerGate195C());
    // The property wins over the id: flag 1 is still set, yet the gate closes.
    gameuitest::GameUIEntityWorld::SetBool(admin, 0x1000195C, true);
    EXPECT_FALSE(LocalPlayerGate195C());
}

TEST(AccountGates, theAccountViewIsHandedOutOnlyByAnActiveClientState)
{
    EXPECT_EQ(GetHostAccountView(), nullptr);
    gameuitest::FakeLocalPlayerFacts facts;
    facts.accountFlags = 9;
    // The view must exist before the next line reads through it, hence the assertion that ends the
    // test.
    ASSERT_NE(GetHostAccountView(), nullptr);
    EXPECT_EQ(GetHostAccountView()->GetAccountFlags469(), 9u);
    facts.active = false;
    EXPECT_EQ(GetHostAccountView(), nullptr);
    // Being active does not help once the client state itself is gone; the view needs both.
    facts.active = true;
    facts.clientState = false;
    EXPECT_EQ(GetHostAccountView(), nullptr);
}

} // namespace local_player_facts_test
