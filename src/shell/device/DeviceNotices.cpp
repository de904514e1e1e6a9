// Device notices (audio devices) and the system queries of Device_WIN32.
#include <algorithm>
#include <cpuid.h>
#include <fstream>
#include <set>
#include <unistd.h>

#include <sys/resource.h>

#include "platform/crt/Utf16.h"
#include "shell/device/DeviceState.h"

using namespace device_detail;

// The result is 1 on each path; what matters to WindowProc is handled, which is set only for an
// arriving or departing audio interface. Other notices stay unhandled and go on to the input
// manager.
LRESULT Device_WIN32::OnDeviceChange(const platform::WindowMessage& message, bool& handled)
{
    using namespace platform;
    if (message.message != WM_DEVICECHANGE) return 1;
    const bool arrival = message.wParam == DBT_DEVICEARRIVAL;
    if (!arrival && message.wParam != DBT_DEVICEREMOVECOMPLETE) return 1;
    const DeviceNotice& notice = message.notice;
    if (notice.deviceType == DBT_DEVTYP_DEVICEINTERFACE) {
        if (notice.interfaceClass == kAudioDeviceClass) {
            handled = true;
            const std::u16string name = notice.name;
            Log(arrival ? "Device: DBT_DEVICEARRIVAL - Audio Device: %ls!"
                        : "Device: DBT_DEVICEREMOVECOMPLETE - Audio Device%ls!",
                name.c_str());
        }
        return 1;
    }
    Log(arrival ? "Device: DBT_DEVICEARRIVAL - DeviceType [%08X]"
                : "Device: DBT_DEVICEREMOVECOMPLETE - DeviceType [%08X]",
        static_cast<unsigned>(notice.deviceType));
    return 1;
}

// Succeeds at most once per stored module: a second call fails at the first test. The module is
// kept even when the entry point is missing, so callers must test compositionEntry before calling
// through it.
HRESULT Device_WIN32::BindDesktopWindowManager()
{
    DeviceState& s = State();
    if (s.compositionModule != nullptr) return E_FAIL;
    HMODULE module = platform::LoadLibrary("DwmAPI.dll");
    if (module == nullptr) return E_FAIL;
    s.compositionModule = module;
    s.compositionEntry = platform::GetProcAddress(module, "DwmEnableComposition");
    return s.compositionEntry != nullptr ? S_OK : E_FAIL;
}

// A 64-bit process never has the small 32-bit address space these checks look for.
bool Device_WIN32::HasSmallAddressSpace()
{
    return sizeof(void*) < 8;
}
bool Device_WIN32::HasSmallAddressSpaceOnVista()
{
    return false;
}

// The upper bound is the lower, user half of a 47-bit x86-64 address space. A soft limit below it
// wins: with RLIMIT_AS at 4 GiB the answer is 4294967296. A failed query counts as no limit.
std::uint64_t Device_WIN32::GetAddressSpaceBytes()
{
    constexpr std::uint64_t kUserHalf = 0x7FFFFFFFFFFFull;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUserHalf;
    return std::min<std::uint64_t>(limit.rlim_cur, kUserHalf);
}

std::uint32_t GetHighestCpuidLeaf()
{
    return __get_cpuid_max(0, nullptr);
}

namespace devicenotices_detail {

// When the file cannot be opened, value keeps what the caller put there, and
// CountProcessorTopology relies on that for its defaults.
bool ReadNumber(const std::string& path, std::int64_t& value)
{
    std::ifstream file(path);
    return static_cast<bool>(file >> value);
}

// A thread_siblings_list such as "0,4" or "0-1": the number of CPUs it names.
std::uint32_t CountListed(const std::string& path)
{
    std::ifstream file(path);
    std::string text;
    // An unreadable list counts as one CPU, a core without siblings.
    if (!(file >> text)) return 1;
    std::uint32_t count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(pos, comma - pos);
        const std::size_t dash = part.find('-');
        if (dash == std::string::npos) {
            ++count;
        } else {
            const long first = std::strtol(part.substr(0, dash).c_str(), nullptr, 10);
            const long last = std::strtol(part.substr(dash + 1).c_str(), nullptr, 10);
            // Both ends of a range count, so "0-3,8" gives 4 + 1 = 5. A reversed range, or one
            // spanning 4096 or more, adds nothing, which bounds what a malformed file can
            // contribute.
            if (last >= first && last - first < 4096) count += static_cast<std::uint32_t>(last - first + 1);
        }
        pos = comma + 1;
    }
    return count == 0 ? 1 : count;
}

} // namespace devicenotices_detail

