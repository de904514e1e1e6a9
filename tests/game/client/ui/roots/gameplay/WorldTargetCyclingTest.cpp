/*
 * Tests how the next, previous or nearest target is chosen around the player. The first tests pin
 * the building blocks alone: which actions fit which type flags, how two candidates are ordered
 * and which way an action steps. The rest place objects at offsets from the player in a
 * FakeWorldView and run FindCycleTarget over them, covering range, wrapping, ties and the checks
 * that drop a candidate.
 */
#include <gtest/gtest.h>

#include "game/client/ui/roots/gameplay/world/WorldTargetCycling.h"
#include "WorldViewTestWorld.h"

using namespace worldview_test;

namespace targetcycling_test {

// Of these, kPrevious is the one whose step direction is checked to be -1.
constexpr std::uint32_t kNearest = 0x1000000D, kNext = 0x10000013, kPrevious = 0x10000098;
constexpr std::uint32_t kNextAsking = 0x100000A5, kNearestAny = 0x100000B1;

// Each test gets its own fixture and so an empty world; placed objects do not carry over.
class TargetCycling : public ::testing::Test {
protected:
    // Replaces the whole entry, which puts live, scriptAccepts and mode back to their defaults. A
    // test that clears one of them has to do so after placing the object.
    void Place(InstanceID id, float x, float y, float z = 0.0f, std::uint32_t flags = kWideFlags)
    {
        world.objects[id] = FakeObject{Vec3(x, y, z), flags};
    }
    // A from of 0 means that nothing is selected yet.
    InstanceID Cycle(std::uint32_t action, InstanceID from = 0) { return FindCycleTarget(world, kViewPlayer, from, action); }
    FakeWorldView world;
};

} // namespace targetcycling_test

using namespace targetcycling_test;

