/*
 * Covers what the device layer learns from the system around it: device-change notices, the
 * desktop window manager library, the address space and the processor layout. Notices are built by
 * hand and passed either straight to the handler or through the window procedure. The library is
 * replaced by a fake module, the address space limit is really changed for a moment, and the
 * processor layouts are written as small file trees in the temporary home. Only a few checks
 * depend on the machine that runs the tests.
 */
#include "DeviceFixture.h"

#include "support/FakeModule.h"

#include <sys/resource.h>

using namespace platform;

namespace {

using DeviceNotices = DeviceFixture;

// Leaves the window unset, as the handler judges a notice by its event, type and class alone.
WindowMessage Notice(WPARAM event, DWORD type, const GUID& cls, std::u16string name)
{
    WindowMessage m;
    m.message = WM_DEVICECHANGE;
    m.wParam = event;
    m.notice.deviceType = type;
    m.notice.interfaceClass = cls;
    m.notice.name = std::move(name);
    return m;
}

TEST_F(DeviceNotices, audioDeviceNoticesShouldBeHandledAndLogged)
{
    bool handled = false;
    EXPECT_EQ(Device_WIN32::OnDeviceChange(
                  Notice(DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, kAudioDeviceClass, u"Headset"), handled),
              1);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(m_sink->Contains("Device: DBT_DEVICEARRIVAL - Audio Device: Headset!"));
    // Cleared again, so the true left by the first notice cannot pass for an answer to the second.
    handled = false;
    Device_WIN32::OnDeviceChange(Notice(DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_DEVICEINTERFACE, kAudioDeviceClass, u""),
                                 handled);
    EXPECT_TRUE(handled);
    // With an empty name the colon and the name are both dropped from the line.
    EXPECT_TRUE(m_sink->Contains("Device: DBT_DEVICEREMOVECOMPLETE - Audio Device!"));
}

TEST_F(DeviceNotices, otherDevicesShouldBeLoggedByTypeAndGoOn)
{
    bool handled = false;
    // Type 2 is not a device interface, so the log gives the type as eight hex digits and the
    // notice stays unhandled.
    Device_WIN32::OnDeviceChange(Notice(DBT_DEVICEARRIVAL, 2, GUID{}, u""), handled);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(m_sink->Contains("Device: DBT_DEVICEARRIVAL - DeviceType [00000002]"));
    // The type is now the one audio devices use, but the class is all zeros: both must match
    // before a notice is kept.
    Device_WIN32::OnDeviceChange(Notice(DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, GUID{}, u""), handled);
    EXPECT_FALSE(handled) << "another interface class";
}

TEST_F(DeviceNotices, theWindowProcedureShouldReturnOneForAHandledNotice)
{
    ASSERT_TRUE(InitDevice());
    m_windows.InjectMessage(Notice(DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, kAudioDeviceClass, u"Mic"));
    EXPECT_EQ(Device_WIN32::PumpMessages(), 1);
    // The pump also answers 1 for an ordinary drained queue, so the procedure is called directly
    // to see its own result.
    EXPECT_EQ(Device_WIN32::WindowProc(Notice(DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, kAudioDeviceClass, u"")),
              1);
}

HRESULT FakeEnableComposition(std::uint32_t)
{
    return S_OK;
}

TEST_F(DeviceNotices, desktopWindowManagerShouldBindOnce)
{
    // A failed attempt must not use up the one binding: the next call, with the library present,
    // succeeds.
    EXPECT_EQ(Device_WIN32::BindDesktopWindowManager(), E_FAIL) << "no such library here";
    testsupport::FakeModule dwm("DwmAPI.dll", {{"DwmEnableComposition", &FakeEnableComposition}});
    EXPECT_EQ(Device_WIN32::BindDesktopWindowManager(), S_OK);
    // The second call fails although the library is there, and the load count of 1 shows that it
    // was not loaded again.
    EXPECT_EQ(Device_WIN32::BindDesktopWindowManager(), E_FAIL);
    EXPECT_EQ(platform::GetModuleLoadCount("DwmAPI.dll"), 1u);
}

TEST_F(DeviceNotices, aSixtyFourBitProcessShouldNeverHaveASmallAddressSpace)
{
    EXPECT_FALSE(Device_WIN32::HasSmallAddressSpace());
    EXPECT_FALSE(Device_WIN32::HasSmallAddressSpaceOnVista());
    EXPECT_GE(GetHighestCpuidLeaf(), 1u);
}

// The texture memory budget takes the smaller of physical memory and this, so a process held to
// a smaller address space must not be told it has the whole user half.
TEST_F(DeviceNotices, theAddressSpaceShouldBeTheUserHalfOrTheProcesssLimit)
{
    // This is 2^47 - 1, the highest user address on 64-bit x86 with four-level paging.
    constexpr std::uint64_t kUserHalf = 0x7FFFFFFFFFFFull;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    // Compared only when the process has no limit of its own, since a limit set by the environment
    // would be the right answer instead.
    if (before.rlim_cur == RLIM_INFINITY) {
        EXPECT_EQ(Device_WIN32::GetAddressSpaceBytes(), kUserHalf);
    }

    // A limit far above what the test uses, so lowering it takes nothing away.
    const rlim_t limit = rlim_t{1} << 42;
    // The soft limit cannot be set above the hard one, so the test needs a hard limit of at least
    // 2^42 bytes, which is 4 TiB.
    if (before.rlim_max != RLIM_INFINITY && before.rlim_max < limit) {
        GTEST_SKIP() << "the hard limit is lower";
    }
    rlimit lowered = before;
    // Only the soft limit is lowered, because an unprivileged process could not raise a lowered
    // hard limit again.
    lowered.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &lowered), 0);
    // The answer is stored and the old limit restored before the comparison, so a mismatch is
    // reported with the limit already back.
    const std::uint64_t answered = Device_WIN32::GetAddressSpaceBytes();
    ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
    EXPECT_EQ(answered, std::uint64_t{limit});
}

