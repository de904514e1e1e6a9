#include "engine/shared/interp/values/InterpStartupGlobals.h"

#include <gtest/gtest.h>

#include "EngineValueTestSupport.h"

namespace startup_globals_test {

using engine_values_test::CountingUnknown;

TEST(InterpStartupGlobals, wellKnownInstanceIdsCarryTheirHighWord)
{
    EXPECT_EQ(kWellKnownInstanceIDs[0], 0x0600000000000400ull);
    EXPECT_EQ(kWellKnownInstanceIDs[25], 0x0600000000000419ull);
    EXPECT_EQ(kWellKnownInstanceIDs[26], 0x0600000000020000ull);
    for (std::uint32_t i = 0; i + 1 < kWellKnownInstanceIDCount - 1; ++i) {
        EXPECT_EQ(kWellKnownInstanceIDs[i + 1], kWellKnownInstanceIDs[i] + 1);
    }
}

TEST(InterpStartupGlobals, aDefaultPositionEqualsTheInvalidPrototype)
{
    const Position& prototype = InvalidPositionPrototype();
    EXPECT_EQ(prototype.cell, 0xFFFF);
    EXPECT_FALSE(prototype.IsValid());
    Position fresh;
    EXPECT_TRUE(fresh.SameFields(prototype));
    EXPECT_EQ(fresh.frame.origin, prototype.frame.origin);
}


TEST(ResolvedPositionEx, assignmentCopiesFieldsAndSwapsTheInterface)
{
    CountingUnknown first;
    CountingUnknown second;
    ResolvedPositionEx a;
    a.value = 7;
    a.tail[3] = 9;
    a.block[27] = 0x5A;
    a.held = &first;
    first.AddRef();
    ResolvedPositionEx b;
    b.held = &second;
    second.AddRef();
    b.heldWord = 44;
    b = a;
    EXPECT_EQ(b.value, 7u);
    EXPECT_EQ(b.tail[3], 9u);
    EXPECT_EQ(b.block[27], 0x5A);
    EXPECT_EQ(b.held, &first);
    EXPECT_EQ(b.heldWord, 0u);
    EXPECT_EQ(first.refs, 3u);
    EXPECT_EQ(second.refs, 1u);

    b.heldWord = 5;
    b = a; // same interface: kept, word untouched
    EXPECT_EQ(first.refs, 3u);
    EXPECT_EQ(b.heldWord, 5u);
}

TEST(ResolvedPositionEx, selfAssignmentKeepsTheReferenceCount)
{
    CountingUnknown object;
    {
        ResolvedPositionEx a;
        a.held = &object;
        object.AddRef();
        ResolvedPositionEx& alias = a;
        a = alias;
        EXPECT_EQ(object.refs, 2u);
    }
    EXPECT_EQ(object.refs, 1u);
}

TEST(ReleaseHeldInterface, releasesAndForgets)
{
    CountingUnknown object;
    object.AddRef();
    IUnknown* held = &object;
    EXPECT_TRUE(ReleaseHeldInterface(held));
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(object.refs, 1u);
    EXPECT_TRUE(ReleaseHeldInterface(held));
}

} // namespace startup_globals_test
