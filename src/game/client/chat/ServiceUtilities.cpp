/*
 * Spins on an atomic word to take a lock, decodes packed range entries for a registry, and keeps a
 * value per thread id under that lock. Each table method that touches the map holds a scoped guard
 * to its end, and the lock is not recursive, so code running under the guard must not call back
 * into the same table.
 */
#include "game/client/chat/ServiceUtilities.h"

#include "core/thread/Thread.h"

void ServiceSpinLock::Lock()
{
    while (m_word.exchange(1, std::memory_order_acquire) == 1) {
        std::uint32_t reads = 0;
        // Waiting on plain loads lets waiters share the cache line; the exchange is retried only
        // once a load sees the word released.
        while (m_word.load(std::memory_order_relaxed) == 1) {
            if (++reads == kReadsBeforeSleep) {
                SleepMs(0, false);
                reads = 0;
            }
        }
    }
}

namespace {

std::uint32_t ReadWord(const std::uint8_t* bytes)
{
    // Bytes 34 12 00 00 give 0x1234 whatever the host's byte order or the pointer's alignment.
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

class ServiceSpinLockGuard {
public:
    explicit ServiceSpinLockGuard(ServiceSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~ServiceSpinLockGuard() { m_lock.Unlock(); }
    ServiceSpinLockGuard(const ServiceSpinLockGuard&) = delete;
    ServiceSpinLockGuard& operator=(const ServiceSpinLockGuard&) = delete;

private:
    ServiceSpinLock& m_lock;
};

} // namespace

void InstallDataTypeRanges(DataTypeRangeTarget* registry, const std::uint8_t* entries, std::uint32_t count)
{
    if (registry == nullptr || entries == nullptr) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = entries + std::size_t{i} * kDataTypeRangeEntryBytes;
        registry->AddRange(ReadWord(entry), ReadWord(entry + 4), entry + 8);
    }
}

void PerThreadValueTable::Set(std::uint32_t threadId, std::uintptr_t value)
{
    ServiceSpinLockGuard guard(m_lock);
    m_values.Set(threadId, value);
}

void PerThreadValueTable::Remove(std::uint32_t threadId)
{
    ServiceSpinLockGuard guard(m_lock);
    m_values.RemoveAndDelete(threadId);
}

std::uintptr_t PerThreadValueTable::Lookup(std::uintptr_t defaultValue)
{
    // Takes no guard here, because LookupFor locks and a second Lock on this thread would spin
    // forever.
    return LookupFor(GetCurrentThreadId(), defaultValue);
}

std::uintptr_t PerThreadValueTable::LookupFor(std::uint32_t threadId, std::uintptr_t defaultValue)
{
    ServiceSpinLockGuard guard(m_lock);
    const auto* node = m_values.FindNode(threadId);
    return node != nullptr && node->value != 0 ? node->value : defaultValue;
}
