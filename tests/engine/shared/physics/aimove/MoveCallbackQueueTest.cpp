#include "engine/shared/physics/aimove/MoveCallbackQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class LambdaCallback : public IMoveCallback {
public:
    explicit LambdaCallback(std::function<void(const MoveStatusReport&)> f) : m_f(std::move(f)) {}
    void OnMoveStatus(const MoveStatusReport& r) override { m_f(r); }

private:
    std::function<void(const MoveStatusReport&)> m_f;
};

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
    std::vector<std::uint32_t> calls;
    auto cb = std::make_shared<LambdaCallback>([&](const MoveStatusReport& r) { calls.push_back(r.status); });
    {
        MoveCallbackQueue::Bracket outer(q);
        {
            MoveCallbackQueue::Bracket inner(q);
            q.NotifyCallback(cb, ReportWith(3));
        }
        q.NotifyCallback(cb, ReportWith(15));
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(2u, q.Pending());
    }
    EXPECT_EQ((std::vector<std::uint32_t>{3, 15}), calls);
    EXPECT_EQ(0, q.Depth());
}

TEST(MoveCallbackQueue, aCallbackThatSchedulesAnotherRunsItAfterItselfNotInside)
{
    MoveCallbackQueue q;
    std::vector<int> order;
    std::shared_ptr<IMoveCallback> second =
        std::make_shared<LambdaCallback>([&](const MoveStatusReport&) { order.push_back(2); });
    std::shared_ptr<IMoveCallback> first = std::make_shared<LambdaCallback>([&](const MoveStatusReport&) {
        MoveCallbackQueue::Bracket b(q); // a new move begun from inside a completion
        q.NotifyCallback(second, ReportWith(17));
        order.push_back(1);
    });
    q.NotifyCallback(first, ReportWith(3));
    EXPECT_EQ((std::vector<int>{1, 2}), order);
}

TEST(MoveCallbackQueue, nestedPassesStopAfterFiveAndDropTheRest)
{
    MoveCallbackQueue q;
    int calls = 0;
    std::shared_ptr<IMoveCallback> again;
    again = std::make_shared<LambdaCallback>([&](const MoveStatusReport& r) {
        ++calls;
        q.NotifyCallback(again, r);
    });
    q.NotifyCallback(again, ReportWith(18));
    EXPECT_EQ(5, calls);
    EXPECT_EQ(0u, q.Pending());
    EXPECT_EQ(0, q.Depth());
    again.reset();
}

TEST(MoveCallbackQueue, aNullCallbackOnlyBalancesTheDepth)
{
    MoveCallbackQueue q;
    q.NotifyCallback(nullptr, ReportWith(1));
    EXPECT_EQ(0, q.Depth());
    EXPECT_EQ(0u, q.Pending());
}
