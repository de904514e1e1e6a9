/*
 * Pins when queued move callbacks run: they are held while a bracket is open and delivered in
 * posting order once the depth returns to zero. A notification made with no bracket open is
 * delivered before the call returns. Callbacks may post further callbacks, and the tests fix both
 * their order and the limit on such chains.
 */
#include "engine/shared/physics/aimove/MoveCallbackQueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/physics/aimove/support/RecordingMoveCallback.h"

namespace {

MoveStatusReport ReportWith(std::uint32_t status)
{
    MoveStatusReport r;
    r.status = status;
    return r;
}

} // namespace

TEST(MoveCallbackQueue, callbacksWaitForTheOutermostOperation)
{
    MoveCallbackQueue q;
    RecordingMoveCallback* raw = nullptr;
    const InterfaceHolder<MoveCallback> cb = RecordingMoveCallback::Make(&raw);
    {
        MoveCallbackQueue::Bracket outer(q);
        {
            MoveCallbackQueue::Bracket inner(q);
            // Closing the inner bracket must not deliver this, since the outer one still holds the
            // depth above zero.
            q.NotifyCallback(cb, nullptr, ReportWith(3));
        }
        q.NotifyCallback(cb, nullptr, ReportWith(15));
        EXPECT_TRUE(raw->reports.empty());
        EXPECT_EQ(2u, q.Pending());
    }
    EXPECT_EQ((std::vector<std::uint32_t>{3, 15}), raw->Statuses());
    EXPECT_EQ(0, q.Depth());
}

TEST(MoveCallbackQueue, aCallbackThatSchedulesAnotherRunsItAfterItselfNotInside)
{
    MoveCallbackQueue q;
    std::vector<int> order;
    RecordingMoveCallback* secondRaw = nullptr;
    RecordingMoveCallback* firstRaw = nullptr;
    const InterfaceHolder<MoveCallback> second = RecordingMoveCallback::Make(&secondRaw);
    const InterfaceHolder<MoveCallback> first = RecordingMoveCallback::Make(&firstRaw);
    secondRaw->then = [&](const MoveStatusReport&) { order.push_back(2); };
    firstRaw->then = [&](const MoveStatusReport&) {
        MoveCallbackQueue::Bracket b(q); // a new move begun from inside a completion
        q.NotifyCallback(second, nullptr, ReportWith(17));
        // Pushed after the notification, so running the second callback inside that call would
        // give {2, 1} instead.
        order.push_back(1);
    };
    q.NotifyCallback(first, nullptr, ReportWith(3));
    EXPECT_EQ((std::vector<int>{1, 2}), order);
}

TEST(MoveCallbackQueue, nestedPassesStopAfterFiveAndDropTheRest)
{
    MoveCallbackQueue q;
    RecordingMoveCallback* raw = nullptr;
    InterfaceHolder<MoveCallback> again = RecordingMoveCallback::Make(&raw);
    // Each run posts itself again, which would go on forever without a limit.
    raw->then = [&](const MoveStatusReport& r) { q.NotifyCallback(again, nullptr, r); };
    q.NotifyCallback(again, nullptr, ReportWith(18));
    // The one post above leads to five runs; the fifth run's own post is dropped, leaving nothing
    // pending.
    EXPECT_EQ(5u, raw->reports.size());
    EXPECT_EQ(0u, q.Pending());
    EXPECT_EQ(0, q.Depth());
}

TEST(MoveCallbackQueue, aNullCallbackOnlyBalancesTheDepth)
{
    MoveCallbackQueue q;
    q.NotifyCallback(InterfaceHolder<MoveCallback>(), nullptr, ReportWith(1));
    EXPECT_EQ(0, q.Depth());
    EXPECT_EQ(0u, q.Pending());
}
