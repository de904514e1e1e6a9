/*
 * Delivers notices to listeners held by key, and walks a graph of hubs that may contain circles. A
 * notice given to a hub runs through ForEachHub, which visits every reachable hub once and hands
 * the notice to that hub's own lists. The check is a separate recursion: it gathers property ids
 * into one set shared by the whole walk and turns back only at a hub already on the current path.
 */
#include "engine/shared/script/runtime/ScriptNoticeLists.h"

#include <algorithm>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyType.h"

namespace {

constexpr std::uint32_t kListedPropertiesKey = 5;
constexpr std::uint32_t kListedPropertiesMap = 11;
constexpr std::uint32_t kCommentProperty = 237;

} // namespace

bool CollectListedProperties(const std::vector<std::uint32_t>& own, PropertyIDSet& out)
{
    bool merged = true;
    for (std::uint32_t id : own)
        if (!out.Add(id)) merged = false;
    DBObject* listed = GetMappedDBObject(kListedPropertiesKey, kListedPropertiesMap, DBProperties::kDataType);
    if (listed == nullptr) return merged;
    if (listed->GetDataType() == DBProperties::kDataType) {
        const auto* ids = static_cast<const DBProperties*>(listed);
        for (auto it = ids->GetMap().Begin(); it != ids->GetMap().End(); ++it)
            if (it->key != kCommentProperty) out.Add(it->key);
    }
    // The release stands outside the type test, so an object of another type gives its reference
    // back too.
    listed->Release();
    return merged;
}

void ScriptNoticeLists::Broadcast(std::uint32_t a, std::uint32_t b, std::uint32_t c) const
{
    // OnNotice must not add listeners to these lists: growing an array while it is walked would
    // invalidate the loop's iterators.
    for (const auto& [key, listeners] : m_lists) {
        (void)key;
        for (ScriptNoticeListener* listener : listeners)
            if (listener != nullptr) listener->OnNotice(a, b, c);
    }
}

void ScriptNoticeLists::Notify(std::uint32_t key, std::uint32_t a, std::uint32_t b, std::uint32_t c) const
{
    // An unknown key is no error and leaves the map unchanged; operator[] would insert an empty
    // array for it.
    const auto it = m_lists.find(key);
    if (it == m_lists.end()) return;
    for (ScriptNoticeListener* listener : it->second)
        if (listener != nullptr) listener->OnNotice(a, b, c);
}

void ScriptCompositeNoticeHub::AddChild(ScriptCompositeNoticeHub* child)
{
    // The walks call children without a null test, so null is kept out here. Longer circles and
    // repeated children are accepted, and the walks deal with them.
    if (child != nullptr && child != this) m_children.push_back(child);
}

// Hubs are built from scripts, which may include each other in a circle: each hub is told
// once per notice.
template <class Step> void ScriptCompositeNoticeHub::ForEachHub(Step&& step) const
{
    std::vector<const ScriptCompositeNoticeHub*> pending{this};
    std::vector<const ScriptCompositeNoticeHub*> seen;
    while (!pending.empty()) {
        const ScriptCompositeNoticeHub* hub = pending.front();
        pending.erase(pending.begin());
        // A hub can wait here several times through different parents, so the test is made when it
        // is taken out.
        if (std::find(seen.begin(), seen.end(), hub) != seen.end()) continue;
        seen.push_back(hub);
        step(*hub);
        // Children go in at the front, which makes the walk depth first: with A holding B and C,
        // and B holding D, the order is A, B, D, C.
        pending.insert(pending.begin(), hub->m_children.begin(), hub->m_children.end());
    }
}

void ScriptCompositeNoticeHub::Broadcast(std::uint32_t a, std::uint32_t b, std::uint32_t c) const
{
    ForEachHub([&](const ScriptCompositeNoticeHub& hub) { hub.m_listeners.Broadcast(a, b, c); });
}

void ScriptCompositeNoticeHub::Notify(std::uint32_t key, std::uint32_t flags, std::uint32_t a, std::uint32_t b,
                                      std::uint32_t c) const
{
    ForEachHub([&](const ScriptCompositeNoticeHub& hub) {
        if ((flags & kNotifyListeners) != 0) hub.m_listeners.Notify(key, a, b, c);
    });
}

bool ScriptCompositeNoticeHub::Check(PropertyIDSet& out) const
{
    std::vector<const ScriptCompositeNoticeHub*> path;
    return CheckAt(out, path);
}

bool ScriptCompositeNoticeHub::CheckAt(PropertyIDSet& out, std::vector<const ScriptCompositeNoticeHub*>& path) const
{
    // A hub met again on its own path answers true, so a circle ends without spoiling the result.
    // The path is popped on the way back, so a hub reached by two separate branches is visited in
    // both.
    if (std::find(path.begin(), path.end(), this) != path.end()) return true;
    CollectListedProperties(m_properties, out);
    path.push_back(this);
    bool all = true;
    for (const ScriptCompositeNoticeHub* child : m_children)
        if (!child->CheckAt(out, path)) all = false;
    path.pop_back();
    return all;
}
