/*
 * Finds overlapping boxes by turning their corners into integer steps and sweeping a list sorted
 * by x band, then by y minimum. The slots, the sorted entries, their keys and the band starts
 * describe the same boxes and have to change together. A slot's quantised corners are also how its
 * entry is found, so an entry is unlinked or moved before the slot takes new corners. The batch
 * calls, box queries and rays share one sweep; rays then test the candidates on the boxes as they
 * were given.
 */
#include "platform/physkit/AxisSweepBroadPhase.h"

#include <algorithm>
#include <cmath>

namespace platform::physkit {

namespace {

bool OverlapsQ(const std::uint32_t (&amin)[3], const std::uint32_t (&amax)[3], const std::uint32_t (&bmin)[3],
               const std::uint32_t (&bmax)[3])
{
    for (int axis = 0; axis < 3; ++axis)
        if (amin[axis] > bmax[axis] || bmin[axis] > amax[axis]) return false;
    return true;
}

} // namespace

AxisSweepBroadPhase::AxisSweepBroadPhase(const float worldMin[3], const float worldMax[3])
{
    for (int axis = 0; axis < 3; ++axis) {
        m_worldMin[axis] = worldMin[axis];
        m_worldMax[axis] = worldMax[axis];
        const float extent = worldMax[axis] - worldMin[axis];
        // Steps per unit of length. A world with no extent on an axis gets 0, which puts every
        // coordinate on step 0 there, so that axis separates nothing.
        m_scale[axis] = extent > 0.0f ? static_cast<float>(kSteps) / extent : 0.0f;
        m_offset[axis] = -worldMin[axis];
    }
}

// Replaces the mapping, but neither the world limits that coordinates are clamped to nor the steps
// already stored in slots. Boxes quantised under two mappings can't be compared, so this belongs
// before the first box is added.
void AxisSweepBroadPhase::SetQuantisation(const float offset[3], const float scale[3])
{
    for (int axis = 0; axis < 3; ++axis) {
        m_offset[axis] = offset[axis];
        m_scale[axis] = scale[axis];
    }
}

bool AxisSweepBroadPhase::Quantise(const SweepBox& box, std::uint32_t (&qmin)[3], std::uint32_t (&qmax)[3]) const
{
    // Minima round down and maxima round up, so within the world the integer box never ends inside
    // the real one: 10.3 to 20.6 steps becomes 10 to 21. Doubles are used because a float holds 24
    // bits and the steps need 31. The last clamp keeps rounding, or a mapping set by hand, from
    // passing kSteps.
    const auto step = [this](float v, int axis, bool up) {
        const float clamped = std::clamp(v, m_worldMin[axis], m_worldMax[axis]);
        const double q = (static_cast<double>(clamped) + m_offset[axis]) * m_scale[axis];
        const double rounded = up ? std::ceil(q) : std::floor(q);
        return static_cast<std::uint32_t>(std::clamp(rounded, 0.0, static_cast<double>(kSteps)));
    };
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(box.min[axis]) || !std::isfinite(box.max[axis])) return false;
        qmin[axis] = step(std::min(box.min[axis], box.max[axis]), axis, false);
        qmax[axis] = step(std::max(box.min[axis], box.max[axis]), axis, true);
    }
    return true;
}

void AxisSweepBroadPhase::Insert(std::uint32_t id)
{
    Slot& s = m_slots[id];
    s.wide = IsWide(s.qmin, s.qmax);
    if (s.wide) {
        m_wide.push_back(id);
        return;
    }
    Reach(s.qmin, s.qmax);
    const SortedEntry entry = EntryOf(id, s.qmin, s.qmax);
    const std::uint64_t key = OrderKey(entry);
    const std::uint32_t band = entry.minX >> kBandShift;
    // The new entry goes behind equal keys, so boxes with the same band and y minimum stand in the
    // order they came. Later bands then start one place further on: an entry put in band 3 raises
    // the starts from 4 up to the closing count.
    const auto at = std::upper_bound(m_keys.begin() + m_bandStart[band], m_keys.begin() + m_bandStart[band + 1], key) -
                    m_keys.begin();
    m_sorted.insert(m_sorted.begin() + at, entry);
    m_keys.insert(m_keys.begin() + at, key);
    for (std::uint32_t later = band + 1; later <= kBands; ++later)
        ++m_bandStart[later];
}

