/*
 * Exercises a growable array that either owns its heap block or works over slots lent by the
 * caller, with ownership kept in the top bit of the capacity word. The tests follow storage
 * through growth, compaction, copying and moving, and check what is left in slots beyond the
 * count. Integer elements show that vacated slots are reset, shared pointers that references are
 * neither lost nor kept, and unique pointers that elements can be moved without copying.
 */
#include "core/container/Buffer.h"

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Capacity is at least 4, then a power of two up to 16384, then a multiple of 16384: 40000 becomes
// 3 * 16384 = 49152. In the last row, rounding up would reach 2^32, so the result stops at the
// largest 32-bit number.
struct GrowCase {
    std::uint32_t needed;
    std::uint32_t capacity;
};

class BufferGrowCapacity : public ::testing::TestWithParam<GrowCase> {};

TEST_P(BufferGrowCapacity, followsTheGrowthRule)
{
    EXPECT_EQ(Buffer<std::uint32_t>::GrowCapacity(GetParam().needed), GetParam().capacity);
}

INSTANTIATE_TEST_SUITE_P(Table, BufferGrowCapacity,
                         ::testing::ValuesIn(std::initializer_list<GrowCase>{{0, 4},
                                                                             {1, 4},
                                                                             {2, 4},
                                                                             {4, 4},
                                                                             {5, 8},
                                                                             {8, 8},
                                                                             {9, 16},
                                                                             {17, 32},
                                                                             {8193, 16384},
                                                                             {16383, 16384},
                                                                             {16384, 16384},
                                                                             {16385, 32768},
                                                                             {32768, 32768},
                                                                             {40000, 49152},
                                                                             {49153, 65536},
                                                                             {0xFFFFC001u, 0xFFFFFFFFu}}));

