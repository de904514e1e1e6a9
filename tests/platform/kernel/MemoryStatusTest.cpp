/*
 * Checks that the memory report gives plausible physical figures and takes its virtual total from
 * the soft address-space limit, which the test lowers for one reading and then restores.
 */
#include "platform/kernel/MemoryStatus.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

TEST(MemoryStatus, ReportsPhysicalMemoryAndAddressSpaceLimit)
{
    platform::MemoryStatus status;
    ASSERT_TRUE(platform::GetMemoryStatus(status));
    EXPECT_GT(status.totalPhysical, 64ull << 20);
    EXPECT_LE(status.availablePhysical, status.totalPhysical);
    EXPECT_GT(status.totalVirtual, 0ull);

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    struct rlimit lower = saved;
    // 8 GiB goes into the soft limit alone; with the hard limit untouched, the saved value can be
    // put back.
    lower.rlim_cur = 8ull << 30;
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < lower.rlim_cur) GTEST_SKIP();
    ASSERT_EQ(setrlimit(RLIMIT_AS, &lower), 0);
    platform::MemoryStatus limited;
    // EXPECT, not ASSERT: a fatal failure would return before the limit is restored for the whole
    // process.
    EXPECT_TRUE(platform::GetMemoryStatus(limited));
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(limited.totalVirtual, 8ull << 30);
}
