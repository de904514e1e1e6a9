// Texts the client reads from the system it runs on rather than from its own files: the kernel's
// release ("6.1.0-18-amd64"), whose major and minor numbers go into the system profile, and the
// driver's dedicated video memory line ("512 MB"), and the processor topology files of two CPUs
// (package id, core id and thread siblings list of each, in that order, parted by zero bytes),
// read from a folder laid out as /sys/devices/system/cpu is. The first byte picks the reader; the
// rest is the text, ended where the first zero byte is.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/client/render/d3d9/RenderD3D.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "shell/client/ClientListeners.h"
#include "shell/device/Device_WIN32.h"

namespace {

void CountTopologyOf(std::string_view text)
{
    static constexpr const char* kFiles[] = {"physical_package_id", "core_id", "thread_siblings_list"};
    const fuzzsupport::ScratchFolder scratch;
    std::size_t at = 0;
    for (int cpu = 0; cpu < 2; ++cpu) {
        const std::string folder = scratch.Path() + "/cpu" + std::to_string(cpu) + "/topology";
        std::filesystem::create_directories(folder);
        for (const char* name : kFiles) {
            const std::size_t end = std::min(text.find('\0', at), text.size());
            const std::string_view part = at < text.size() ? text.substr(at, end - at) : std::string_view();
            at = end + 1;
            fuzzsupport::WriteWholeFile(folder + "/" + name,
                                        std::span(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()));
        }
    }
    ProcessorTopologyInput input;
    input.systemCpus = input.processCpus = {0, 1};
    input.sysfsRoot = scratch.Path();
    std::uint32_t logical = 0, cores = 0, packages = 0;
    CountProcessorTopology(input, logical, cores, packages);
    // Two CPUs are read, whatever their files say.
    fuzzsupport::Check(logical == 2 && cores >= 1 && cores <= 2 && packages >= 1 && packages <= cores);
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(systemtexts)(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    if (data[0] % 3 == 2) {
        CountTopologyOf(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        std::uint32_t major = 7, minor = 7;
        // A release that does not read leaves no half-read numbers behind.
        if (!ParseKernelRelease(text.c_str(), major, minor)) fuzzsupport::Check(major == 0 && minor == 0);
    } else {
        const std::uint64_t bytes = ParseDxDiagMemoryText(text.c_str());
        fuzzsupport::Check((bytes & 0xFFFFF) == 0);
    }
    return 0;
}
