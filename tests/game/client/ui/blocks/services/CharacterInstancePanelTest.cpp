// The run's one character instance panel: made by the first opener, opened for a character or
// for the local player.
#include "game/client/ui/blocks/services/CharacterInstancePanel.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/gameui/GameUITestKit.h"
#include "support/gameui/ScopedDefinitions.h"

namespace character_instance_panel_test {

constexpr InstanceID kPlayer = 0x0200000000000A01ull, kOther = 0x0200000000000A02ull;

class CharacterInstancePanels : public testing::Test {
protected:
    void SetUp() override { CharacterInstancePanel::ResetForTesting(); }
    void TearDown() override { CharacterInstancePanel::ResetForTesting(); }
    gameuitest::GameUIEntityWorld world;
};

TEST_F(CharacterInstancePanels, theFirstOpenerMakesThePanelAndLaterOwnersAreNotTaken)
{
    EXPECT_EQ(CharacterInstancePanel::Find(), nullptr);
    auto* first = reinterpret_cast<UIElement*>(std::uintptr_t{0x1000});
    auto* second = reinterpret_cast<UIElement*>(std::uintptr_t{0x2000});
    const StringInfo text(0x0C1A0001u);
    OpenCharacterInstancePanel(first, kOther, text);
    CharacterInstancePanel* panel = CharacterInstancePanel::Find();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetOwner(), first);
    EXPECT_TRUE(panel->GetFlag());
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(panel->GetCharacter(), kOther);
    EXPECT_EQ(panel->GetText(), text);
    OpenCharacterInstancePanelForLocalPlayer(second);
    EXPECT_EQ(CharacterInstancePanel::Find(), panel) << "one panel for the run";
    EXPECT_EQ(panel->GetOwner(), first);
    EXPECT_EQ(panel->GetOpenCount(), 2u);
}

// Opening for the local player takes its id, no text, and reads its instance flag; without a
// player the panel opens for no character.
TEST_F(CharacterInstancePanels, openingForTheLocalPlayerTakesItsIdAndReadsItsInstanceFlag)
{
    const gameuitest::ScopedDefinitions flag({{CharacterInstancePanel::kInstanceFlag, PropertyType::Bool}});
    WorldEntity* player = world.Make(kPlayer);
    ASSERT_NE(player, nullptr);
    // Without a player, then the player without the flag, with it false, with it true.
    struct Case {
        bool player;
        int flag; // -1: not set
    };
    for (const Case c : {Case{false, -1}, Case{true, -1}, Case{true, 0}, Case{true, 1}}) {
        SCOPED_TRACE(testing::Message() << c.player << " " << c.flag);
        CharacterInstancePanel::ResetForTesting();
        if (c.flag >= 0) {
            ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, CharacterInstancePanel::kInstanceFlag, c.flag == 1));
        }
        world.SetLocalPlayer(c.player ? player : nullptr);
        OpenCharacterInstancePanelForLocalPlayer(nullptr);
        CharacterInstancePanel* panel = CharacterInstancePanel::Find();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsOpen());
        EXPECT_EQ(panel->GetCharacter(), c.player ? kPlayer : kInvalidEntityInstanceID);
        EXPECT_TRUE(panel->GetText().IsEmpty());
        EXPECT_EQ(panel->GetPlayerInstanceFlag(), c.flag == 1);
    }
    world.SetLocalPlayer(nullptr);
}

} // namespace character_instance_panel_test
