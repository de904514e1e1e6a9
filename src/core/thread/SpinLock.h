// SpinLock: a one-word lock for sections of a few loads and stores (the clock's timer state).
//
// Acquire exchanges 1 into the word until the old value was 0; between attempts it reads the
// word plainly and yields the processor every 512 polls. Release stores 0 back (an atomic
// release store: a locked exchange buys nothing more). Not recursive.
#pragma once

#include <atomic>
#include <cstdint>

class SpinLock {
public:
    SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    // Takes the lock; the result is the number of polls since the last yield (0 when the
    // lock was free).
    std::uint32_t Acquire()
    {
        if (m_word.exchange(1, std::memory_order_acquire) == 0)
            return 0;
        return AcquireContended();
    }
    void Release() { m_word.store(0, std::memory_order_release); }
    bool IsHeld() const { return m_word.load(std::memory_order_relaxed) != 0; }

    static constexpr std::uint32_t kPollsPerYield = 512;

private:
    std::uint32_t AcquireContended();

    std::atomic<std::uint32_t> m_word{0};
};
