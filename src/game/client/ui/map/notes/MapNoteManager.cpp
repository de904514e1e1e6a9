/*
 * Files map notes by map, by outdoor block or as ranged notes, keeps the markers that arrive by
 * notice, and tells observers when something about them changes. The constructor fills the indexes
 * before it subscribes, because the later session attach passes on the property ids gathered in
 * the watch index. Changes reach observers through Notify, one list per kind of change. The
 * Collect methods read the indexes and filter by mode, and the route methods follow link notes
 * backwards, from a map to the notes that lead into it.
 */
#include "game/client/ui/map/notes/MapNoteManager.h"

#include <algorithm>
#include <cmath>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/map/notes/MapNoteIconGroups.h"

namespace mapnotemanager {
// Not an owning pointer: the constructor sets it and the destructor clears it, so GetInstance
// answers null before and after a manager's life.
MapNoteManager* g_instance = nullptr;

bool IsNonZeroRange(float value)
{
    return std::fabs(static_cast<double>(value)) > static_cast<double>(MapNoteManager::kRangeEpsilon);
}

bool Contains(const MapNoteRefs& list, const MapNoteHolder* note)
{
    return std::any_of(list.begin(), list.end(), [note](const MapNoteRef& ref) { return ref.get() == note; });
}

void AddDistinct(std::vector<DID>& targets, DID target)
{
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
}

// A marker's name as the manager keeps it: the StringInfo's text in UTF-8.
std::string MarkerName(const NoticeObject* name)
{
    std::string out;
    if (name == nullptr) return out;
    // The cast is unchecked, so callers must pass an object that really is a StringInfo.
    const RefWString text = static_cast<const StringInfo*>(name)->GetText(false);
    const std::u16string_view units = text.GetView();
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        // A high surrogate followed by a low one forms a single code point, and the length is
        // tested before the next unit is read. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600, and the ++i in the sum steps over the second unit.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // a lone surrogate
        // UTF-8 takes one to four bytes by the size of the code point. Each later byte carries six
        // bits: E9 has the top bits 3 and the low bits 29, so it is written as C3 A9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
} // namespace mapnotemanager

// Rows and plain notes are copied in, so the two vectors need not outlive the call. A row's
// position in its vector becomes the holder's index.
MapNoteManager::MapNoteManager(MapNoteServices& services, const std::vector<CMapNoteRow>& rows,
                               const std::vector<MapNoteWithProperties>& plainNotes)
    : m_services(services)
{
    for (std::uint32_t i = 0; i < rows.size(); ++i) {
        auto holder = std::make_shared<MapNoteHolder>();
        holder->note = rows[i];
        holder->index = i;
        const MapNoteRef note = holder;
        AddNote(note);
        // A link is filed under the map it leads to, together with its position there, which is
        // what lets the route search go from a map to its ways out. Links to nowhere or to their
        // own map are left out, as are those without a valid cell at both ends.
        if (note->IsLink() && note->LinkTarget() != InvalidDID && note->LinkTarget() != note->Map() &&
            note->note.position.CellLocation::IsValid() && note->note.link.position.CellLocation::IsValid())
            m_mapEntries[note->LinkTarget()].links.push_back({note, note->note.link.position});
    }
    for (const MapNoteWithProperties& plain : plainNotes)
        m_mapEntries[plain.dungeon].plainNotes.push_back(plain);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game60::Subscribe(ECM_Game60::kId_10000161, this);
    for (const std::uint32_t id : {ECM_Game96::kId_10000200, ECM_Game96::kId_100000AB, ECM_Game96::kId_100001E9,
                                   ECM_Game96::kId_10000247, ECM_Game96::kId_1000026A})
        ECM_Game96::Subscribe(id, this);
    // With several managers the newest becomes the instance.
    mapnotemanager::g_instance = this;
}

MapNoteManager::~MapNoteManager()
{
    // The player's own notices and attachment are undone by the id remembered at attach time,
    // since the local player may be a different one by now.
    if (m_attachedPlayer != 0) {
        SubscribePlayerNotices(m_attachedPlayer, false);
        m_services.DetachFromPlayer(m_attachedPlayer);
    }
    // Another manager may have taken over the pointer, and its entry must survive this one.
    if (mapnotemanager::g_instance == this) mapnotemanager::g_instance = nullptr;
    DetachAll();
}

// The two branches have to list the same ids, or a notice would stay subscribed after the player
// is detached. When the player's entity can no longer be found, nothing is done either way.
void MapNoteManager::SubscribePlayerNotices(std::uint64_t player, bool on)
{
    Entity* source = AsNoticeEntity(GetEntityByInstanceID(player));
    if (source == nullptr) return;
    if (on) {
        ECM_Game11::SubscribeToSource(source, ECM_Game11::kId_10000052, this);
        ECM_Game60::SubscribeToSource(source, ECM_Game60::kId_10000203, this);
        ECM_Game60::SubscribeToSource(source, ECM_Game60::kId_100001B0, this);
    } else {
        ECM_Game11::UnsubscribeFromSource(source, ECM_Game11::kId_10000052, this);
        NoticeUnsubscribeFromSource(ECM_Game60::kTable, source, ECM_Game60::kId_10000203, static_cast<ECM_Game60*>(this));
        NoticeUnsubscribeFromSource(ECM_Game60::kTable, source, ECM_Game60::kId_100001B0, static_cast<ECM_Game60*>(this));
    }
}

// The two marker values arrive packed in 64 bits: 0x0000000500000002 gives a low value of 2 and a
// high value of 5. A missing position becomes a default one, so the marker is still added.
void MapNoteManager::RecvNotice_10000200(std::uint64_t id, NoticeObject* name, NoticeObject* position, std::int32_t did,
                                         std::uint64_t values)
{
    const Position where = position != nullptr ? *static_cast<const Position*>(position) : Position();
    AddMarker(id, mapnotemanager::MarkerName(name), where, static_cast<DID>(did), static_cast<std::uint32_t>(values),
              static_cast<std::uint32_t>(values >> 32));
}

void MapNoteManager::RecvNotice_10000247(std::uint64_t id, std::uint64_t values)
{
    SetMarkerValues(id, static_cast<std::uint32_t>(values), static_cast<std::uint32_t>(values >> 32));
}

void MapNoteManager::RecvNotice_1000026A(std::uint64_t id, NoticeObject* name)
{
    RenameMarker(id, mapnotemanager::MarkerName(name));
}

// Without a position there is nowhere to move to, so the marker stays put and its did is not
// updated either.
void MapNoteManager::RecvNotice_100001E9(std::uint64_t id, NoticeObject* position, std::int32_t did)
{
    if (position == nullptr) return;
    MoveMarker(id, *static_cast<const Position*>(position), static_cast<DID>(did));
}

MapNoteManager* MapNoteManager::GetInstance()
{
    return mapnotemanager::g_instance;
}

// A note goes to exactly one of three places: its map's entry, the outdoor index for its region
// and block, or the ranged list. The watch index refers to it in addition.
void MapNoteManager::AddNote(const MapNoteRef& note)
{
    ++m_noteCount;
    if (note->Map() != InvalidDID) {
        // Both ends of the range must be non-zero for a ranged note. A minimum of 0 with a maximum
        // of 50 is filed by block; 10 with 50 is ranged.
        m_mapEntries[note->Map()].notes.push_back(note);
    } else if (!mapnotemanager::IsNonZeroRange(note->note.maximum) ||
               !mapnotemanager::IsNonZeroRange(note->note.minimum)) {
        std::int32_t x = 0, y = 0;
        note->note.position.GetBlockXY(x, y);
        // CollectOutdoorNotes builds the same key, so the two must change together. Block (2, 7)
        // gives 2 * 65536 + 7 = 131079.
        const std::uint32_t key = static_cast<std::uint32_t>(x) * 0x10000u + static_cast<std::uint32_t>(y);
        m_outdoorIndex[note->note.position.region][key].push_back(note);
    } else {
        m_rangedNotes.push_back(note);
    }
    for (PropertyID id : m_services.GetWatchedProperties(note->note)) {
        MapNoteRefs& list = m_watchIndex[id];
        // A property named twice for one note is indexed once, so a change is not announced twice.
        if (!mapnotemanager::Contains(list, note.get())) list.push_back(note);
    }
}

const MapMarker* MapNoteManager::FindMarker(std::uint64_t id) const
{
    const auto found = m_markers.find(id);
    return found != m_markers.end() ? &found->second : nullptr;
}

const MapNoteMapEntry* MapNoteManager::FindMapEntry(DID map) const
{
    const auto found = m_mapEntries.find(map);
    return found != m_mapEntries.end() ? &found->second : nullptr;
}

std::size_t MapNoteManager::GetWatchCount(PropertyID id) const
{
    const auto found = m_watchIndex.find(id);
    return found != m_watchIndex.end() ? found->second.size() : 0;
}

// Null and repeated observers are ignored, so each is told once per change. The list holds plain
// pointers, so an observer must be removed before it is destroyed.
void MapNoteManager::AddObserver(ObserverList list, MapNoteObserver* observer)
{
    std::vector<MapNoteObserver*>& observers = m_observers[list];
    if (observer != nullptr && std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void MapNoteManager::RemoveObserver(ObserverList list, MapNoteObserver* observer)
{
    std::vector<MapNoteObserver*>& observers = m_observers[list];
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

// For an observer that may sit in several lists. The bound covers lists 0 to 3 and has to grow
// with any new list.
void MapNoteManager::RemoveObserver(MapNoteObserver* observer)
{
    for (unsigned list = 0; list < 4; ++list)
        RemoveObserver(static_cast<ObserverList>(list), observer);
}

template <class Call> void MapNoteManager::Notify(ObserverList list, Call call)
{
    // A copy: an observer may leave the list while it is told.
    const std::vector<MapNoteObserver*> observers = m_observers[list];
    for (MapNoteObserver* observer : observers) {
        // The live list is looked up again before each call, because an observer told earlier may
        // have removed a later one, which may no longer exist. One that joins during the round is
        // not told until the next.
        const std::vector<MapNoteObserver*>& live = m_observers[list];
        if (std::find(live.begin(), live.end(), observer) != live.end()) call(*observer);
    }
}

// Notes filed under a map are not visited, so the condition announcements built on this leave them
// out.
template <class Visit> void MapNoteManager::ForRangedAndOutdoor(Visit visit) const
{
    for (const MapNoteRef& note : m_rangedNotes)
        visit(note);
    for (const auto& [region, blocks] : m_outdoorIndex)
        for (const auto& [key, list] : blocks)
            for (const MapNoteRef& note : list)
                visit(note);
}

// A repeated session notice for the same player keeps the one set of subscriptions.
void MapNoteManager::OnSessionAttach()
{
    const std::uint64_t player = m_services.GetLocalPlayer();
    // With no player yet there is nothing to attach to, and the present attachment is kept.
    if (player == 0 || player == m_attachedPlayer) return;
    // The old player is released before the new one is attached, so two players' notices do not
    // mix.
    if (m_attachedPlayer != 0) {
        SubscribePlayerNotices(m_attachedPlayer, false);
        m_services.DetachFromPlayer(m_attachedPlayer);
    }
    std::vector<PropertyID> watched;
    for (const auto& [id, list] : m_watchIndex)
        if (id != 0) watched.push_back(id);
    // Sorted so that the ids are passed in the same order whatever the order of the index.
    std::sort(watched.begin(), watched.end());
    m_services.AttachToPlayer(player, watched);
    SubscribePlayerNotices(player, true);
    m_attachedPlayer = player;
}

bool MapNoteManager::PassesCondition(const MapNoteHolder& note) const
{
    // A note without a condition passes even when there is no local player. For the others the
    // player is checked first, so the service is not asked about a condition with nobody to test.
    return note.Condition() == 0 || (m_services.GetLocalPlayer() != 0 && m_services.IsConditionMet(note.Condition()));
}

void MapNoteManager::OnConditionsRecheck()
{
    // The notes are gathered before anyone is told, so observers do not run in the middle of a
    // walk over the indexes. Those whose condition does not hold now are not announced.
    MapNoteRefs shown;
    ForRangedAndOutdoor([&](const MapNoteRef& note) {
        if (note->Condition() != 0 && PassesCondition(*note)) shown.push_back(note);
    });
    for (const MapNoteRef& note : shown)
        Notify(kConditions, [&](MapNoteObserver& observer) { observer.OnNoteConditionChanged(*note); });
}

// Announces the matching notes whether or not the condition now holds; an observer has to find
// that out for itself.
void MapNoteManager::OnConditionChanged(std::uint32_t condition)
{
    MapNoteRefs matching;
    ForRangedAndOutdoor([&](const MapNoteRef& note) {
        if (note->Condition() == condition) matching.push_back(note);
    });
    for (const MapNoteRef& note : matching)
        Notify(kConditions, [&](MapNoteObserver& observer) { observer.OnNoteConditionChanged(*note); });
}

void MapNoteManager::OnAllConditionsChanged()
{
    Notify(kConditions, [](MapNoteObserver& observer) { observer.OnAllConditionsChanged(); });
}

void MapNoteManager::OnEntityState(std::uint64_t entity, std::uint32_t value)
{
    if (entity == 0) return;
    Notify(kEntityState, [&](MapNoteObserver& observer) { observer.OnEntityStateChanged(entity, value); });
}

void MapNoteManager::OnWatchedPropertyChanged(PropertyID id)
{
    const auto found = m_watchIndex.find(id);
    if (found == m_watchIndex.end()) return;
    // The list is copied so that the loop does not depend on the index while observers run.
    const MapNoteRefs notes = found->second;
    for (const MapNoteRef& note : notes)
        Notify(kWatchedProperties, [&](MapNoteObserver& observer) { observer.OnNoteWatchedPropertyChanged(*note); });
}

void MapNoteManager::AddMarker(std::uint64_t id, const std::string& name, const Position& position, DID did,
                               std::uint32_t low, std::uint32_t high)
{
    // A repeated id keeps the first marker unchanged and tells nobody. Changes go through
    // SetMarkerValues, RenameMarker and MoveMarker.
    const auto [it, inserted] = m_markers.try_emplace(id);
    if (!inserted) return;
    MapMarker& marker = it->second;
    marker.id = id;
    marker.name = name;
    marker.position = position;
    marker.did = did;
    marker.valueLow = low;
    marker.valueHigh = high;
    Notify(kMarkers, [&](MapNoteObserver& observer) { observer.OnMarkerChanged(marker); });
}

// Returns copies sorted by id, so the order does not depend on the container.
std::vector<MapMarker> MapNoteManager::Markers() const
{
    std::vector<MapMarker> markers;
    markers.reserve(m_markers.size());
    for (const auto& [id, marker] : m_markers) markers.push_back(marker);
    std::sort(markers.begin(), markers.end(), [](const MapMarker& a, const MapMarker& b) { return a.id < b.id; });
    return markers;
}

// Brings a single observer up to date with the markers that already exist. It walks a copy, so the
// observer may change markers while it is told.
void MapNoteManager::AnnounceMarkers(MapNoteObserver& observer) const
{
    for (const MapMarker& marker : Markers()) observer.OnMarkerChanged(marker);
}

void MapNoteManager::RemoveMarker(std::uint64_t id)
{
    if (m_markers.erase(id) == 0) return;
    // The marker is gone by now, so observers receive its id alone and FindMarker answers null for
    // it.
    Notify(kMarkers, [&](MapNoteObserver& observer) { observer.OnMarkerRemoved(id); });
}

// An unknown id is ignored and creates no marker; RenameMarker and MoveMarker follow the same
// rule.
void MapNoteManager::SetMarkerValues(std::uint64_t id, std::uint32_t low, std::uint32_t high)
{
    const auto found = m_markers.find(id);
    if (found == m_markers.end()) return;
    found->second.valueLow = low;
    found->second.valueHigh = high;
    Notify(kMarkers, [&](MapNoteObserver& observer) { observer.OnMarkerChanged(found->second); });
}

void MapNoteManager::RenameMarker(std::uint64_t id, const std::string& name)
{
    const auto found = m_markers.find(id);
    if (found == m_markers.end()) return;
    found->second.name = name;
    Notify(kMarkers, [&](MapNoteObserver& observer) { observer.OnMarkerChanged(found->second); });
}

void MapNoteManager::MoveMarker(std::uint64_t id, const Position& position, DID did)
{
    const auto found = m_markers.find(id);
    if (found == m_markers.end()) return;
    found->second.position = position;
    found->second.did = did;
    Notify(kMarkers, [&](MapNoteObserver& observer) { observer.OnMarkerChanged(found->second); });
}

// --- Queries ---------------------------------------------------------------------------------

void MapNoteManager::CollectMapNotes(DID map, std::uint32_t context, MapNoteRefs& out) const
{
    // The lookup does not create an entry, so a map without notes adds nothing to the caller's
    // list.
    const MapNoteMapEntry* entry = FindMapEntry(map);
    if (entry == nullptr) return;
    for (const MapNoteRef& note : entry->notes)
        if (PassesCondition(*note) && note->note.MatchesMode(context)) out.push_back(note);
}

// Follows links one level deep: the linked maps' own links are not pursued. Results are appended,
// with this map's notes first.
void MapNoteManager::CollectMapAndLinkedNotes(DID map, std::uint32_t context, MapNoteRefs& out) const
{
    const MapNoteMapEntry* entry = FindMapEntry(map);
    if (entry == nullptr) return;
    std::vector<DID> targets;
    // Targets are taken from links whose own condition fails too, since the conditions are applied
    // later to the notes that are collected. A map linked twice is listed once.
    for (const MapNoteRef& note : entry->notes)
        if (note->IsLink()) mapnotemanager::AddDistinct(targets, note->LinkTarget());
    CollectMapNotes(map, context, out);
    for (DID target : targets)
        if (map == InvalidDID || target != map) CollectMapNotes(target, context, out);
}

// The rectangle is clamped to the blocks a region has, so no loop bound can wrap.
void MapNoteManager::CollectOutdoorNotes(std::int32_t region, std::uint32_t x0, std::uint32_t x1, std::uint32_t y0,
                                         std::uint32_t y1, std::uint32_t context, MapNoteRefs& out) const
{
    // Ranged notes are matched by region alone, before the rectangle is looked at, so they are
    // returned even when the rectangle is empty or the region has no outdoor notes.
    for (const MapNoteRef& note : m_rangedNotes)
        if (note->note.position.region == region && PassesCondition(*note) && note->note.MatchesMode(context))
            out.push_back(note);
    const auto table = m_outdoorIndex.find(region);
    if (table == m_outdoorIndex.end()) return;
    // A reversed rectangle, or one that starts beyond the last block, selects no blocks.
    if (x0 > x1 || y0 > y1 || x0 > kLastBlock || y0 > kLastBlock) return;
    x1 = std::min(x1, kLastBlock);
    y1 = std::min(y1, kLastBlock);
    // Shared by the whole rectangle, so a map reached from two blocks adds its notes once.
    std::vector<DID> targets;
    for (std::uint32_t x = x0; x <= x1; ++x) {
        for (std::uint32_t y = y0; y <= y1; ++y) {
            const auto list = table->second.find(x * 0x10000u + y);
            if (list == table->second.end()) continue;
            for (const MapNoteRef& note : list->second)
                if (note->IsLink()) mapnotemanager::AddDistinct(targets, note->LinkTarget());
            for (const MapNoteRef& note : list->second)
                if (PassesCondition(*note) && note->note.MatchesMode(context)) out.push_back(note);
        }
    }
    for (DID target : targets)
        CollectMapNotes(target, context, out);
}

// Plain notes are filtered by mode only and carry no condition test here. The caller receives
// copies.
void MapNoteManager::CollectPlainNotes(DID map, std::uint32_t context, std::vector<MapNoteWithProperties>& out) const
{
    const MapNoteMapEntry* entry = FindMapEntry(map);
    if (entry == nullptr) return;
    for (const MapNoteWithProperties& plain : entry->plainNotes)
        if (plain.MatchesMode(context)) out.push_back(plain);
}

// Searches depth first for the shortest way to the goal, adding the distance walked to each link
// to the rest of the route. The result is the point where the route enters the goal map, or the
// start itself when already there. The outputs are written just when a route exists.
bool MapNoteManager::RouteByDistance(DID current, const Position& pos, DID goal, Position& outPos, float& outDist,
                                     int depth) const
{
    // Callers start at depth 1, so maps at depths 1 to 3 are examined and a route crosses at most
    // two links. The limit also ends loops between maps that link to each other.
    if (depth > 3) return false;
    if (current == goal) {
        outPos = pos;
        outDist = 0.0f;
        return true;
    }
    const MapNoteMapEntry* entry = FindMapEntry(current);
    if (entry == nullptr) return false;
    bool found = false;
    for (const MapLinkEntry& link : entry->links) {
        Position reached;
        float d = 0.0f;
        // The search goes on from the link note's own position on the map it belongs to.
        if (!RouteByDistance(link.note->Map(), link.note->note.position, goal, reached, d, depth + 1)) continue;
        const float e = pos.DistanceTo(link.linkPosition) + d;
        // A link 30 away with 10 left to go costs 40 and beats one 5 away with 50 left. On a tie
        // the earlier link stays.
        if (!found || outDist > e) {
            found = true;
            outPos = reached;
            outDist = e;
        }
    }
    return found;
}

// Walks the links as RouteByDistance does, with the same depth limit, but ranks the arrival points
// by their straight distance from the origin. The length of the way there plays no part, which is
// why the origin is passed down unchanged.
bool MapNoteManager::RouteByNearness(const Position& origin, DID current, const Position& pos, DID goal,
                                     Position& outPos, int depth) const
{
    if (depth > 3) return false;
    if (current == goal) {
        outPos = pos;
        return true;
    }
    const MapNoteMapEntry* entry = FindMapEntry(current);
    if (entry == nullptr) return false;
    bool found = false;
    for (const MapLinkEntry& link : entry->links) {
        Position reached;
        if (!RouteByNearness(origin, link.note->Map(), link.note->note.position, goal, reached, depth + 1)) continue;
        if (!found ||
            static_cast<double>(origin.DistanceTo(outPos)) > static_cast<double>(origin.DistanceTo(reached))) {
            found = true;
            outPos = reached;
        }
    }
    return found;
}

bool MapNoteManager::FindRouteFromPlayer(DID goal, Position& out) const
{
    Position start;
    if (m_services.GetLocalPlayer() == 0 || !m_services.GetPlayerPosition(start)) return false;
    const std::uint16_t instance = start.instance;
    // The search works with instance 0, and the player's instance is put back on the result.
    start.instance = 0;
    float distance = 0.0f;
    const bool found = RouteByDistance(m_services.GetPlayerMap(), start, goal, out, distance, 1);
    // Rotation and instance are written even when no route was found, so callers must go by the
    // return value and not by the position.
    out.frame.rotation = start.frame.rotation;
    out.instance = instance;
    return found;
}

// Unlike FindRouteFromPlayer this needs no local player and leaves the rotation to the search
// result. The caller supplies the starting map and the position on it.
bool MapNoteManager::FindRouteToMap(const Position& origin, DID current, const Position& pos, DID goal,
                                    Position& out) const
{
    Position start = origin;
    start.instance = 0;
    const bool found = RouteByNearness(start, current, pos, goal, out, 1);
    out.instance = origin.instance;
    return found;
}

// Either argument may be null, which leaves that set as it was.
void MapNoteManager::LoadMapSets(const PropertyCollection* a, const PropertyCollection* b)
{
    if (a != nullptr) m_mapSetsA.Load(*a);
    if (b != nullptr) m_mapSetsB.Load(*b);
}

bool MapNoteManager::ComposeNoteTooltip(const StringInfo& name, const PropertyCollection& properties,
                                        StringInfo& out) const
{
    MapNoteView view;
    view.properties = properties;
    // A temporary icon with no element, so the condition bit set during the evaluation changes
    // nothing on screen.
    MapNoteIcon icon;
    std::array<DataID, 4> dataIds{};
    StringInfo held;
    const auto holds = [this](const PropertyValue& condition) { return m_services.IsEntryConditionHeld(condition); };
    // The evaluation has to come first because it fills the text. If the first entry that holds
    // has no text, the tooltip falls back to the name and later entries are not tried. With
    // neither text nor name, out is left untouched.
    if (MapNoteIconGroups::EvaluateIconConditions(icon, view, holds, dataIds, held) && !held.IsEmpty()) {
        out = held;
        return true;
    }
    if (name.IsEmpty()) return false;
    out = name;
    return true;
}

bool MapNoteManager::ApplyNoteTypeIcon(std::uint64_t type, UIElement* marker, std::int32_t base) const
{
    // The type is looked up before it is applied, so the answer tells the caller whether the set
    // knew it. False means the marker was not touched.
    if (marker == nullptr || type == 0 || m_mapSetsB.Find(type) == nullptr) return false;
    m_mapSetsB.Apply(type, marker, base, nullptr, 0);
    return true;
}
