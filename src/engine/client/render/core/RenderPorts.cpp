/*
 * Supplies the render code's process-wide hooks: a replaceable services object, and factory slots
 * that callers fill through the returned references.
 */
#include "engine/client/render/core/RenderPorts.h"

#include "engine/client/render/core/MaterialPorts.h"

#include <cstdlib>

#include <sys/sysinfo.h>

namespace renderports_detail {

RenderNeighbours* g_installed = nullptr;

} // namespace renderports_detail

void RenderNeighbours::ExitProcess(int code)
{
    std::exit(code);
}

std::uint64_t RenderNeighbours::GetPhysicalMemoryBytes()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    // totalram counts blocks of mem_unit bytes; widening it first keeps the product in 64 bits.
    return static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
}

RenderNeighbours& GetRenderNeighbours()
{
    static RenderNeighbours defaults;
    // Chosen anew on each call, so a reference kept across SetRenderNeighbours still names the
    // previous object.
    return renderports_detail::g_installed != nullptr ? *renderports_detail::g_installed : defaults;
}

void SetRenderNeighbours(RenderNeighbours* neighbours)
{
    renderports_detail::g_installed = neighbours;
}

RenderResourceFactories& GetRenderResourceFactories()
{
    static RenderResourceFactories factories;
    return factories;
}

BoundMaterialFactory& GetBoundMaterialFactory()
{
    static BoundMaterialFactory factory = nullptr;
    return factory;
}