TEST(Buffer, addOnAnEmptyBufferAllocatesFourOwnedSlotsAndTheFifthDoublesThem)
{
    Buffer<std::uint32_t> b;
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(b.CapacityWord(), 0u);
    ASSERT_TRUE(b.Add(1));
    EXPECT_EQ(b.Capacity(), 4u);
    EXPECT_TRUE(b.IsOwned());
    // The top bit marks the block as owned and the lower 31 bits hold the capacity, here 4.
    EXPECT_EQ(b.CapacityWord(), 0x80000004u);
    for (std::uint32_t v = 2; v <= 4; ++v) {
        b.Add(v);
    }
    EXPECT_EQ(b.Capacity(), 4u);
    b.Add(5);
    EXPECT_EQ(b.Capacity(), 8u);
    ASSERT_EQ(b.Count(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(b[i], i + 1);
    }
}

TEST(Buffer, setCapacityBelowTheCountFailsAndWithinTheCapacityKeepsTheStorage)
{
    Buffer<std::uint32_t> b;
    for (std::uint32_t v = 0; v < 6; ++v) {
        b.Add(v);
    }
    const std::uint32_t* before = b.Data();
    // Six elements are present, so a capacity of 5 is refused rather than cutting one off.
    EXPECT_FALSE(b.SetCapacity(5));
    EXPECT_TRUE(b.SetCapacity(7));
    EXPECT_EQ(b.Data(), before);
    EXPECT_EQ(b.Capacity(), 8u);
    // An explicit request is met exactly; the growth rule would have given 128.
    EXPECT_TRUE(b.SetCapacity(100));
    EXPECT_EQ(b.Capacity(), 100u);
    EXPECT_EQ(b[5], 5u);
}

TEST(Buffer, requestsBeyondThirtyTwoBitsOfStorageFailAndChangeNothing)
{
    Buffer<std::uint64_t> b;
    b.Add(7);
    EXPECT_FALSE(b.SetCapacity(0x20000000u)); // 4 GiB of 8-byte elements
    EXPECT_FALSE(b.SetCapacity(0x80000000u)); // would touch the owned bit
    EXPECT_EQ(b.Capacity(), 4u);
    EXPECT_EQ(b.Count(), 1u);
    EXPECT_EQ(b[0], 7u);
}

TEST(Buffer, overOneInlineSlotUsesItFirstAndMovesToAnOwnedBlockOfFour)
{
    std::uint32_t slot[1] = {0};
    Buffer<std::uint32_t> b(slot, 1);
    EXPECT_FALSE(b.IsOwned());
    b.Add(11);
    EXPECT_EQ(b.Data(), slot);
    EXPECT_EQ(slot[0], 11u);
    // The single lent slot is full, so both elements end up in an owned block sized by the growth
    // rule.
    b.Add(12);
    EXPECT_NE(b.Data(), slot);
    EXPECT_TRUE(b.IsOwned());
    EXPECT_EQ(b.Capacity(), 4u);
    EXPECT_EQ(b[0], 11u);
    EXPECT_EQ(b[1], 12u);
    // Destruction frees the owned block only; freeing the stack slot would abort here.
}

TEST(Buffer, clearOnLentStorageKeepsItAndResetsEverySlot)
{
    std::uint32_t slots[3] = {0, 0, 0};
    Buffer<std::uint32_t> b(slots, 3);
    b.Add(1);
    b.Add(2);
    b.Add(3);
    b.Clear();
    EXPECT_EQ(b.Count(), 0u);
    EXPECT_EQ(b.Data(), slots);
    EXPECT_EQ(b.Capacity(), 3u);
    // The OR is zero only if all three slots were reset.
    EXPECT_EQ(slots[0] | slots[1] | slots[2], 0u);
}

TEST(Buffer, clearOnOwnedStorageFreesIt)
{
    Buffer<std::uint32_t> b;
    b.Add(1);
    b.Clear();
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(b.CapacityWord(), 0u);
    EXPECT_EQ(b.Count(), 0u);
}

TEST(Buffer, compactShrinksToTheCountAndFreesEmptyStorage)
{
    Buffer<std::uint32_t> b;
    b.Add(1);
    b.Add(2);
    b.Add(3);
    EXPECT_TRUE(b.Compact());
    EXPECT_EQ(b.CapacityWord(), 0x80000003u);
    EXPECT_EQ(b[2], 3u);
    // False means that there was nothing to trim, and the contents stay as they are.
    EXPECT_FALSE(b.Compact()); // already full

    Buffer<std::uint32_t> empty;
    empty.Add(1);
    // Removing the only element leaves the block allocated with a count of 0, the state in which
    // Compact gives the storage back.
    empty.RemoveAt(0);
    EXPECT_TRUE(empty.Compact());
    EXPECT_EQ(empty.Data(), nullptr);
    EXPECT_EQ(empty.Capacity(), 0u);
}

TEST(Buffer, addUniqueOfAPresentValueFails)
{
    Buffer<std::uint32_t> b;
    EXPECT_TRUE(b.AddUnique(4));
    EXPECT_FALSE(b.AddUnique(4));
    EXPECT_EQ(b.Count(), 1u);
}

TEST(Buffer, removalsShiftOrMoveAndResetTheFreedSlot)
{
    Buffer<std::uint32_t> b;
    for (std::uint32_t v : {10u, 20u, 30u, 40u}) {
        b.Add(v);
    }
    EXPECT_FALSE(b.RemoveAt(4));
    EXPECT_TRUE(b.RemoveAt(1));
    ASSERT_EQ(b.Count(), 3u);
    EXPECT_EQ(b[0], 10u);
    EXPECT_EQ(b[1], 30u);
    EXPECT_EQ(b[2], 40u);
    // Reads past the count but inside the capacity of 4, to see that the slot vacated by the shift
    // was reset.
    EXPECT_EQ(b.Data()[3], 0u);

    // The last element, 40, fills the gap left by 10, so the order changes from 10, 30, 40 to 40,
    // 30.
    EXPECT_TRUE(b.RemoveUnordered(10));
    ASSERT_EQ(b.Count(), 2u);
    EXPECT_EQ(b[0], 40u);
    EXPECT_EQ(b[1], 30u);
    EXPECT_EQ(b.Data()[2], 0u);
    EXPECT_FALSE(b.RemoveUnordered(99));

    EXPECT_TRUE(b.RemoveValue(40));
    EXPECT_EQ(b[0], 30u);
    EXPECT_FALSE(b.RemoveValue(40));
}

TEST(Buffer, insertAtShiftsTheTailUpAndRefusesIndicesPastTheCount)
{
    Buffer<std::uint32_t> b;
    b.Add(1);
    b.Add(3);
    // With two elements, index 2 would append and 3 would leave a gap, so 3 is refused. It is
    // accepted two lines later, once it equals the count.
    EXPECT_FALSE(b.InsertAt(3, 9));
    EXPECT_TRUE(b.InsertAt(1, 2));
    EXPECT_TRUE(b.InsertAt(3, 4));
    EXPECT_TRUE(b.InsertAt(0, 0));
    ASSERT_EQ(b.Count(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(b[i], i);
    }
    EXPECT_EQ(b.IndexOf(4), 4);
    EXPECT_EQ(b.IndexOf(7), -1);
    b.Add(2);
    EXPECT_EQ(b.IndexOf(2), 2) << "the first of two equal elements";
    EXPECT_EQ(Buffer<std::uint32_t>().IndexOf(0), -1) << "an empty buffer";
}

TEST(Buffer, appendingItsOwnElementWhileGrowingKeepsTheValue)
{
    Buffer<std::uint64_t> b;
    for (std::uint64_t v = 1; v <= 4; ++v) {
        b.Add(v);
    }
    b.Add(b[0]); // the reference points into storage that growth frees
    EXPECT_EQ(b[4], 1u);
    // The argument refers to an element that the insertion itself shifts. The 4 must be taken
    // before the tail moves up, or the slot would already hold 3.
    EXPECT_TRUE(b.InsertAt(0, b[3]));
    EXPECT_EQ(b[0], 4u);
    // The source is the buffer itself, and 12 elements exceed its capacity of 8, so the storage is
    // replaced while it is being read. The six elements repeat in order from index 6.
    EXPECT_TRUE(b.AppendAll(b));
    ASSERT_EQ(b.Count(), 12u);
    EXPECT_EQ(b[6], 4u);
    EXPECT_EQ(b[11], 1u);
}

TEST(Buffer, resizeGrowsByTheRuleOrExactlyAndResetsDroppedSlots)
{
    Buffer<std::uint32_t> b;
    EXPECT_TRUE(b.Resize(5));
    EXPECT_EQ(b.Capacity(), 8u);
    // The second argument asks for an exact capacity: 9 instead of the 16 the rule gives.
    EXPECT_TRUE(b.Resize(9, true));
    EXPECT_EQ(b.Capacity(), 9u);
    for (std::uint32_t i = 0; i < 9; ++i) {
        b[i] = i + 1;
    }
    EXPECT_TRUE(b.Resize(2));
    EXPECT_EQ(b.Count(), 2u);
    // Shrinking the count keeps the block, so the dropped slots are still readable through Data
    // and must be zero.
    EXPECT_EQ(b.Data()[2], 0u);
    EXPECT_EQ(b.Data()[8], 0u);
    EXPECT_TRUE(b.GrowBy(3));
    EXPECT_EQ(b.Count(), 5u);
}

TEST(Buffer, setCountReservesExactlyAndCompactsWhenShrinking)
{
    Buffer<std::uint32_t> b;
    // SetCount reserves exactly 6 where Resize would take 8, and on shrinking it trims the block
    // as well.
    EXPECT_TRUE(b.SetCount(6));
    EXPECT_EQ(b.CapacityWord(), 0x80000006u);
    EXPECT_TRUE(b.SetCount(2));
    EXPECT_EQ(b.CapacityWord(), 0x80000002u);
}

TEST(Buffer, assignmentGrowsToTheSourceCapacityAndResetsSlotsBeyondItsCount)
{
    Buffer<std::uint32_t> source;
    for (std::uint32_t v = 1; v <= 5; ++v) {
        source.Add(v);
    }
    Buffer<std::uint32_t> target;
    target = source;
    // The target takes over the capacity of the source, 8, not just room for its five elements.
    EXPECT_EQ(target.Capacity(), 8u);
    EXPECT_EQ(target.Count(), 5u);
    EXPECT_NE(target.Data(), source.Data());

    Buffer<std::uint32_t> small;
    small.Add(9);
    target = small;
    EXPECT_EQ(target.Count(), 1u);
    EXPECT_EQ(target[0], 9u);
    // Slots 1 to 4 held 2 to 5 from the first assignment, and the shorter source must not leave
    // them behind.
    for (std::uint32_t i = 1; i < 5; ++i) {
        EXPECT_EQ(target.Data()[i], 0u);
    }
}

TEST(Buffer, inlineConstructionCopiesTheSourceIntoTheSlots)
{
    std::uint32_t sourceSlot[1] = {0};
    Buffer<std::uint32_t> source(sourceSlot, 1);
    source.Add(42);
    std::uint32_t slot[1] = {0};
    Buffer<std::uint32_t> b(slot, 1, source);
    EXPECT_EQ(b.Data(), slot);
    EXPECT_EQ(b[0], 42u);

    // A source with more capacity than the slots moves the copy to owned storage.
    Buffer<std::uint32_t> wide;
    wide.Add(7);
    std::uint32_t slot2[1] = {0};
    Buffer<std::uint32_t> c(slot2, 1, wide);
    // The source holds one element, which would fit the slot, but its capacity of 4 decides.
    EXPECT_TRUE(c.IsOwned());
    EXPECT_EQ(c.Capacity(), 4u);
    EXPECT_EQ(c[0], 7u);
}

TEST(Buffer, copyOfABufferOverLentStorageGetsItsOwnStorage)
{
    std::uint32_t slot[1] = {0};
    Buffer<std::uint32_t> b(slot, 1);
    b.Add(3);
    Buffer<std::uint32_t> copy(b);
    // A move cannot take over the lent slot, since that belongs to the caller; the element goes
    // into storage of its own. The copy is made first because the move empties the source.
    Buffer<std::uint32_t> moved(std::move(b));
    EXPECT_NE(copy.Data(), slot);
    EXPECT_NE(moved.Data(), slot);
    EXPECT_EQ(moved[0], 3u);
}

// Elements with a destructor: every reference taken is given back exactly once.
TEST(Buffer, elementsWithDestructorsAreReleasedOnceOnEveryPath)
{
    auto shared = std::make_shared<int>(5);
    {
        Buffer<std::shared_ptr<int>> b;
        for (int i = 0; i < 10; ++i) {
            b.Add(shared);
        }
        // Ten elements plus the local pointer.
        EXPECT_EQ(shared.use_count(), 11);
        b.RemoveAt(0);
        // All elements are equal, so exactly one of the matches is removed: 11 - 2 = 9 together
        // with RemoveAt.
        b.RemoveUnordered(shared);
        EXPECT_EQ(shared.use_count(), 9);
        b.Compact();
        EXPECT_EQ(shared.use_count(), 9);
        Buffer<std::shared_ptr<int>> copy(b);
        // The copy holds eight references of its own: 9 + 8.
        EXPECT_EQ(shared.use_count(), 17);
        copy.Clear();
        EXPECT_EQ(shared.use_count(), 9);
        b.Resize(3);
        // Going from eight elements to three releases five references at once, without waiting for
        // the slots to be reused.
        EXPECT_EQ(shared.use_count(), 4);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(Buffer, clearOfNonPlainElementsOverLentStorageLeavesTheSlots)
{
    auto shared = std::make_shared<int>(1);
    std::shared_ptr<int> slots[2];
    {
        Buffer<std::shared_ptr<int>> b(slots, 2);
        b.Add(shared);
        b.Clear();
        EXPECT_EQ(b.Data(), slots);
        EXPECT_EQ(b.Count(), 0u);
    }
    // The slot still holds its pointer after both Clear and the destructor, unlike integer slots,
    // which Clear resets. Lent elements of this kind are released by the owner of the slots.
    EXPECT_EQ(slots[0], shared);
}

} // namespace

namespace {

// unique_ptr cannot be copied, so this test compiles only while the operations used here move
// their elements.
TEST(Buffer, holdsMoveOnlyElements)
{
    Buffer<std::unique_ptr<int>> b;
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(b.Add(std::make_unique<int>(i)));
    }
    EXPECT_TRUE(b.InsertAt(0, std::make_unique<int>(-1)));
    // Index 1 holds 0 after the insertion in front, so -1 is followed directly by 1.
    EXPECT_TRUE(b.RemoveAt(1));
    EXPECT_EQ(*b[0], -1);
    EXPECT_EQ(*b[1], 1);
    Buffer<std::unique_ptr<int>> moved(std::move(b));
    EXPECT_EQ(moved.Count(), 6u);
    EXPECT_EQ(b.Count(), 0u);

    std::unique_ptr<int> slot[1];
    Buffer<std::unique_ptr<int>> lent(slot, 1);
    lent.Add(std::make_unique<int>(9));
    // The pointer is moved out of the lent slot into the new buffer, and the source count drops to
    // 0 so the element is not counted twice.
    Buffer<std::unique_ptr<int>> fromLent(std::move(lent));
    ASSERT_EQ(fromLent.Count(), 1u);
    EXPECT_EQ(*fromLent[0], 9);
    EXPECT_EQ(lent.Count(), 0u);
}

} // namespace
