/*
 * Keeps named counters and the process-wide list that finds them by name. A counter registers
 * itself from its constructor through the pointer g_registry; the free functions at the end go
 * through the same pointer and cope with it being null. What Find and GetObjects hand out carries
 * an added reference that the receiver must release. A StatCounter's value is its own number plus
 * its attached shares, and its own lock guards the moving of counts between them.
 */
#include "core/stat/StatObject.h"

#include <algorithm>
#include <cstring>

namespace stat_detail {

// Both are constant-initialised, so a counter built by another file's static initialiser already
// finds the registry attached.
constinit StatRegistry g_registryInstance;
constinit std::atomic<StatRegistry*> g_registry{&g_registryInstance};

} // namespace stat_detail

// --- StatObject -------------------------------------------------------------------------

std::uint32_t StatObject::CounterTypeFromNumber(std::int32_t typeNumber)
{
    switch (typeNumber) {
    case 1: return PERF_COUNTER_LARGE_RAWCOUNT_HEX;
    case 2: return PERF_COUNTER_BULK_COUNT;
    default: return PERF_COUNTER_LARGE_RAWCOUNT;
    }
}

StatObject::StatObject(std::int32_t typeNumber, const RefWString& name, const RefWString& helpText,
                       std::uint16_t languageId)
    : m_counterType(CounterTypeFromNumber(typeNumber))
{
    // The name goes in before Register, which compares the first entry of the table. A refused
    // duplicate is not reported: the object simply stays out of the list.
    AddName(languageId, name, helpText);
    StatRegistry* registry = StatRegistry::Get();
    if (!name.IsEmpty() && registry != nullptr) registry->Register(this);
}

bool StatObject::AddName(std::uint16_t languageId, const RefWString& name, const RefWString& helpText)
{
    // Stops at the first entry not below languageId, which keeps the table ascending: 8 goes
    // between 7 and 9.
    auto it = m_names.begin();
    while (it != m_names.end() && it->languageId < languageId)
        ++it;
    if (it != m_names.end() && it->languageId == languageId) return false;
    m_names.insert(it, StatNameEntry{languageId, name, helpText});
    return true;
}

bool StatObject::GetName(std::uint16_t languageId, RefWString& name) const
{
    for (const StatNameEntry& entry : m_names) {
        if (entry.languageId == languageId) {
            name = entry.name;
            return true;
        }
    }
    name = RefWString();
    return false;
}

bool StatObject::GetHelpText(std::uint16_t languageId, RefWString& helpText) const
{
    for (const StatNameEntry& entry : m_names) {
        if (entry.languageId == languageId) {
            helpText = entry.helpText;
            return true;
        }
    }
    helpText = RefWString();
    return false;
}

StatCounter::~StatCounter()
{
    // A share left attached would write into freed memory; its holder detaches it first.
    std::lock_guard<std::mutex> guard(m_shareLock);
    for (Share* share : m_shares) share->m_counter = nullptr;
}

std::uint64_t StatCounter::SumSharesLocked() const
{
    std::uint64_t sum = 0;
    for (const Share* share : m_shares) sum += share->m_value.load(std::memory_order_relaxed);
    return sum;
}

std::uint64_t StatCounter::GetValue() const
{
    // The lock keeps Detach from moving a share's count into m_value between the two reads, which
    // would count it twice or not at all.
    std::lock_guard<std::mutex> guard(m_shareLock);
    return m_value.load(std::memory_order_relaxed) + SumSharesLocked();
}

void StatCounter::SetValue(std::uint64_t value)
{
    // The shares keep their counts: the counter's own number takes the difference (modulo
    // 2^64), so the value reads as set until a writer adds again.
    std::lock_guard<std::mutex> guard(m_shareLock);
    // With shares summing to 5, setting 3 stores 2^64 - 2; adding the 5 again wraps round to 3.
    m_value.store(value - SumSharesLocked(), std::memory_order_relaxed);
}

void StatCounter::Share::Attach(StatCounter* counter)
{
    Detach();
    if (counter == nullptr) return;
    std::lock_guard<std::mutex> guard(counter->m_shareLock);
    m_value.store(0, std::memory_order_relaxed);
    counter->m_shares.push_back(this);
    m_counter = counter;
}