std::size_t AxisSweepBroadPhase::PlaceOf(std::uint32_t id) const
{
    const Slot& s = m_slots[id];
    const std::uint32_t band = s.qmin[0] >> kBandShift;
    const std::size_t end = m_bandStart[band + 1];
    // The key narrows the search to entries of this band with this y minimum or above; several
    // boxes can share a key, so the id decides.
    std::size_t at = static_cast<std::size_t>(
        std::lower_bound(m_keys.begin() + m_bandStart[band], m_keys.begin() + end, OrderKey(s.qmin[0], s.qmin[1])) -
        m_keys.begin());
    while (at < end && m_sorted[at].id != id)
        ++at;
    return at < end ? at : m_sorted.size();
}

void AxisSweepBroadPhase::Unlink(std::uint32_t id)
{
    Slot& s = m_slots[id];
    if (s.wide) {
        m_wide.erase(std::find(m_wide.begin(), m_wide.end(), id));
        return;
    }
    const std::size_t at = PlaceOf(id);
    if (at == m_sorted.size()) return;
    m_sorted.erase(m_sorted.begin() + static_cast<std::ptrdiff_t>(at));
    m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::uint32_t later = (s.qmin[0] >> kBandShift) + 1; later <= kBands; ++later)
        --m_bandStart[later];
}

AxisSweepBroadPhase::SortedEntry AxisSweepBroadPhase::EntryOf(std::uint32_t id, const std::uint32_t (&qmin)[3],
                                                              const std::uint32_t (&qmax)[3])
{
    return SortedEntry{qmin[0], id, qmax[0], qmin[1], qmax[1], qmin[2], qmax[2]};
}

void AxisSweepBroadPhase::Reposition(std::uint32_t id, const std::uint32_t (&qmin)[3], const std::uint32_t (&qmax)[3],
                                     std::size_t place)
{
    const Slot& s = m_slots[id];
    if (place >= m_sorted.size() || m_sorted[place].id != id) place = PlaceOf(id);
    if (place == m_sorted.size()) return;
    // Where an insert after an unlink would put it: after every entry whose key is not above.
    // A small move goes a short way, so the search doubles its steps from the old place
    // before it halves them.
    const std::uint64_t key = OrderKey(qmin[0], qmin[1]);
    const std::uint64_t oldKey = OrderKey(s.qmin[0], s.qmin[1]);
    const auto keys = m_keys.begin();
    const auto end = m_keys.end();
    const auto it = keys + static_cast<std::ptrdiff_t>(place);
    const auto entry = m_sorted.begin() + static_cast<std::ptrdiff_t>(place);
    *entry = EntryOf(id, qmin, qmax);
    *it = key;
    // The bands between the old and the new one gain or lose the entry at their start.
    const std::uint32_t fromBand = s.qmin[0] >> kBandShift, toBand = qmin[0] >> kBandShift;
    // From band 2 to band 5 the starts of 3, 4 and 5 drop by one, because the entry no longer
    // stands before them.
    for (std::uint32_t band = fromBand + 1; band <= toBand; ++band)
        --m_bandStart[band];
    for (std::uint32_t band = toBand + 1; band <= fromBand; ++band)
        ++m_bandStart[band];
    if (key > oldKey) {
        // Every key in [it + 1, lo] lies not above.
        auto lo = it + 1;
        // The places tried are 2, 4, 8 and so on past the old one, and the binary search then runs
        // inside the last gap. Rotating moves the entry there and shifts the ones between by one.
        // Keys and entries get the same rotation, or they would no longer match.
        std::ptrdiff_t step = 1;
        while (end - lo > step && *(lo + step) <= key) {
            lo += step;
            step *= 2;
        }
        const auto hi = end - lo > step ? lo + step : end;
        const auto to = std::upper_bound(lo, hi, key);
        std::rotate(it, it + 1, to);
        std::rotate(entry, entry + 1, m_sorted.begin() + (to - keys));
    } else if (key < oldKey) {
        // Every key in [hi, it) lies above.
        auto hi = it;
        // Going down, the places tried are 1, 3, 7 and so on before the old one. An unchanged key
        // takes neither branch, and the entry stays where it is.
        std::ptrdiff_t step = 1;
        while (hi - keys >= step && *(hi - step) > key) {
            hi -= step;
            step *= 2;
        }
        const auto lo = hi - keys >= step ? hi - step + 1 : keys;
        const auto to = std::upper_bound(lo, hi, key);
        std::rotate(to, it, it + 1);
        std::rotate(m_sorted.begin() + (to - keys), entry, entry + 1);
    }
}

