// The flags lookup, the subscription helpers every generated wrapper goes through, and the
// global notice source they reach.
#include <gtest/gtest.h>

#include <memory>

#include "engine/shared/notice/NoticeFamily.h"
#include "engine/shared/notice/support/NoticeTestSources.h"

namespace {

// These tests drive the free helpers with a small hand-made table, so each flag value is at hand:
// 3 and 1 for any number of listeners, 7 for a single one, and 0x13 as an id the table lacks. The
// flags found for an id decide how the helpers subscribe, and the helpers then reach either the
// global source or the notice source of an entity. Most tests build NoticeTestSources first; where
// it comes later, the code before it shows the answers without a global source.
const NoticeTableEntry kNoticeTable[] = {{0x10, 3}, {0x11, 7}, {0x10, 5}, {0x12, 1}, {0, 0}};

TEST(LookupNoticeFlags, takesTheFirstEntryOfAnIdAndGivesZeroForAMissingOne)
{
    // The id 0x10 is listed twice, with 3 and then 5. Taking the later entry would bring in bit 4,
    // which 7 has and 3 lacks.
    EXPECT_EQ(3u, LookupNoticeFlags(kNoticeTable, 0x10));
    EXPECT_EQ(7u, LookupNoticeFlags(kNoticeTable, 0x11));
    EXPECT_EQ(0u, LookupNoticeFlags(kNoticeTable, 0x13));
    EXPECT_EQ(0u, LookupNoticeFlags(kNoticeTable, 0)) << "the terminator ends the scan";
}

class CountingListener final : public NoticeInterface {
public:
    int calls = 0;
};

// The cast holds because every listener subscribed in these tests is a CountingListener.
void Count(NoticeInterface* listener, void*)
{
    ++static_cast<CountingListener*>(listener)->calls;
}

TEST(NoticeSubscribe, honoursTheSingleListenerBitOfTheTable)
{
    NoticeTestSources sources;
    CountingListener a;
    CountingListener b;
    EXPECT_TRUE(NoticeSubscribe(kNoticeTable, 0x11, &a));
    // Still refused because a holds the only place, which the refusal leaves untouched.
    EXPECT_FALSE(NoticeSubscribe(kNoticeTable, 0x11, &b)) << "a single-listener notice refuses a second listener";
    EXPECT_TRUE(NoticeSubscribe(kNoticeTable, 0x10, &a));
    EXPECT_TRUE(NoticeSubscribe(kNoticeTable, 0x10, &b)) << "flags 3 accept any number";
    EXPECT_TRUE(NoticeSubscribe(kNoticeTable, 0x12, &a));
    EXPECT_TRUE(NoticeSubscribe(kNoticeTable, 0x12, &b)) << "flags 1 accept any number";
    // The check for a single-listener notice looks at the number of entries, not at whose entry it
    // is, so a must still be there for the next line to succeed.
    EXPECT_TRUE(NoticeUnsubscribe(kNoticeTable, 0x11, &b)) << "one entry: allowed, and b had nothing to remove";
    EXPECT_TRUE(NoticeUnsubscribe(kNoticeTable, 0x11, &a));
    EXPECT_FALSE(NoticeUnsubscribe(kNoticeTable, 0x11, &a)) << "single: refused unless the list has exactly one entry";
    EXPECT_TRUE(NoticeSubscribe(kNoticeTable, 0x11, &b)) << "the emptied list takes a new single listener";
}

#if defined(NDEBUG)
// With NDEBUG set the assertion is compiled out, so the refusal shows as a return value and must
// leave no trace in the listener.
TEST(NoticeSubscribe, refusesAnIdOutsideItsFamily)
{
    NoticeTestSources sources;
    CountingListener a;
    EXPECT_FALSE(NoticeSubscribe(kNoticeTable, 0x13, &a));
    EXPECT_FALSE(NoticeSubscribeToSource(kNoticeTable, FakeNoticeEntity(1), 0x13, &a));
    EXPECT_EQ(0u, a.SourceCount());
    EXPECT_FALSE(NoticeFireGlobal(0x13, Count, nullptr));
}
#else
// The death test runs the call in a child process, so the failed assertion does not end the test
// run.
TEST(NoticeSubscribeDeathTest, assertsOnAnIdOutsideItsFamily)
{
    NoticeTestSources sources;
    CountingListener a;
    EXPECT_DEATH(NoticeSubscribe(kNoticeTable, 0x13, &a), "another family");
}
#endif

TEST(NoticeSubscribe, answersFalseBeforeTheGlobalSourceExistsAndTrueOnceItDoes)
{
    // Declared before the sources, the listener outlives them, so their teardown has to remove
    // itself from it.
    CountingListener a;
    ASSERT_EQ(nullptr, GetGlobalNoticeSource());
    EXPECT_FALSE(NoticeSubscribe(kNoticeTable, 0x10, &a));
    EXPECT_FALSE(NoticeUnsubscribe(kNoticeTable, 0x10, &a));
    EXPECT_EQ(0u, a.SourceCount());
    NoticeTestSources sources;
    EXPECT_TRUE(NoticeSubscribe(kNoticeTable, 0x10, &a));
    EXPECT_TRUE(NoticeFireGlobal(0x10, Count, nullptr));
    // One call only: the subscription refused earlier was not kept for when the source appeared.
    EXPECT_EQ(1, a.calls);
}

TEST(GlobalNoticeSource, destroyedHandlerLeavesNoSourceAndForgetsItsListeners)
{
    NoticeTestSources sources;
    CountingListener a;
    ASSERT_TRUE(NoticeSubscribe(kNoticeTable, 0x10, &a));
    ASSERT_EQ(1u, a.SourceCount());
    sources.DestroyGlobal();
    EXPECT_EQ(nullptr, GetGlobalNoticeSource());
    EXPECT_EQ(0u, a.SourceCount()) << "the teardown forgot the subscription";
    EXPECT_FALSE(NoticeFireGlobal(0x10, Count, nullptr));
    EXPECT_EQ(0, a.calls);
}

TEST(GlobalNoticeSource, anOlderHandlerLeavingDoesNotClearTheNewerOne)
{
    // Built first, so the newer one takes its place as the global source. Leaving must clear the
    // global pointer only if it still names the one that leaves; otherwise destroying the older
    // one would cut off the newer.
    auto older = std::make_unique<TestGlobalNoticeSource>();
    TestGlobalNoticeSource newer;
    ASSERT_EQ(&newer, GetGlobalNoticeSource());
    older.reset();
    EXPECT_EQ(&newer, GetGlobalNoticeSource());
}

TEST(NoticeFire, toASourceCallsNobodyWithoutAnEntityOrItsComponentAndGivesItsReferenceBack)
{
    NoticeTestSources sources;
    CountingListener a;
    Entity* entity = FakeNoticeEntity(3);
    ASSERT_TRUE(NoticeSubscribeToSource(kNoticeTable, entity, 0x12, &a));
    // Reaching the component takes a reference only for the length of the call, so the count is
    // back at 0 after each subscribing, firing and unsubscribing.
    EXPECT_EQ(0, sources.Component(entity).references);
    EXPECT_FALSE(NoticeFireToSource(nullptr, 0x12, Count, nullptr));
    EXPECT_FALSE(NoticeFireGlobal(0x12, Count, nullptr)) << "subscribed on the entity, not globally";
    EXPECT_TRUE(NoticeFireToSource(entity, 0x12, Count, nullptr));
    EXPECT_EQ(1, a.calls);
    EXPECT_EQ(0, sources.Component(entity).references);
    EXPECT_TRUE(NoticeUnsubscribeFromSource(kNoticeTable, entity, 0x12, &a));
    EXPECT_EQ(0, sources.Component(entity).references);

    Entity* bare = FakeNoticeEntity(4);
    // An entity without the component differs from a null one: the pointer is valid, but there is
    // nothing to subscribe to, so all three helpers answer false.
    sources.RemoveNoticeSource(bare);
    EXPECT_FALSE(NoticeSubscribeToSource(kNoticeTable, bare, 0x12, &a));
    EXPECT_FALSE(NoticeUnsubscribeFromSource(kNoticeTable, bare, 0x12, &a));
    EXPECT_FALSE(NoticeFireToSource(bare, 0x12, Count, nullptr));
}

} // namespace
