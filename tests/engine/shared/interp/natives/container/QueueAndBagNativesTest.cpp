// Priority-queue and weighted-bag natives through a prepared call.
#include "ContainerNativeTestSupport.h"

#include "engine/shared/random/Random.h"

namespace {

using namespace container_native_test;

// --- Priority queues -------------------------------------------------------------------------

struct QueueCase {
    // One queue class with its priority and value kinds. The flag exists because signed and
    // unsigned 32-bit priorities share a kind but differ in order and in the tag written back.
    std::uint32_t cls;
    Kind priority; // Word: unsigned 32-bit; Word64: unsigned 64-bit
    bool isSigned; // a signed 32-bit priority (tag Int)
    Kind value;
};

class QueueNatives : public ScriptNativeFixture, public ::testing::WithParamInterface<QueueCase> {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        queue = NewEmpty(GetParam().cls);
        ASSERT_NE(kNullScriptHandle, queue);
    }
    NativeId Id(std::uint32_t member) const { return MakeNativeId(GetParam().cls, member); }
    // A 64-bit priority takes two slots. A 32-bit one is cut to one slot and tagged Int even for
    // unsigned queues, so the order depends on the class called and not on the tag.
    Slots Priority(std::uint64_t p) const
    {
        if (GetParam().priority == Kind::Word64) return Wide(p, InterpTag::Int64);
        return {InterpValue::Make(static_cast<std::uint32_t>(p), InterpTag::Int)};
    }
    // Returns void, so a failed call can stop the push with ASSERT. It also checks that the native
    // leaves no result.
    void Push(std::uint64_t p, std::int32_t v)
    {
        ASSERT_EQ(NativeStatus::Done,
                  Call(Id(2), Slots{Handle(queue)} + Priority(p) + ElementSlots(GetParam().value, v)));
        EXPECT_EQ(0u, ResultSlots());
    }
    // Peeks and pops the top: its priority bits and value bits.
    std::pair<std::uint64_t, std::uint64_t> Pop()
    {
        // The targets are two slots apart because a 64-bit priority fills Local(0) and Local(1).
        // The peek only reads the top entry; the pop below is what removes it.
        EXPECT_EQ(NativeStatus::Done, Call(Id(3), Slots{Handle(queue)} + Ref(0) + Ref(2)));
        EXPECT_EQ(1u, Result().value);
        const std::uint64_t p = VariableBits(GetParam().priority, &Local(0));
        const std::uint64_t v = VariableBits(GetParam().value, &Local(2));
        EXPECT_EQ(NativeStatus::Done, Call(Id(4), {Handle(queue)}));
        EXPECT_EQ(1u, Result().value);
        return {p, v};
    }
    ScriptHandle queue = kNullScriptHandle;
};

// The lowest priority comes out first: 1, 3, 3, 5, 9. Of the two entries with priority 3, the one
// pushed first leaves first. Popping the emptied queue is Done with result 0 and not an error.
TEST_P(QueueNatives, popsInPriorityOrderAndEqualPrioritiesKeepTheFirstOnTop)
{
    const Kind v = GetParam().value;
    Push(5, 1);
    Push(3, 2);
    Push(3, 3);
    Push(9, 4);
    Push(1, 5);
    ASSERT_EQ(NativeStatus::Done, Call(Id(1), {Handle(queue)}));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(std::make_pair(std::uint64_t{1}, ValueBits(v, 5)), Pop());
    EXPECT_EQ(std::make_pair(std::uint64_t{3}, ValueBits(v, 2)), Pop());
    EXPECT_EQ(3u, Pop().first);
    EXPECT_EQ(std::make_pair(std::uint64_t{5}, ValueBits(v, 1)), Pop());
    EXPECT_EQ(std::make_pair(std::uint64_t{9}, ValueBits(v, 4)), Pop());
    ASSERT_EQ(NativeStatus::Done, Call(Id(1), {Handle(queue)}));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(Id(4), {Handle(queue)}));
    EXPECT_EQ(0u, Result().value);
}