template <typename Seen>
std::size_t AxisSweepBroadPhase::Sweep(const std::uint32_t (&qmin)[3], const std::uint32_t (&qmax)[3],
                                       std::uint32_t self, Seen&& seen) const
{
    std::size_t selfPlace = m_sorted.size();
    // Only boxes whose minima lie within the widest sorted box's extents below the query can
    // reach it: per band of x minima, the run of y minima from that far below the query's.
    const std::uint32_t fromX = qmin[0] > m_reach ? qmin[0] - m_reach : 0;
    const std::uint32_t fromY = qmin[1] > m_reachY ? qmin[1] - m_reachY : 0;
    const std::uint32_t lastBand = qmax[0] >> kBandShift;
    // With a minimum x of 5,000,000, a reach of 1,000,000 and a maximum x of 5,200,000, fromX is
    // 4,000,000, so bands 1 and 2 are swept (a band is 2,097,152 steps).
    const std::uint32_t firstBand = fromX >> kBandShift;
    const auto keys = m_keys.begin();
    for (std::uint32_t band = firstBand; band <= lastBand; ++band) {
        const auto bandEnd = keys + m_bandStart[band + 1];
        const auto at = std::lower_bound(keys + m_bandStart[band], bandEnd, OrderKey(band << kBandShift, fromY));
        auto it = m_sorted.begin() + (at - keys);
        const auto end = m_sorted.begin() + (bandEnd - keys);
        // Within a band the entries rise by y minimum, so the first one above the query's y
        // maximum ends the run.
        for (; it != end && it->minY <= qmax[1]; ++it) {
            const SortedEntry& e = *it;
            if (e.id == self) {
                selfPlace = static_cast<std::size_t>(it - m_sorted.begin());
                continue;
            }
            // x still needs both tests, because whole bands are read and their entries are not
            // sorted by x.
            if (e.maxX < qmin[0] || e.minX > qmax[0] || e.maxY < qmin[1] || e.minZ > qmax[2] || qmin[2] > e.maxZ)
                continue;
            const std::uint32_t boxMin[3] = {e.minX, e.minY, e.minZ};
            const std::uint32_t boxMax[3] = {e.maxX, e.maxY, e.maxZ};
            seen(e.id, boxMin, boxMax);
        }
    }
    for (std::uint32_t id : m_wide) {
        if (id == self) continue;
        const Slot& s = m_slots[id];
        if (OverlapsQ(s.qmin, s.qmax, qmin, qmax)) seen(id, s.qmin, s.qmax);
    }
    return selfPlace;
}

void AxisSweepBroadPhase::Overlapping(const std::uint32_t (&qmin)[3], const std::uint32_t (&qmax)[3],
                                      std::uint32_t self, std::vector<std::uint32_t>& out) const
{
    Sweep(qmin, qmax, self, [&out](std::uint32_t id, const std::uint32_t (&)[3], const std::uint32_t (&)[3]) {
        out.push_back(id);
    });
}

SweepPair AxisSweepBroadPhase::MakePair(std::uint32_t a, std::uint32_t b) const
{
    return SweepPair{a, m_slots[a].user, b, m_slots[b].user};
}

