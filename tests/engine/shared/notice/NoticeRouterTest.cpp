// The flags lookup and the subscription helpers every generated wrapper goes through.
#include <gtest/gtest.h>

#include "engine/shared/notice/NoticeRouter.h"
#include "engine/shared/notice/support/FakeNoticeRouter.h"

namespace {

// The helpers run here against FakeNoticeRouter, so the tests see what a helper hands to the
// router, above all the single-listener flag it reads from the table. Building the fake installs
// it as the current router, and a firing made before that reaches nobody.
const NoticeTableEntry kTable[] = {{0x10, 3}, {0x11, 7}, {0x10, 5}, {0, 0}};

TEST(LookupNoticeFlags, takesTheFirstEntryOfAnIdAndGivesZeroForAMissingOne)
{
    EXPECT_EQ(3u, LookupNoticeFlags(kTable, 0x10));
    EXPECT_EQ(7u, LookupNoticeFlags(kTable, 0x11));
    EXPECT_EQ(0u, LookupNoticeFlags(kTable, 0x12));
    EXPECT_EQ(0u, LookupNoticeFlags(kTable, 0)) << "the terminator ends the scan";
}

// Has no handlers: the tests use only its address.
class Listener final : public NoticeInterface {};

TEST(NoticeSubscribe, passesTheSingleListenerBitOfTheTable)
{
    FakeNoticeRouter router;
    Listener a;
    Listener b;
    EXPECT_TRUE(NoticeSubscribe(kTable, 0x11, &a));
    EXPECT_FALSE(NoticeSubscribe(kTable, 0x11, &b)) << "a single-listener notice refuses a second listener";
    EXPECT_TRUE(NoticeSubscribe(kTable, 0x10, &b));
    EXPECT_TRUE(NoticeSubscribe(kTable, 0x99, &b)) << "an id outside the table subscribes as multi-listener";
    // The refused subscription of b records nothing, so three entries remain: true for 0x11 with
    // flags 7, then false for 0x10 with flags 3 and for 0x99, whose missing entry gives 0.
    EXPECT_EQ((std::vector<bool>{true, false, false}), router.singleFlags);
    EXPECT_TRUE(NoticeUnsubscribe(kTable, 0x11, &a));
    // The fake answers false when the listener is no longer on the list.
    EXPECT_FALSE(NoticeUnsubscribe(kTable, 0x11, &a));
}

TEST(NoticeFire, callsNobodyWithoutARegistryOrWithoutAnEntity)
{
    int calls = 0;
    const NoticeCall count = [](NoticeInterface*, void* counter) { ++*static_cast<int*>(counter); };
    EXPECT_FALSE(NoticeFireGlobal(0x10, count, &calls));
    FakeNoticeRouter router;
    Listener a;
    ASSERT_TRUE(NoticeSubscribeToSource(kTable, FakeNoticeEntity(3), 0x10, &a));
    EXPECT_FALSE(NoticeFireToSource(nullptr, 0x10, count, &calls));
    // Neither refused firing ran the callback.
    EXPECT_EQ(0, calls);
    // The same index gives the same pointer again, which matches the key used for subscribing.
    EXPECT_TRUE(NoticeFireToSource(FakeNoticeEntity(3), 0x10, count, &calls));
    EXPECT_EQ(1, calls);
}

} // namespace
