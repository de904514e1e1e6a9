// One case per branch of the name colour rules, with the game scripts answering no.
#include "game/client/ui/blocks/services/entity/NameColorRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/blocks/entity/effects/EffectListServices.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace name_color_rules_test {

using gameuitest::GameUIEntityWorld;

class NameColors : public ::testing::Test {
protected:
    // Makes an entity whose property 294 holds the given type flags. In these tests 0x1F is a
    // player, 0x4 a creature and 0x1004F an object. The ids count up from 0x0300000000000101, so
    // no two are equal and bits 40 to 47, the id flags, stay clear.
    WorldEntity* Entity(std::uint32_t typeFlags)
    {
        WorldEntity* e = world.Make(0x0300000000000100ull + ++m_next);
        GameUIEntityWorld::SetEnum(e, 294, typeFlags);
        return e;
    }
    GameUIEntityWorld world;

private:
    std::uint64_t m_next = 0;
};

TEST_F(NameColors, everyBranchGivesItsCode)
{
    // Bits 40 to 47 hold 0x08, so flag 3 is set in both ids built from this value.
    const InstanceID flagged = 0x0200080000000000ull;
    WorldEntity* player = world.Make(flagged | 1);
    GameUIEntityWorld::SetEnum(player, 294, 0x1F);

    struct Case {
        const char* name;
        // The entity is made only when its row is checked, so a row can also change the world for
        // itself and the rows after it.
        std::function<WorldEntity*()> make;
        std::uint32_t code;
    };
    // The order of the rows matters. The row without a local player must come before the one that
    // sets it, and the rows after that one rely on the player being set.
    const Case cases[] = {
        {"null entity", [] { return nullptr; }, namecolor::kDefault},
        {"object with 0x100014EA",
         [&] {
             WorldEntity* e = Entity(0x1004F);
             GameUIEntityWorld::SetBool(e, 0x100014EA, true);
             return e;
         },
         namecolor::kMarked},
        {"object whose 0x100005D6 is not 4",
         [&] {
             WorldEntity* e = Entity(0x1004F);
             GameUIEntityWorld::SetEnum(e, 0x100005D6, 2);
             return e;
         },
         namecolor::kStateObject},
        {"object the scripts cannot colour", [&] { return Entity(0x1004F); }, namecolor::kDefault},
        {"kind 0x2004F", [&] { return Entity(0x2004F); }, namecolor::kMarked},
        {"creature of rank 3",
         [&] {
             WorldEntity* e = Entity(0x4);
             GameUIEntityWorld::SetEnum(e, 0x100002A7, 3);
             return e;
         },
         0x100000F6},
        {"creature without a rank", [&] { return Entity(0x4); }, namecolor::kOther},
        {"player without a local player", [&] { return Entity(0x1F); }, namecolor::kPlayer},
        {"player with 0x10001298 (local player set)",
         [&] {
             // This player stays the local player for the remaining rows.
             world.SetLocalPlayer(player);
             WorldEntity* e = Entity(0x1F);
             GameUIEntityWorld::SetBool(e, 0x10001298, true);
             return e;
         },
         namecolor::kFlaggedPlayer},
        {"related flagged player",
         [&] {
             // This id carries flag 3 like the local player's own id, and that gives a code other
             // than the plain player one.
             WorldEntity* e = world.Make(flagged | 2);
             GameUIEntityWorld::SetEnum(e, 294, 0x1F);
             return e;
         },
         0x1000032D},
        {"the local player itself", [&] { return player; }, namecolor::kPlayer},
    };
    for (const Case& c : cases) EXPECT_EQ(GetEntityNameColorCode(c.make()), c.code) << c.name;
    // An invalid id and a well-formed id that no entity has both end at the default code, like the
    // null entity.
    EXPECT_EQ(GetEntityNameColorCodeById(kInvalidEntityInstanceID), namecolor::kDefault);
    EXPECT_EQ(GetEntityNameColorCodeById(0x0300000000009999ull), namecolor::kDefault);
}

TEST_F(NameColors, friendsShareAnAlignmentAndAreNotAPairInState5)
{
    WorldEntity* a = Entity(0x1F);
    WorldEntity* b = Entity(0x1F);
    WorldEntity* creature = Entity(0x4);
    // Neither player has 0x1000069B set; two unset alignments count as equal.
    EXPECT_TRUE(AreFriendlyPlayers(a, b));
    EXPECT_FALSE(AreFriendlyPlayers(a, creature));
    // Only `b` has an alignment now. Giving `a` the same value below makes the two friends again,
    // so that the state 5 checks start from a friendly pair.
    GameUIEntityWorld::SetEnum(b, 0x1000069B, 2);
    EXPECT_FALSE(AreFriendlyPlayers(a, b)) << "different alignments";
    GameUIEntityWorld::SetEnum(a, 0x1000069B, 2);
    // State 5 alone does not part them, and neither does one naming the other through 0x10000749.
    // Only when each holds the other's id are they a pair, and so no longer friends.
    for (WorldEntity* e : {a, b}) GameUIEntityWorld::SetEnum(e, 0x10000F89, 5);
    GameUIEntityWorld::SetInstance(a, 0x10000749, b->instanceID);
    EXPECT_TRUE(AreFriendlyPlayers(a, b)) << "only one names the other";
    GameUIEntityWorld::SetInstance(b, 0x10000749, a->instanceID);
    EXPECT_FALSE(AreFriendlyPlayers(a, b));
    EXPECT_TRUE(IsNonPlayerOrFlagged(creature));
    EXPECT_FALSE(IsNonPlayerOrFlagged(a));
}

