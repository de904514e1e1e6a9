// Entity and world queries: present, absent, another type, null entity.
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

#include <gtest/gtest.h>

#include "support/gameui/GameUITestKit.h"

namespace entity_queries_test {

using gameuitest::GameUIEntityWorld;

// A value matches when it is exactly one member of the set. 0x30 fails because it has two bits,
// 0x80000 because its single bit is not a member, and 0 because it has none.
TEST(FilteredChannels, onlySingleBitsOfTheSetMatch)
{
    const struct {
        std::uint64_t value;
        bool filtered;
    } cases[] = {{0x10, true},           {0x30, false}, {0x2000000000ull, true}, {0x80000, false},
                 {0, false},             {0x20000000000ull, true}, {0x40000000000ull, false}, {0x80000000ull, true}};
    // The function takes the 64-bit value as low and high halves: 0x2000000000 arrives as 0 and
    // 0x20. 0x80000000 is the top bit of the low half, which must not spread into the high half by
    // sign extension.
    for (const auto& c : cases)
        EXPECT_EQ(IsFilteredChannel(static_cast<std::uint32_t>(c.value), static_cast<std::uint32_t>(c.value >> 32)),
                  c.filtered)
            << std::hex << c.value;
}

TEST(FilteredChannels, beforeTheLocalPlayerExistsAMemberIsFiltered)
{
    GameUIEntityWorld world;
    // With no player to ask, filtering counts as on and the set alone decides, so 0x10 is filtered
    // and 0x30 is not.
    EXPECT_TRUE(ShouldFilterChannel(0x10, 0));
    EXPECT_FALSE(ShouldFilterChannel(0x30, 0));
}

class Queries : public ::testing::Test {
protected:
    GameUIEntityWorld world;
};

TEST_F(Queries, accessorsReadPresentValuesAndGiveDefaultsForAbsentOtherTypeOrNull)
{
    WorldEntity* e = world.Make(0x0300000000000010ull);
    ASSERT_NE(e, nullptr);
    // Predicates with the same signature are put in one table, so each is checked absent, null and
    // present by the same loops.
    const struct {
        const char* name;
        bool (*query)(WorldEntity*);
    } flags[] = {
        {"IsAlignmentCode3", IsAlignmentCode3},
        {"EntityEnumIs_10001053_279", EntityEnumIs_10001053_279},
        {"EntityEnumIs_10002A3A_5", EntityEnumIs_10002A3A_5},
        {"EntityBitsAny_10002A90_38", EntityBitsAny_10002A90_38},
    };
    for (const auto& f : flags) {
        EXPECT_FALSE(f.query(e)) << f.name << " absent";
        EXPECT_FALSE(f.query(nullptr)) << f.name << " null";
    }
    // This query stays out of the table because its property is never set in this test; a missing
    // value reads as 0, which is not 4.
    EXPECT_FALSE(EntityEnumIs_100005D6_4(e)) << "absent reads 0";
    EXPECT_EQ(GetEntityTypeFlags(nullptr), 0u);
    EXPECT_EQ(GetEntityTypeFlags(e), 0u);

    GameUIEntityWorld::SetEnum(e, 0x1000069B, 3);
    GameUIEntityWorld::SetEnum(e, 0x10001053, 279);
    GameUIEntityWorld::SetEnum(e, 0x10002A3A, 5);
    // The mask 0x38 covers 0x08, 0x10 and 0x20. One of them is enough for the query to be true.
    GameUIEntityWorld::SetBits(e, 0x10002A90, 0x10);
    GameUIEntityWorld::SetEnum(e, 294, 0x1F);
    for (const auto& f : flags) EXPECT_TRUE(f.query(e)) << f.name << " present";
    EXPECT_EQ(GetEntityTypeFlags(e), 0x1Fu);
    EXPECT_EQ(GetEntityAlignmentCode(e), 3u);

    // The starting value 99 shows that the output is overwritten with the invalid id when the
    // property is missing, not left as it was.
    InstanceID target = 99;
    EXPECT_EQ(GetEntityTargetId(target, e), kInvalidEntityInstanceID);
    GameUIEntityWorld::SetInstance(e, 847, 0x0300000000000020ull);
    EXPECT_EQ(GetEntityTargetId(target, e), 0x0300000000000020ull);
    // target still holds the valid id from the call before, so a null entity has to reset it too.
    EXPECT_EQ(GetEntityTargetId(target, nullptr), kInvalidEntityInstanceID);
}

// A missing entity and a missing property both mean on; an explicit false is what turns the filter
// off.
TEST_F(Queries, theTabooFilterIsOnUnlessTheEntitySwitchesItOff)
{
    WorldEntity* e = world.Make(0x0300000000000011ull);
    EXPECT_TRUE(IsTabooFilterEnabled(nullptr));
    EXPECT_TRUE(IsTabooFilterEnabled(e)) << "no property 0x10000DDF";
    GameUIEntityWorld::SetBool(e, 0x10000DDF, false);
    EXPECT_FALSE(IsTabooFilterEnabled(e));
    // ShouldFilterChannel asks the local player, so the same channel 0x10 that is filtered without
    // a player now passes.
    world.SetLocalPlayer(e);
    EXPECT_FALSE(ShouldFilterChannel(0x10, 0));
}

TEST_F(Queries, relationStatesNeedTwoDifferentFlaggedPlayers)
{
    const InstanceID flagged = 0x0200080000000000ull; // kind 2, flag 3
    WorldEntity* a = world.Make(flagged | 1);
    WorldEntity* b = world.Make(flagged | 2);
    // This id has the same kind but lacks the flag bits, so it fails on the flag alone.
    WorldEntity* plain = world.Make(0x0200000000000003ull);
    std::uint32_t out = 7;
    EXPECT_FALSE(GetEntityRelationState(a, a, out));
    EXPECT_FALSE(GetEntityRelationState(a, plain, out));
    EXPECT_FALSE(GetEntityRelationState(nullptr, b, out));
    EXPECT_EQ(out, 7u) << "untouched";
    // The result depends on property 0x10004A0F of both. With neither set the second reads 0 and
    // gives 0x1000032D; 4 and 4 are equal and give 0x1000032C; 4 and 5 differ and give 0x1000032B.
    // On failure the output keeps its old value, so a caller must check the result first.
    EXPECT_TRUE(GetEntityRelationState(a, b, out));
    EXPECT_EQ(out, 0x1000032Du) << "the second's value is 0";
    GameUIEntityWorld::SetEnum(a, 0x10004A0F, 4);
    GameUIEntityWorld::SetEnum(b, 0x10004A0F, 4);
    EXPECT_TRUE(GetEntityRelationState(a, b, out));
    EXPECT_EQ(out, 0x1000032Cu);
    GameUIEntityWorld::SetEnum(b, 0x10004A0F, 5);
    EXPECT_TRUE(GetEntityRelationState(a, b, out));
    EXPECT_EQ(out, 0x1000032Bu);
}

TEST_F(Queries, unusableEntitiesAndTheLocalPlayer)
{
    WorldEntity* e = world.Make(0x0300000000000012ull);
    EXPECT_TRUE(IsEntityUnusable(nullptr));
    EXPECT_FALSE(IsEntityUnusable(e));
    // Bit 0x40 marks the entity unusable. Once the same entity is the local player the bit no
    // longer counts, although it is still set.
    e->stateFlags |= 0x40;
    EXPECT_TRUE(IsEntityUnusable(e));
    world.SetLocalPlayer(e);
    EXPECT_FALSE(IsEntityUnusable(e)) << "never the local player";
    EXPECT_FALSE(HasPlayerLinkedInstance());
    GameUIEntityWorld::SetInstance(e, 0x10005F25, 0x0300000000000099ull);
    EXPECT_TRUE(HasPlayerLinkedInstance());
    // The linked id is still there, but an explicit false in 0x100061ED overrides it. Without that
    // property the id alone was enough.
    GameUIEntityWorld::SetBool(e, 0x100061ED, false);
    EXPECT_FALSE(HasPlayerLinkedInstance());
    e->stateFlags &= ~0x40u;
}

TEST_F(Queries, distancesNeedAPlayerAndALiveEntityAndThePlayersOwnIdIsZero)
{
    // -1 stands for no distance and must be tested for before the value is compared with a range.
    EXPECT_FLOAT_EQ(GetDistanceToLocalPlayer(0x0300000000000013ull), -1.0f) << "no local player";
    WorldEntity* player = world.Make(0x0300000000000013ull);
    world.SetLocalPlayer(player);
    // The own id is answered before any placement is read, which is why it gives 0 in a world
    // where another existing entity gives -1.
    EXPECT_FLOAT_EQ(GetDistanceToLocalPlayer(player->instanceID), 0.0f) << "even without a valid placement";
    EXPECT_FLOAT_EQ(GetDistanceToLocalPlayer(kInvalidEntityInstanceID), -1.0f);
    EXPECT_FLOAT_EQ(GetDistanceToLocalPlayer(0x0300000000000999ull), -1.0f);
    WorldEntity* other = world.Make(0x0300000000000014ull);
    EXPECT_FLOAT_EQ(GetDistanceToLocalPlayer(other->instanceID), -1.0f) << "no placements in this world";
}

} // namespace entity_queries_test