void StatCounter::Share::Detach()
{
    if (m_counter == nullptr) return;
    std::lock_guard<std::mutex> guard(m_counter->m_shareLock);
    std::vector<Share*>& shares = m_counter->m_shares;
    shares.erase(std::find(shares.begin(), shares.end(), this));
    // The count moves under the lock, so the total holds: an own number of 10 and a share of 7
    // read 17 before and after. An Add between this load and the store of 0 would be lost, so the
    // writer must have stopped.
    m_counter->m_value.fetch_add(m_value.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_value.store(0, std::memory_order_relaxed);
    m_counter = nullptr;
}

// --- StatRegistry -----------------------------------------------------------------------

StatRegistry* StatRegistry::Get()
{
    return stat_detail::g_registry.load(std::memory_order_acquire);
}

StatRegistry::~StatRegistry()
{
    // A failed exchange overwrites its first argument, so that has to be a local. The pointer is
    // cleared only when this object is the attached registry.
    StatRegistry* self = this;
    stat_detail::g_registry.compare_exchange_strong(self, nullptr);
    Clear();
}

bool StatRegistry::Register(StatObject* object)
{
    if (object == nullptr) return false;
    std::uint16_t languageId = 0;
    RefWString name;
    if (!object->GetNames().empty()) {
        languageId = object->GetNames().front().languageId;
        name = object->GetNames().front().name;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // FindLocked and not Find, as the mutex is not recursive. It adds a reference even for this
    // test, hence the Release, which cannot be the last while the list holds its own.
    if (StatObject* found = FindLocked(name, languageId)) {
        found->Release();
        return false;
    }
    object->AddRef();
    m_objects.push_back(object);
    return true;
}

StatObject* StatRegistry::Find(const RefWString& name, std::uint16_t languageId) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return FindLocked(name, languageId);
}

StatObject* StatRegistry::FindLocked(const RefWString& name, std::uint16_t languageId) const
{
    for (StatObject* object : m_objects) {
        RefWString candidate;
        if (object->GetName(languageId, candidate) && candidate == name) {
            object->AddRef();
            return object;
        }
    }
    return nullptr;
}

bool StatRegistry::Clear()
{
    std::vector<StatObject*> objects;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Counters registered while the old ones are released go into the now empty list and stay
        // there.
        objects.swap(m_objects);
    }
    // Released front first, outside the lock: a counter's destructor may look counters up.
    for (StatObject* object : objects)
        object->Release();
    return true;
}

std::uint32_t StatRegistry::GetCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<std::uint32_t>(m_objects.size());
}

std::vector<StatObject*> StatRegistry::GetObjects() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // References are added before the lock is let go, so a Clear on another thread cannot free an
    // object the caller is about to use.
    for (StatObject* object : m_objects)
        object->AddRef();
    return m_objects;
}

void StatRegistry::Detach()
{
    // The exchange hands the registry to one caller only, so a second Detach finds null and does
    // nothing.
    StatRegistry* registry = stat_detail::g_registry.exchange(nullptr, std::memory_order_acq_rel);
    if (registry != nullptr) registry->Clear();
}

void StatRegistry::OnCrashExit()
{
    // Takes no lock, so it cannot hang on one that the faulted thread still holds.
    stat_detail::g_registryInstance.m_serverObject = nullptr;
    stat_detail::g_registry.store(nullptr, std::memory_order_release);
}

void StatRegistry::ResetForTesting()
{
    stat_detail::g_registryInstance.Clear();
    stat_detail::g_registry.store(&stat_detail::g_registryInstance, std::memory_order_release);
}

// --- Free functions ---------------------------------------------------------------------

StatObject* FindStatObject(const RefWString& name, std::uint16_t languageId)
{
    StatRegistry* registry = StatRegistry::Get();
    return registry == nullptr ? nullptr : registry->Find(name, languageId);
}

std::int32_t GetStatCount(std::uint32_t& count)
{
    StatRegistry* registry = StatRegistry::Get();
    count = registry == nullptr ? 0 : registry->GetCount();
    return registry == nullptr ? 0 : 1;
}

std::int32_t GetStatTypes(std::uint32_t count, std::uint32_t* types)
{
    if (types == nullptr) return 0;
    std::memset(types, 0, std::size_t{count} * sizeof *types);
    StatRegistry* registry = StatRegistry::Get();
    if (registry == nullptr) return 0;
    std::uint32_t i = 0;
    for (StatObject* object : registry->GetObjects()) {
        // With three counters and a count of 2, two types are written but all three objects are
        // released, as GetObjects added a reference to each.
        if (i < count) types[i++] = object->GetCounterType();
        object->Release();
    }
    return 1;
}

std::int32_t GetStatValues(std::uint32_t count, std::uint64_t* values)
{
    if (values == nullptr) return 0;
    std::memset(values, 0, std::size_t{count} * sizeof *values);
    StatRegistry* registry = StatRegistry::Get();
    if (registry == nullptr) return 0;
    std::uint32_t i = 0;
    // Positions match those of GetStatTypes only while no counter is registered or cleared between
    // the two calls.
    for (StatObject* object : registry->GetObjects()) {
        if (i < count) values[i++] = object->GetValue();
        object->Release();
    }
    return 1;
}
