/*
 * Passes the block loader's callbacks on to a list of sinks held as plain pointers that are never
 * deleted here. A load start becomes Reset, progress becomes Report and a finished load becomes
 * Finish, all through one helper that walks a copy of the list. A separate global pointer gives
 * other code access to the installed list.
 */
#include "engine/client/reziruza/WorldLoadProgress.h"

#include <algorithm>

namespace {

WorldLoadProgressSinks* g_sinks = nullptr;

} // namespace

void SetWorldLoadProgressSinks(WorldLoadProgressSinks* sinks)
{
    g_sinks = sinks;
}

WorldLoadProgressSinks* GetWorldLoadProgressSinks()
{
    return g_sinks;
}

void ClearWorldLoadProgressSinks(const WorldLoadProgressSinks* sinks)
{
    // The comparison keeps a list that has already been replaced from taking its successor away.
    if (g_sinks == sinks) g_sinks = nullptr;
}

bool WorldLoadProgressSinks::Add(WorldLoadProgressSink* sink)
{
    // Refusing null lets Each dereference unchecked; refusing duplicates makes the single erase in
    // Remove enough.
    if (sink == nullptr || Contains(sink)) return false;
    m_sinks.push_back(sink);
    return true;
}

bool WorldLoadProgressSinks::Remove(WorldLoadProgressSink* sink)
{
    const auto found = std::find(m_sinks.begin(), m_sinks.end(), sink);
    if (found == m_sinks.end()) return false;
    m_sinks.erase(found);
    return true;
}

bool WorldLoadProgressSinks::Contains(const WorldLoadProgressSink* sink) const
{
    return std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end();
}

template <class Call> void WorldLoadProgressSinks::Each(Call call)
{
    // A sink may leave the list (or another join) while it is told; every sink still listed when
    // its turn comes is told once.
    const std::vector<WorldLoadProgressSink*> snapshot = m_sinks;
    // Add or Remove during a call would invalidate iterators into m_sinks, hence the copy. With A
    // and B listed, if A removes B, Contains(B) is false and B is skipped without being
    // dereferenced.
    for (WorldLoadProgressSink* sink : snapshot)
        if (Contains(sink)) call(*sink);
}

void WorldLoadProgressSinks::Finish()
{
    Each([](WorldLoadProgressSink& sink) { sink.Finish(); });
}

void WorldLoadProgressSinks::Reset()
{
    Each([](WorldLoadProgressSink& sink) { sink.Reset(); });
}

void WorldLoadProgressSinks::Report(std::uint32_t done, std::uint32_t knownTotal)
{
    Each([done, knownTotal](WorldLoadProgressSink& sink) { sink.Report(done, knownTotal); });
}

void WorldLoadProgressSinks::Loaded(const CellLocation&)
{
    Finish();
}

void WorldLoadProgressSinks::LoadStarted()
{
    Reset();
}

void WorldLoadProgressSinks::Progress(std::uint32_t a, std::uint32_t b)
{
    Report(a, b);
}
