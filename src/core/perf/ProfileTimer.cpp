#include "core/perf/ProfileTimer.h"

#include <cstdlib>
#include <new>

#include "platform/kernel/Clock.h"

std::atomic<std::uint32_t> ProfilingSuspended{1};
std::atomic<std::uint32_t> ProfileStatisticsGeneration{1};
std::atomic<std::uint32_t> ProfileIntervalNumber{1};

namespace profile_detail {

std::atomic<ProfileRoot*> g_roots{nullptr};
thread_local ProfileRoot* t_root = nullptr;

void DestroyAllRoots()
{
    ProfileRoot* root = g_roots.exchange(nullptr);
    while (root != nullptr) {
        ProfileRoot* next = root->GetNext();
        delete root;
        root = next;
    }
}

} // namespace profile_detail

using namespace profile_detail;

void ProfileStatistics::Add(double x)
{
    const double n = count;
    count = n + 1.0;
    if (x < minimum)
        minimum = x;
    if (x > maximum)
        maximum = x;
    const double oldMean = mean;
    mean = oldMean + (x - oldMean) / (n + 1.0);
    m2 = m2 + (x - oldMean) * (x - mean);
}

ProfileTimer::ProfileTimer(const char* name, ProfileTimer* parent, ProfileRoot* root)
    : m_name(name), m_parent(parent), m_root(root),
      m_generationSeen(ProfileStatisticsGeneration.load(std::memory_order_relaxed)),
      m_intervalSeen(parent == nullptr ? 0 : ProfileIntervalNumber.load(std::memory_order_relaxed))
{
}

ProfileTimer::~ProfileTimer()
{
    for (ProfileTimer* child : m_children)
        delete child;
}

ProfileTimer* ProfileTimer::FindOrAddChild(const char* name)
{
    for (ProfileTimer* child : m_children)
        if (child->m_name == name)
            return child;
    ProfileTimer* node = new (std::nothrow) ProfileTimer(name, this, m_root);
    if (node == nullptr)
        return nullptr;
    try {
        m_children.push_back(node);
    } catch (const std::bad_alloc&) {
        // Growth failed: the node still serves its caller, unlinked (and never freed).
    }
    return node;
}

void ProfileTimer::ResetStatistics()
{
    m_elapsed.Reset();
    m_callsPerInterval.Reset();
    m_generationSeen = ProfileStatisticsGeneration.load(std::memory_order_relaxed);
    m_intervalSeen = ProfileIntervalNumber.load(std::memory_order_relaxed);
    if (m_root->TryLock()) {
        m_publishedElapsed = m_elapsed;
        m_publishedCallsPerInterval = m_callsPerInterval;
        m_root->Unlock();
    }
}

void ProfileTimer::CheckGeneration()
{
    if (m_generationSeen != ProfileStatisticsGeneration.load(std::memory_order_relaxed))
        ResetStatistics();
}

void ProfileTimer::RollInterval(std::uint32_t interval, bool suspended)
{
    m_intervalSeen = interval;
    if (!suspended)
        m_callsPerInterval.Add(m_starts);
    m_starts = 0;
    if (m_root->TryLock()) {
        m_publishedCallsPerInterval = m_callsPerInterval;
        m_root->Unlock();
    }
}

void ProfileTimer::Start()
{
    const bool suspended = ProfilingSuspended.load(std::memory_order_relaxed) != 0;
    CheckGeneration();
    const std::uint32_t interval = ProfileIntervalNumber.load(std::memory_order_relaxed);
    if (m_intervalSeen != interval)
        RollInterval(interval, suspended);
    if (m_depth++ == 0) {
        m_root->m_current = this;
        m_startCounter = platform::QueryPerformanceCounter();
    }
    ++m_starts;
}

void ProfileTimer::Stop()
{
    const bool suspended = ProfilingSuspended.load(std::memory_order_relaxed) != 0;
    if (--m_depth == 0) {
        if (!suspended)
            m_elapsed.Add(static_cast<double>(platform::QueryPerformanceCounter() - m_startCounter));
        if (m_root->TryLock()) {
            m_publishedElapsed = m_elapsed;
            m_root->Unlock();
        }
        m_root->m_current = m_parent != nullptr ? m_parent : m_root;
    }
    const std::uint32_t interval = ProfileIntervalNumber.load(std::memory_order_relaxed);
    if (m_intervalSeen != interval)
        RollInterval(interval, suspended);
    CheckGeneration();
}

ProfileRoot::ProfileRoot() : ProfileTimer("StatRoot", nullptr, this), m_current(this) {}

void ProfileRoot::LockForReading()
{
    while (!TryLock()) {
    }
}

ProfileTimer* GetProfileTimer(const char* name)
{
    ProfileRoot* root = t_root;
    if (root == nullptr) {
        root = new ProfileRoot();
        t_root = root;
        ProfileRoot* head = g_roots.load(std::memory_order_acquire);
        do {
            root->m_next = head;
        } while (!g_roots.compare_exchange_weak(head, root, std::memory_order_acq_rel));
        if (root->m_next == nullptr)
            std::atexit(DestroyAllRoots);
    }
    ProfileTimer* current = root->m_current;
    if (current->GetName() == name)
        return current;
    return current->FindOrAddChild(name);
}

ProfileRoot* GetProfileRoots()
{
    return g_roots.load(std::memory_order_acquire);
}

std::int64_t ProfileTicksPerSecond()
{
    return platform::QueryPerformanceFrequency();
}