void AxisSweepBroadPhase::AddBatch(const SweepBox* boxes, void* const* users, std::uint32_t count,
                                   std::uint32_t* outIds, std::vector<SweepPair>& newPairs)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        Slot slot;
        if (!Quantise(boxes[i], slot.qmin, slot.qmax)) {
            outIds[i] = 0;
            continue;
        }
        slot.box = boxes[i];
        slot.user = users[i];
        slot.alive = true;
        std::uint32_t id;
        if (!m_free.empty()) {
            id = m_free.back();
            m_free.pop_back();
        } else {
            id = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        m_scratch.clear();
        // The sweep runs before the box is inserted, so it can't find itself. The slot is filled
        // before MakePair, which reads the user pointer from it.
        Overlapping(slot.qmin, slot.qmax, 0, m_scratch);
        m_slots[id] = slot;
        for (std::uint32_t other : m_scratch) newPairs.push_back(MakePair(id, other));
        Insert(id);
        ++m_count;
        outIds[i] = id;
    }
}

void AxisSweepBroadPhase::RemoveBatch(const std::uint32_t* ids, std::uint32_t count,
                                      std::vector<SweepPair>& removedPairs)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t id = ids[i];
        // Unknown ids are skipped, and so is an id that comes twice in the batch, as its slot is
        // no longer alive the second time.
        if (id == 0 || id >= m_slots.size() || !m_slots[id].alive) continue;
        Unlink(id);
        Slot& s = m_slots[id];
        // Boxes removed earlier in the batch are gone already, so each pair comes once.
        m_scratch.clear();
        Overlapping(s.qmin, s.qmax, id, m_scratch);
        for (std::uint32_t other : m_scratch) removedPairs.push_back(MakePair(id, other));
        // Reset only after the sweep and the pairs, which still need the old corners and user
        // pointer.
        s = Slot{};
        m_free.push_back(id);
        --m_count;
    }
}

void AxisSweepBroadPhase::UpdateBatch(const std::uint32_t* ids, const SweepBox* boxes, std::uint32_t count,
                                      std::vector<SweepPair>& begun, std::vector<SweepPair>& ended)
{
    std::vector<std::uint32_t>& stopped = m_ended;
    std::vector<std::uint32_t>& started = m_begun;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t id = ids[i];
        if (id == 0 || id >= m_slots.size() || !m_slots[id].alive) continue;
        std::uint32_t qmin[3], qmax[3];
        if (!Quantise(boxes[i], qmin, qmax)) continue;
        Slot& s = m_slots[id];
        // A box that moves a little mostly meets the same boxes: one sweep over the span of its
        // old and new places finds every box either place touches, and each is asked of both.
        std::uint32_t spanMin[3], spanMax[3];
        // Moving from 10..20 to 30..40 sweeps 10..40; a box at 22..28 turns up but overlaps
        // neither place, so it goes into neither list.
        for (int axis = 0; axis < 3; ++axis) {
            spanMin[axis] = std::min(s.qmin[axis], qmin[axis]);
            spanMax[axis] = std::max(s.qmax[axis], qmax[axis]);
        }
        stopped.clear();
        started.clear();
        const std::size_t place = Sweep(spanMin, spanMax, id,
              [&](std::uint32_t other, const std::uint32_t (&otherMin)[3], const std::uint32_t (&otherMax)[3]) {
                  const bool was = OverlapsQ(otherMin, otherMax, s.qmin, s.qmax);
                  const bool is = OverlapsQ(otherMin, otherMax, qmin, qmax);
                  if (was && !is) stopped.push_back(other);
                  if (is && !was) started.push_back(other);
              });
        // Sorted by id, so the reported order doesn't depend on where the boxes stand in the
        // sweep.
        std::sort(stopped.begin(), stopped.end());
        std::sort(started.begin(), started.end());
        for (std::uint32_t other : stopped)
            ended.push_back(MakePair(id, other));
        for (std::uint32_t other : started)
            begun.push_back(MakePair(id, other));
        // A box that is wide before or after the move can't just shift within the sorted list, so
        // it is unlinked under its old corners and inserted again under the new ones. `place` is
        // still good for Reposition, because nothing has changed the list since the sweep.
        const bool staysSorted = !s.wide && !IsWide(qmin, qmax);
        if (staysSorted) {
            Reposition(id, qmin, qmax, place);
            Reach(qmin, qmax);
        } else {
            Unlink(id);
        }
        for (int axis = 0; axis < 3; ++axis) {
            s.qmin[axis] = qmin[axis];
            s.qmax[axis] = qmax[axis];
        }
        s.box = boxes[i];
        if (!staysSorted) Insert(id);
    }
}

