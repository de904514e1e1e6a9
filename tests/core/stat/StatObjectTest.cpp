/*
 * Creates counters, which enter themselves by name in one registry shared by the process, and
 * checks their reference counts, names and values. A registered counter is held once by its
 * creator and once by the registry, and a successful FindStatObject adds a reference that the
 * finder must release. The free read functions copy types and values out of the registry in the
 * order of registration. The fixture resets the registry around each test, so counts and positions
 * start from nothing.
 */
#include "core/stat/StatObject.h"

#include <gtest/gtest.h>

namespace {

RefWString W(const char16_t* text)
{
    return RefWString(text);
}

// Creates a counter and hands the creator's reference to the caller.
StatCounter* MakeCounter(const char16_t* name, std::int32_t type = 0, std::uint16_t language = kStatLanguageEnglish)
{
    // The new counter starts with one reference, the caller's. If it gets registered, the count is
    // already 2 on return.
    return new StatCounter(type, W(name), W(u"help"), language);
}

} // namespace

class StatObjectTest : public ::testing::Test {
protected:
    void SetUp() override { StatRegistry::ResetForTesting(); }
    // The reset also drops the registry's references, which are the last ones once a test has
    // released its own.
    void TearDown() override { StatRegistry::ResetForTesting(); }
};

TEST_F(StatObjectTest, typeNumbersShouldChooseTheCounterType)
{
    // Numbers without a type of their own, here 5 and -1, give the same type as 0.
    const struct {
        std::int32_t number;
        std::uint32_t type;
    } cases[] = {{0, 0x10100}, {1, 0x100}, {2, 0x10410500}, {5, 0x10100}, {-1, 0x10100}};
    for (const auto& c : cases)
        EXPECT_EQ(StatObject::CounterTypeFromNumber(c.number), c.type) << c.number;
    StatCounter* counter = MakeCounter(u"", 2);
    EXPECT_EQ(counter->GetCounterType(), PERF_COUNTER_BULK_COUNT);
    counter->Release();
}

TEST_F(StatObjectTest, aSecondCounterOfTheSameNameShouldNotBeRegistered)
{
    StatCounter* first = MakeCounter(u"Net - Bytes sent/sec", 2);
    StatCounter* second = MakeCounter(u"Net - Bytes sent/sec", 2);
    EXPECT_EQ(first->GetRefCount(), 2);
    // The second counter works but is held by its creator alone, because the registry kept the
    // first one under this name.
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(StatRegistry::Get()->GetCount(), 1u);

    StatObject* found = FindStatObject(W(u"Net - Bytes sent/sec"));
    EXPECT_EQ(found, first);
    EXPECT_EQ(first->GetRefCount(), 3);
    found->Release();
    // The second counter goes with this call; the first still has the registry's reference after
    // the next one.
    second->Release();
    first->Release();
}

TEST_F(StatObjectTest, aCounterWithAnEmptyNameShouldNeverBeRegistered)
{
    StatCounter* counter = MakeCounter(u"");
    EXPECT_EQ(StatRegistry::Get()->GetCount(), 0u);
    EXPECT_EQ(counter->GetRefCount(), 1);
    counter->Release();
}

TEST_F(StatObjectTest, namesShouldBeKeptByLanguageInAscendingOrderOncePerLanguage)
{
    StatCounter* counter = MakeCounter(u"Net - Iters / sec");
    // The first name was entered under language 9. Adding 12 before 7 shows that the list is
    // sorted and not kept in order of arrival, and another name for 9 is refused.
    EXPECT_TRUE(counter->AddName(12, W(u"douze"), W(u"")));
    EXPECT_TRUE(counter->AddName(7, W(u"sieben"), W(u"")));
    EXPECT_FALSE(counter->AddName(9, W(u"other"), W(u"")));
    ASSERT_EQ(counter->GetNames().size(), 3u);
    EXPECT_EQ(counter->GetNames()[0].languageId, 7);
    EXPECT_EQ(counter->GetNames()[1].languageId, 9);
    EXPECT_EQ(counter->GetNames()[2].languageId, 12);

    // The old text shows that a failed GetName empties its output.
    RefWString name = W(u"stale");
    EXPECT_TRUE(counter->GetName(9, name));
    EXPECT_TRUE(name == W(u"Net - Iters / sec"));
    EXPECT_FALSE(counter->GetName(10, name));
    EXPECT_TRUE(name.IsEmpty());
    // Found by any of its names, but registered under its first one.
    StatObject* found = FindStatObject(W(u"sieben"), 7);
    EXPECT_EQ(found, counter);
    found->Release();
    counter->Release();
}

