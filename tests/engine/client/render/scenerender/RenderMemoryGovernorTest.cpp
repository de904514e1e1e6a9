/*
 * Fixes the budgets, purge policy and check timing that govern render resource memory. The budget
 * and policy functions are tested directly with made-up machines. The governor is then run against
 * a fake port, which supplies the clock, inputs and usage and logs the purges requested. The last
 * two tests enter through the process-wide call, so they install a port, or a clock and a
 * keep-alive set, and must take them out again before the next test.
 */
#include "engine/client/render/scenerender/RenderMemoryGovernor.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/core/GraphicsResource.h"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// Describes a machine with a display. The address space is far larger than any physical size used
// here, so physical memory decides unless a test narrows it.
RenderMemoryInputs DisplayInputs(std::uint64_t textureMemory, std::uint64_t physical)
{
    RenderMemoryInputs in;
    in.displayInitialised = true;
    in.availableTextureMemory = textureMemory;
    in.physicalMemory = physical;
    in.virtualMemory = std::uint64_t{1} << 47;
    in.textureDetail = 3;
    in.landscapeDrawDistance = 1;
    return in;
}

// Logs both kinds of purge in one list: a class purge has count 0, an idle purge has class 0.
// Usage stays as the test set it, so a purge never appears to free anything.
struct FakeMemoryPort final : RenderMemoryPort {
    double now = 0.0;
    RenderMemoryInputs inputs;
    std::uint64_t category = 0, total = 0;
    // What the purges answer; true reports that a purge stopped at its limit.
    bool classLimit = false, idleLimit = false;
    struct Purge {
        std::uint32_t purgeClass;
        double age;
        std::uint32_t count;
        std::uint64_t bytes;
    };
    std::vector<Purge> purges;

    double Now() override { return now; }
    RenderMemoryInputs GatherInputs() override { return inputs; }
    std::uint64_t CategoryUsage() override { return category; }
    std::uint64_t TotalUsage() override { return total; }
    bool PurgeClass(std::uint32_t c, double age, std::uint64_t bytes) override
    {
        purges.push_back({c, age, 0, bytes});
        return classLimit;
    }
    bool PurgeIdle(double age, std::uint32_t count, std::uint64_t bytes) override
    {
        purges.push_back({0, age, count, bytes});
        return idleLimit;
    }
};

} // namespace

TEST(RenderMemoryGovernor, FirstCategoryBudgetFollowsMemoryUsageClamped)
{
    // The budget runs linearly from 20 to 400 MiB. 0.3 of the 380 MiB between is 114, giving 134
    // MiB or 140509184 bytes; the 4 extra bytes come from 0.3f lying slightly above 0.3.
    EXPECT_EQ(FirstCategoryBudget(0.3f), 140509188u);
    EXPECT_EQ(FirstCategoryBudget(1.0f), 400u * kMiB);
    // Settings outside 0 to 1 are held at the nearer end.
    EXPECT_EQ(FirstCategoryBudget(7.5f), 400u * kMiB);
    EXPECT_EQ(FirstCategoryBudget(-2.0f), 20u * kMiB);
}

TEST(RenderMemoryGovernor, DeviceBudgetScalesWithMachineAndDetail)
{
    EXPECT_EQ(DeviceMemoryBudget(DisplayInputs(1024 * kMiB, 2048 * kMiB)), 319438208u);
    EXPECT_EQ(DeviceMemoryBudget(DisplayInputs(1024 * kMiB, 898 * kMiB)), 191662928u);
    // The smaller of physical memory and address space decides.
    RenderMemoryInputs narrow = DisplayInputs(1024 * kMiB, 2048 * kMiB);
    narrow.virtualMemory = 512 * kMiB;
    // The same figure as for 898 MiB of physical memory, so shrinking further to 512 MiB lowers
    // the budget no more.
    EXPECT_EQ(DeviceMemoryBudget(narrow), 191662928u);
    // Too little texture memory gives a budget of zero, which the governor tests below use to make
    // any usage count as excess.
    EXPECT_EQ(DeviceMemoryBudget(DisplayInputs(700 * kMiB, 2048 * kMiB)), 0u);
    RenderMemoryInputs headless = DisplayInputs(1024 * kMiB, 2048 * kMiB);
    headless.displayInitialised = false;
    EXPECT_EQ(DeviceMemoryBudget(headless), 0u);
}

