// RecursiveSpinLock: a spin lock the owning thread may take again (the depth counts).
//
// Other threads spin on an atomic exchange and yield the processor every 1,024 spins. Meant
// for short sections such as the version-context cache lookup.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class RecursiveSpinLock {
public:
    void Lock() noexcept;
    void Unlock() noexcept;
    bool IsHeldByCurrentThread() const noexcept;

private:
    std::atomic<std::uint32_t> m_word{0};
    std::atomic<std::thread::id> m_owner{};
    std::uint32_t m_depth = 0;
};

class RecursiveSpinLockGuard {
public:
    explicit RecursiveSpinLockGuard(RecursiveSpinLock& lock) noexcept : m_lock(lock) { m_lock.Lock(); }
    ~RecursiveSpinLockGuard() { m_lock.Unlock(); }
    RecursiveSpinLockGuard(const RecursiveSpinLockGuard&) = delete;
    RecursiveSpinLockGuard& operator=(const RecursiveSpinLockGuard&) = delete;

private:
    RecursiveSpinLock& m_lock;
};
