/*
 * Turns elapsed time into Update calls on registered components, and separately keeps a keyed
 * table of shared objects. Advance compares the current time with the next tick time, picks one
 * Tick, several, a Skip or nothing, then refreshes the interpolation factor. Tick walks the client
 * set, while AddClient and RemoveClient divert to two pending sets until the walk ends. The table
 * functions pack a two-part key into 64 bits and work on one static table.
 */
#include "engine/shared/entity/UpdateClock.h"

#include <algorithm>

#include "core/time/Clock.h"
#include "engine/shared/entity/EntityComponent.h"

UpdateClock::UpdateClock(float step, float maxLag, bool fixedStep)
    : m_step(step), m_fixedStep(fixedStep), m_maxLag(maxLag)
{
}

UpdateClock* UpdateClock::Create(float rate, float maxLag)
{
    // A rate of 20 gives a step of 0.05 seconds.
    return new UpdateClock(1.0f / rate, maxLag, false);
}

HRESULT UpdateClock::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == IID_Base) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t UpdateClock::Release()
{
    const std::uint32_t count = --m_refCount;
    if (count == 0) delete this;
    return count;
}

double UpdateClock::GetTime()
{
    return GetCurrentTimeSeconds();
}

void UpdateClock::Advance()
{
    const double now = GetTime();
    float due = static_cast<float>(now - m_nextTickTime);
    // The current time lies before the next tick time, so both marks restart at now and no client
    // is updated.
    if (due < 0.0f) {
        m_nextTickTime = now;
        m_lastTickTime = now;
    } else if (due >= m_step) {
        if (due > m_maxLag) {
            // Past the maximum lag, fixed-step mode drops the backlog through Skip; the other mode
            // still delivers all of it in one Tick.
            if (m_fixedStep) {
                m_nextTickTime = now;
                m_lastTickTime = now;
                Skip(due);
            } else {
                m_nextTickTime += due;
                m_lastAdvanceTime = now;
                Tick(due);
            }
        } else if (m_fixedStep) {
            // With a step of 0.25 and 0.6 due this ticks twice; the remaining 0.1 stays owed
            // because m_nextTickTime moved by only 0.5.
            while (due >= m_step) {
                m_lastTickTime = m_nextTickTime;
                m_nextTickTime += m_step;
                m_lastAdvanceTime = now;
                Tick(m_step);
                due -= m_step;
            }
        } else {
            m_nextTickTime += due;
            m_lastAdvanceTime = now;
            Tick(due);
        }
    }
    // In that example the span is 0.25 and now lies 0.1 past the mark, giving 0.4. A zero span, as
    // after a restart, gives 0 instead of a division by zero.
    const double span = m_nextTickTime - m_lastTickTime;
    const double factor = span != 0.0 ? (now - m_nextTickTime) / span : 0.0;
    m_interpolation = static_cast<float>(std::clamp(factor, 0.0, 1.0));
}

void UpdateClock::AddClient(EntityComponent* client)
{
    if (client == nullptr) return;
    // The set being walked must not change, so the request waits. It also cancels a pending
    // opposite request: the last call during a tick wins.
    if (m_ticking) {
        m_pendingRemovals.RemoveAndDelete(client);
        m_pendingAdditions.InsertKey(client);
    } else {
        m_clients.InsertKey(client);
    }
}

void UpdateClock::RemoveClient(EntityComponent* client)
{
    if (m_ticking) {
        m_pendingAdditions.RemoveAndDelete(client);
        m_pendingRemovals.InsertKey(client);
    } else {
        m_clients.RemoveAndDelete(client);
    }
}

void UpdateClock::Tick(float seconds)
{
    m_ticking = true;
    // Pending removals are checked before each call because an earlier client's Update may have
    // removed a later one.
    for (auto it = m_clients.Begin(); it != m_clients.End(); ++it)
        if (!m_pendingRemovals.Contains(it->key)) it->key->Update(seconds);
    m_ticking = false;
    for (auto it = m_pendingAdditions.Begin(); it != m_pendingAdditions.End(); ++it) m_clients.InsertKey(it->key);
    for (auto it = m_pendingRemovals.Begin(); it != m_pendingRemovals.End(); ++it) m_clients.RemoveAndDelete(it->key);
    m_pendingAdditions.Clear();
    m_pendingRemovals.Clear();
}

// --- SharedComponentObjects --------------------------------------------------------------------

namespace shared_component_objects_detail {

using Table = HashTable<HashMapNode<std::uint64_t, IUnknown*>>;

Table& Objects()
{
    static Table table(23);
    return table;
}

std::uint64_t Pack(const SharedComponentObjects::Key& key)
{
    // Category 2 with value 5 becomes 0x0000000200000005, so different pairs never share a packed
    // key.
    return (std::uint64_t{key.category} << 32) | key.value;
}

} // namespace shared_component_objects_detail

using shared_component_objects_detail::Objects;
using shared_component_objects_detail::Pack;

HRESULT SharedComponentObjects::Register(const Key& key, IUnknown* object)
{
    return Objects().Insert(Pack(key), object) ? S_OK : E_FAIL;
}

HRESULT SharedComponentObjects::Unregister(const Key& key, IUnknown* object)
{
    IUnknown* held = nullptr;
    if (!Objects().Get(Pack(key), held)) return S_FALSE;
    Objects().RemoveAndDelete(Pack(key));
    return held == object ? S_OK : E_FAIL;
}

HRESULT SharedComponentObjects::Acquire(const Key& key, IUnknown** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    IUnknown* held = nullptr;
    if (!Objects().Get(Pack(key), held) || held == nullptr) return E_FAIL;
    held->AddRef();
    *out = held;
    return S_OK;
}

IUnknown* SharedComponentObjects::Find(const Key& key)
{
    IUnknown* held = nullptr;
    Objects().Get(Pack(key), held);
    return held;
}

void SharedComponentObjects::ResetForTesting()
{
    Objects().Clear();
}