// Classifies the processor by comparing distinct cores, distinct packages and visited CPUs. The
// three counts are 1 whenever it gives up early.
std::uint32_t CountProcessorTopology(const ProcessorTopologyInput& input, std::uint32_t& logical, std::uint32_t& cores,
                                     std::uint32_t& packages)
{
    using namespace devicenotices_detail;
    logical = cores = packages = 1;
    // The lists are compared element by element, so both must be in the same order;
    // CountProcessors fills them in ascending order.
    if (input.processCpus != input.systemCpus) return kCpuAffinityRestricted;
    std::set<std::pair<std::int64_t, std::int64_t>> coreSet;
    std::set<std::int64_t> packageSet;
    std::uint32_t visited = 0;
    std::uint32_t threadsPerCore = 1;
    for (std::uint32_t cpu : input.systemCpus) {
        const std::string base = input.sysfsRoot + "/cpu" + std::to_string(cpu) + "/topology/";
        // Without topology files each CPU counts as its own core in package 0: four CPUs then give
        // 4 logical, 4 cores, 1 package and kCpuMultiCoreNoHt.
        std::int64_t package = 0, core = static_cast<std::int64_t>(cpu);
        ReadNumber(base + "physical_package_id", package);
        ReadNumber(base + "core_id", core);
        threadsPerCore = std::max(threadsPerCore, CountListed(base + "thread_siblings_list"));
        // Core ids may repeat in another package, so a core is identified by the pair; counting
        // ids alone would merge cores of two packages.
        coreSet.emplace(package, core);
        packageSet.insert(package);
        ++visited;
    }
    if (visited == 0) return kCpuSingleCoreNoHt;
    logical = visited;
    cores = static_cast<std::uint32_t>(coreSet.size());
    packages = static_cast<std::uint32_t>(packageSet.size());
    // Eight CPUs listed as siblings "0,4", "1,5" and so on in one package give 8 logical, 4 cores
    // and 2 threads per core, hence kCpuMultiCoreHtEnabled.
    if (cores > packages) {
        if (threadsPerCore == 1) return kCpuMultiCoreNoHt;
        return logical > cores ? kCpuMultiCoreHtEnabled : kCpuMultiCoreHtDisabled;
    }
    // Here each package has a single core. Two CPUs sharing it, listed as "0-1", give
    // kCpuSingleCoreHtEnabled.
    if (threadsPerCore == 1) return kCpuSingleCoreNoHt;
    return logical > cores ? kCpuSingleCoreHtEnabled : kCpuSingleCoreHtDisabled;
}

std::uint32_t Device_WIN32::CountProcessors(std::uint32_t& logical, std::uint32_t& cores, std::uint32_t& packages)
{
    ProcessorTopologyInput input;
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the affinity query fails, processCpus stays empty and differs from the online list, so
    // the result is kCpuAffinityRestricted.
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (std::uint32_t cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set)) input.processCpus.push_back(cpu);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // Online CPUs are numbered densely on the machines we run on; holes only make the
    // affinity look restricted, which is the safe answer.
    for (long cpu = 0; cpu < online && cpu < CPU_SETSIZE; ++cpu)
        input.systemCpus.push_back(static_cast<std::uint32_t>(cpu));
    return CountProcessorTopology(input, logical, cores, packages) & 0xFF;
}
