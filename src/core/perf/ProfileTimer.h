// Profiling timers: a per-thread tree of named timers that mirrors the call nesting.
//
// Code brackets a region with GetProfileTimer(name)->Start() ... Stop() (or a
// ScopedProfileTimer); the timer becomes a child of whichever timer runs on the same thread.
// Nodes are found by the address of their name text, never by comparing text, so callers
// pass string constants. Each node keeps running statistics (Welford's method) of its
// elapsed times in performance-counter ticks (ProfileTicksPerSecond converts) and of its
// starts per interval, and publishes a copy for a reader on another thread.
//
// Guarantees: Start and Stop never allocate and never wait; a node is allocated only on its
// first GetProfileTimer. Writers publish under their root's spin flag with a single attempt
// and skip publishing when the reader holds it. Roots live until process exit; nodes are
// never removed.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

struct ProfileStatistics {
    double count = 0.0;
    double minimum = 1.7976931348623157e308;
    double maximum = -1.7976931348623157e308;
    double mean = 0.0;
    double m2 = 0.0; // sum of squared deviations from the mean

    void Add(double x);
    void Reset() { *this = ProfileStatistics(); }
    double Variance() const { return count > 1.0 ? m2 / (count - 1.0) : 0.0; }
};

class ProfileRoot;

class ProfileTimer {
public:
    ProfileTimer(const char* name, ProfileTimer* parent, ProfileRoot* root);
    virtual ~ProfileTimer();
    ProfileTimer(const ProfileTimer&) = delete;
    ProfileTimer& operator=(const ProfileTimer&) = delete;

    void Start();
    void Stop();

    const char* GetName() const { return m_name; }
    ProfileTimer* GetParent() const { return m_parent; }
    const std::vector<ProfileTimer*>& GetChildren() const { return m_children; }
    std::int32_t GetDepth() const { return m_depth; }
    std::int32_t GetStartsThisInterval() const { return m_starts; }
    // The writer's own figures (its thread only).
    const ProfileStatistics& GetElapsed() const { return m_elapsed; }
    const ProfileStatistics& GetCallsPerInterval() const { return m_callsPerInterval; }
    // The published copies: read them only while holding the root's spin flag
    // (ProfileRoot::LockForReading).
    const ProfileStatistics& GetPublishedElapsed() const { return m_publishedElapsed; }
    const ProfileStatistics& GetPublishedCallsPerInterval() const { return m_publishedCallsPerInterval; }

    // Finds the child with this name pointer, or creates it. Null only when memory fails.
    ProfileTimer* FindOrAddChild(const char* name);

private:
    friend class ProfileRoot;
    void ResetStatistics();
    void RollInterval(std::uint32_t interval, bool suspended);
    void CheckGeneration();

    ProfileStatistics m_elapsed;
    std::int64_t m_startCounter = 0;
    ProfileStatistics m_publishedElapsed;
    ProfileStatistics m_callsPerInterval;
    ProfileStatistics m_publishedCallsPerInterval;
    const char* m_name;
    std::vector<ProfileTimer*> m_children;
    ProfileTimer* m_parent;
    ProfileRoot* m_root;
    std::int32_t m_depth = 0;
    std::uint32_t m_generationSeen;
    std::uint32_t m_intervalSeen;
    std::int32_t m_starts = 0;
};

// The root of one thread's tree, named "StatRoot".
class ProfileRoot : public ProfileTimer {
public:
    ProfileRoot();
    ~ProfileRoot() override = default;

    ProfileTimer* GetCurrent() const { return m_current; }
    ProfileRoot* GetNext() const { return m_next; }
    // One attempt; true when taken.
    bool TryLock() { std::uint32_t expected = 0; return m_spin.compare_exchange_strong(expected, 1, std::memory_order_acquire); }
    // The reader's side: spins until the flag is taken.
    void LockForReading();
    void Unlock() { m_spin.store(0, std::memory_order_release); }

private:
    friend class ProfileTimer;
    friend ProfileTimer* GetProfileTimer(const char* name);
    ProfileTimer* m_current;
    ProfileRoot* m_next = nullptr;
    std::atomic<std::uint32_t> m_spin{0};
};

// The node named name under the calling thread's current node (the thread's root is made
// first when needed).
ProfileTimer* GetProfileTimer(const char* name);
// The head of the process-wide list of roots (one per thread that used a timer).
ProfileRoot* GetProfileRoots();
// Performance-counter ticks per second, for turning the elapsed statistics into seconds.
std::int64_t ProfileTicksPerSecond();

// Process-wide words. Suspended: non-zero stops adding figures (starts are still counted);
// the world manager exchanges it. A change of the generation resets every node the next
// time it is started or stopped. The interval number is advanced once per rendered frame.
extern std::atomic<std::uint32_t> ProfilingSuspended;
extern std::atomic<std::uint32_t> ProfileStatisticsGeneration;
extern std::atomic<std::uint32_t> ProfileIntervalNumber;

class ScopedProfileTimer {
public:
    explicit ScopedProfileTimer(ProfileTimer* timer) : m_timer(timer)
    {
        if (m_timer != nullptr)
            m_timer->Start();
    }
    ~ScopedProfileTimer()
    {
        if (m_timer != nullptr)
            m_timer->Stop();
    }
    ScopedProfileTimer(const ScopedProfileTimer&) = delete;
    ScopedProfileTimer& operator=(const ScopedProfileTimer&) = delete;

private:
    ProfileTimer* m_timer;
};
