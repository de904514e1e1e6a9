// AxisSweepBroadPhase: the physics kit's broad phase over axis-aligned boxes, as the scene's
// spatial database uses it.
//
// Boxes are quantised to unsigned steps across a fixed world box (coordinates outside are
// clamped to its faces) and kept sorted by the band of their x minimum, then by their y
// minimum; a query sweeps, in each band its x reach crosses, the run whose y minima can reach
// the query box, and tests all three axes. Boxes spread over the ground stand in every band
// across the whole y extent: a sweep by x alone read every box of that strip. Boxes wider than
// a sweep window on x or y live in a short separate list that every query visits, so one huge
// box does not widen every sweep. Batch add, remove and update report exactly the pairs that
// began or stopped overlapping (boxes touching on a face overlap); a pair may be reported both
// as begun and ended by one update when its two boxes move in turn. A box with a coordinate
// that is not finite is refused (id 0). Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::physkit {

struct SweepBox {
    float min[3] = {0.0f, 0.0f, 0.0f};
    float max[3] = {0.0f, 0.0f, 0.0f};
};

struct SweepPair {
    std::uint32_t idA = 0;
    void* userA = nullptr;
    std::uint32_t idB = 0;
    void* userB = nullptr;
};

class AxisSweepBroadPhase {
public:
    static constexpr std::uint32_t kSteps = 2147352576u;

    AxisSweepBroadPhase(const float worldMin[3], const float worldMax[3]);

    // Per axis: quantised = (coordinate + offset) · scale.
    void SetQuantisation(const float offset[3], const float scale[3]);

    // Adds each box in order (ids written to outIds, 0 for a refused box); newPairs receives
    // every pair of an added box with a box present before it, earlier ones of the batch included.
    void AddBatch(const SweepBox* boxes, void* const* users, std::uint32_t count, std::uint32_t* outIds,
                  std::vector<SweepPair>& newPairs);
    // removedPairs receives every pair a removed box was part of (once per pair).
    void RemoveBatch(const std::uint32_t* ids, std::uint32_t count, std::vector<SweepPair>& removedPairs);
    // Moves each box in order; a box that is not finite keeps its place.
    void UpdateBatch(const std::uint32_t* ids, const SweepBox* boxes, std::uint32_t count,
                     std::vector<SweepPair>& begun, std::vector<SweepPair>& ended);
    // Every box overlapping the query box.
    void QueryBox(const SweepBox& box, const std::function<void(std::uint32_t, void*)>& found) const;
    // The boxes the segment reaches, in the order the segment enters them. The callback answers
    // the early-out fraction: boxes entered beyond it are not reported.
    void CastRay(const float from[3], const float to[3],
                 const std::function<float(std::uint32_t, void*)>& reached) const;
    // Releases spare storage after many removals.
    void Optimize();

    std::uint32_t Count() const { return m_count; }
    bool GetBox(std::uint32_t id, SweepBox& box) const;
    void* GetUser(std::uint32_t id) const;

private:
    struct Slot {
        std::uint32_t qmin[3] = {0, 0, 0};
        std::uint32_t qmax[3] = {0, 0, 0};
        SweepBox box;
        void* user = nullptr;
        bool alive = false;
        bool wide = false;
    };
    // A sorted box carries its whole quantised box, so that a sweep reads the run it crosses
    // in order instead of reaching into a slot for every box it passes.
    struct SortedEntry {
        std::uint32_t minX;
        std::uint32_t id;
        std::uint32_t maxX;
        std::uint32_t minY, maxY, minZ, maxZ;
    };

    // A band of x minima is 2^21 steps (about 4.4 m of the scene's database): a box the window
    // allows spans at most 16 of them.
    static constexpr std::uint32_t kBandShift = 21;
    static constexpr std::uint32_t kBands = (kSteps >> kBandShift) + 1;
    static std::uint64_t OrderKey(std::uint32_t minX, std::uint32_t minY)
    {
        return (static_cast<std::uint64_t>(minX >> kBandShift) << 32) | minY;
    }
    static std::uint64_t OrderKey(const SortedEntry& e) { return OrderKey(e.minX, e.minY); }
    bool IsWide(const std::uint32_t (&qmin)[3], const std::uint32_t (&qmax)[3]) const
    {
        return qmax[0] - qmin[0] > m_window || qmax[1] - qmin[1] > m_window;
    }
    void Reach(const std::uint32_t (&qmin)[3], const std::uint32_t (&qmax)[3])
    {
        m_reach = std::max(m_reach, qmax[0] - qmin[0]);
        m_reachY = std::max(m_reachY, qmax[1] - qmin[1]);
    }

    bool Quantise(const SweepBox& box, std::uint32_t (&qmin)[3], std::uint32_t (&qmax)[3]) const;
    void Insert(std::uint32_t id);
    // Where a sorted box's entry stands (the count when it is not there).
    std::size_t PlaceOf(std::uint32_t id) const;
    void Unlink(std::uint32_t id);
    // A sorted (not wide) box's new box: its entry moves over only the entries between its old
    // and new places, where an unlink and an insert moved half the list each. `place` is where
    // the entry stands when known (it is looked for otherwise).
    void Reposition(std::uint32_t id, const std::uint32_t (&qmin)[3], const std::uint32_t (&qmax)[3],
                    std::size_t place);
    // Ids of live boxes overlapping the quantised box (excluding `self`).
    void Overlapping(const std::uint32_t (&qmin)[3], const std::uint32_t (&qmax)[3], std::uint32_t self,
                     std::vector<std::uint32_t>& out) const;
    // Calls seen(id, minimum, maximum) for every live box (not `self`) overlapping the quantised
    // box; answers the place of `self`'s sorted entry when the sweep passed it, else the count.
    template <typename Seen>
    std::size_t Sweep(const std::uint32_t (&qmin)[3], const std::uint32_t (&qmax)[3], std::uint32_t self, Seen&& seen) const;
    static SortedEntry EntryOf(std::uint32_t id, const std::uint32_t (&qmin)[3], const std::uint32_t (&qmax)[3]);
    SweepPair MakePair(std::uint32_t a, std::uint32_t b) const;

    float m_worldMin[3];
    float m_worldMax[3];
    float m_offset[3];
    float m_scale[3];
    std::uint32_t m_window = kSteps / 64; // wider boxes go to the wide list
    // The widest x extent of a box the sorted list has held (never shrinks): a query looks that
    // far below its own x minimum, not the whole window, which in a crowded place reached
    // thousands of small boxes that cannot overlap it.
    std::uint32_t m_reach = 0;
    std::uint32_t m_reachY = 0;   // the same on y
    std::vector<Slot> m_slots{1}; // slot 0 is never used: id 0 means none
    std::vector<std::uint32_t> m_free;
    std::vector<SortedEntry> m_sorted;
    // Each sorted entry's order key, in the same order: the searches read these, a sixth of the
    // entries' lines.
    std::vector<std::uint64_t> m_keys;
    // Where each band's entries begin (the last, one past the bands, is the count): a search
    // reads only the band's run.
    std::vector<std::uint32_t> m_bandStart = std::vector<std::uint32_t>(kBands + 1, 0);
    std::vector<std::uint32_t> m_wide;
    std::uint32_t m_count = 0;
    mutable std::vector<std::uint32_t> m_scratch;
    std::vector<std::uint32_t> m_ended;
    std::vector<std::uint32_t> m_begun;
};

} // namespace platform::physkit
