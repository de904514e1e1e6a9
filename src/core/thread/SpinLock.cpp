/*
 * Polls with plain loads and tries the exchange again only once the word reads 0, since another
 * thread may win it first.
 */
#include "core/thread/SpinLock.h"

#include "core/thread/Thread.h"

std::uint32_t SpinLock::AcquireContended()
{
    std::uint32_t polls = 0;
    for (;;) {
        while (m_word.load(std::memory_order_relaxed) != 0) {
            if (++polls == kPollsPerYield) {
                YieldThread();
                polls = 0;
            }
        }
        if (m_word.exchange(1, std::memory_order_acquire) == 0)
            return polls;
    }
}
