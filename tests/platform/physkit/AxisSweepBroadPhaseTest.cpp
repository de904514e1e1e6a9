#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physkit/AxisSweepBroadPhase.h"

namespace {

using platform::physkit::AxisSweepBroadPhase;
using platform::physkit::SweepBox;
using platform::physkit::SweepPair;
using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;

const float kMin[3] = {-2250.0f, -2250.0f, -2250.0f};
const float kMax[3] = {2250.0f, 2250.0f, 2250.0f};

SweepBox Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    SweepBox b;
    b.min[0] = x0, b.min[1] = y0, b.min[2] = z0;
    b.max[0] = x1, b.max[1] = y1, b.max[2] = z1;
    return b;
}

std::pair<std::uint32_t, std::uint32_t> Key(const SweepPair& p)
{
    return {std::min(p.idA, p.idB), std::max(p.idA, p.idB)};
}

bool Overlap(const SweepBox& a, const SweepBox& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.min[i] > b.max[i] || b.min[i] > a.max[i]) return false;
    return true;
}

// The kept pair set of a broad phase, followed through its reports, must equal the brute
// force overlap set of the boxes at every step.
class BroadPhaseAgainstBruteForce : public ::testing::Test {
protected:
    void Add(const std::vector<SweepBox>& batch)
    {
        std::vector<void*> users(batch.size(), nullptr);
        std::vector<std::uint32_t> ids(batch.size());
        std::vector<SweepPair> pairs;
        phase.AddBatch(batch.data(), users.data(), static_cast<std::uint32_t>(batch.size()), ids.data(), pairs);
        for (std::size_t i = 0; i < batch.size(); ++i) boxes[ids[i]] = batch[i];
        for (const SweepPair& p : pairs) EXPECT_TRUE(kept.insert(Key(p)).second);
    }
    void Remove(const std::vector<std::uint32_t>& ids)
    {
        std::vector<SweepPair> pairs;
        phase.RemoveBatch(ids.data(), static_cast<std::uint32_t>(ids.size()), pairs);
        for (const SweepPair& p : pairs) EXPECT_EQ(kept.erase(Key(p)), 1u);
        for (std::uint32_t id : ids) boxes.erase(id);
    }
    void Update(const std::vector<std::uint32_t>& ids, const std::vector<SweepBox>& moved)
    {
        std::vector<SweepPair> begun, ended;
        phase.UpdateBatch(ids.data(), moved.data(), static_cast<std::uint32_t>(ids.size()), begun, ended);
        // Applied in the order the moves were made, as each report comes from one move.
        std::multiset<std::pair<std::uint32_t, std::uint32_t>> add, drop;
        for (const SweepPair& p : begun) add.insert(Key(p));
        for (const SweepPair& p : ended) drop.insert(Key(p));
        for (const auto& k : drop) {
            if (add.count(k) != 0) {
                add.erase(add.find(k));
                continue;
            }
            EXPECT_EQ(kept.erase(k), 1u);
        }
        for (const auto& k : add) EXPECT_TRUE(kept.insert(k).second);
        for (std::size_t i = 0; i < ids.size(); ++i) boxes[ids[i]] = moved[i];
    }
    PairSet Brute() const
    {
        PairSet s;
        for (auto a = boxes.begin(); a != boxes.end(); ++a)
            for (auto b = std::next(a); b != boxes.end(); ++b)
                if (Overlap(a->second, b->second)) s.insert({a->first, b->first});
        return s;
    }
    SweepBox Random(float size)
    {
        std::uniform_real_distribution<float> at(-300.0f, 300.0f);
        std::uniform_real_distribution<float> extent(0.5f, size);
        const float x = at(rng), y = at(rng), z = at(rng);
        return Box(x, y, z, x + extent(rng), y + extent(rng), z + extent(rng));
    }

    AxisSweepBroadPhase phase{kMin, kMax};
    std::map<std::uint32_t, SweepBox> boxes;
    PairSet kept;
    std::mt19937 rng{57};
};