TEST_F(StatObjectTest, readsShouldZeroTheArrayAndFillInRegistrationOrder)
{
    StatCounter* a = MakeCounter(u"a", 0);
    StatCounter* b = MakeCounter(u"b", 2);
    a->SetValue(7);
    b->Add(40);
    b->Add(2);

    std::uint32_t count = 99;
    EXPECT_EQ(GetStatCount(count), 1);
    EXPECT_EQ(count, 2u);
    // Filled with ones so that the places beyond the two counters are seen to be zeroed.
    std::uint32_t types[4] = {1, 1, 1, 1};
    std::uint64_t values[4] = {1, 1, 1, 1};
    EXPECT_EQ(GetStatTypes(4, types), 1);
    EXPECT_EQ(GetStatValues(4, values), 1);
    EXPECT_EQ(types[0], PERF_COUNTER_LARGE_RAWCOUNT);
    EXPECT_EQ(types[1], PERF_COUNTER_BULK_COUNT);
    EXPECT_EQ(types[2], 0u);
    EXPECT_EQ(values[0], 7u);
    EXPECT_EQ(values[1], 42u);
    EXPECT_EQ(values[3], 0u);

    // An array smaller than the registry is no error: it gets the first counters and the rest are
    // left out.
    std::uint64_t one[1] = {0};
    EXPECT_EQ(GetStatValues(1, one), 1);
    EXPECT_EQ(one[0], 7u);
    a->Release();
    b->Release();
}

TEST_F(StatObjectTest, afterDetachNothingShouldBeRegisteredOrFoundAndReadsShouldFail)
{
    StatCounter* kept = MakeCounter(u"kept");
    StatRegistry::Detach();
    // Detach gives back the registry's reference, so the count falls from 2 to 1 and the creator's
    // pointer stays valid.
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(StatRegistry::Get(), nullptr);

    // Counters can still be created without a registry; they just are not entered anywhere.
    StatCounter* late = MakeCounter(u"late");
    EXPECT_EQ(late->GetRefCount(), 1);
    EXPECT_EQ(FindStatObject(W(u"kept")), nullptr);
    // Count and values start with other numbers to show that a failed read still sets them to
    // zero.
    std::uint32_t count = 5;
    EXPECT_EQ(GetStatCount(count), 0);
    EXPECT_EQ(count, 0u);
    std::uint64_t values[2] = {3, 3};
    EXPECT_EQ(GetStatValues(2, values), 0);
    EXPECT_EQ(values[0], 0u);
    late->Release();
    kept->Release();
}

TEST_F(StatObjectTest, aCrashExitShouldUnpublishTheRegistryWithoutReleasing)
{
    StatCounter* counter = MakeCounter(u"Net - Average latency");
    StatRegistry::OnCrashExit();
    EXPECT_EQ(StatRegistry::Get(), nullptr);
    // The crash exit only hides the registry. Its reference stays until the reset below, which
    // brings the count from 2 to 1.
    EXPECT_EQ(counter->GetRefCount(), 2);
    StatRegistry::ResetForTesting();
    EXPECT_EQ(counter->GetRefCount(), 1);
    counter->Release();
}

TEST_F(StatObjectTest, sharesShouldCountInTheValueWhileAttachedAndAfterTheyGo)
{
    StatCounter* counter = MakeCounter(u"Net - Packets read/sec");
    counter->Add(5);
    {
        // The inner block ends both shares before the counter is released, so the value read after
        // it shows what they leave behind.
        StatCounter::Share first;
        StatCounter::Share second;
        first.Attach(counter);
        second.Attach(counter);
        first.Add(10);
        second.Add(100);
        // The value is the counter's own 5 plus what the attached shares hold, 10 and 100.
        EXPECT_EQ(counter->GetValue(), 115u);
        // Set: the value reads as set, and later additions count from it.
        counter->SetValue(1000);
        EXPECT_EQ(counter->GetValue(), 1000u);
        first.Add(1);
        // All bits set is -1 in 64-bit arithmetic, so it cancels the 1 that the other share has
        // just added.
        second.Add(~std::uint64_t{0}); // a negative amount wraps
        EXPECT_EQ(counter->GetValue(), 1000u);
        // Detaching moves the share's count into the counter, so the total does not change.
        first.Detach();
        EXPECT_FALSE(first.IsAttached());
        first.Add(7); // a detached share counts nowhere
        EXPECT_EQ(counter->GetValue(), 1000u);
        first.Attach(counter); // attached again, from zero
        first.Add(2);
        EXPECT_EQ(counter->GetValue(), 1002u);
    } // both shares go: their counts stay
    EXPECT_EQ(counter->GetValue(), 1002u);
    counter->Release();
}