TEST_F(NameColors, targetingAnUnknownIdHandsActingCommandsBackAndChangesNothing)
{
    // Command 51 is handed back further down once there is a local player; without one the result
    // is 0 for it too.
    EXPECT_EQ(TargetEntityForCommand(0x0300000000009999ull, 51), 0u) << "no local player";
    WorldEntity* player = Entity(0x1F);
    world.SetLocalPlayer(player);
    for (std::uint32_t command : {51u, 76u, 0x100000BDu})
        EXPECT_EQ(TargetEntityForCommand(0x0300000000009999ull, command), command);
    // Command 12 is not one of the acting commands, so an unknown id gives 0 instead of the
    // command.
    EXPECT_EQ(TargetEntityForCommand(0x0300000000009999ull, 12), 0u);
    // An entity the selection script does not accept (no script host here) is not used.
    WorldEntity* other = Entity(0x4);
    // This id is known, so the command is not handed back as it was for the unknown id: a refused
    // entity gives 0.
    EXPECT_EQ(TargetEntityForCommand(other->instanceID, 0x100000BD), 0u);
    EXPECT_FALSE(ReadEntityBool(player, 0x1000090A, false)) << "the forced use did not run";
}

// An entity whose property 2806 names a live entity stands for it: once the selection script
// accepts the entity, the id selected is the one it stands for.
TEST_F(NameColors, anEntityThatStandsForAnotherSelectsThatOne)
{
    ScriptCallRecorder scripts;
    std::vector<std::vector<std::uint32_t>> selected; // the words pushed to each select call
    // Runs during every script call. It notes the pushed words for the select script 0x01D60001
    // alone, but answers true to each script, so that no check on the way stops the selection.
    scripts.duringCall = [&] {
        if (scripts.calledId == 0x01D60001) {
            std::vector<std::uint32_t> words;
            for (const InterpValue& slot : scripts.pushed) words.push_back(slot.value);
            selected.push_back(words);
        }
        scripts.results = {InterpValue::MakeBool(true)};
    };
    // Makes an entity that scripts can run on. The game component it came with is detached to make
    // room for the fake host, which uses the recorder's runtime. `Release` gives up the reference
    // held since `new`, leaving the host to the entity it is attached to.
    const auto hosted = [&](std::uint32_t typeFlags) {
        WorldEntity* e = Entity(typeFlags);
        auto* host = new FakeScriptHost;
        host->runtime = scripts.Runtime();
        e->DetachComponent(kGameComponentType);
        EXPECT_TRUE(e->AttachComponent(host));
        host->Release();
        return e;
    };
    // The local player needs a script host as well as the targets do.
    world.SetLocalPlayer(hosted(0x1F));
    WorldEntity* standIn = hosted(0x4);
    WorldEntity* real = hosted(0x4);
    TargetEntityForCommand(real->instanceID, 86);
    TargetEntityForCommand(standIn->instanceID, 86);
    ASSERT_TRUE(GameUIEntityWorld::SetInstance(standIn, 2806, real->instanceID));
    TargetEntityForCommand(standIn->instanceID, 86);
    // One select call for each targeting; the indexes below rely on that count.
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_NE(selected[1], selected[0]) << "without the property the entity selects itself";
    EXPECT_EQ(selected[2], selected[0]) << "the entity it stands for is selected";
}

// The entity windows' name state is the name colour code, and an effect list's owner-kind test
// is the alignment-3 test: both through the defaults the program keeps.
TEST_F(NameColors, theEntityWindowsAndTheEffectListsUseTheseRules)
{
    WorldEntity* creature = Entity(0x4);
    // Rank 3 is also used in the branch table above, so the window must report the same
    // 0x100000F6.
    GameUIEntityWorld::SetEnum(creature, 0x100002A7, 3);
    EntityWindowScripts windows;
    EXPECT_EQ(windows.EntityNameState(creature), 0x100000F6u);
    EXPECT_EQ(windows.EntityNameState(nullptr), 0u);
    EffectListServices effects;
    EXPECT_FALSE(effects.IsOwnerKind(creature->instanceID));
    // Nothing but the alignment changes between the two checks, so it alone decides the answer.
    GameUIEntityWorld::SetEnum(creature, 0x1000069B, 3);
    EXPECT_TRUE(effects.IsOwnerKind(creature->instanceID));
    EXPECT_FALSE(effects.IsOwnerKind(kInvalidEntityInstanceID));
}

} // namespace name_color_rules_test
