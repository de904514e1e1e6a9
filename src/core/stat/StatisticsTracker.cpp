/*
 * Keeps running count, sum and sum of squares per tracker, from which mean and deviation are
 * worked out on demand. A tracker links itself into its channel's list on construction and unlinks
 * on destruction, both under g_listLock, while its figures sit under its own spin flag. Record
 * adds a set, logs the summary and then passes the set to the children. A new period just raises
 * g_period; a tracker notices at its next Record, and until then GetSummary returns the old
 * figures.
 */
#include "core/stat/StatisticsTracker.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#include "core/log/LogSystem.h"

namespace {

std::mutex g_listLock;
StatisticsTracker* g_heads[StatisticsTracker::kChannelCount] = {};
// Starts at 1 while m_period starts at 0, so a tracker's first Record takes the reset path.
std::atomic<std::uint32_t> g_period{1};

std::vector<std::unique_ptr<StatisticsTracker>>& NamedTrackers()
{
    static std::vector<std::unique_ptr<StatisticsTracker>> trackers;
    return trackers;
}

} // namespace

StatisticsTracker::StatisticsTracker(std::string name, int channel) : m_name(std::move(name)), m_channel(channel)
{
    if (m_channel < 0 || m_channel >= kChannelCount) return;
    std::lock_guard<std::mutex> guard(g_listLock);
    m_next = g_heads[m_channel];
    g_heads[m_channel] = this;
}

StatisticsTracker::~StatisticsTracker()
{
    if (m_channel < 0 || m_channel >= kChannelCount) return;
    std::lock_guard<std::mutex> guard(g_listLock);
    for (StatisticsTracker** at = &g_heads[m_channel]; *at != nullptr; at = &(*at)->m_next)
        if (*at == this) {
            *at = m_next;
            break;
        }
}

void StatisticsTracker::Lock()
{
    // A failed exchange overwrites expected with the value it saw, so the loop puts 0 back.
    // Otherwise the next try would swap 1 for 1 and enter a held lock.
    std::uint32_t expected = 0;
    while (!m_spin.compare_exchange_weak(expected, 1, std::memory_order_acquire)) expected = 0;
}

void StatisticsTracker::AddChild(StatisticsTracker* child)
{
    // A child added twice hears each set twice. Record recurses through the children, so they must
    // not lead back to this tracker.
    if (child == nullptr || child == this) return;
    Lock();
    m_children.push_back(child);
    Unlock();
}

void StatisticsTracker::Record(const double* samples, std::size_t count)
{
    Lock();
    if (const std::uint32_t period = g_period.load(std::memory_order_acquire); period != m_period) {
        m_period = period;
        m_count = m_sum = m_squares = 0.0;
        m_minimum = 1.7976931348623157e308;
        m_maximum = -1.7976931348623157e308;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double x = samples[i];
        m_count += 1.0;
        m_sum += x;
        m_squares += x * x;
        if (x < m_minimum) m_minimum = x;
        if (x > m_maximum) m_maximum = x;
    }
    // The children are copied and the flag released first because GetSummary takes the same flag,
    // which is not recursive, and would spin forever.
    const std::vector<StatisticsTracker*> children = m_children;
    Unlock();
    const Summary summary = GetSummary();
    std::string set;
    for (std::size_t i = 0; i < count; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, i == 0 ? "%.6g" : " %.6g", samples[i]);
        set += number;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Statistics: %s (channel %d): %.0f samples, mean %.6g, deviation %.6g, minimum %.6g, maximum "
                     "%.6g; set [%s]\n",
                     m_name.c_str(), m_channel, summary.count, summary.mean, summary.deviation,
                     summary.count > 0.0 ? summary.minimum : 0.0, summary.count > 0.0 ? summary.maximum : 0.0,
                     set.c_str());
    for (StatisticsTracker* child : children) child->Record(samples, count);
}

StatisticsTracker::Summary StatisticsTracker::GetSummary()
{
    Lock();
    Summary summary;
    summary.count = m_count;
    summary.minimum = m_minimum;
    summary.maximum = m_maximum;
    if (m_count > 0.0) summary.mean = m_sum / m_count;
    // Samples 1, 2, 3, 4 give sum 10 and squares 30: (30 - 100 / 4) / 3 = 1.667, so the deviation
    // is 1.291.
    if (m_count > 1.0) {
        // The sample deviation from the running sums; rounding may leave a tiny negative.
        const double spread = (m_squares - m_sum * m_sum / m_count) / (m_count - 1.0);
        summary.deviation = spread > 0.0 ? std::sqrt(spread) : 0.0;
    }
    Unlock();
    return summary;
}

StatisticsTracker* FirstStatisticsTracker(int channel)
{
    if (channel < 0 || channel >= StatisticsTracker::kChannelCount) return nullptr;
    std::lock_guard<std::mutex> guard(g_listLock);
    return g_heads[channel];
}

StatisticsTracker* GetStatisticsTracker(int channel, const char* name)
{
    if (channel < 0 || channel >= StatisticsTracker::kChannelCount || name == nullptr) return nullptr;
    {
        std::lock_guard<std::mutex> guard(g_listLock);
        for (StatisticsTracker* at = g_heads[channel]; at != nullptr; at = at->GetNext())
            if (at->GetName() == name) return at;
    }
    // makeLock covers the second search and the insertion, so two threads cannot both make the
    // same name here. g_listLock must be free by now, because the search and the constructor each
    // take it.
    static std::mutex makeLock;
    std::lock_guard<std::mutex> made(makeLock);
    for (StatisticsTracker* at = FirstStatisticsTracker(channel); at != nullptr; at = at->GetNext())
        if (at->GetName() == name) return at;
    NamedTrackers().push_back(std::make_unique<StatisticsTracker>(name, channel));
    return NamedTrackers().back().get();
}

void BeginStatisticsPeriod()
{
    g_period.fetch_add(1, std::memory_order_acq_rel);
}
