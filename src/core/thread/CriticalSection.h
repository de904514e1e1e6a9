// CriticalSection: a recursive lock that records which thread holds it and how often.
//
// The owning thread may enter again; each Enter needs its Leave. The owner id and the count
// are written only by the holder, after it has entered and before its final leave, so other
// threads (the crash reporter, assertions) may read them at any time for a diagnostic view.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class CriticalSection {
public:
    CriticalSection() = default;
    ~CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    void Leave();

    // The id of the holding thread, 0 when free.
    std::uint32_t GetOwner() const { return m_owner.load(std::memory_order_relaxed); }
    // How often the holder has entered.
    std::int32_t GetCount() const { return m_count.load(std::memory_order_relaxed); }

private:
    std::recursive_mutex m_mutex;
    std::atomic<std::uint32_t> m_owner{0};
    std::atomic<std::int32_t> m_count{0};
};