// Writes a processor layout in the form Linux uses under sysfs, so that the counting can be tested
// for machines other than this one.
class ProcessorTopology : public DeviceFixture {
protected:
    // cpus: {package, core, siblings list} per CPU.
    struct Cpu {
        int package;
        int core;
        // A CPU list in the kernel's notation: "0-1" is a range and "0,2" names two separate CPUs.
        // CPUs that share a core carry the same list.
        const char* siblings;
    };
    ProcessorTopologyInput Write(const std::vector<Cpu>& cpus)
    {
        ProcessorTopologyInput input;
        input.sysfsRoot = m_home.Path("cpu");
        for (std::size_t i = 0; i < cpus.size(); ++i) {
            const std::string base = "cpu/cpu" + std::to_string(i) + "/topology/";
            m_home.WriteFile(base + "physical_package_id", std::to_string(cpus[i].package) + "\n");
            m_home.WriteFile(base + "core_id", std::to_string(cpus[i].core) + "\n");
            m_home.WriteFile(base + "thread_siblings_list", std::string(cpus[i].siblings) + "\n");
            input.systemCpus.push_back(static_cast<std::uint32_t>(i));
        }
        // By default the process may run on every CPU; a test narrows this to imitate a restricted
        // affinity.
        input.processCpus = input.systemCpus;
        return input;
    }
};

TEST_F(ProcessorTopology, shouldGiveTheStatusCodesOfEachLayout)
{
    struct Case {
        std::vector<Cpu> cpus;
        std::uint32_t status, logical, cores, packages;
    };
    // Core numbers are unique only within a package: in the last row both CPUs have core 0, yet
    // they count as two cores. The status goes by cores per package, so that row is still
    // single-core. In the fourth row, lists "0,2" and "1,3" make two cores out of four CPUs.
    const Case cases[] = {
        {{{0, 0, "0"}}, kCpuSingleCoreNoHt, 1, 1, 1},
        {{{0, 0, "0-1"}, {0, 0, "0-1"}}, kCpuSingleCoreHtEnabled, 2, 1, 1},
        {{{0, 0, "0"}, {0, 1, "1"}, {0, 2, "2"}, {0, 3, "3"}}, kCpuMultiCoreNoHt, 4, 4, 1},
        {{{0, 0, "0,2"}, {0, 1, "1,3"}, {0, 0, "0,2"}, {0, 1, "1,3"}}, kCpuMultiCoreHtEnabled, 4, 2, 1},
        {{{0, 0, "0"}, {1, 0, "1"}}, kCpuSingleCoreNoHt, 2, 2, 2},
    };
    for (const Case& c : cases) {
        std::uint32_t logical = 0, cores = 0, packages = 0;
        // Files of a larger earlier layout stay on disk, but only the CPUs listed in the input are
        // meant to count.
        const ProcessorTopologyInput input = Write(c.cpus);
        EXPECT_EQ(CountProcessorTopology(input, logical, cores, packages), c.status);
        EXPECT_EQ(logical, c.logical);
        EXPECT_EQ(cores, c.cores);
        EXPECT_EQ(packages, c.packages);
    }
}

TEST_F(ProcessorTopology, aRestrictedAffinityShouldGiveStatusEightAndCountsOfOne)
{
    ProcessorTopologyInput input = Write({{0, 0, "0"}, {0, 1, "1"}});
    input.processCpus = {0};
    std::uint32_t logical = 0, cores = 0, packages = 0;
    EXPECT_EQ(CountProcessorTopology(input, logical, cores, packages), kCpuAffinityRestricted);
    // Two CPUs are described, but the restricted case reports 1 for each count, so the sum is 3.
    EXPECT_EQ(logical + cores + packages, 3u);
    // This asks the real machine, so no more than a non-zero status can be expected.
    EXPECT_NE(Device_WIN32::CountProcessors(logical, cores, packages), 0u);
}

} // namespace
