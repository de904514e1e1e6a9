#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneListAppender.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scenerender/SceneRender.h"

namespace scenerenderlists_detail {

SceneRenderParams g_defaultParams;
SceneRenderParams* g_params = nullptr;
const SceneRenderParams* g_activeParams = &g_defaultParams;

constexpr float kClipTolerance = 0.0002f;

// -1 wholly behind, 1 wholly in front, 0 straddling or touching (within the tolerance).
int ClassifyBox(const BoundingBox& box, const std::array<float, 4>& plane)
{
    float lowest = FLT_MAX, highest = -FLT_MAX;
    for (int i = 0; i < 8; ++i) {
        const Vec3 p{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z};
        const float d = plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
        lowest = d < lowest ? d : lowest;
        highest = d > highest ? d : highest;
    }
    if (highest < -kClipTolerance) return -1;
    if (lowest > kClipTolerance) return 1;
    return 0;
}

std::uint32_t ProxyVisibleStamp(const SceneObject& object)
{
    return object.firstProxy != nullptr ? object.firstProxy->VisibleStamp() : 0xFFFFFFFFu;
}

// Orders the words by their bits from lowBit up: a stable radix sort over only the span of
// bits the words differ in, in as few passes as the span and the count need. The
// comparison sort this replaced spent its time on mispredicted branches. Returns whichever
// of the two arrays holds the result.
const std::uint64_t* SortByHighBits(std::vector<std::uint64_t>& words, std::vector<std::uint64_t>& spare,
                                    std::uint32_t lowBit)
{
    const std::size_t n = words.size();
    if (n < 2) return words.data();
    std::uint64_t differ = 0;
    for (const std::uint64_t w : words)
        differ |= w ^ words[0];
    const std::uint32_t span = static_cast<std::uint32_t>(std::bit_width(differ >> lowBit));
    if (span == 0) return words.data();
    // Digits of up to 11 bits, fewer for short lists, whose passes would be spent on
    // clearing and summing buckets.
    const std::uint32_t widest = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(std::bit_width(n)) - 1, 8, 11);
    const std::uint32_t passes = (span + widest - 1) / widest;
    const std::uint32_t digit = (span + passes - 1) / passes;
    const std::uint32_t buckets = 1u << digit;
    const std::uint64_t mask = buckets - 1;
    static std::vector<std::uint32_t> counts;
    counts.assign(std::size_t{passes} * buckets, 0);
    for (const std::uint64_t w : words)
        for (std::uint32_t p = 0; p < passes; ++p)
            ++counts[p * buckets + ((w >> (lowBit + p * digit)) & mask)];
    spare.resize(n);
    std::uint64_t* from = words.data();
    std::uint64_t* to = spare.data();
    for (std::uint32_t p = 0; p < passes; ++p) {
        std::uint32_t* count = counts.data() + std::size_t{p} * buckets;
        const std::uint32_t shift = lowBit + p * digit;
        if (count[(from[0] >> shift) & mask] == n) continue;
        std::uint32_t offset = 0;
        for (std::uint32_t d = 0; d < buckets; ++d) {
            const std::uint32_t c = count[d];
            count[d] = offset;
            offset += c;
        }
        for (std::size_t i = 0; i < n; ++i)
            to[count[(from[i] >> shift) & mask]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// The order of the last sort of one list, for the list's next frame: a scene that stands
// still gives the same keys in the same places frame after frame, and then a comparison of
// the keys stands for the sort. Any changed key, or a changed count, sorts again.
class LastSort {
public:
    // The kept order when the keys are those it was kept for, else null.
    const std::uint64_t* Find(const std::uint64_t* keys, std::size_t count) const
    {
        return count != 0 && count == m_count && std::equal(keys, keys + count, m_keys.data()) ? m_sorted.data()
                                                                                                : nullptr;
    }
    // The kept order, for keys the caller knows to be those it was kept for.
    const std::uint64_t* Kept() const { return m_count == 0 ? nullptr : m_sorted.data(); }

    // Keeps the order sorted from the first count keys and returns it. Both are taken by
    // swapping, not copied: the caller sets every key and sorts again before its next Keep.
    const std::uint64_t* Keep(std::vector<std::uint64_t>& keys, std::size_t count, std::vector<std::uint64_t>& sorted)
    {
        m_keys.swap(keys);
        m_count = count;
        m_sorted.swap(sorted);
        return m_sorted.data();
    }
    // No order kept; the storage stays.
    void Forget() { m_count = 0; }
    // The keys the kept order was sorted from, by place.
    const std::uint64_t* Keys() const { return m_keys.data(); }
    std::size_t Count() const { return m_count; }

private:
    std::vector<std::uint64_t> m_keys, m_sorted;
    std::size_t m_count = 0;
};

// The object-order keys of one list by place: kind, then serial. Every kind is one bit, so
// its bit number orders kinds as their values do. Kind number, serial and place, each less
// its least, then fit one word of few bits: the radix sort moves 8 bytes an element, not
// 16, in as few passes as those bits need. A kind of more bits, or keys too wide for one
// word, take a comparison sort of the full keys; (kind, serial) is unique, so both give
// one order.
//
// Each place also holds its object's place in the list the walk went over (its rank). When
// both this list and the last sorted one go down that list in one direction, the two differ
// only by the objects that entered and left, found in one pass over both: the last order
// without those that left, merged with those that entered, is the order, and a moving view
// whose visible set changes at its edges sorts only what changed.
bool g_orderFollowsLast = true;
std::uint64_t g_ordersFollowed = 0;

class ObjectOrderKeys {
public:
    // The storage only grows: a culled frame's walk begins with a place for every candidate
    // and keeps few, and zeroing the places again every frame would cost as much as the walk.
    // ranked: every place is given its rank too (a walk's routes); the long way's sort of a
    // list gives none, and is not loaded with them.
    void Begin(std::uint32_t count, bool ranked = false)
    {
        if (m_raw.size() < count) m_raw.resize(count);
        if (ranked && m_ranks.size() < count) m_ranks.resize(count);
        m_count = count;
        m_ranked = ranked;
    }

    // Keeps the first count places.
    void Truncate(std::uint32_t count)
    {
        if (count > m_count) {
            const std::uint32_t had = m_count;
            Begin(count, m_ranked);
            std::fill(m_raw.begin() + had, m_raw.begin() + count, std::uint64_t{0});
            if (m_ranked) std::fill(m_ranks.begin() + had, m_ranks.begin() + count, kNoRank);
        }
        m_count = count;
    }

    // Only the key: the spans the packing needs are found when the keys are sorted, which a
    // list that comes again unchanged never is.
    void Set(std::uint32_t place, const SceneObject& object)
    {
        m_raw[place] = Key(object);
        if (m_ranked) m_ranks[place] = Rank(object);
    }
    static std::uint64_t Key(const SceneObject& object)
    {
        return (std::uint64_t{object.kind} << 32) | object.serialNumber;
    }
    static std::uint32_t Rank(const SceneObject& object) { return object.listIndex; }
    // The keys and ranks by place, for a walk that sets them without going through Set.
    std::uint64_t* Places() { return m_raw.data(); }
    std::uint32_t* Ranks() { return m_ranks.data(); }

    // Words in object order whose bits under placeMask are the places given to Set; the
    // last order when the keys are the last sort's, and then kept is set.
    // keysKept: the caller knows the keys are the last sort's (they are not compared).
    const std::uint64_t* SortedPlaces(std::uint64_t& placeMask, bool* kept = nullptr, bool keysKept = false)
    {
        // No places have one order, whatever came before: a frame that keeps nothing (all
        // culled) keeps the last placing's empty lists rather than filling them again.
        if (m_count == 0) {
            m_last.Forget();
            m_lastOneWay = false;
            if (kept != nullptr) *kept = true;
            placeMask = 0;
            return m_raw.data();
        }
        const std::uint64_t* last = keysKept ? m_last.Kept() : m_last.Find(m_raw.data(), m_count);
        if (kept != nullptr) *kept = last != nullptr;
        if (last != nullptr) {
            placeMask = m_lastMask;
            return last;
        }
        bool down = false;
        const bool oneWay = g_orderFollowsLast && m_ranked && m_count >= 16 && OneWay(m_ranks.data(), m_count, down);
        const std::uint64_t* sorted = oneWay ? FollowLastOrder(placeMask, down) : nullptr;
        if (sorted == nullptr) sorted = Sort(placeMask);
        m_lastMask = placeMask;
        if (oneWay) m_lastRanks.swap(m_ranks);
        m_lastOneWay = oneWay;
        m_lastDown = down;
        return m_last.Keep(m_raw, m_count, sorted == m_spare.data() ? m_spare : m_words);
    }

private:
    static constexpr std::uint32_t kNoRank = 0xFFFFFFFFu;

    // Whether the ranks of the first n places go one way, and which (down: each greater than
    // the next). One pass of compares, without a branch an element.
    static bool OneWay(const std::uint32_t* ranks, std::uint32_t n, bool& down)
    {
        if (n < 2 || ranks[0] == ranks[1]) return false;
        down = ranks[0] > ranks[1];
        bool ok = true;
        if (down)
            for (std::uint32_t i = 0; i + 1 < n; ++i) ok &= ranks[i] > ranks[i + 1];
        else
            for (std::uint32_t i = 0; i + 1 < n; ++i) ok &= ranks[i] < ranks[i + 1];
        return ok;
    }

    // The order from the last sorted one and what entered and left since (see above); null
    // when the ranks do not go one way in both, when an object's rank names another object
    // than last time, or when so many changed that the sort costs less.
    const std::uint64_t* FollowLastOrder(std::uint64_t& placeMask, bool down)
    {
        const std::uint32_t n = m_count;
        const auto m = static_cast<std::uint32_t>(m_last.Count());
        const std::uint64_t* lastSorted = m_last.Kept();
        if (!m_lastOneWay || m_lastDown != down || m == 0 || lastSorted == nullptr || m_lastRanks.size() < m)
            return nullptr;
        const std::uint64_t* lastKeys = m_last.Keys();
        const std::uint32_t* lastRanks = m_lastRanks.data();
        const std::uint32_t* ranks = m_ranks.data();
        const std::uint64_t* keys = m_raw.data();
        const std::uint32_t budget = std::max(n, m) / 16;
        constexpr std::uint32_t kLeft = 0xFFFFFFFFu;
        m_newPlace.resize(m);
        m_entered.clear();
        std::uint32_t changes = 0;
        std::uint32_t i = 0, j = 0;
        // Both go one way: a rank not in the other list comes before the other's next.
        while (i < n && j < m) {
            const std::uint32_t now = ranks[i], then = lastRanks[j];
            if (now == then) {
                if (keys[i] != lastKeys[j]) return nullptr;
                m_newPlace[j++] = i++;
            } else if ((now > then) == down) {
                m_entered.push_back({keys[i], i});
                ++i;
                if (++changes > budget) return nullptr;
            } else {
                m_newPlace[j++] = kLeft;
                if (++changes > budget) return nullptr;
            }
        }
        changes += (n - i) + (m - j);
        if (changes > budget) return nullptr;
        for (; i < n; ++i) m_entered.push_back({keys[i], i});
        for (; j < m; ++j) m_newPlace[j] = kLeft;
        std::sort(m_entered.begin(), m_entered.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        m_words.resize(n);
        std::uint64_t* out = m_words.data();
        std::uint32_t written = 0;
        std::size_t e = 0;
        const std::uint64_t lastMask = m_lastMask;
        const std::size_t entered = m_entered.size();
        for (std::uint32_t k = 0; k < m; ++k) {
            const auto from = static_cast<std::uint32_t>(lastSorted[k] & lastMask);
            if (from >= m) return nullptr;
            const std::uint32_t to = m_newPlace[from];
            if (to == kLeft) continue;
            if (e < entered) {
                const std::uint64_t key = lastKeys[from];
                while (e < entered && m_entered[e].key < key) out[written++] = m_entered[e++].place;
                // One object at two places: the sort decides their order.
                if (e < entered && m_entered[e].key == key) return nullptr;
            }
            // Each place stayed or entered once, so this never runs past n; if it would, the
            // sort decides.
            if (written + (entered - e) >= n) return nullptr;
            out[written++] = to;
        }
        while (e < m_entered.size()) out[written++] = m_entered[e++].place;
        if (written != n) return nullptr;
        ++g_ordersFollowed;
        placeMask = 0xFFFFFFFFu;
        return m_words.data();
    }

    const std::uint64_t* Sort(std::uint64_t& placeMask)
    {
        const auto n = static_cast<std::uint32_t>(m_count);
        m_words.resize(n);
        placeMask = 0xFFFFFFFFu;
        if (n < 2) {
            for (std::uint32_t i = 0; i < n; ++i)
                m_words[i] = i;
            return m_words.data();
        }
        bool singleBitKinds = true;
        std::uint32_t lowRank = 31, lowSerial = 0xFFFFFFFFu, highSerial = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint64_t key = m_raw[i];
            const auto kind = static_cast<std::uint32_t>(key >> 32);
            const auto serial = static_cast<std::uint32_t>(key);
            if (kind == 0 || (kind & (kind - 1)) != 0) {
                singleBitKinds = false;
                break;
            }
            lowRank = std::min(lowRank, static_cast<std::uint32_t>(std::countr_zero(kind)));
            lowSerial = std::min(lowSerial, serial);
            highSerial = std::max(highSerial, serial);
        }
        const auto indexBits = static_cast<std::uint32_t>(std::bit_width(n - 1));
        const auto serialBits = static_cast<std::uint32_t>(std::bit_width(highSerial - lowSerial));
        if (singleBitKinds && 5 + serialBits + indexBits <= 64) {
            for (std::uint32_t i = 0; i < n; ++i) {
                const std::uint64_t rank =
                    static_cast<std::uint32_t>(std::countr_zero(static_cast<std::uint32_t>(m_raw[i] >> 32))) - lowRank;
                const std::uint64_t serial = static_cast<std::uint32_t>(m_raw[i]) - lowSerial;
                m_words[i] = (((rank << serialBits) | serial) << indexBits) | i;
            }
            placeMask = (std::uint64_t{1} << indexBits) - 1;
            return SortByHighBits(m_words, m_spare, indexBits);
        }
        m_keyed.resize(n);
        for (std::uint32_t i = 0; i < n; ++i)
            m_keyed[i] = {m_raw[i], i};
        std::sort(m_keyed.begin(), m_keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (std::uint32_t i = 0; i < n; ++i)
            m_words[i] = m_keyed[i].place;
        return m_words.data();
    }

    struct Keyed {
        std::uint64_t key;
        std::uint32_t place;
    };
    std::vector<std::uint64_t> m_raw, m_words, m_spare; // m_raw: m_count keys, and room
    std::vector<std::uint32_t> m_ranks, m_lastRanks; // by place, as m_raw and the last sort's keys
    std::uint32_t m_count = 0;
    LastSort m_last;
    std::uint64_t m_lastMask = 0;
    std::vector<Keyed> m_keyed;
    std::vector<Keyed> m_entered; // the places that entered since the last order, by key
    std::vector<std::uint32_t> m_newPlace; // each last place's place now, or none
    bool m_ranked = false; // the places have their ranks
    bool m_lastOneWay = false; // the last sort's ranks went one way, down or up (and are kept)
    bool m_lastDown = false;
};

constexpr std::uint32_t Route(SceneRenderList list)
{
    return std::uint32_t{1} << list;
}
static_assert(SceneRenderLists::kCount <= 32, "a route is one bit per render list");
static_assert(CandidateList < LightList && VisibleList < LightList && DeferredList < LightList,
              "the routes name the lists from the light list on");

// The route to the list when bit number of the answers is set, else none.
constexpr std::uint32_t RouteIf(std::uint32_t answers, std::uint32_t number, SceneRenderList list)
{
    return ((answers >> number) & 1u) << list;
}

// The render lists an object goes to, one bit per list; the first route that claims the
// object ends its choice. A sorted entity takes its description's sort key here. Inline in
// the filter's walk, as the preparation below: their calls cost a fifth of the walk.
[[gnu::always_inline]] inline std::uint32_t ChooseRenderLists(SceneObject& object, const SceneListSwitches& s,
                                                              bool keyDirectional)
{
    if (object.kind == SceneObject::KindLight) return !(s.s1 && s.s2) ? Route(LightList) : 0;
    if (object.kind == SceneObject::KindShadow)
        return !object.shadowSuppressed && keyDirectional ? Route(ShadowList) : 0;
    std::uint32_t routes = Route(DrawList);
    if ((object.flags & 0x80u) != 0 && !object.forcedTranslucent) routes |= Route(Flag80List);
    if ((object.flags & SceneObject::FlagEnvironment) != 0) return routes | Route(Flag4List);
    // Every owner flag the routes below may ask, in one call (or none, when the kind keeps
    // its answers): they only read. The answers that add a route are moved to its bit rather
    // than tested one by one.
    const std::uint32_t owner = object.RouteOwnerFlags();
    const auto ownerFlag = [owner](std::uint32_t number) { return ((owner >> number) & 1u) != 0; };
    routes |= RouteIf(owner, 10, Query10List) | RouteIf(owner, 11, Query11List);
    if ((owner & ((1u << 12) | (1u << 13) | (1u << 14))) != 0) {
        if (ownerFlag(12)) return routes | Route(Query12List);
        if (ownerFlag(14)) return routes | Route(Query14List);
        return routes | Route(Query13List);
    }
    if (s.s1 && object.kind == SceneObject::KindEntity) {
        const std::uint32_t sortKey = object.GetDescriptionSortKey();
        if (sortKey != 0) {
            object.sortKey = sortKey;
            routes |= Route(SortedEntityList);
        }
    }
    if (object.IsTranslucent()) return routes | Route(TranslucentList);
    // Both render queries the routes below may ask, in one call, as the owner flags.
    const std::uint32_t queries = object.RouteQueries();
    routes |= RouteIf(queries, static_cast<std::uint32_t>(SceneRenderQuery::Bounds), BoundsQueryList);
    if ((object.flags & 0x2u) != 0) return routes | Route(Flag2List);
    routes |= Route(OpaqueList);
    if (((owner >> 3 | queries >> static_cast<std::uint32_t>(SceneRenderQuery::DescriptionMarked)) & 1u) != 0)
        return routes | Route(OpaqueMarkedList);
    return routes | Route(OpaquePlainList) | RouteIf(owner, 2, OpaquePlainQuery2List);
}

bool KeyLightDirectional()
{
    const SceneLightDescription* key = GetSceneRenderFrame().keyLight;
    return key != nullptr && key->type == SceneLightDescription::Directional;
}

void AddToRenderLists(SceneRenderLists& lists, SceneObject* object, std::uint32_t routes)
{
    for (; routes != 0; routes &= routes - 1)
        lists.Write(std::countr_zero(routes)).Add(object);
}

// What the frame's walk over the visible objects recorded of each, by its place in the list.
struct VisibleRoutes {
    bool open = false; // begun, and not yet placed
    // A steady frame's filter kept what the last one kept, with its routes: the places are
    // the last placing's, which the placing takes them from.
    bool fromLast = false;
    // The filter routes the places 0, 1, 2, ... in turn, so it begins without marking every
    // place unrouted (dense), and the places routed are then those below densePlaces. A
    // route to any place outside the filter marks the places beyond them unrouted first.
    bool dense = false;
    std::uint32_t densePlaces = 0;
    SceneListSwitches switches;
    bool keyDirectional = false;
    // No route input moved since the last placing, which had this frame's switches: an object
    // at the place it had there, whose kind keeps its answers, takes its route from there.
    bool steady = false;
    // Every place routed so far holds the last placing's object there, with its route.
    bool sameAsLast = false;
    // Every object routed so far was routed from answers its kind keeps (none asked).
    bool answersKept = false;
    // The route counter at the begin: a kind's preparation in the walk may move it after an
    // object was routed, and then the routes hold only for the counter before.
    std::uint64_t routeInputChanges = 0;
    std::vector<SceneObject*> objects;
    std::vector<std::uint32_t> routes;
    std::vector<SceneObject*> children; // the routed objects with a parent, in routing order
    ObjectOrderKeys keys;
};

// Where the routes of the places go, found once for a walk: the arrays are sized at the
// begin and only their elements change until the placing. The last placing and the walk's
// switches are copied in as well, and the walk's "same as last" answer is kept here until
// the walk ends (EndRouteSlots): in the globals every object's stores would make the
// compiler load them again for the next object.
struct RouteSlots {
    SceneObject** objects = nullptr;
    std::uint32_t* routes = nullptr;
    std::uint64_t* keys = nullptr;
    std::uint32_t* ranks = nullptr;
    // The last placing's objects and routes by place; lastCount is 0 unless the walk is steady.
    SceneObject* const* lastObjects = nullptr;
    const std::uint32_t* lastRoutes = nullptr;
    std::uint32_t lastCount = 0;
    std::uint64_t routeInputChanges = 0;
    SceneListSwitches switches;
    bool keyDirectional = false;
    bool sameAsLast = false;
    bool answersKept = false;
};

// The render lists the last placing filled, from the light list on, and the objects and
// routes by place it filled them from. The same objects by place with the same routes, in
// the same order, fill the same lists: a scene that stands still routes alike frame after
// frame, and then the lists are copied rather than filled object by object.
struct LastPlacing {
    bool valid = false;
    std::uint32_t count = 0;
    std::vector<SceneObject*> objects;
    std::vector<std::uint32_t> routes;
    std::vector<SceneObject*> lists[SceneRenderLists::kCount];
    // The visible list as the placing ordered it.
    std::vector<SceneObject*> visible;
    // The route inputs the placing's routes were chosen with (the counter never goes back: a
    // frame whose walk moved it finds the next frame's counter moved).
    std::uint64_t routeInputChanges = 0;
    SceneListSwitches switches;
    bool keyDirectional = false;
};

VisibleRoutes g_visibleRoutes;
LastPlacing g_lastPlacing;

// What the last filter of a frame kept, and what it was decided from, for the next frame:
// while the scene's stamp and the route counter stand, the selection found the same
// candidates (everything it reads is behind their setters), and with the same view and the
// same switches the filter keeps the same objects with the same routes. Recorded only after a
// walk in which every object took the last placing's route (its kind keeps its answers, so
// nothing the frame would ask can change untold).
struct SteadyFilter {
    bool valid = false;
    const Scene* scene = nullptr;
    std::uint64_t stamp = 0;
    std::uint64_t routeInputChanges = 0;
    std::uint32_t view = 0;
    std::uint32_t kinds = 0;
    std::uint32_t candidates = 0;
    bool keyShadows = false;
    bool excluded200 = false;
    SceneListSwitches switches;
    bool keyDirectional = false;
    std::vector<SceneObject*> kept; // in the walk's order
    std::vector<SceneObject*> children;
};
SteadyFilter g_steadyFilter;

// The marks a steady filter gave its kept objects in a frame that held the visibility stamp:
// the next such frame of the same scene and view, at the same stamp, finds them made.
struct HeldMarks {
    bool valid = false;
    const Scene* scene = nullptr;
    std::uint32_t view = 0;
    std::uint32_t stamp = 0;
};
HeldMarks g_heldMarks;

// Set by the frame's reset: the lists from the light list on still hold what the last
// placing put there, and count as empty until the placing takes them (when it would put the
// same there, it leaves them as they are) or empties them. Whatever reaches one of them
// before through RenderList or SortIntoRenderLists empties them first.
bool g_placedListsHeld = false;

// The visible list as the last placing ordered it (the placing's visible order), left there
// while nothing wrote it since: from the frame's reset until its filter it counts as empty,
// and after a steady filter that kept the same objects it counts as holding them in the
// filter's order (the kept list), until the placing, which orders them as last time, takes
// it as it stands. Whatever reaches the list before through RenderList or ReadRenderList
// gets what it counts as holding.
enum class VisibleAsPlaced { no, beforeFilter, afterSteadyFilter };
VisibleAsPlaced g_visibleAsPlaced = VisibleAsPlaced::no;

// The list made to hold the objects as given: copied at once into storage that has room for
// them, one by one where its storage cannot grow.
void CopyIntoList(Buffer<SceneObject*>& list, const std::vector<SceneObject*>& objects)
{
    list.Resize(0);
    if (list.SetCapacity(static_cast<std::uint32_t>(objects.size()))) {
        std::copy(objects.begin(), objects.end(), list.Data());
        list.Resize(static_cast<std::uint32_t>(objects.size()));
    } else {
        for (SceneObject* object : objects)
            list.Add(object);
    }
}

void RestoreVisibleList()
{
    const VisibleAsPlaced state = g_visibleAsPlaced;
    if (state == VisibleAsPlaced::no) return;
    g_visibleAsPlaced = VisibleAsPlaced::no;
    Buffer<SceneObject*>& visible = GetSceneRenderLists().Write(VisibleList);
    if (state == VisibleAsPlaced::beforeFilter) {
        visible.Resize(0);
        return;
    }
    CopyIntoList(visible, g_steadyFilter.kept);
}

void DropHeldPlacedLists()
{
    if (!g_placedListsHeld) return;
    g_placedListsHeld = false;
    for (std::uint32_t l = LightList; l < SceneRenderLists::kCount; ++l)
        GetSceneRenderLists().Write(l).Resize(0);
}

// Makes a held list the one the last placing filled: it stays when nothing wrote it since
// that placing, or when it is that list element for element, and is filled from it again
// otherwise (the frame sorts some lists in place after the placing, and anything may have
// changed a list between two frames).
void TakeHeldList(SceneRenderLists& lists, std::uint32_t l, const std::vector<SceneObject*>& last);

// Every held placed list made the last placing's.
void TakeHeldLists(SceneRenderLists& lists, const LastPlacing& last)
{
    const bool checked = SteadyFrameChecked();
    for (std::uint32_t l = LightList; l < SceneRenderLists::kCount; ++l) {
        // The usual case inline: unwritten since, so still that placing's list.
        if (!checked && lists.Unwritten(l) && lists.Read(l).Count() == last.lists[l].size()) continue;
        TakeHeldList(lists, l, last.lists[l]);
    }
}

void TakeHeldList(SceneRenderLists& lists, std::uint32_t l, const std::vector<SceneObject*>& last)
{
    const auto count = static_cast<std::uint32_t>(last.size());
    const Buffer<SceneObject*>& held = lists.Read(l);
    if (held.Count() == count) {
        const bool unwritten = lists.Unwritten(l);
        if (unwritten) CheckKeptList(held, last.data(), last.data() + last.size(), "a held placed list");
        if (unwritten || std::equal(last.begin(), last.end(), held.begin())) {
            lists.Settle(l);
            return;
        }
    }
    Buffer<SceneObject*>& list = lists.Write(l);
    CopyIntoList(list, last);
    if (list.Count() == count) lists.Settle(l);
}

// True when the lists from the light list on are empty, as the last placing found them.
bool PlacedListsEmpty(const SceneRenderLists& lists)
{
    for (std::uint32_t l = LightList; l < SceneRenderLists::kCount; ++l)
        if (lists.Read(l).Count() != 0) return false;
    return true;
}

bool PlacesAsLastTime(const VisibleRoutes& r, std::uint32_t n)
{
    const LastPlacing& last = g_lastPlacing;
    return last.valid && last.count == n &&
           std::equal(last.objects.begin(), last.objects.begin() + n, r.objects.begin()) &&
           std::equal(last.routes.begin(), last.routes.begin() + n, r.routes.begin());
}

RouteSlots CurrentRouteSlots()
{
    VisibleRoutes& r = g_visibleRoutes;
    const LastPlacing& last = g_lastPlacing;
    RouteSlots slots;
    slots.objects = r.objects.data();
    slots.routes = r.routes.data();
    slots.keys = r.keys.Places();
    slots.ranks = r.keys.Ranks();
    slots.lastObjects = last.objects.data();
    slots.lastRoutes = last.routes.data();
    slots.lastCount = r.steady ? std::min<std::uint32_t>(last.count, static_cast<std::uint32_t>(last.objects.size())) : 0;
    slots.routeInputChanges = r.routeInputChanges;
    slots.switches = r.switches;
    slots.keyDirectional = r.keyDirectional;
    slots.sameAsLast = r.sameAsLast;
    slots.answersKept = r.answersKept;
    return slots;
}

// The walk's answers back to the routes.
void EndRouteSlots(const RouteSlots& slots)
{
    g_visibleRoutes.sameAsLast = slots.sameAsLast;
    g_visibleRoutes.answersKept = slots.answersKept;
}

// Defined here, before the filter, so that the filter's walk has it inline (forced: left to
// itself the compiler kept it a call, whose register saves and restores were a tenth of it).
[[gnu::always_inline]] inline void RouteObject(RouteSlots& slots, std::uint32_t place, SceneObject& object)
{
    slots.objects[place] = &object;
    // Steady only while no kind's call in this walk moved a route input.
    const bool placedAsLast = place < slots.lastCount && SceneObject::routeInputChanges == slots.routeInputChanges &&
                              slots.lastObjects[place] == &object;
    // A sorted entity takes its description's sort key as it is routed: it is routed again.
    std::uint32_t routes = 0;
    const bool kept = object.routeAnswersKept && !(slots.switches.s1 && object.kind == SceneObject::KindEntity);
    slots.answersKept = slots.answersKept && kept;
    if (placedAsLast && kept)
        routes = slots.lastRoutes[place];
    else
        routes = ChooseRenderLists(object, slots.switches, slots.keyDirectional);
    slots.routes[place] = routes;
    slots.sameAsLast = slots.sameAsLast && placedAsLast && routes == slots.lastRoutes[place];
    slots.keys[place] = ObjectOrderKeys::Key(object);
    slots.ranks[place] = ObjectOrderKeys::Rank(object);
    if (object.parent != nullptr) g_visibleRoutes.children.push_back(&object);
}

// The rest of a kept object's preparation for this frame's drawing, in the filter's walk
// while the object is loaded: its lights emptied, its key shadow mark, its render lists.
// Without key shadows (excluded200 false) no object is marked.
[[gnu::always_inline]] inline void PrepareRoutedObject(RouteSlots& slots, std::uint32_t place,
                                                       SceneObject& object, bool keyShadows, bool excluded200)
{
    object.lights.Resize(0); // keeps its storage for this frame's lights
    object.keyShadowCaster = keyShadows && (object.flags & 0x2u) == 0 && (object.flags & 0x40u) != 0 &&
                             !object.alwaysDrawn && !((object.flags & 0x200u) != 0 && excluded200);
    RouteObject(slots, place, object);
}

// Begins the routes of the filter's walk, which routes every place of its list in turn.
void BeginDenseRoutes(std::uint32_t count);

// The kinds the params show.
std::uint32_t ShownKinds(const SceneRenderParams& params)
{
    std::uint32_t mask = 0xFFFFFFFFu;
    if (!params.showParticles) mask &= ~std::uint32_t{SceneObject::KindParticle};
    if (!params.showImposterGroups) mask &= ~std::uint32_t{SceneObject::KindImposterGroup};
    if (!params.showDecals) mask &= ~std::uint32_t{SceneObject::KindDecal};
    if (!params.showLandscape) mask &= ~std::uint32_t{SceneObject::KindLandscape};
    if (!params.showKind80) mask &= ~std::uint32_t{SceneObject::KindLandscapeOwned};
    if (SceneRenderOptions().BrightnessLevel != 0) mask &= ~std::uint32_t{SceneObject::KindLight};
    return mask;
}

// Whether the key light's shadows mark their casters this frame.
bool KeyShadowsCast(const SceneRenderFrame& frame, const SceneRenderParams& params)
{
    return frame.keyLight != nullptr && frame.keyLight->type == SceneLightDescription::Directional &&
           (frame.keyLight->castsShadows || SceneRenderOptions().ForceKeyLights) && params.shadowsEnabled;
}

// The filter's walk for one setting of the frame's switches that hold for the whole walk:
// whether culling is in use, and whether the params ask none of the clip plane, the skip and
// require queries and the flag 0x1 requirement (plain). Each setting is a walk of its own,
// without the tests and the state the others need: the walk is the frame's longest, and its
// tests of those switches for every object cost a tenth of the frame.
bool g_filterFollowsReports = true;
std::uint64_t g_reportedWalks = 0;
std::uint64_t g_culledWalks = 0;

// The places of a culled frame's candidates the filter must visit, as bits by place in the
// scene's list: those whose proxies the culling reported visible at the stamp, and those the
// report does not decide (exempt, children). Every other candidate's proxy is unstamped, and
// the full walk drops it without a trace. False when the frame's candidates are not its
// scene's culled selection as it left them, when the reports cannot speak for the stamp, or
// when so many were reported that the full walk costs less.
bool ReportedPlaces(const Buffer<SceneObject*>& candidates, std::uint32_t stamp, Buffer<std::uint64_t>& places)
{
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    if (!g_filterFollowsReports || !frame.culledSelectionTaken || frame.scene == nullptr || stamp == 0xFFFFFFFFu ||
        frame.culledSelectionRoutes != SceneObject::routeInputChanges)
        return false;
    const SceneRenderLists& lists = GetSceneRenderLists();
    if (&candidates != &lists.Read(CandidateList) || lists.Writes(CandidateList) != frame.culledSelectionWrites)
        return false;
    const Scene& scene = *frame.scene;
    Scene::CulledCandidateBits bits;
    if (!scene.TakenCulledSelection(GetSceneCullStamps().viewIndex & 3, bits)) return false;
    const Buffer<SceneObject*>* reported = GetSceneVisibleReports().At(stamp);
    if (reported == nullptr || reported->Count() > candidates.Count() / 2) return false;
    const std::uint32_t n = bits.count;
    const std::uint32_t words = (n + 63) / 64;
    if (!places.Resize(words)) return false;
    std::copy(bits.unreported, bits.unreported + words, places.Data());
    SceneObject* const* all = scene.allObjects.Data();
    for (SceneObject* owner : *reported) {
        const std::uint32_t at = owner->listIndex;
        if (at < n && all[at] == owner) places[at / 64] |= bits.selected[at / 64] & (std::uint64_t{1} << (at % 64));
    }
    return true;
}

template <bool Culling, bool Plain>
void FilterWalk(const Buffer<SceneObject*>& candidates, Buffer<SceneObject*>& out, bool route)
{
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const std::uint32_t stamp = frame.cullFrame;

    const std::uint32_t mask = ShownKinds(params);

    // The skip and require queries the params ask, in one call per object.
    const std::uint32_t skipBit = params.skipQuery ? SceneObject::RenderQueryBit(SceneRenderQuery::Skip) : 0;
    const std::uint32_t requireBit = params.requireQuery ? SceneObject::RenderQueryBit(SceneRenderQuery::Require) : 0;
    const std::uint32_t filterQueries = Plain ? 0 : skipBit | requireBit;

    Buffer<SceneObject*>& deferred = RenderList(DeferredList);
    const bool keyShadows = KeyShadowsCast(frame, params);
    const bool excluded200 = keyShadows && params.excludeFlag200FromKeyShadows;
    const SceneCullStamps& stamps = GetSceneCullStamps();
    // The frame and the params belong to the renderer, which nothing in the walk changes:
    // read once rather than again for every object.
    const std::uint32_t view = frame.viewIndex;
    constexpr bool cullingActive = Culling;
    const bool clip = !Plain && params.clipPlaneEnabled;
    const bool strictClip = params.strictClip;
    const bool requireFlag1 = !Plain && params.requireFlag1;
    RouteSlots slots = route ? CurrentRouteSlots() : RouteSlots{};
    SceneObject* const* const candidate = candidates.Data();
    SceneListAppender kept(out, candidates.Count());
    // Visiting only the reported places, a child that makes its parent visible adds the
    // parent's place, which lies behind it in the list and so ahead in this walk.
    static Buffer<std::uint64_t> places;
    const bool sparse = Culling && ReportedPlaces(candidates, stamp, places);
    if (Culling) ++g_culledWalks;
    const SceneObject* const* const all = sparse ? frame.scene->allObjects.Data() : nullptr;
    Scene::CulledCandidateBits selection;
    if (sparse) {
        frame.scene->TakenCulledSelection(GetSceneCullStamps().viewIndex & 3, selection);
        ++g_reportedWalks;
    }

    const auto visit = [&](SceneObject* object) __attribute__((always_inline)) {
        // The selection prepared every candidate for this frame: a second preparation here,
        // after the culling moved the visibility stamp, would run each entity's whole
        // preparation again, in this walk's backward order, where a child comes before the
        // parent whose opacity it takes and finds the parent not yet prepared.
        if ((object->flags & SceneObject::FlagCullExempt) == 0 && cullingActive && ProxyVisibleStamp(*object) != stamp) {
            SceneObject* parent = object->parent;
            if (parent == nullptr) return;
            if (!object->parentDecidesVisibility) {
                if ((object->flags & SceneObject::FlagDeferredQueued) == 0) deferred.Add(object);
                return;
            }
            if ((parent->flags & SceneObject::FlagCullExempt) == 0 && ProxyVisibleStamp(*parent) != stamp) return;
        }
        SceneObject* parent = object->parent;
        if (parent != nullptr && object->propagatesVisibility && (parent->flags & SceneObject::FlagCullExempt) == 0)
            if (parent->firstProxy != nullptr) {
                parent->firstProxy->MarkVisible(stamp);
                if (sparse) {
                    const std::uint32_t at = parent->listIndex;
                    if (at < selection.count && all[at] == parent)
                        places[at / 64] |= selection.selected[at / 64] & (std::uint64_t{1} << (at % 64));
                }
            }
        if (clip && (object->flags & SceneObject::FlagFreeStanding) == 0) {
            const int side = ClassifyBox(object->worldBounds, params.clipPlane);
            if (side < 0 || (side == 0 && strictClip)) return;
        }
        if ((object->kind & mask) == 0) return;
        if (filterQueries != 0) {
            const std::uint32_t answers = object->RenderQueries(filterQueries);
            if ((answers & skipBit) != 0 || (answers & requireBit) != requireBit) return;
        }
        if (requireFlag1 && (object->flags & 0x1u) == 0) return;
        object->viewStamp[view] = stamp;
        kept.Add(object);
        // Handled in this view pass: the pick's gather filter takes only such objects.
        object->views[view].lastHandledStamp = stamps.visibility;
        if (route) PrepareRoutedObject(slots, kept.Count() - 1, *object, keyShadows, excluded200);
    };

    if (sparse) {
        // The candidates' order, backwards, as the full walk below goes.
        for (std::uint32_t w = places.Count(); w-- > 0;) {
            while (places[w] != 0) {
                const std::uint32_t bit = 63u - static_cast<std::uint32_t>(__builtin_clzll(places[w]));
                places[w] &= ~(std::uint64_t{1} << bit);
                visit(frame.scene->allObjects[w * 64 + bit]);
            }
        }
    } else {
        const std::uint32_t n = candidates.Count();
        for (std::uint32_t i = n; i-- > 0;) {
            // Backwards: the place as many before, which wraps past the first to none. The
            // object's proxy, whose stamp the visit reads first, is asked for once the object
            // asked for a round before has arrived.
            PrefetchSceneObject<128>(candidate, n, i - 2 * kSceneObjectPrefetchDistance);
            if (Culling && i - kSceneObjectPrefetchDistance < n) {
                const SceneObject* ahead = candidate[i - kSceneObjectPrefetchDistance];
                if (ahead != nullptr && ahead->firstProxy != nullptr) __builtin_prefetch(ahead->firstProxy);
                // The routing records the object's place in its scene's list, which lies
                // hundreds of bytes past the lines the visit reads first.
                if (ahead != nullptr) __builtin_prefetch(&ahead->listIndex);
            }
            SceneObject* object = candidate[i];
            if (object == nullptr) continue;
            visit(object);
        }
    }
    if (route) {
        g_visibleRoutes.densePlaces = kept.Count();
        EndRouteSlots(slots);
    }
}

void FilterVisibleObjects(const Buffer<SceneObject*>& candidates, Buffer<SceneObject*>& out, bool route)
{
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const bool plain = !params.clipPlaneEnabled && !params.skipQuery && !params.requireQuery && !params.requireFlag1;
    if (GetSceneRenderFrame().cullingActive) {
        if (plain)
            FilterWalk<true, true>(candidates, out, route);
        else
            FilterWalk<true, false>(candidates, out, route);
    } else if (plain) {
        FilterWalk<false, true>(candidates, out, route);
    } else {
        FilterWalk<false, false>(candidates, out, route);
    }
}

} // namespace scenerenderlists_detail

using namespace scenerenderlists_detail;

SceneRenderOptionValues& SceneRenderOptions()
{
    static SceneRenderOptionValues values;
    return values;
}

SceneToolOptionValues& SceneToolOptions()
{
    static SceneToolOptionValues values;
    return values;
}

SceneRenderParams* CurrentSceneRenderParams()
{
    return g_params;
}

void SetCurrentSceneRenderParams(SceneRenderParams* params)
{
    g_params = params;
    g_activeParams = params != nullptr ? params : &g_defaultParams;
}

Buffer<SceneObject*>& RenderList(SceneRenderList which)
{
    if (which >= LightList) DropHeldPlacedLists();
    if (which == VisibleList) RestoreVisibleList();
    return GetSceneRenderLists().Write(which);
}

// Under the check, a frame the stamp calls steady also filters and routes in full, and stops
// the program when that keeps or routes otherwise than the steady filter would have.
bool SteadyFrameChecked()
{
    static const bool checked = [] {
        const char* value = std::getenv("QORIN_SCENE_STEADY_CHECK");
        return value != nullptr && value[0] == '1';
    }();
    return checked;
}

void CheckKeptList(const Buffer<SceneObject*>& kept, SceneObject* const* madeBegin, SceneObject* const* madeEnd,
                   const char* what)
{
    if (!SteadyFrameChecked() || std::equal(kept.begin(), kept.end(), madeBegin, madeEnd)) return;
    std::fprintf(stderr, "scene render: %s changed without being written\n", what);
    std::abort();
}

const Buffer<SceneObject*>& ReadRenderList(SceneRenderList which)
{
    if (which >= LightList) DropHeldPlacedLists();
    if (which == VisibleList) RestoreVisibleList();
    return GetSceneRenderLists().Read(which);
}

SceneListSwitches& GetSceneListSwitches()
{
    static SceneListSwitches switches;
    return switches;
}

void ResetRenderLists(std::uint32_t capacity)
{
    // Resize, not Clear: Clear frees owned storage, and every list would be allocated,
    // zeroed and regrown on every frame.
    g_placedListsHeld = false;
    g_visibleAsPlaced = VisibleAsPlaced::no;
    Buffer<SceneObject*>* lists = GetSceneRenderLists().WriteAll();
    for (std::size_t l = 0; l < SceneRenderLists::kCount; ++l) {
        lists[l].Resize(0);
        if (lists[l].Capacity() < capacity) lists[l].SetCapacity(capacity);
    }
}

namespace scenerenderlists_detail {

// An object removed while the frame draws: the children's transforms skip it, and when the
// frame routed it and has not placed it yet, the routes by place no longer match the visible
// list the object left, which the placing then sorts and splits the long way (and the last
// placing is not taken again). An object the frame did not route leaves the routes alone.
void ForgetRoutedObject(SceneObject& object)
{
    // The kept list the visible list counts as holding still names the object.
    if (g_visibleAsPlaced == VisibleAsPlaced::afterSteadyFilter) {
        RestoreVisibleList();
        GetSceneRenderLists().Write(VisibleList).RemoveValue(&object);
    }
    VisibleRoutes& r = g_visibleRoutes;
    std::erase(r.children, &object);
    const std::vector<SceneObject*>& byPlace = r.fromLast ? g_lastPlacing.objects : r.objects;
    if (r.open && std::find(byPlace.begin(), byPlace.end(), &object) != byPlace.end()) {
        r.open = false;
        r.fromLast = false;
        g_lastPlacing.valid = false;
    }
    g_steadyFilter.valid = false;
}

} // namespace scenerenderlists_detail

void ResetRenderListsForFrame(std::uint32_t capacity)
{
    SceneRenderLists& lists = GetSceneRenderLists();
    lists.forget = &ForgetRoutedObject;
    for (std::uint32_t l = 0; l < SceneRenderLists::kCount; ++l) {
        // The candidates stay until the selection: it keeps them when it would select them
        // again; and the visible list as the last placing left it, until the filter.
        const bool held = l == CandidateList || (l == VisibleList && lists.Unwritten(VisibleList));
        if (l < LightList && !held) lists.Write(l).Resize(0);
        if (lists.Read(l).Capacity() < capacity) lists.Write(l).SetCapacity(capacity);
    }
    g_placedListsHeld = true;
    g_visibleAsPlaced = lists.Unwritten(VisibleList) ? VisibleAsPlaced::beforeFilter : VisibleAsPlaced::no;
}

void ExcludeHiddenObjectGroups(const Buffer<SceneObject*>& objects)
{
    const SceneRenderParams& params = ActiveSceneRenderParams();
    if (params.showClass1Entities && params.showOtherEntities && params.showCells) return;
    for (std::uint32_t i = objects.Count(); i-- > 0;) {
        SceneObject* object = objects[i];
        if (object == nullptr) continue;
        bool exclude = false;
        if (object->kind == SceneObject::KindEntity) {
            exclude = object->ClassifyCreationType() == 1 ? !params.showClass1Entities : !params.showOtherEntities;
        } else if (object->kind == SceneObject::KindCell) {
            exclude = !params.showCells;
        }
        if (exclude) object->MarkCulled();
    }
}

void ExcludeLandscapePasses(const Buffer<SceneObject*>& objects)
{
    const SceneRenderParams& params = ActiveSceneRenderParams();
    if (params.showWater && params.showCeiling && params.showFloor) return;
    Vec3 normal;
    float distance = 0.0f;
    for (SceneObject* object : objects) {
        if (object == nullptr) continue;
        // Every mirror is water; of the landscape's other objects the second surface is the
        // ceiling and the rest the floor.
        bool shown = true;
        if (object->GetReflectionPlane(normal, distance))
            shown = params.showWater;
        else if (object->kind == SceneObject::KindLandscape || object->kind == SceneObject::KindLandscapeOwned)
            shown = object->IsCeilingSurface() ? params.showCeiling : params.showFloor;
        if (!shown) object->MarkCulled();
    }
}

void SetCulledFilterFollowsReports(bool on)
{
    g_filterFollowsReports = on;
}

void SetObjectOrderFollowsLast(bool on)
{
    g_orderFollowsLast = on;
}

std::uint64_t ObjectOrdersFollowed()
{
    return g_ordersFollowed;
}

std::uint64_t CulledFilterWalksOfReports()
{
    return g_reportedWalks;
}

std::uint64_t CulledFilterWalks()
{
    return g_culledWalks;
}

void FilterVisibleObjects(const Buffer<SceneObject*>& candidates, Buffer<SceneObject*>& out)
{
    scenerenderlists_detail::FilterVisibleObjects(candidates, out, false);
}

namespace scenerenderlists_detail {


// The frame's own inputs of the filter, as the steady filter compares them.
SteadyFilter SteadyFilterInputs(const Buffer<SceneObject*>& candidates)
{
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    SteadyFilter in;
    in.scene = frame.scene;
    in.stamp = frame.scene != nullptr ? frame.scene->frameStamp : 0;
    in.routeInputChanges = SceneObject::routeInputChanges;
    in.view = frame.viewIndex;
    in.kinds = ShownKinds(params);
    in.candidates = candidates.Count();
    in.keyShadows = KeyShadowsCast(frame, params);
    in.excluded200 = in.keyShadows && params.excludeFlag200FromKeyShadows;
    in.switches = GetSceneListSwitches();
    in.keyDirectional = KeyLightDirectional();
    return in;
}

bool SameFilterInputs(const SteadyFilter& a, const SteadyFilter& b)
{
    return a.scene == b.scene && a.stamp == b.stamp && a.routeInputChanges == b.routeInputChanges &&
           a.view == b.view && a.kinds == b.kinds && a.candidates == b.candidates && a.keyShadows == b.keyShadows &&
           a.excluded200 == b.excluded200 && a.switches.s1 == b.switches.s1 && a.switches.s2 == b.switches.s2 &&
           a.keyDirectional == b.keyDirectional;
}

// A frame that may keep what the last kept: without culling, with the plain params, drawing
// the scene's own list.
bool MayFilterSteadily()
{
    const SceneRenderParams& params = ActiveSceneRenderParams();
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    return frame.scene != nullptr && frame.selectsSceneList && !frame.cullingActive && !params.clipPlaneEnabled &&
           !params.skipQuery && !params.requireQuery && !params.requireFlag1;
}

// The steady filter: the last kept objects, each given this frame's marks and its lights
// emptied, as the walk would; the routes are the last placing's.
void FilterSteadily(const SteadyFilter& steady, Buffer<SceneObject*>* out)
{
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    const std::uint32_t stamp = frame.cullFrame;
    const std::uint32_t handled = GetSceneCullStamps().visibility;
    const std::uint32_t view = frame.viewIndex;
    const auto n = static_cast<std::uint32_t>(steady.kept.size());
    // A frame at the stamp of the last held frame of this scene and view: each kept object
    // holds this frame's marks, no light was added to it, and its key-shadow answer stands.
    HeldMarks& held = g_heldMarks;
    const bool marked = frame.stampHeld && handled == stamp && held.valid && held.scene == frame.scene &&
                        held.view == view && held.stamp == stamp;
    held = HeldMarks{frame.stampHeld && handled == stamp, frame.scene, view, stamp};
    if (out != nullptr) CopyIntoList(*out, steady.kept);
    // In locals: the stores to the objects below would make the compiler load them again.
    SceneObject* const* const kept = steady.kept.data();
    const bool keyShadows = steady.keyShadows;
    const bool excluded200 = steady.excluded200;
    for (std::uint32_t i = 0; i < n && !marked; ++i) {
        PrefetchSceneObject<128>(kept, n, i + kSceneObjectPrefetchDistance);
        SceneObject& object = *kept[i];
        SceneObject* parent = object.parent;
        if (parent != nullptr && object.propagatesVisibility && (parent->flags & SceneObject::FlagCullExempt) == 0)
            if (parent->firstProxy != nullptr) parent->firstProxy->MarkVisible(stamp);
        object.viewStamp[view] = stamp;
        object.views[view].lastHandledStamp = handled;
        object.lights.Resize(0);
        object.keyShadowCaster = keyShadows && (object.flags & 0x2u) == 0 && (object.flags & 0x40u) != 0 &&
                                 !object.alwaysDrawn && !((object.flags & 0x200u) != 0 && excluded200);
    }
    VisibleRoutes& r = g_visibleRoutes;
    r.switches = steady.switches;
    r.keyDirectional = steady.keyDirectional;
    r.steady = true;
    r.sameAsLast = true;
    r.answersKept = true;
    r.routeInputChanges = steady.routeInputChanges;
    r.children = steady.children;
    r.open = true;
    r.dense = true;
    r.densePlaces = n;
    r.fromLast = true;
}

} // namespace scenerenderlists_detail

namespace scenerenderlists_detail {

// Only the frame's own selection of its scene's list may filter steadily.
bool MayFilterTheseSteadily(const Buffer<SceneObject*>& candidates)
{
    return MayFilterSteadily() && &candidates == &GetSceneRenderLists().Read(CandidateList);
}

bool FiltersSteadily(const SteadyFilter& in)
{
    const SteadyFilter& steady = g_steadyFilter;
    return steady.valid && SameFilterInputs(steady, in) && g_lastPlacing.valid &&
           g_lastPlacing.count == steady.kept.size();
}

} // namespace scenerenderlists_detail

bool SceneFrameMayHoldItsStamp(const Buffer<SceneObject*>& candidates)
{
    const SceneRenderFrame& frame = GetSceneRenderFrame();
    return frame.scene != nullptr && frame.scene->SelectedAsLastTime() && MayFilterTheseSteadily(candidates) &&
           !SteadyFrameChecked() && FiltersSteadily(SteadyFilterInputs(candidates)) &&
           g_lastPlacing.lists[LightList].empty();
}

void FilterAndRouteVisibleObjects(const Buffer<SceneObject*>& candidates, Buffer<SceneObject*>& out)
{
    SteadyFilter& steady = g_steadyFilter;
    // Only once a frame: a later call with another list of candidates walks.
    const bool may = MayFilterTheseSteadily(candidates);
    GetSceneRenderFrame().selectsSceneList = false;
    SteadyFilter in = may ? SteadyFilterInputs(candidates) : SteadyFilter{};
    const bool isSteady = may && FiltersSteadily(in);
    if (isSteady && !SteadyFrameChecked()) {
        // The frame's own visible list, left as the last placing ordered the same objects:
        // the placing keeps it, and a reader before it gets the kept order.
        const bool asPlaced = g_visibleAsPlaced == VisibleAsPlaced::beforeFilter &&
                              &out == &GetSceneRenderLists().Read(VisibleList) && out.Count() == steady.kept.size() &&
                              g_lastPlacing.visible.size() == steady.kept.size();
        FilterSteadily(steady, asPlaced ? nullptr : &out);
        g_visibleAsPlaced = asPlaced ? VisibleAsPlaced::afterSteadyFilter : VisibleAsPlaced::no;
        return;
    }
    if (&out == &GetSceneRenderLists().Read(VisibleList)) g_visibleAsPlaced = VisibleAsPlaced::no;
    g_heldMarks.valid = false;
    g_visibleRoutes.fromLast = false;
    out.Resize(0);
    BeginDenseRoutes(candidates.Count());
    scenerenderlists_detail::FilterVisibleObjects(candidates, out, true);
    if (isSteady) {
        // The check: the full filter must keep and route as the steady one.
        const VisibleRoutes& r = g_visibleRoutes;
        const bool same = out.Count() == steady.kept.size() && std::equal(out.begin(), out.end(), steady.kept.begin()) &&
                          r.sameAsLast && r.children == steady.children;
        if (!same) {
            std::fprintf(stderr, "the steady frame's filter differs from the full one (%u kept, %zu kept before)\n",
                         out.Count(), steady.kept.size());
            std::abort();
        }
    }
    // Kept for the next frame only when every object took its last route, from answers its
    // kind keeps, with no route input moved during the walk.
    steady.valid = may && g_visibleRoutes.sameAsLast && g_visibleRoutes.answersKept &&
                   SceneObject::routeInputChanges == in.routeInputChanges &&
                   GetSceneRenderFrame().scene->frameStamp == in.stamp;
    if (steady.valid) {
        in.kept.assign(out.begin(), out.end());
        in.children = g_visibleRoutes.children;
        in.valid = true;
        std::swap(steady, in);
    }
}

void SortByObjectOrder(Buffer<SceneObject*>& objects)
{
    const std::uint32_t n = objects.Count();
    if (n < 2) return;
    // The renderer runs on the main thread only, so the arrays are kept from frame to frame.
    static std::vector<SceneObject*> original;
    original.assign(objects.begin(), objects.end());
    static ObjectOrderKeys keys;
    keys.Begin(n);
    std::uint64_t* const places = keys.Places();
    for (std::uint32_t i = 0; i < n; ++i)
        places[i] = ObjectOrderKeys::Key(*original[i]);
    std::uint64_t placeMask = 0;
    const std::uint64_t* sorted = keys.SortedPlaces(placeMask);
    for (std::uint32_t i = 0; i < n; ++i)
        objects[i] = original[sorted[i] & placeMask];
}

void SortFarToNear(Buffer<SceneObject*>& objects)
{
    // Each depth is turned into a word whose unsigned order is far to near, above the
    // object's place: a radix sort of those words orders as a stable sort by depth, without
    // loading two objects for every comparison.
    // The words depend only on the depths by place, so the last order of the same words is
    // their order. The frame sorts two lists (the environment objects and the translucent
    // ones), each kept apart by its buffer so that neither undoes the other's.
    // The same objects in the same places, in the same view, with no depth changed since
    // (the depth counter stands): the last order, without loading an object.
    const std::uint32_t n = objects.Count();
    const std::uint32_t view = GetSceneRenderFrame().viewIndex;
    static std::vector<std::uint64_t> packed, words, spare;
    static std::vector<SceneObject*> original;
    struct ListSort {
        const void* list = nullptr;
        LastSort last;
        std::vector<SceneObject*> objects;
        std::uint64_t depthChanges = 0;
        std::uint32_t view = 0;
        bool valid = false;
    };
    static ListSort lists[2];
    static std::uint32_t nextList = 0;
    ListSort* mine = lists[0].list == &objects ? &lists[0] : (lists[1].list == &objects ? &lists[1] : nullptr);
    if (mine == nullptr) {
        mine = &lists[nextList++ & 1u];
        mine->list = &objects;
        mine->valid = false;
    }
    original.assign(objects.begin(), objects.end());
    if (mine->valid && n != 0 && mine->view == view && mine->depthChanges == SceneObject::sortDepthChanges &&
        mine->objects == original) {
        const std::uint64_t* kept = mine->last.Kept();
        for (std::uint32_t i = 0; i < n; ++i)
            objects[i] = original[static_cast<std::uint32_t>(kept[i])];
        return;
    }
    packed.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const float depth = original[i]->SortDepth(view) + 0.0f; // -0 sorts as +0
        std::uint32_t bits = std::bit_cast<std::uint32_t>(depth);
        bits = (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u); // ascending as unsigned
        packed[i] = (std::uint64_t{~bits} << 32) | i;
    }
    const std::uint64_t* sorted = mine->last.Find(packed.data(), packed.size());
    if (sorted == nullptr) {
        words = packed;
        sorted = SortByHighBits(words, spare, 32);
        sorted = mine->last.Keep(packed, n, sorted == spare.data() ? spare : words);
    }
    mine->objects.assign(original.begin(), original.end());
    mine->depthChanges = SceneObject::sortDepthChanges;
    mine->view = view;
    mine->valid = n != 0;
    for (std::uint32_t i = 0; i < n; ++i)
        objects[i] = original[static_cast<std::uint32_t>(sorted[i])];
}

void SortTranslucentIndex(Buffer<SceneObject*>& objects)
{
    // Objects outside the sort group come first, nearest depth first; the sort group follows,
    // farthest first. Each part is radix-sorted on its depth word above the object's place,
    // which keeps objects at one depth in their order, as a stable sort by the comparator does.
    const std::uint32_t n = objects.Count();
    if (n < 2) return;
    const std::uint32_t view = GetSceneRenderFrame().viewIndex;
    static std::vector<SceneObject*> original;
    static std::vector<std::uint64_t> parts[2], spare;
    original.assign(objects.begin(), objects.end());
    parts[0].clear();
    parts[1].clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        const bool group = (original[i]->flags & SceneObject::FlagSortGroup) != 0;
        const float depth = original[i]->SortDepth(view) + 0.0f; // -0 sorts as +0
        std::uint32_t bits = std::bit_cast<std::uint32_t>(depth);
        bits = (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u); // ascending as unsigned
        parts[group ? 1 : 0].push_back((std::uint64_t{group ? ~bits : bits} << 32) | i);
    }
    std::uint32_t out = 0;
    for (std::vector<std::uint64_t>& part : parts) {
        const std::uint64_t* sorted = SortByHighBits(part, spare, 32);
        for (std::size_t i = 0; i < part.size(); ++i)
            objects[out++] = original[static_cast<std::uint32_t>(sorted[i])];
    }
}

void SortIntoRenderLists(const Buffer<SceneObject*>& visible)
{
    DropHeldPlacedLists();
    const SceneListSwitches& s = GetSceneListSwitches();
    const bool keyDirectional = KeyLightDirectional();
    SceneRenderLists& lists = GetSceneRenderLists();
    for (SceneObject* object : visible)
        if (object != nullptr) AddToRenderLists(lists, object, ChooseRenderLists(*object, s, keyDirectional));
}

namespace scenerenderlists_detail {

void BeginDenseRoutes(std::uint32_t count)
{
    VisibleRoutes& r = g_visibleRoutes;
    r.switches = GetSceneListSwitches();
    r.keyDirectional = KeyLightDirectional();
    const LastPlacing& last = g_lastPlacing;
    r.steady = last.valid && last.routeInputChanges == SceneObject::routeInputChanges &&
               last.switches.s1 == r.switches.s1 && last.switches.s2 == r.switches.s2 &&
               last.keyDirectional == r.keyDirectional;
    r.sameAsLast = r.steady;
    r.answersKept = true;
    r.routeInputChanges = SceneObject::routeInputChanges;
    r.objects.resize(count);
    r.routes.resize(count);
    r.children.clear();
    r.keys.Begin(count, true);
    r.open = true;
    r.dense = true;
    r.densePlaces = 0;
    r.fromLast = false;
}

} // namespace scenerenderlists_detail

void BeginVisibleRoutes(std::uint32_t count)
{
    BeginDenseRoutes(count);
    VisibleRoutes& r = g_visibleRoutes;
    std::fill(r.objects.begin(), r.objects.end(), nullptr);
    r.dense = false;
}

void RouteVisibleObject(std::uint32_t place, SceneObject& object)
{
    VisibleRoutes& r = g_visibleRoutes;
    if (r.fromLast) {
        // The steady filter's places are the last placing's: a route to one of them starts
        // from those.
        const LastPlacing& last = g_lastPlacing;
        r.objects.assign(last.objects.begin(), last.objects.begin() + last.count);
        r.routes.assign(last.routes.begin(), last.routes.begin() + last.count);
        r.objects.resize(std::max<std::size_t>(r.objects.size(), place + 1));
        r.routes.resize(r.objects.size());
        r.keys.Begin(static_cast<std::uint32_t>(r.objects.size()), true);
        for (std::uint32_t i = 0; i < last.count; ++i)
            r.keys.Set(i, *r.objects[i]);
        r.fromLast = false;
        r.sameAsLast = false;
    }
    if (r.dense) {
        std::fill(r.objects.begin() + std::min<std::size_t>(r.densePlaces, r.objects.size()), r.objects.end(), nullptr);
        r.dense = false;
    }
    RouteSlots slots = CurrentRouteSlots();
    RouteObject(slots, place, object);
    EndRouteSlots(slots);
}

const std::vector<SceneObject*>& RoutedChildren()
{
    return g_visibleRoutes.children;
}

void PlaceRoutedObjects(Buffer<SceneObject*>& visible)
{
    VisibleRoutes& r = g_visibleRoutes;
    // The visible list left as the last placing ordered it: it holds the kept objects, n of them.
    const bool asPlaced = g_visibleAsPlaced == VisibleAsPlaced::afterSteadyFilter &&
                          &visible == &GetSceneRenderLists().Read(VisibleList);
    const std::uint32_t n = asPlaced ? static_cast<std::uint32_t>(g_steadyFilter.kept.size()) : visible.Count();
    if (r.fromLast) {
        r.fromLast = false;
        LastPlacing& last = g_lastPlacing;
        if (r.open && last.valid && last.count == n) {
            r.open = false;
            // The last placing again: its order, and its lists.
            std::uint64_t placeMask = 0;
            bool sameOrder = false;
            const std::uint64_t* sorted = r.keys.SortedPlaces(placeMask, &sameOrder, true);
            if (sorted != nullptr && sameOrder) {
                SceneRenderLists& lists = GetSceneRenderLists();
                if (g_placedListsHeld) {
                    g_placedListsHeld = false;
                    TakeHeldLists(lists, last);
                } else {
                    last.valid = false;
                    for (std::uint32_t i = 0; i < n; ++i) {
                        const auto place = static_cast<std::uint32_t>(sorted[i] & placeMask);
                        AddToRenderLists(lists, last.objects[place], last.routes[place]);
                    }
                }
                SceneRenderLists& all = GetSceneRenderLists();
                if (asPlaced) {
                    g_visibleAsPlaced = VisibleAsPlaced::no;
                    CheckKeptList(visible, last.visible.data(), last.visible.data() + last.visible.size(),
                                  "the held visible list");
                } else if (last.visible.size() == n) {
                    std::copy(last.visible.begin(), last.visible.end(), visible.begin());
                } else {
                    for (std::uint32_t i = 0; i < n; ++i)
                        visible[i] = last.objects[sorted[i] & placeMask];
                }
                if (&visible == &all.Read(VisibleList)) {
                    if (last.visible.size() == n) all.Settle(VisibleList);
                    else all.Write(VisibleList);
                }
                return;
            }
        }
        r.open = false;
    }
    if (asPlaced) RestoreVisibleList();
    const bool routed =
        r.open && r.objects.size() >= n &&
        (r.dense ? r.densePlaces >= n
                 : std::find(r.objects.begin(), r.objects.begin() + n, nullptr) == r.objects.begin() + n);
    r.open = false;
    if (!routed) {
        // Not the list the walk routed: sorted and split the long way.
        SortByObjectOrder(visible);
        SortIntoRenderLists(visible);
        return;
    }
    r.keys.Truncate(n);
    // The same objects by place with the same routes as the last placing, and no kind changed
    // since: the same keys, and the same lists, known without comparing them.
    const bool asLastTime = r.sameAsLast && g_lastPlacing.valid && g_lastPlacing.count == n;
    std::uint64_t placeMask = 0;
    bool sameOrder = false;
    const std::uint64_t* sorted = r.keys.SortedPlaces(placeMask, &sameOrder, asLastTime);
    SceneRenderLists& lists = GetSceneRenderLists();
    LastPlacing& last = g_lastPlacing;
    if (g_placedListsHeld) {
        // This placing would copy the last one's lists: the held lists become them.
        if (sameOrder && (asLastTime || PlacesAsLastTime(r, n))) {
            g_placedListsHeld = false;
            TakeHeldLists(lists, last);
            for (std::uint32_t i = 0; i < n; ++i)
                visible[i] = r.objects[sorted[i] & placeMask];
            return;
        }
        DropHeldPlacedLists();
    }
    const bool empty = PlacedListsEmpty(lists);
    // The frame's lists hold a slot for every object of the scene: then each object goes
    // straight to its lists' ends, and the counts follow once at the end.
    SceneObject** ends[SceneRenderLists::kCount] = {};
    bool roomy = true;
    for (std::uint32_t l = LightList; l < SceneRenderLists::kCount; ++l) {
        Buffer<SceneObject*>& list = lists.Write(l);
        roomy = roomy && list.Capacity() - list.Count() >= n;
        ends[l] = list.Data() + list.Count();
    }
    if (!roomy || !empty) {
        last.valid = false;
        for (std::uint32_t i = 0; i < n; ++i) {
            const auto place = static_cast<std::uint32_t>(sorted[i] & placeMask);
            SceneObject* object = r.objects[place];
            visible[i] = object;
            AddToRenderLists(lists, object, r.routes[place]);
        }
        return;
    }
    for (std::uint32_t i = 0; i < n; ++i)
        visible[i] = r.objects[sorted[i] & placeMask];
    if (sameOrder && (asLastTime || PlacesAsLastTime(r, n))) {
        for (std::uint32_t l = LightList; l < SceneRenderLists::kCount; ++l) {
            const std::vector<SceneObject*>& from = last.lists[l];
            std::copy(from.begin(), from.end(), ends[l]);
            lists.Write(l).Resize(static_cast<std::uint32_t>(from.size()));
            lists.Settle(l);
        }
        return;
    }
    // By runs of neighbours in the order that take the same routes (objects of one kind and
    // look, placed together by the order): each list's end is moved once a run. One object at
    // a time, every object waited for the end the one before had just stored.
    const std::uint32_t* const routesByPlace = r.routes.data();
    for (std::uint32_t i = 0; i < n;) {
        const std::uint32_t routes = routesByPlace[sorted[i] & placeMask];
        std::uint32_t end = i + 1;
        while (end < n && routesByPlace[sorted[end] & placeMask] == routes) ++end;
        SceneObject* const* const run = visible.Data() + i;
        const std::uint32_t length = end - i;
        for (std::uint32_t bits = routes; bits != 0; bits &= bits - 1) {
            SceneObject**& to = ends[std::countr_zero(bits)];
            std::copy(run, run + length, to);
            to += length;
        }
        i = end;
    }
    for (std::uint32_t l = LightList; l < SceneRenderLists::kCount; ++l) {
        Buffer<SceneObject*>& list = lists.Write(l);
        list.Resize(static_cast<std::uint32_t>(ends[l] - list.Data()));
        last.lists[l].assign(list.begin(), list.end());
        lists.Settle(l);
    }
    last.visible.assign(visible.begin(), visible.end());
    if (&visible == &lists.Read(VisibleList)) lists.Settle(VisibleList);
    // Taken by swapping: the next begin sets every place of both again.
    last.objects.swap(r.objects);
    last.routes.swap(r.routes);
    last.count = n;
    last.valid = true;
    last.routeInputChanges = r.routeInputChanges;
    last.switches = r.switches;
    last.keyDirectional = r.keyDirectional;
}

void PlaceRoutedVisibleObjects()
{
    // Marked written here: the placing settles it where it leaves the list as last time.
    PlaceRoutedObjects(GetSceneRenderLists().Write(VisibleList));
}

void ApplyMaterialOverride(const Buffer<SceneObject*>& objects)
{
    const SceneRenderParams& params = ActiveSceneRenderParams();
    if (params.overrideMaterial[0] == nullptr || params.overrideMaterial[1] == nullptr) return;
    for (SceneObject* object : objects)
        if (object != nullptr)
            object->ApplyMaterialOverride(params.overrideMaterial[0], params.overrideMaterial[1], params.overrideByte);
}

void DrawObjectList(const Buffer<SceneObject*>& objects)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    device.ResetTextureCache();
    for (SceneObject* object : objects)
        if (object != nullptr) object->Draw(0, 0);
    device.ScissorOff();
}