// The locals start with tag Float, which no queue writes, so the retagging shows even though the
// peek fails. Their bits, 0x70 and 0x72, must survive.
TEST_P(QueueNatives, peekOnAnEmptyQueueKeepsTheTargetsWithTheirNewTags)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        Local(i) = InterpValue::Make(0x70 + i, InterpTag::Float);
    ASSERT_EQ(NativeStatus::Done, Call(Id(3), Slots{Handle(queue)} + Ref(0) + Ref(2)));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(0x70u, Local(0).value);
    EXPECT_EQ(0x72u, Local(2).value);
    // TagOf knows no signed kind and would answer Word, so the signed queue needs its own case.
    const InterpTag priorityTag = GetParam().isSigned ? InterpTag::Int : TagOf(GetParam().priority);
    EXPECT_EQ(priorityTag, Local(0).Tag());
    EXPECT_EQ(TagOf(GetParam().value), Local(2).Tag());
}

TEST_P(QueueNatives, priorityOrderIsUnsignedOrSignedByClass)
{
    if (GetParam().priority == Kind::Word64) {
        // 0x100000000 has a low half of 0, so comparing low halves alone would put it ahead of
        // 0xFFFFFFFF. The entry with the top bit set would come out first if the order were
        // signed.
        Push(0x100000000ull, 1);
        Push(0xFFFFFFFFull, 2);
        Push(1ull << 63, 3);
        EXPECT_EQ(0xFFFFFFFFull, Pop().first);
        EXPECT_EQ(0x100000000ull, Pop().first);
    } else {
        Push(0xFFFFFFFFu, 1); // -1 as a signed priority
        Push(1, 2);
        EXPECT_EQ(GetParam().isSigned ? 0xFFFFFFFFu : 1u, Pop().first);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryQueue, QueueNatives,
                         ::testing::Values(QueueCase{1974, Kind::Word, false, Kind::Word},
                                           QueueCase{2238, Kind::Word, false, Kind::Handle},
                                           QueueCase{1975, Kind::Word, false, Kind::Word64},
                                           QueueCase{1971, Kind::Word64, false, Kind::Word},
                                           QueueCase{1972, Kind::Word64, false, Kind::Word64},
                                           QueueCase{3309, Kind::Word64, false, Kind::Handle},
                                           QueueCase{3891, Kind::Word, true, Kind::Handle}),
                         [](const auto& info) { return "class" + std::to_string(info.param.cls); });

// --- Weighted bags ------------------------------------------------------------------------

struct BagCase {
    // One bag class and the member numbers of its natives, which part ways after clear: putBack is
    // 6 in class 175 and 7 in class 2432. The cases fill the fields by position.
    std::uint32_t cls;
    Kind value;
    std::uint16_t add, append, recompute, clear, putBack, draw, pick, total, isEmpty;
};

class BagNatives : public ScriptNativeFixture, public ::testing::WithParamInterface<BagCase> {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        // A fixed seed makes the draws the same on each run, which the proportion test needs to
        // stay stable near its tolerance.
        SeedRandom(1234);
        bag = NewEmpty(GetParam().cls);
        ASSERT_NE(kNullScriptHandle, bag);
    }
    NativeId Id(std::uint32_t member) const { return MakeNativeId(GetParam().cls, member); }
    void Add(std::uint16_t member, std::int32_t v, std::int32_t weight)
    {
        ASSERT_EQ(NativeStatus::Done,
                  Call(Id(member), Slots{Handle(bag)} + ElementSlots(GetParam().value, v) + Slots{Int(weight)}));
    }
    // Serves natives with and without a result: when nothing was pushed, as a clear may do, it
    // returns 0 instead of reading a slot that is not there.
    std::int32_t On(std::uint16_t member, const Slots& args = {})
    {
        EXPECT_EQ(NativeStatus::Done, Call(Id(member), Slots{Handle(bag)} + args));
        return ResultSlots() != 0 ? Result().AsInt() : 0;
    }
    // Draws (or picks) one value; -1 when nothing could be drawn.
    std::int64_t Take(std::uint16_t member)
    {
        // Returns before looking at the local, because a failed draw leaves it as it was. For
        // 64-bit values the low byte still holds n, which is why the tests mask with 0xFF.
        if (On(member, Ref(0)) == 0) return -1;
        EXPECT_EQ(TagOf(GetParam().value), Local(0).Tag());
        return static_cast<std::int64_t>(VariableBits(GetParam().value, &Local(0)));
    }
    ScriptHandle bag = kNullScriptHandle;
};

