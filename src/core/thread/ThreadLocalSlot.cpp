/*
 * Holds one pthread key behind an atomic index in which a negative value means no key yet.
 */
#include "core/thread/ThreadLocalSlot.h"

#include <pthread.h>

bool ThreadLocalSlot::Set(void* value)
{
    std::int64_t index = m_index.load(std::memory_order_acquire);
    if (index < 0) {
        pthread_key_t key;
        if (pthread_key_create(&key, nullptr) != 0)
            return false;
        // Racing threads may each have created a key, but only the one that still finds -1 stores
        // its own.
        std::int64_t expected = -1;
        if (m_index.compare_exchange_strong(expected, static_cast<std::int64_t>(key), std::memory_order_acq_rel)) {
            index = static_cast<std::int64_t>(key);
        } else {
            // Another thread's index won; ours goes back.
            pthread_key_delete(key);
            // The failed exchange has loaded the winner's index into expected.
            index = expected;
        }
    }
    return pthread_setspecific(static_cast<pthread_key_t>(index), value) == 0;
}

void* ThreadLocalSlot::Get() const
{
    const std::int64_t index = m_index.load(std::memory_order_acquire);
    if (index < 0)
        return nullptr;
    return pthread_getspecific(static_cast<pthread_key_t>(index));
}