void AxisSweepBroadPhase::QueryBox(const SweepBox& box, const std::function<void(std::uint32_t, void*)>& found) const
{
    std::uint32_t qmin[3], qmax[3];
    if (m_count == 0 || !Quantise(box, qmin, qmax)) return;
    // A list of its own instead of the shared scratch, so a callback that adds or removes boxes
    // doesn't overwrite the hits being walked.
    std::vector<std::uint32_t> hits;
    Overlapping(qmin, qmax, 0, hits);
    for (std::uint32_t id : hits) found(id, m_slots[id].user);
}

void AxisSweepBroadPhase::CastRay(const float from[3], const float to[3],
                                  const std::function<float(std::uint32_t, void*)>& reached) const
{
    if (m_count == 0) return;
    SweepBox span;
    float d[3];
    for (int axis = 0; axis < 3; ++axis) {
        span.min[axis] = std::min(from[axis], to[axis]);
        span.max[axis] = std::max(from[axis], to[axis]);
        d[axis] = to[axis] - from[axis];
    }
    std::uint32_t qmin[3], qmax[3];
    if (!Quantise(span, qmin, qmax)) return;
    std::vector<std::uint32_t> candidates;
    Overlapping(qmin, qmax, 0, candidates);
    struct Entered {
        float t;
        std::uint32_t id;
    };
    std::vector<Entered> entered;
    for (std::uint32_t id : candidates) {
        const SweepBox& b = m_slots[id].box;
        // The part of the segment inside the box, narrowed axis by axis. A segment from x 0 to 10
        // against a box from 2 to 4 gives 0.2 to 0.4; the box is missed once the entry passes the
        // exit.
        float t0 = 0.0f, t1 = 1.0f;
        bool hit = true;
        for (int axis = 0; axis < 3 && hit; ++axis) {
            // There is no movement on this axis and dividing would give infinities or NaN, so the
            // start itself has to lie between the faces.
            if (d[axis] == 0.0f) {
                hit = from[axis] >= b.min[axis] && from[axis] <= b.max[axis];
                continue;
            }
            float a = (b.min[axis] - from[axis]) / d[axis];
            float c = (b.max[axis] - from[axis]) / d[axis];
            if (a > c) std::swap(a, c);
            t0 = std::max(t0, a);
            t1 = std::min(t1, c);
            hit = t0 <= t1;
        }
        if (hit) entered.push_back({t0, id});
    }
    std::stable_sort(entered.begin(), entered.end(), [](const Entered& a, const Entered& b) { return a.t < b.t; });
    float earlyOut = 1.0f;
    for (const Entered& e : entered) {
        // The callback's answers can only lower the limit. After an answer of 0.3, a box entered
        // at 0.35 ends the loop, as the rest are entered no earlier.
        if (e.t > earlyOut) break;
        earlyOut = std::min(earlyOut, reached(e.id, m_slots[e.id].user));
    }
}

void AxisSweepBroadPhase::Optimize()
{
    // Only the dead tail can go, as live ids are indexes into the slots. The dropped ids leave the
    // free list too, or AddBatch would hand out an id with no slot behind it.
    while (m_slots.size() > 1 && !m_slots.back().alive) {
        const std::uint32_t last = static_cast<std::uint32_t>(m_slots.size() - 1);
        m_free.erase(std::remove(m_free.begin(), m_free.end(), last), m_free.end());
        m_slots.pop_back();
    }
    m_sorted.shrink_to_fit();
    m_keys.shrink_to_fit();
    m_free.shrink_to_fit();
}

bool AxisSweepBroadPhase::GetBox(std::uint32_t id, SweepBox& box) const
{
    if (id == 0 || id >= m_slots.size() || !m_slots[id].alive) return false;
    box = m_slots[id].box;
    return true;
}

void* AxisSweepBroadPhase::GetUser(std::uint32_t id) const
{
    return id != 0 && id < m_slots.size() && m_slots[id].alive ? m_slots[id].user : nullptr;
}

} // namespace platform::physkit
