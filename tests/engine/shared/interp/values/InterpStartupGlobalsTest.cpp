/*
 * Pins down the constants and helpers the interpreter starts with: the table of well-known
 * instance ids, the invalid position prototype and the release of a held interface.
 */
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
    // The bound stops before the last entry, which does not continue the run: [25] ends in 0419
    // while [26] jumps to 20000.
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

TEST(ReleaseHeldInterface, releasesAndForgets)
{
    CountingUnknown object;
    // The count goes to 2 here, so one release leaves 1; the second call finds null and still
    // succeeds.
    object.AddRef();
    IUnknown* held = &object;
    EXPECT_TRUE(ReleaseHeldInterface(held));
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(object.refs, 1u);
    EXPECT_TRUE(ReleaseHeldInterface(held));
}

} // namespace startup_globals_test