void DrawObjectsOfKinds(const Buffer<SceneObject*>& objects, const std::array<float, 4>& tint, std::uint32_t mask)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    device.ResetTextureCache();
    if (!device.IsWireframe()) {
        for (SceneObject* object : objects) {
            if (object == nullptr || (object->kind & mask) == 0) continue;
            object->SetDrawParameters(kSceneToolTexture, kSceneToolTexture, 0);
            object->SetTint(tint[0], tint[1], tint[2], tint[3]);
            DrawWireframeOverlay(*object);
        }
    }
    device.ScissorOff();
}

void CollectObjectsOfType(const Buffer<SceneObject*>& objects, std::uint32_t blendMode, bool includeMode1,
                          bool includeAlwaysUpdated, bool includeParticles, Buffer<SceneObject*>& out)
{
    out.Clear();
    for (SceneObject* object : objects) {
        if (object == nullptr) continue;
        if (object->kind == SceneObject::KindParticle && !includeParticles) continue;
        if (object->AnswersRenderQuery(SceneRenderQuery::AlwaysUpdated)) {
            if (includeAlwaysUpdated) out.Add(object);
            continue;
        }
        const std::uint32_t mode = object->GetBlendMode();
        if (mode == blendMode || (includeMode1 && mode == 1)) out.Add(object);
    }
}

void DrawWireframeOverlay(SceneObject& object)
{
    SceneRenderDevice& device = GetSceneRenderDevice();
    device.SetFillMode(2);
    device.SetStatePreset(1);
    object.Draw(0, 0);
    device.SetFillMode(3);
    device.SetStatePreset(0);
}

void SetUserClipPlane(bool enable, const std::array<float, 4>& plane)
{
    GetSceneRenderDevice().SetUserClipPlane(enable, {plane[0], plane[2], plane[1], plane[3]});
}

float DetailDistanceScale(float value)
{
    static constexpr float kFactors[5] = {0.6f, 0.8f, 1.0f, 1.4f, 2.0f};
    const RenderOptionValues& options = RenderOptions();
    std::uint32_t level = options.ObjectDrawDistance;
    if (options.DialBackGraphics) {
        level -= 2;
        if (level > 4) level = 4;
    } else if (level > 4) {
        return value;
    }
    return value * kFactors[level];
}