TEST(TargetCyclingRules, actionsFitObjectsByTheirTypeFlags)
{
    // The flags alone do not decide: 0x1F fits 0x1000000D with mode 4, but 0x4F with the same mode
    // does not, and 0x0F with mode 0 fits only its own actions.
    struct Case {
        std::uint32_t flags, mode, action;
        bool fits;
    } cases[] = {
        {0x81, 0, 0x100000B1, true},   {0x81, 0, 0x1000000D, false}, {0x103, 0, 0x1000003F, true},
        {0x0F, 0, 0x100000B2, true},   {0x0F, 0, 0x1000000D, false}, // 0xF with another mode keeps its own
        {0x1F, 4, 0x1000000D, true},   {0x1F, 4, 0x10000033, false}, // mode 4: the wide set
        {0x4F, 0, 0x10000033, false},  {0x4F, 0, 0x100000B1, true},  // 0x4F holds 0xF: its own set first
        {0x4F, 4, 0x10000079, true},   {0x4F, 4, 0x1000000D, false}, {0x07, 0, 0x1000000D, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionFitsTypeFlags(c.flags, c.mode, c.action), c.fits)
            << std::hex << c.flags << " " << c.mode << " " << c.action;
}

TEST(TargetCyclingRules, keysOrderByDistanceThenHighThenLowHalf)
{
    // Equal distances with opposite halves: the high half 1 sorts before 2 even though its low
    // half is all ones. The far key has the smallest id and still comes last, because distance is
    // compared first.
    const TargetCycleKey nearHighBig{1.0f, 0x00000002'00000001ull}, nearLowBig{1.0f, 0x00000001'FFFFFFFFull},
        far{2.0f, 1};
    EXPECT_TRUE(nearLowBig < nearHighBig);
    EXPECT_FALSE(nearHighBig < nearLowBig);
    EXPECT_TRUE(nearHighBig < far);
    // The order must be strict, so a key is not less than itself.
    EXPECT_FALSE(far < far);
    // Neither 1 nor -1, so the check below proves that the direction was written.
    std::int32_t direction = 5;
    EXPECT_TRUE(TargetCycleDirection(0x10000098, direction));
    EXPECT_EQ(direction, -1);
    EXPECT_FALSE(TargetCycleDirection(0x10000097, direction));
}

TEST_F(TargetCycling, nearestWithNobodyInRangeSelectsNothing)
{
    Place(7, 50.0f, 0.0f);
    // At 50 units the object lies outside the normal range, and the search answers 0 instead of
    // the closest one beyond it.
    EXPECT_EQ(Cycle(kNearest), 0u);
    world.longRange = true; // 120 instead of 45
    EXPECT_EQ(Cycle(kNearest), 7u);
}

TEST_F(TargetCycling, nextWalksOutwardAndWrapsOnceFromTheFarthest)
{
    Place(1, 3.0f, 0.0f);
    Place(2, 10.0f, 0.0f);
    Place(3, 20.0f, 0.0f);
    // The player stands at distance 0, nearer than anything else, and must still never be chosen.
    Place(kViewPlayer, 0.0f, 0.0f);
    // Nearest ignores the current target: with 3 selected it still goes back to 1.
    EXPECT_EQ(Cycle(kNearest, 3), 1u);
    EXPECT_EQ(Cycle(kNext, 1), 2u);
    EXPECT_EQ(Cycle(kNext, 2), 3u);
    EXPECT_EQ(Cycle(kNext, 3), 1u);
    EXPECT_EQ(Cycle(kPrevious, 2), 1u);
    EXPECT_EQ(Cycle(kPrevious, 1), 3u);
    // With nothing selected, going backwards starts at the farthest object.
    EXPECT_EQ(Cycle(kPrevious), 3u);
}

TEST_F(TargetCycling, aLoneTargetIsFoundAgainOnTheWrap)
{
    Place(4, 5.0f, 0.0f);
    // Nothing lies beyond the current target, so the search wraps and may land on the same object
    // instead of returning 0.
    EXPECT_EQ(Cycle(kNext, 4), 4u);
}

TEST_F(TargetCycling, equalDistancesOrderByTheHalvesOfTheIds)
{
    // All three are exactly 5 units away, so only the ids order them: high half 1 before 2, and
    // within it low half 3 before 9.
    Place(0x00000002'00000001ull, 5.0f, 0.0f);
    Place(0x00000001'00000009ull, 0.0f, 5.0f);
    Place(0x00000001'00000003ull, -5.0f, 0.0f);
    EXPECT_EQ(Cycle(kNearest), 0x00000001'00000003ull);
    EXPECT_EQ(Cycle(kNext, 0x00000001'00000003ull), 0x00000001'00000009ull);
    EXPECT_EQ(Cycle(kNext, 0x00000001'00000009ull), 0x00000002'00000001ull);
}

TEST_F(TargetCycling, rangeIsHorizontalButTheOrderUsesTheFullDistance)
{
    Place(1, 20.0f, 0.0f, 0.0f);
    // The full distance is the root of 25 + 900, about 30.4, so it comes after object 1 at 20
    // despite being only 5 away on the ground.
    Place(2, 5.0f, 0.0f, 30.0f);  // horizontally nearer, farther in full
    Place(3, 46.0f, 0.0f, 0.0f);  // out of range
    Place(4, 30.0f, 0.0f, 40.0f); // in range horizontally, but beyond it in full: never chosen
    EXPECT_EQ(Cycle(kNearest), 1u);
    EXPECT_EQ(Cycle(kNext, 1), 2u);
    // Object 4 has a full distance of 50, so the walk wraps to 1 instead of stepping out to it.
    EXPECT_EQ(Cycle(kNext, 2), 1u);
}

TEST_F(TargetCycling, candidatesMustBeLiveFitAndPassTheScripts)
{
    // Each of the three nearer objects fails exactly one requirement, which leaves object 4 as the
    // only possible answer.
    Place(1, 1.0f, 0.0f);
    world.objects[1].live = false;
    Place(2, 2.0f, 0.0f, 0.0f, 0x07);
    Place(3, 3.0f, 0.0f);
    world.objects[3].scriptAccepts = false;
    Place(4, 4.0f, 0.0f);
    EXPECT_EQ(Cycle(kNearest), 4u);
    // The asking actions call script 0x019D000B only for objects that passed the rest.
    world.asked.clear();
    EXPECT_EQ(Cycle(kNextAsking), 4u);
    const auto asks = std::count_if(world.asked.begin(), world.asked.end(),
                                    [](const ScriptCall& c) { return c.function == 0x019D000B; });
    // Exactly one question means the script was not asked about objects 1 to 3, which had already
    // dropped out.
    EXPECT_EQ(asks, 1);
    // An object of the narrow set is only found by the actions that fit it.
    Place(5, 0.5f, 0.0f, 0.0f, 0x81);
    EXPECT_EQ(Cycle(kNearestAny), 5u);
    EXPECT_EQ(Cycle(kNearest), 4u);
}

TEST_F(TargetCycling, bothOrdersOfTheWalkChooseAlike)
{
    // Since 7 and 40 share no factor, the x offsets are all different. The farthest object is
    // about 39 away, inside the normal range, so only the flags of every third object exclude
    // anything.
    for (int i = 1; i <= 40; ++i)
        Place(static_cast<InstanceID>(i), static_cast<float>((i * 7) % 40), static_cast<float>(i % 5), 0.0f,
              i % 3 == 0 ? 0x07u : kWideFlags);
    // Covers no selection and three starting objects, none a multiple of 3, so each one is itself
    // a valid candidate.
    for (InstanceID from : {0ull, 5ull, 11ull, 38ull})
        for (std::uint32_t action : {kNearest, kNext, kPrevious})
            EXPECT_EQ(FindCycleTarget(world, kViewPlayer, from, action, TargetCandidateOrder::TypeFlagsFirst),
                      FindCycleTarget(world, kViewPlayer, from, action));
}
