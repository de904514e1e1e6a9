// The statistics trackers: a summary over every set heard in the period, a fresh start in a new
// period, children hearing what their parent hears, and the two channels' lists.
#include <gtest/gtest.h>

#include <cmath>

#include "core/stat/StatisticsTracker.h"

TEST(StatisticsTrackers, summariseTheirSetsStartOverInANewPeriodAndPassTheSetsOn)
{
    StatisticsTracker parent("parent", 0), child("child", 0);
    parent.AddChild(&child);
    parent.AddChild(&parent); // a tracker is not its own child
    BeginStatisticsPeriod();
    parent.Record({2.0, 4.0});
    parent.Record({9.0});
    StatisticsTracker::Summary summary = parent.GetSummary();
    EXPECT_EQ(summary.count, 3.0);
    EXPECT_DOUBLE_EQ(summary.mean, 5.0);
    EXPECT_NEAR(summary.deviation, std::sqrt(13.0), 1e-9); // sample deviation: divisor n - 1
    EXPECT_EQ(summary.minimum, 2.0);
    EXPECT_EQ(summary.maximum, 9.0);
    EXPECT_EQ(child.GetSummary().count, 3.0);

    parent.Record({7.0});
    EXPECT_EQ(parent.GetSummary().count, 4.0);
    BeginStatisticsPeriod();
    parent.Record({1.0});
    summary = parent.GetSummary();
    EXPECT_EQ(summary.count, 1.0);
    EXPECT_EQ(summary.deviation, 0.0) << "one sample has no deviation";
    EXPECT_EQ(summary.minimum, 1.0);
    EXPECT_EQ(summary.maximum, 1.0);
}

TEST(StatisticsTrackers, eachChannelListsItsOwnTrackersUntilTheyGo)
{
    const auto listed = [](int channel, const StatisticsTracker* wanted) {
        for (StatisticsTracker* at = FirstStatisticsTracker(channel); at != nullptr; at = at->GetNext())
            if (at == wanted) return true;
        return false;
    };
    {
        StatisticsTracker first("first", 0), second("second", 1);
        EXPECT_TRUE(listed(0, &first));
        EXPECT_FALSE(listed(1, &first));
        EXPECT_TRUE(listed(1, &second));
        EXPECT_EQ(FirstStatisticsTracker(2), nullptr);
        EXPECT_EQ(FirstStatisticsTracker(-1), nullptr);
    }
    StatisticsTracker* named = GetStatisticsTracker(1, "named");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(GetStatisticsTracker(1, "named"), named) << "one tracker per name";
    EXPECT_NE(GetStatisticsTracker(0, "named"), named) << "the other channel has its own";
    EXPECT_EQ(GetStatisticsTracker(5, "named"), nullptr);
}
