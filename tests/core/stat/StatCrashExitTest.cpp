/*
 * Checks that the crash exit callback makes StatRegistry::Get return null.
 */
#include "core/stat/StatCrashExit.h"

#include <gtest/gtest.h>

#include "core/crash/CrashReporter.h"
#include "core/stat/StatObject.h"

TEST(StatRegistryCrashExit, unpublishesTheRegistryWhenTheCrashExitCallbacksRun)
{
    // Callbacks and registry are shared by the process, so both are reset before and after.
    ResetCrashReporterForTesting();
    StatRegistry::ResetForTesting();
    RegisterStatRegistryCrashExit();
    RegisterStatRegistryCrashExit(); // a second registration adds nothing
    ASSERT_NE(StatRegistry::Get(), nullptr);

    RunCrashExitCallbacks();
    EXPECT_EQ(StatRegistry::Get(), nullptr);

    StatRegistry::ResetForTesting();
    ResetCrashReporterForTesting();
}