TEST_F(BroadPhaseAgainstBruteForce, batchesOfAddsMovesAndRemovesReportExactlyTheChangedPairs)
{
    for (int round = 0; round < 6; ++round) {
        std::vector<SweepBox> batch;
        for (int i = 0; i < 60; ++i) batch.push_back(Random(i % 20 == 0 ? 900.0f : 40.0f));
        Add(batch);
        ASSERT_EQ(kept, Brute());
        std::vector<std::uint32_t> ids;
        std::vector<SweepBox> moved;
        for (const auto& entry : boxes)
            if (rng() % 3 == 0) ids.push_back(entry.first), moved.push_back(Random(60.0f));
        Update(ids, moved);
        ASSERT_EQ(kept, Brute());
        ids.clear();
        for (const auto& entry : boxes)
            if (rng() % 4 == 0) ids.push_back(entry.first);
        Remove(ids);
        ASSERT_EQ(kept, Brute());
    }
    EXPECT_EQ(phase.Count(), boxes.size());
}

// Objects of a crowded place step a little each update, touching their neighbours and parting
// from them again: the pairs a small step begins and ends, and wide boxes and boxes turning wide
// among them.
TEST_F(BroadPhaseAgainstBruteForce, smallStepsInACrowdReportExactlyTheChangedPairs)
{
    std::vector<SweepBox> grid;
    for (int i = 0; i < 400; ++i) {
        const float x = 1.5f * static_cast<float>(i % 20), y = 1.5f * static_cast<float>(i / 20);
        grid.push_back(Box(x, y, 0.0f, x + 1.0f, y + 1.0f, 1.0f));
    }
    grid.push_back(Box(-400.0f, 5.0f, 0.0f, 400.0f, 6.0f, 1.0f)); // wide from the start
    Add(grid);
    ASSERT_EQ(kept, Brute());
    std::uniform_real_distribution<float> step(-0.4f, 0.4f);
    for (int frame = 0; frame < 40; ++frame) {
        std::vector<std::uint32_t> ids;
        std::vector<SweepBox> moved;
        for (const auto& entry : boxes) {
            if (rng() % 4 != 0) continue;
            SweepBox b = entry.second;
            const float dx = step(rng), dy = step(rng), dz = step(rng) * 0.5f;
            for (int axis = 0; axis < 3; ++axis) {
                const float d = axis == 0 ? dx : axis == 1 ? dy : dz;
                b.min[axis] += d;
                b.max[axis] += d;
            }
            // Now and then a box grows past the sweep window and shrinks back.
            if (rng() % 97 == 0) b.max[0] = b.max[0] - b.min[0] > 100.0f ? b.min[0] + 1.0f : b.min[0] + 300.0f;
            ids.push_back(entry.first);
            moved.push_back(b);
        }
        Update(ids, moved);
        ASSERT_EQ(kept, Brute()) << "after update " << frame;
    }
}

// Boxes spread over the ground, across many bands of x and the whole y extent, moving in
// steps that take them from one band to the next, and now and then a box that grows past the
// sweep window on y alone (or on both axes) and shrinks back, so that it leaves the sorted run
// for the wide list and returns.
TEST_F(BroadPhaseAgainstBruteForce, boxesSpreadOverTheGroundAcrossBandsReportExactlyTheChangedPairs)
{
    std::vector<SweepBox> ground;
    for (int i = 0; i < 900; ++i) {
        const float x = -50.0f + 3.3f * static_cast<float>(i % 30), y = -50.0f + 3.3f * static_cast<float>(i / 30);
        ground.push_back(Box(x, y, 0.0f, x + 1.0f, y + 1.0f, 1.0f));
    }
    ground.push_back(Box(0.0f, -400.0f, 0.0f, 1.0f, 400.0f, 1.0f)); // wide on y from the start
    Add(ground);
    ASSERT_EQ(kept, Brute());
    std::uniform_real_distribution<float> step(-2.5f, 2.5f);
    for (int frame = 0; frame < 30; ++frame) {
        std::vector<std::uint32_t> ids;
        std::vector<SweepBox> moved;
        for (const auto& entry : boxes) {
            if (rng() % 5 != 0) continue;
            SweepBox b = entry.second;
            const float d[3] = {step(rng), step(rng), step(rng) * 0.2f};
            for (int axis = 0; axis < 3; ++axis) {
                b.min[axis] += d[axis];
                b.max[axis] += d[axis];
            }
            const std::uint32_t grow = rng() % 61;
            if (grow == 0) b.max[1] = b.max[1] - b.min[1] > 100.0f ? b.min[1] + 1.0f : b.min[1] + 200.0f;
            if (grow == 1) {
                const bool wide = b.max[0] - b.min[0] > 100.0f;
                b.max[0] = b.min[0] + (wide ? 1.0f : 150.0f);
                b.max[1] = b.min[1] + (wide ? 1.0f : 150.0f);
            }
            ids.push_back(entry.first);
            moved.push_back(b);
        }
        Update(ids, moved);
        ASSERT_EQ(kept, Brute()) << "after update " << frame;
    }
    // A query over the whole ground finds every box it touches.
    std::set<std::uint32_t> found, expected;
    const SweepBox all = Box(-60.0f, -60.0f, -5.0f, 60.0f, 60.0f, 5.0f);
    phase.QueryBox(all, [&found](std::uint32_t id, void*) { found.insert(id); });
    for (const auto& entry : boxes)
        if (Overlap(entry.second, all)) expected.insert(entry.first);
    EXPECT_EQ(found, expected);
}

