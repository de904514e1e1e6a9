// StatObject: a named 64-bit counter in the style of the Windows performance counters, and
// StatRegistry, the process-wide list of counters by name.
//
// A counter carries a counter type (the Windows type codes, kept as numbers), a table of
// names and help texts by language id (ascending, at most one entry per language), and a
// value supplied by its subclass. A counter with a non-empty name enters the registry when
// it is constructed, unless a counter with the same first name is registered already: then
// it stays unregistered and lives only with its creator. Callers that want one shared
// counter look it up with FindStatObject first.
//
// Ownership: counters are reference counted (atomically) and created with one reference for
// the creator; the registry holds one more per registered counter.
//
// Threads: the registry's list is guarded by a lock, so counters may be created and looked
// up on any thread (the network thread makes its own). Values may be read on any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/object/RefCounted.h"
#include "core/string/RefWString.h"

// Counter types.
inline constexpr std::uint32_t PERF_COUNTER_LARGE_RAWCOUNT = 0x00010100;
inline constexpr std::uint32_t PERF_COUNTER_LARGE_RAWCOUNT_HEX = 0x00000100;
inline constexpr std::uint32_t PERF_COUNTER_BULK_COUNT = 0x10410500;

// The primary language id of English, the one language the program uses.
inline constexpr std::uint16_t kStatLanguageEnglish = 9;

struct StatNameEntry {
    std::uint16_t languageId = 0;
    RefWString name;
    RefWString helpText;
};

class StatObject : public RefCounted {
public:
    // typeNumber 0, 1, 2 choose PERF_COUNTER_LARGE_RAWCOUNT, ..._HEX and PERF_COUNTER_BULK_COUNT;
    // any other number the first. Registers the counter when the name is not empty and
    // the registry is attached.
    StatObject(std::int32_t typeNumber, const RefWString& name, const RefWString& helpText,
               std::uint16_t languageId = kStatLanguageEnglish);

    virtual std::uint64_t GetValue() const = 0;
    // The name for exactly that language; false and an empty name when there is none.
    virtual bool GetName(std::uint16_t languageId, RefWString& name) const;

    // False (nothing changed) when the language has an entry already.
    bool AddName(std::uint16_t languageId, const RefWString& name, const RefWString& helpText);
    bool GetHelpText(std::uint16_t languageId, RefWString& helpText) const;
    std::uint32_t GetCounterType() const { return m_counterType; }
    const std::vector<StatNameEntry>& GetNames() const { return m_names; }

    static std::uint32_t CounterTypeFromNumber(std::int32_t typeNumber);

protected:
    ~StatObject() override = default;

private:
    std::uint32_t m_counterType;
    std::vector<StatNameEntry> m_names;
};

// The common counter: a 64-bit number the owner sets or adds to (atomically).
//
// A writer that adds on every packet takes a Share instead: its own part of the counter, added
// to by one thread with a plain load and store, where a locked add to a line other writers and
// readers share cost more than the rest of its work. The value is the counter's own number plus
// every attached share, so readers see each addition as soon as it is stored; a share's count
// stays in the counter when the share is detached.
class StatCounter : public StatObject {
public:
    class Share {
    public:
        Share() = default;
        ~Share() { Detach(); }
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        // Detaches from the counter it had first. The share holds no reference: the caller
        // keeps the counter alive until it detaches.
        void Attach(StatCounter* counter);
        void Detach();
        bool IsAttached() const { return m_counter != nullptr; }
        // The attaching thread's (or the one it handed the share to) only.
        void Add(std::uint64_t amount) noexcept
        {
            m_value.store(m_value.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
        }

    private:
        friend class StatCounter;
        StatCounter* m_counter = nullptr;
        std::atomic<std::uint64_t> m_value{0};
    };

    using StatObject::StatObject;

    std::uint64_t GetValue() const override;
    void SetValue(std::uint64_t value);
    void Add(std::uint64_t amount) { m_value.fetch_add(amount, std::memory_order_relaxed); }

protected:
    ~StatCounter() override;

private:
    // The sum of the attached shares; m_shareLock held.
    std::uint64_t SumSharesLocked() const;

    std::atomic<std::uint64_t> m_value{0};
    mutable std::mutex m_shareLock;
    std::vector<Share*> m_shares;
};

class StatRegistry {
public:
    // The attached registry, or null (after Detach or a crash exit).
    static StatRegistry* Get();

    // Registers the object unless one with the same first name (language id and name;
    // 0 and "" for an empty table) is registered: false then and nothing is kept.
    bool Register(StatObject* object);
    // The first registered object whose name for the language equals name, with a reference
    // added for the caller; null when none.
    StatObject* Find(const RefWString& name, std::uint16_t languageId) const;
    // Releases every registered object, front first. Always true.
    bool Clear();
    std::uint32_t GetCount() const;
    // The registered objects in registration order, each with a reference added for the
    // caller.
    std::vector<StatObject*> GetObjects() const;

    // Process exit: unpublishes the registry, then clears it.
    static void Detach();
    // After a fault, once, before the process dies: unpublishes the registry without
    // releasing anything, so later lookups and registrations find none. The crash
    // reporter's exit callbacks call it.
    static void OnCrashExit();
    // Tests: clears the registry and publishes it again.
    static void ResetForTesting();

    constexpr StatRegistry() = default;
    ~StatRegistry();
    StatRegistry(const StatRegistry&) = delete;
    StatRegistry& operator=(const StatRegistry&) = delete;

private:
    StatObject* FindLocked(const RefWString& name, std::uint16_t languageId) const;

    mutable std::mutex m_lock;
    std::vector<StatObject*> m_objects;
    // The counters are not published to other processes; the slot stays null.
    void* m_serverObject = nullptr;
};

// FindStatObject on the attached registry (null without one).
StatObject* FindStatObject(const RefWString& name, std::uint16_t languageId = kStatLanguageEnglish);
// 1 and the number of registered counters; 0 and a count of 0 without a registry.
std::int32_t GetStatCount(std::uint32_t& count);
// Zero all count entries, then write the counter types / values in registration order.
// 1, or 0 without a registry.
std::int32_t GetStatTypes(std::uint32_t count, std::uint32_t* types);
std::int32_t GetStatValues(std::uint32_t count, std::uint64_t* values);
