/*
 * Caches points per entity and requests them again through a replaceable function when they are
 * missing or old. A lookup does not wait: it answers from what is held, and the reply arrives
 * later through the notice handler, which stores the point and moves the entity to the back of the
 * recent list.
 */
#include "game/client/state/entities/EntityPointCache.h"

#include "core/time/Clock.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

EntityPointCache* g_cache = nullptr;
// Kept outside the instances, so it can be set before a cache exists and outlasts one.
EntityPointCache::Requester g_requester = nullptr;

double Now()
{
    return FrameTimeSeconds.load();
}

} // namespace

void EntityPointCache::SetRequester(Requester requester)
{
    g_requester = requester;
}
bool EntityPointCache::HasRequester() noexcept { return g_requester != nullptr; }

void EntityPointCache::RequestByScript(InstanceID id)
{
    InvokeScript_0183_0051(id);
}

EntityPointCache::EntityPointCache()
{
    if (g_cache == nullptr) g_cache = this;
    m_listening = ECM_Game02::Subscribe(ECM_Game02::kId_10000242, this);
    ScheduleCallback(this, &EntityPointCache::PurgeTick, kPurgeInterval);
}

EntityPointCache::~EntityPointCache()
{
    CancelTriggersFor(this);
    m_entries.clear();
    m_recent.clear();
    if (g_cache == this) g_cache = nullptr;
}

EntityPointCache* EntityPointCache::Get() noexcept
{
    return g_cache;
}

bool EntityPointCache::PurgeTick(void*)
{
    // The tick names no cache of its own: the instance may be gone (or replaced) by now.
    if (g_cache == nullptr) return false;
    g_cache->Purge();
    ScheduleCallback(g_cache, &EntityPointCache::PurgeTick, kPurgeInterval);
    return true;
}

bool EntityPointCache::Find(InstanceID id, std::uint32_t key, ScriptEntityPoint& out)
{
    // Unlike Lookup, this sends no request for an entity without a record; Watch or an arriving
    // point has to make the record first.
    if (g_cache == nullptr || g_cache->m_entries.find(id) == g_cache->m_entries.end()) return false;
    return g_cache->Lookup(id, key, out);
}

bool EntityPointCache::Lookup(InstanceID id, std::uint32_t key, ScriptEntityPoint& out)
{
    const auto record = m_entries.find(id);
    if (record == m_entries.end()) {
        Request(id);
        return false;
    }
    const auto point = record->second.points.find(key);
    const bool found = point != record->second.points.end();
    if (found) out = point->second;
    // An old point is still copied and reported as found while a new one is requested. A record
    // updated at 100.0 is requested again at 110.5 but not at 110.0.
    if (!found || Now() - record->second.lastUpdate > kMaxAge) Request(id);
    return found;
}

void EntityPointCache::Request(InstanceID id)
{
    if (g_requester != nullptr) g_requester(id);
}

void EntityPointCache::Watch(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return;
    // A record made here joins the recent list only when a point arrives, so a purge never
    // drops what has received nothing.
    ++m_entries[id].watchers;
}

void EntityPointCache::Unwatch(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return;
    const auto record = m_entries.find(id);
    // The count stops at 0, and the record itself stays until a purge.
    if (record != m_entries.end() && record->second.watchers > 0) --record->second.watchers;
}

std::int32_t EntityPointCache::WatchCount(InstanceID id) const
{
    const auto record = m_entries.find(id);
    return record == m_entries.end() ? -1 : record->second.watchers;
}

void EntityPointCache::Purge()
{
    const double now = Now();
    for (auto it = m_recent.begin(); it != m_recent.end();) {
        const auto record = m_entries.find(*it);
        if (record == m_entries.end()) {
            it = m_recent.erase(it);
            continue;
        }
        // The list runs from oldest to newest, so the first young record ends the walk: with ages
        // 15, 12 and 4, the third stops it.
        if (now - record->second.lastUpdate < kMaxAge) break;
        if (record->second.watchers == 0) {
            m_entries.erase(record);
            it = m_recent.erase(it);
        } else {
            ++it;
        }
    }
}

void EntityPointCache::RecvNotice_10000242(NoticeObject* data)
{
    if (data == nullptr) return;
    const auto& point = *static_cast<const ScriptEntityPoint*>(data);
    Record& record = m_entries[point.id];
    record.points[point.last] = point;
    // The time is kept per entity, so one new point makes its older points count as fresh too.
    record.lastUpdate = Now();
    // Removing the id first keeps it in the list once and in update order, which Purge relies on.
    m_recent.remove(point.id);
    m_recent.push_back(point.id);
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game02::SendNoticeToSource_100000FA(reinterpret_cast<Entity*>(player), data);
}
