/*
 * Counts graphics memory in one static table that is created on first use and updated by paired
 * Add and Remove calls.
 */
#include "engine/client/render/core/GraphicsMemoryStats.h"

#include <algorithm>

namespace graphicsmemory_detail {
std::array<GraphicsMemoryStats::Entry, GraphicsMemoryStats::Count>& Table()
{
    static std::array<GraphicsMemoryStats::Entry, GraphicsMemoryStats::Count> table{};
    return table;
}
} // namespace graphicsmemory_detail

void GraphicsMemoryStats::Add(std::uint32_t category, std::uint32_t bytes)
{
    if (category >= Count) return;
    Entry& e = graphicsmemory_detail::Table()[category];
    e.current += bytes;
    e.peak = std::max(e.peak, e.current);
    e.largest = std::max(e.largest, bytes);
    ++e.live;
    ++e.created;
}

void GraphicsMemoryStats::Remove(std::uint32_t category, std::uint32_t bytes)
{
    if (category >= Count) return;
    Entry& e = graphicsmemory_detail::Table()[category];
    if (e.live > 0) --e.live;
    // Removing 300 bytes when 200 are counted gives 0; peak, largest and created are left alone.
    e.current = bytes > e.current ? 0 : e.current - bytes;
}

void GraphicsMemoryStats::Clear()
{
    graphicsmemory_detail::Table().fill(Entry{});
}

const GraphicsMemoryStats::Entry& GraphicsMemoryStats::Get(std::uint32_t category)
{
    // An unknown category reads the last entry, whereas Add and Remove ignore it.
    return graphicsmemory_detail::Table()[std::min<std::uint32_t>(category, Count - 1)];
}