TEST(AxisSweepBroadPhase, boxesTouchingOnAFaceOverlap)
{
    AxisSweepBroadPhase phase(kMin, kMax);
    const SweepBox boxes[2] = {Box(0, 0, 0, 1, 1, 1), Box(1, 0, 0, 2, 1, 1)};
    void* users[2] = {nullptr, nullptr};
    std::uint32_t ids[2];
    std::vector<SweepPair> pairs;
    phase.AddBatch(boxes, users, 2, ids, pairs);
    EXPECT_EQ(pairs.size(), 1u);
}

TEST(AxisSweepBroadPhase, aBoxThatIsNotFiniteIsRefusedAndTheOthersStay)
{
    AxisSweepBroadPhase phase(kMin, kMax);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const SweepBox boxes[3] = {Box(0, 0, 0, 1, 1, 1), Box(nan, 0, 0, 1, 1, 1), Box(0, 0, 0, inf, 1, 1)};
    void* users[3] = {nullptr, nullptr, nullptr};
    std::uint32_t ids[3];
    std::vector<SweepPair> pairs;
    phase.AddBatch(boxes, users, 3, ids, pairs);
    EXPECT_NE(ids[0], 0u);
    EXPECT_EQ(ids[1], 0u);
    EXPECT_EQ(ids[2], 0u);
    EXPECT_EQ(phase.Count(), 1u);
    EXPECT_TRUE(pairs.empty());
}

TEST(AxisSweepBroadPhase, aRayReportsTheBoxesItReachesInTheOrderItEntersThem)
{
    AxisSweepBroadPhase phase(kMin, kMax);
    const SweepBox boxes[4] = {Box(20, -1, -1, 22, 1, 1), Box(5, -1, -1, 7, 1, 1), Box(10, 5, 5, 12, 6, 6),
                               Box(-100, -100, -1, 100, 100, 1)};
    int tags[4] = {0, 1, 2, 3};
    void* users[4] = {&tags[0], &tags[1], &tags[2], &tags[3]};
    std::uint32_t ids[4];
    std::vector<SweepPair> pairs;
    phase.AddBatch(boxes, users, 4, ids, pairs);
    std::vector<int> order;
    const float from[3] = {0, 0, 0};
    const float to[3] = {30, 0, 0};
    phase.CastRay(from, to, [&](std::uint32_t, void* user) {
        order.push_back(*static_cast<int*>(user));
        return 1.0f;
    });
    EXPECT_EQ(order, (std::vector<int>{3, 1, 0}));
    order.clear();
    phase.CastRay(from, to, [&](std::uint32_t, void* user) {
        order.push_back(*static_cast<int*>(user));
        return 0.1f; // stop beyond a tenth of the segment
    });
    EXPECT_EQ(order, (std::vector<int>{3}));
}

TEST(AxisSweepBroadPhase, coordinatesOutsideTheWorldBoxAreClampedToItsFaces)
{
    AxisSweepBroadPhase phase(kMin, kMax);
    const SweepBox boxes[2] = {Box(3000, 0, 0, 4000, 1, 1), Box(2249, 0, 0, 2250, 1, 1)};
    void* users[2] = {nullptr, nullptr};
    std::uint32_t ids[2];
    std::vector<SweepPair> pairs;
    phase.AddBatch(boxes, users, 2, ids, pairs);
    EXPECT_EQ(pairs.size(), 1u);
    int found = 0;
    phase.QueryBox(Box(-10, -10, -10, 10, 10, 10), [&](std::uint32_t, void*) { ++found; });
    EXPECT_EQ(found, 0);
}

} // namespace
