/*
 * Counts units under a mutex and lets waiters sleep on a condition variable until the count is
 * above zero. The counts live in a shared State, which semaphores of the same name reach through a
 * process-wide table of weak pointers. The table lock covers lookup and creation, while each State
 * has its own lock for Release and Wait.
 */
#include "core/thread/Semaphore.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "core/thread/Thread.h"

struct Semaphore::State {
    std::mutex lock;
    std::condition_variable released;
    std::int32_t count;
    std::int32_t maximum;
};

namespace semaphore_detail {

// Named semaphores of this process; an entry lives as long as one semaphore uses it.
std::mutex g_namedLock;
std::map<std::string, std::weak_ptr<Semaphore::State>>& NamedSemaphores()
{
    static auto* table = new std::map<std::string, std::weak_ptr<Semaphore::State>>();
    return *table;
}

} // namespace semaphore_detail

Semaphore::Semaphore(std::int32_t initialCount, std::int32_t maximumCount, const char* name)
{
    // Checked before the name is looked up, so bad counts leave the semaphore closed even when the
    // name is already in use.
    if (initialCount < 0 || maximumCount < 1 || initialCount > maximumCount)
        return;
    auto fresh = [&] {
        auto state = std::make_shared<State>();
        state->count = initialCount;
        state->maximum = maximumCount;
        return state;
    };
    if (name == nullptr || name[0] == '\0') {
        m_state = fresh();
        return;
    }
    std::lock_guard<std::mutex> guard(semaphore_detail::g_namedLock);
    auto& table = semaphore_detail::NamedSemaphores();
    // Drop entries whose semaphores are all gone, so the table does not grow with names.
    for (auto it = table.begin(); it != table.end();)
        it = it->second.expired() ? table.erase(it) : std::next(it);
    // A new name gets an empty weak pointer here, whose lock() gives null and leads to the
    // creation below.
    auto& slot = table[name];
    m_state = slot.lock();
    if (m_state) {
        m_alreadyExisted = true;
        return;
    }
    m_state = fresh();
    slot = m_state;
}

Semaphore::~Semaphore() = default;

bool Semaphore::Release(std::int32_t count, std::int32_t* previous)
{
    if (!m_state || count < 1)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        // Written as a subtraction because adding count first could overflow. With maximum 5 and
        // count 3, releasing 3 fails since 3 > 2, and releasing 2 succeeds.
        if (count > m_state->maximum - m_state->count)
            return false;
        if (previous != nullptr)
            *previous = m_state->count;
        m_state->count += count;
    }
    if (count == 1)
        m_state->released.notify_one();
    else
        m_state->released.notify_all();
    return true;
}

bool Semaphore::Wait(std::uint32_t milliseconds)
{
    if (!m_state)
        return false;
    std::unique_lock<std::mutex> lock(m_state->lock);
    const auto available = [this] { return m_state->count > 0; };
    if (milliseconds == kInfinite)
        m_state->released.wait(lock, available);
    else if (!m_state->released.wait_for(lock, std::chrono::milliseconds(milliseconds), available))
        return false;
    // The lock is still held after the wait, so no other waiter can take this unit in between.
    --m_state->count;
    return true;
}