// A bag with no weight yields nothing, whether it is empty or holds only entries of weight 0. With
// weights 1 to 6 the total is 21; each draw takes its entry out until the total is 0, and putting
// the entries back restores 21.
TEST_P(BagNatives, drawsNothingWithoutWeightAndRestoresTheTotalWhenPutBack)
{
    const BagCase& b = GetParam();
    Local(0) = InterpValue::Make(77, InterpTag::Int);
    EXPECT_EQ(-1, Take(b.draw));
    EXPECT_EQ(77u, Local(0).value);
    Add(b.add, 1, 0);
    Add(b.add, 2, 0);
    EXPECT_EQ(-1, Take(b.draw));
    EXPECT_EQ(-1, Take(b.pick));
    On(b.clear);
    EXPECT_EQ(1, On(b.isEmpty));
    for (std::int32_t n = 1; n <= 6; ++n)
        Add(b.add, n, n);
    EXPECT_EQ(21, On(b.total));
    std::int64_t seen = 0;
    for (int i = 0; i < 6; ++i) {
        const std::int64_t v = Take(b.draw);
        ASSERT_GE(v, 0);
        // Sets the bit numbered by the value. Values 1 to 6 give 0b1111110, and since there are
        // exactly six draws, a repeated value would leave a bit missing.
        seen |= std::int64_t{1} << (v & 0xFF);
    }
    EXPECT_EQ(0b1111110, seen); // each value once
    EXPECT_EQ(-1, Take(b.draw));
    EXPECT_EQ(0, On(b.total));
    On(b.putBack);
    EXPECT_EQ(21, On(b.total));
}

TEST_P(BagNatives, drawsInProportionToWeight)
{
    const BagCase& b = GetParam();
    int second = 0;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
        // A draw removes its entry, so the bag is filled anew each round to keep the odds at 3 in
        // 4 for value 2. With 4000 rounds the standard error is about 0.007, well inside the 0.03
        // allowed.
        On(b.clear);
        Add(b.add, 1, 1);
        Add(b.add, 2, 3);
        if ((Take(b.draw) & 0xFF) == 2) ++second;
    }
    EXPECT_NEAR(0.75, static_cast<double>(second) / kDraws, 0.03);
}

// Append stores the entry but leaves the sums alone, so 20 picks all give value 1 although value 2
// weighs 50. A pick removes nothing, so it can be repeated on the same bag. After the recompute
// the total is 1 + 50 = 51.
TEST_P(BagNatives, appendedEntriesAreNotDrawnUntilTheSumsAreRecomputed)
{
    const BagCase& b = GetParam();
    Add(b.add, 1, 1);
    Add(b.append, 2, 50);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(1, Take(b.pick) & 0xFF);
    On(b.recompute);
    EXPECT_EQ(51, On(b.total));
    Add(b.add, 3, -5); // a negative weight counts as 0
    EXPECT_EQ(51, On(b.total));
}

INSTANTIATE_TEST_SUITE_P(BothBags, BagNatives,
                         ::testing::Values(BagCase{175, Kind::Word, 1, 2, 3, 4, 6, 7, 8, 10, 5},
                                           BagCase{2432, Kind::Word64, 1, 2, 3, 4, 7, 8, 9, 5, 6}),
                         [](const auto& info) { return "class" + std::to_string(info.param.cls); });

} // namespace
