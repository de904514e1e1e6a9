/*
 * Checks key matching in two hash maps, one with 64-bit keys and one keyed by positions, and the
 * way buffers and a script batch return to their defaults. The buffer tests look through the raw
 * data pointer at slots beyond the count, because those slots must already hold defaults when the
 * buffer grows again.
 */
#include "game/client/records/containers/GameRecordContainers.h"

#include <gtest/gtest.h>

#include "core/container/Buffer.h"
#include "game/client/records/containers/RecordArrays.h"
#include "game/client/records/plain/PlainScriptRecords.h"

namespace {

TEST(HashMap64, findsKeysThatDifferOnlyInTheHighWord)
{
    HashMap64<std::uint32_t> map;
    EXPECT_TRUE(map.Find(5) == map.End());
    EXPECT_FALSE(map.HasBucketArray());
    ASSERT_TRUE(map.Insert(0x0000000100000005ull, 1));
    ASSERT_TRUE(map.Insert(0x0000000200000005ull, 2));
    EXPECT_EQ(2u, *map.FindValue(0x0000000200000005ull));
    EXPECT_EQ(1u, *map.FindValue(0x0000000100000005ull));
    // Key 5 has the same low word as both stored keys but a high word of zero, so it is a third
    // key and must not be found.
    EXPECT_EQ(nullptr, map.FindValue(5));
    EXPECT_EQ(static_cast<std::uint32_t>(0x0000000200000005ull % map.BucketCount()),
              map.BucketOfKey(0x0000000200000005ull));
}

Position At(std::int32_t region, std::uint8_t x, std::uint8_t y, std::uint16_t cell, float ox)
{
    Position p;
    p.region = region;
    p.blockX = x;
    p.blockY = y;
    p.cell = cell;
    p.frame.origin = Vec3(ox, 1.0f, 2.0f);
    return p;
}

TEST(PositionHashMap, treatsFramesWithinToleranceAsTheSameKey)
{
    PositionHashMap<int> map;
    ASSERT_TRUE(map.Insert(At(1, 10, 20, 0, 5.0f), 7));
    // An x origin off by 0.0001 still finds the entry, while 0.01 does not. The block coordinates
    // must match exactly.
    EXPECT_EQ(7, *map.FindValue(At(1, 10, 20, 0, 5.0001f)));
    EXPECT_EQ(nullptr, map.FindValue(At(1, 10, 20, 0, 5.01f)));
    EXPECT_EQ(nullptr, map.FindValue(At(1, 10, 21, 0, 5.0f)));
    // ((((1 << 8) + 10) << 8) + 20) << 8, plus instance and cell.
    EXPECT_EQ(((((1u << 8) + 10u) << 8) + 20u) << 8, PositionKeyTraits::Hash(At(1, 10, 20, 0, 0.0f)));
}

TEST(GameRecordBuffers, shrinkingResetsDroppedSlotsToTheElementDefault)
{
    Buffer<TimedIdEntry> buffer;
    ASSERT_TRUE(buffer.Resize(3));
    buffer[2] = TimedIdEntry{5, 1.0f, 2.0f, 3.0};
    ASSERT_TRUE(buffer.Resize(1));
    // Slot 2 lies past the count of 1 but inside the storage kept from the larger size, so it is
    // read through Data().
    EXPECT_EQ(TimedIdEntry{}, buffer.Data()[2]);
    EXPECT_EQ(-1.0, buffer.Data()[2].time);
    EXPECT_EQ(kInvalidEntityInstanceID, buffer.Data()[2].id);

    Buffer<IdValueEntry> keyed;
    ASSERT_TRUE(keyed.SetCapacity(4));
    EXPECT_TRUE(keyed.SetCapacity(2)); // within the capacity: nothing changes
    EXPECT_EQ(IdValueEntry{}, keyed.Data()[3]);
}

} // namespace

namespace {

TEST(PositionScriptRunBatch, answersAsAPositionBatchAndResetsByAssignment)
{
    PositionScriptRunBatch batch;
    ScriptRunBatch& base = batch;
    EXPECT_EQ(&batch, base.AsPositionBatch());
    EXPECT_EQ(nullptr, base.AsOtherBatch());
    batch.word = 7;
    EXPECT_EQ(7u, base.GetWord());
    GameScriptRunEntry entry;
    entry.word = 3;
    entry.params.target = 0x0200000000000001ull;
    ASSERT_TRUE(batch.entries.Add(entry));
    batch.position.region = 1;

    // The holding service resets its batch by assigning a new one.
    batch = PositionScriptRunBatch();
    // The base reference still names the same object after the assignment, so it sees the reset
    // word too.
    EXPECT_EQ(0u, batch.entries.Count());
    EXPECT_EQ(0u, batch.position.region);
    EXPECT_EQ(0u, base.GetWord());
}

} // namespace
