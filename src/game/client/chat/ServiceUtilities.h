// Small utilities of the service components: their spin lock, the installer of the data-type
// range lists that two server messages carry, and the per-thread value table the network
// object asks for the value of the thread it runs on.
//
// The spin lock exchanges 1 into its word until the old value was 0; a waiter rereads the word
// and sleeps briefly after every 100,000 reads, so a holder that was put to sleep gets to run.
// The value table may be used from any thread; everything in it is under the spin lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/container/HashMap.h"

class ServiceSpinLock {
public:
    static constexpr std::uint32_t kReadsBeforeSleep = 100000;

    void Lock();
    void Unlock() { m_word.exchange(0, std::memory_order_release); }

private:
    std::atomic<std::uint32_t> m_word{0};
};

// What takes the entries of a received data-type range list: the data-type registry.
class DataTypeRangeTarget {
public:
    // An entry's first word, its second word and its other 8 bytes.
    virtual void AddRange(std::uint32_t key, std::uint32_t word, const std::uint8_t* rest) = 0;

protected:
    ~DataTypeRangeTarget() = default;
};

constexpr std::uint32_t kDataTypeRangeEntryBytes = 16;

// Hands each 16-byte entry (two little-endian words, then 8 bytes) to the registry; nothing
// without a registry.
void InstallDataTypeRanges(DataTypeRangeTarget* registry, const std::uint8_t* entries, std::uint32_t count);

// Values kept per thread id. Lookup answers the calling thread's value, or the default when
// the thread has none or its value is 0.
class PerThreadValueTable {
public:
    PerThreadValueTable() : m_values(0) {}

    void Set(std::uint32_t threadId, std::uintptr_t value);
    void Remove(std::uint32_t threadId);
    std::uintptr_t Lookup(std::uintptr_t defaultValue);
    std::uintptr_t LookupFor(std::uint32_t threadId, std::uintptr_t defaultValue);

private:
    ServiceSpinLock m_lock;
    HashTable<HashMapNode<std::uint32_t, std::uintptr_t>> m_values;
};
