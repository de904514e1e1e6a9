// StatisticsTracker: a named summary of the sample sets handed to it. Each tracker sits in one
// of two process-wide lists (the channel it records into); handing it a set starts over when a
// new statistics period began, adds the samples, reports the count, mean, sample standard
// deviation, minimum and maximum with the set, and hands the set on to its child trackers.
// Reports go to the log. Each tracker guards its figures with its own spin flag, so a set may be
// handed in from any thread; the lists themselves are changed under one lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class StatisticsTracker {
public:
    static constexpr int kChannelCount = 2;

    struct Summary {
        double count = 0.0, mean = 0.0, deviation = 0.0;
        double minimum = 1.7976931348623157e308, maximum = -1.7976931348623157e308;
    };

    StatisticsTracker(std::string name, int channel);
    ~StatisticsTracker();
    StatisticsTracker(const StatisticsTracker&) = delete;
    StatisticsTracker& operator=(const StatisticsTracker&) = delete;

    // The child hears every set this tracker hears; it must outlive the tracker's use.
    void AddChild(StatisticsTracker* child);
    void Record(const double* samples, std::size_t count);
    void Record(const std::vector<double>& samples) { Record(samples.data(), samples.size()); }

    Summary GetSummary();
    const std::string& GetName() const { return m_name; }
    int GetChannel() const { return m_channel; }
    StatisticsTracker* GetNext() const { return m_next; }

private:
    void Lock();
    void Unlock() { m_spin.store(0, std::memory_order_release); }

    std::string m_name;
    int m_channel;
    StatisticsTracker* m_next = nullptr;
    std::vector<StatisticsTracker*> m_children;
    std::atomic<std::uint32_t> m_spin{0};
    std::uint32_t m_period = 0;
    double m_count = 0.0, m_sum = 0.0, m_squares = 0.0;
    double m_minimum = 1.7976931348623157e308, m_maximum = -1.7976931348623157e308;
};

// The first tracker of a channel's list (null for an empty list or a channel out of range).
StatisticsTracker* FirstStatisticsTracker(int channel);
// The tracker of that name in the channel, made on first use; it lives until process exit.
StatisticsTracker* GetStatisticsTracker(int channel, const char* name);
// Every tracker starts over at the next set it hears.
void BeginStatisticsPeriod();