TEST(RenderMemoryGovernor, PurgePolicyTable)
{
    // Being over budget or under device pressure is enough by itself to raise the count from 8 to
    // 32 and shorten the age. Without a display the texture memory figure is ignored: the last row
    // gets the same 45 seconds as a display with only 200 MiB.
    struct Case {
        bool display;
        std::uint64_t texture;
        bool pressure, over;
        double age;
        std::uint32_t count;
    } cases[] = {
        {true, 1024 * kMiB, false, true, 5.0, 32},   {true, 1024 * kMiB, true, false, 5.0, 32},
        {false, 0, true, false, 20.0, 32},           {true, 1024 * kMiB, false, false, 240.0, 8},
        {true, 200 * kMiB, false, false, 45.0, 8},   {false, 1024 * kMiB, false, false, 45.0, 8},
    };
    for (const Case& c : cases) {
        RenderMemoryInputs in = DisplayInputs(c.texture, 2048 * kMiB);
        in.displayInitialised = c.display;
        in.devicePressure = c.pressure;
        const RenderMemoryPurgePolicy p = ChoosePurgePolicy(in, c.over);
        EXPECT_EQ(p.age, c.age);
        EXPECT_EQ(p.maxCount, c.count);
    }
}

TEST(RenderMemoryGovernor, ZeroBudgetPurgesEveryCheckAndWaitsBetweenChecks)
{
    FakeMemoryPort port;
    port.inputs = DisplayInputs(700 * kMiB, 2048 * kMiB);
    port.total = 64 * kMiB;
    RenderMemoryGovernor governor;
    governor.Balance(port, false);
    ASSERT_EQ(port.purges.size(), 1u);
    EXPECT_EQ(port.purges[0].age, 5.0);
    EXPECT_EQ(port.purges[0].count, 32u);
    // With a budget of zero the whole 64 MiB is excess.
    EXPECT_EQ(port.purges[0].bytes, 64 * kMiB);
    EXPECT_DOUBLE_EQ(governor.NextCheck(), 2.0);

    // The next check is due at 2.0, so a call at 1.0 does nothing unless it is forced.
    port.now = 1.0;
    governor.Balance(port, false);
    EXPECT_EQ(port.purges.size(), 1u);
    governor.Balance(port, true);
    EXPECT_EQ(port.purges.size(), 2u);
}

TEST(RenderMemoryGovernor, CategoryOverBudgetPurgesItsClassAndRechecksSoonAtLimit)
{
    FakeMemoryPort port;
    port.inputs = DisplayInputs(1024 * kMiB, 2048 * kMiB);
    // The inputs leave the memory usage setting at its default, which gives the budget for 0.3;
    // the excess is then exactly 1000 bytes.
    port.category = FirstCategoryBudget(0.3f) + 1000;
    port.classLimit = true;
    RenderMemoryGovernor governor;
    port.now = 10.0;
    governor.Balance(port, false);
    ASSERT_EQ(port.purges.size(), 1u); // total under budget: no idle purge
    EXPECT_EQ(port.purges[0].purgeClass, kFirstResourceCategoryClass);
    // The class purge uses its own age of 20, not the 240 of the policy chosen in the same check.
    EXPECT_EQ(port.purges[0].age, 20.0);
    EXPECT_EQ(port.purges[0].bytes, 1000u);
    // A purge that hit its limit brings the next check forward to 0.05 seconds from now, instead
    // of 2.
    EXPECT_DOUBLE_EQ(governor.NextCheck(), 10.05);
    EXPECT_EQ(governor.LastPolicy().age, 240.0);
}

TEST(RenderMemoryGovernor, ProcessWideEntryUsesInstalledPort)
{
    FakeMemoryPort port;
    port.now = 1e9;
    port.inputs = DisplayInputs(700 * kMiB, 2048 * kMiB);
    port.total = kMiB;
    SetRenderMemoryPortForTesting(&port);
    // Forced, so the check runs whatever check time an earlier call left behind.
    BalanceRenderResourceMemory(true);
    // The installed port is a local of this test and must be taken out before it goes out of
    // scope.
    SetRenderMemoryPortForTesting(nullptr);
    EXPECT_EQ(port.purges.size(), 1u);
}

// Over the resource registry, each check gives the keep-alive set the policy's age: an archive
// texture nobody has used for longer goes.
TEST(RenderMemoryGovernor, TheRegistryPortPurgesIdleKeptTexturesByThePolicysAge)
{
    // Static, so that the clock lambda can read it without a capture.
    static double now = 1000.0;
    SetGraphicsResourceClockForTesting([] { return now; });
    TextureKeepAlive set;
    SetTextureKeepAlive(&set);
    TexturePort* recent = rendertest::FakeTexture::Create();
    TexturePort* idle = rendertest::FakeTexture::Create();
    for (TexturePort* texture : {recent, idle}) {
        // A use taken and then released leaves the set as what keeps each texture.
        TextureKeepAlive::AddUse(texture);
        TexturePort* reference = texture;
        TextureKeepAlive::ReleaseReference(reference); // its last user lets go
    }
    idle->lastReleaseTime = now - 50.0; // older than the 45 s of a machine without a display
    recent->lastReleaseTime = now - 10.0;
    BalanceRenderResourceMemory(true);
    EXPECT_TRUE(set.Contains(recent));
    EXPECT_FALSE(set.Contains(idle));
    SetTextureKeepAlive(nullptr); // the set releases the texture it still keeps as it goes
    // Otherwise later tests would go on reading a clock that stands still at 1000.
    SetGraphicsResourceClockForTesting(nullptr);
}
