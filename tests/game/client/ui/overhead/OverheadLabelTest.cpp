/*
 * Checks a label's start state and its ring of recent anchor points, then the values that
 * OverheadSettings::Load leaves behind. The ring is driven through PushHistory, AppendHistory,
 * PopHistory and ClearHistory and read back through its count, its two indices and its mean, so
 * the order of calls within each test matters. The points differ only in x, which lets one number
 * tell which of them are still held.
 */
#include <gtest/gtest.h>

#include "game/client/ui/overhead/OverheadLabel.h"
#include "game/client/ui/overhead/OverheadSettings.h"

namespace {

Vec3 OverheadPoint(int i)
{
    return Vec3{static_cast<float>(i), 0.0f, 0.0f};
}

TEST(OverheadLabel, startsUnboundWithACheckPendingAndEachKindItsAnchorMode)
{
    OverheadLabel base;
    EXPECT_EQ(base.GetEntityId(), kInvalidEntityInstanceID);
    EXPECT_TRUE(base.sightCheckPending);
    EXPECT_EQ(base.anchorMode, 0);
    EXPECT_FALSE(base.AttachElement(nullptr));
    EXPECT_EQ(NameplateLabel{}.anchorMode, 2);
    EXPECT_EQ(FloatingTextLabel{}.startTime, -1.0);
    EXPECT_EQ(FloatingTextLabel{}.scale, 1.0f);
    EXPECT_EQ(ChatBubbleLabel{}.startTime, -1.0);
}

TEST(OverheadLabel, aThirtyFirstPointDropsTheOldestAndTheWriteIndexWraps)
{
    OverheadLabel label;
    // After 30 pushes the write index is back at 0, where the read index also stands, so only the
    // count tells a full ring from an empty one.
    for (int i = 0; i < 30; ++i) label.PushHistory(OverheadPoint(i));
    EXPECT_EQ(label.HistoryCount(), 30u);
    EXPECT_EQ(label.HistoryWriteIndex(), 0u);
    label.PushHistory(OverheadPoint(30));
    EXPECT_EQ(label.HistoryCount(), 30u);
    EXPECT_EQ(label.HistoryReadIndex(), 1u);
    EXPECT_EQ(label.HistoryWriteIndex(), 1u);
    // Points 1 to 30 remain: their mean is 15.5.
    EXPECT_FLOAT_EQ(label.HistoryMean().x, 15.5f);

    label.AppendHistory(OverheadPoint(99));
    EXPECT_FLOAT_EQ(label.HistoryMean().x, 15.5f) << "append refuses a full ring";

    // Copies carry the history.
    OverheadLabel copy = label;
    EXPECT_EQ(copy.HistoryCount(), 30u);
    EXPECT_FLOAT_EQ(copy.HistoryMean().x, 15.5f);
}

TEST(OverheadLabel, popAndClearEmptyTheRing)
{
    OverheadLabel label;
    EXPECT_FALSE(label.PopHistory());
    label.PushHistory(OverheadPoint(2));
    label.PushHistory(OverheadPoint(4));
    // The oldest point, 2, goes first, which leaves 4 as the mean.
    EXPECT_TRUE(label.PopHistory());
    EXPECT_FLOAT_EQ(label.HistoryMean().x, 4.0f);
    label.ClearHistory();
    EXPECT_EQ(label.HistoryCount(), 0u);
    EXPECT_EQ(label.HistoryReadIndex(), label.HistoryWriteIndex());
    EXPECT_FALSE(label.PopHistory());
}

TEST(OverheadSettings, withoutADataObjectOrARenderDeviceKeepsTheDefaults)
{
    OverheadSettings settings;
    // A value unlike the default shows that Load resets the field instead of leaving it as it was.
    settings.nearDistance = 99.0f;
    settings.Load(0x10000001, std::nullopt);
    EXPECT_EQ(settings.nearDistance, 4.0f);
    EXPECT_EQ(settings.holdTime, 2.5f);
    EXPECT_EQ(settings.fadeOutTime, 0.6f);
    EXPECT_EQ(settings.riseSpeed, 85.0f);
    EXPECT_EQ(settings.spreadOffsetX, 50);
    EXPECT_TRUE(settings.distanceFade);
}

TEST(OverheadSettings, theRiseSpeedIsATwelfthOfTheRenderHeight)
{
    OverheadSettings settings;
    settings.Load(0x10000001, 768u);
    EXPECT_FLOAT_EQ(settings.riseSpeed, 64.0f);
}

} // namespace
