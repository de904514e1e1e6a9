/*
 * Checks the elapsed fraction of a time span, the summary computed over an array of tasks, and the
 * element that displays it. A parameter table drives TaskProgress alone; the fixture then builds
 * task arrays by hand for ComputeTaskSummary and for the element. The property definitions must be
 * in place before such values are made.
 */
#include "EntityWindowFixture.h"

#include "game/client/ui/entities/tasks/TaskSummaryElement.h"

namespace entity_window_test {

struct ProgressCase {
    const char* what;
    std::int64_t current, start, end;
    float expected;
};

class TaskProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(TaskProgressTest, givesTheElapsedPartOfTheSpan)
{
    const ProgressCase& c = GetParam();
    EXPECT_FLOAT_EQ(TaskProgress(c.current, c.start, c.end), c.expected) << c.what;
}

// An end at or before the start gives 1, which avoids dividing by a zero or negative span.
// Otherwise the result is clamped to 0..1: 15 in 10..20 gives 5 / 10 = 0.5, while 5 gives 0 and 30
// gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, TaskProgressTest,
                         ::testing::Values(ProgressCase{"an empty span is full", 50, 10, 10, 1.0f},
                                           ProgressCase{"a reversed span is full", 50, 10, 5, 1.0f},
                                           ProgressCase{"before the start is empty", 5, 10, 20, 0.0f},
                                           ProgressCase{"half way", 15, 10, 20, 0.5f},
                                           ProgressCase{"past the end stays full", 30, 10, 20, 1.0f}));

class TaskSummaryTest : public EntityWindowFixture {
protected:
    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        Define({{0x7A70, PropertyType::Struct},
                {0x7A71, PropertyType::Array},
                {kTaskDone, PropertyType::UInt32},
                {kTaskTargetPart1, PropertyType::UInt32},
                {kTaskTargetPart2, PropertyType::UInt32},
                {kTaskGoal, PropertyType::UInt32},
                {kTaskCurrent, PropertyType::Int64},
                {kTaskStart, PropertyType::Int64},
                {kTaskEnd, PropertyType::Int64},
                {TaskSummaryElement::kStateMap, PropertyType::Array},
                {TaskSummaryElement::kStateKey, PropertyType::Enum},
                {TaskSummaryElement::kStateValue, PropertyType::Enum}});
    }
    // The second target part is defined but not put in the bag, so targets here come from the
    // first part alone.
    static PropertyValue Task(std::uint32_t done, std::uint32_t target, std::uint32_t goal, std::int64_t current,
                              std::int64_t start, std::int64_t end)
    {
        return Bag(
            0x7A70,
            {Value(kTaskDone, &PropertyValue::SetUInt, done), Value(kTaskTargetPart1, &PropertyValue::SetUInt, target),
             Value(kTaskGoal, &PropertyValue::SetUInt, goal), Value(kTaskCurrent, &PropertyValue::SetInt64, current),
             Value(kTaskStart, &PropertyValue::SetInt64, start), Value(kTaskEnd, &PropertyValue::SetInt64, end)});
    }
};

TEST_F(TaskSummaryTest, theSummaryFollowsTheTaskThatEndsSoonest)
{
    EXPECT_EQ(ComputeTaskSummary(Array(0x7A71, {})).state, 0u) << "no tasks: idle";
    // The third task is finished, so its end of 1 is passed over although it is the earliest, yet
    // its counts still enter the totals: 1 + 0 + 3 = 4 done of 4 + 2 + 3 = 9. Of the two
    // unfinished tasks, the second ends first, at 40, and gives the fraction (30 - 20) / (40 - 20)
    // = 0.5.
    const TaskSummary running = ComputeTaskSummary(
        Array(0x7A71, {Task(1, 4, 4, 30, 0, 100), Task(0, 2, 2, 30, 20, 40), Task(3, 3, 3, 0, 0, 1)}));
    EXPECT_EQ(running.state, 1u);
    EXPECT_EQ(running.unfinished, 2u);
    EXPECT_EQ(running.totalDone, 4u);
    EXPECT_EQ(running.totalTarget, 9u);
    EXPECT_EQ(running.end, 40);
    EXPECT_FLOAT_EQ(running.fraction, 0.5f);
    // With every target met, the goal decides the state: 5 above a target of 2 gives 2, and a goal
    // equal to the target gives 3.
    EXPECT_EQ(ComputeTaskSummary(Array(0x7A71, {Task(2, 2, 5, 0, 0, 1)})).state, 2u) << "done, a goal above the target";
    const TaskSummary done = ComputeTaskSummary(Array(0x7A71, {Task(2, 2, 2, 0, 0, 1)}));
    EXPECT_EQ(done.state, 3u);
    // A finished summary is full even though the task's own clock, 0 in 0..1, would give 0.
    EXPECT_FLOAT_EQ(done.fraction, 1.0f);
}

TEST_F(TaskSummaryTest, aKindMissingFromTheMapSelectsBaseStateZero)
{
    ElementDesc desc = MakeDesc(0x7E00, TaskSummaryElement::kClassId, 0, 0, 40, 10);
    PropertyValue map(TaskSummaryElement::kStateMap);
    map.Append(Bag(0x7A70, {Value(TaskSummaryElement::kStateKey, &PropertyValue::SetEnum, 4u),
                            Value(TaskSummaryElement::kStateValue, &PropertyValue::SetEnum, 0x61u)}));
    // The map goes into the description before Build, so the element has it from the start. Its
    // one entry leads from key 4 to state 0x61.
    desc.properties.Insert(TaskSummaryElement::kStateMap, map);
    auto* summary = dynamic_cast<TaskSummaryElement*>(world.Build(desc));
    ASSERT_NE(summary, nullptr);
    summary->SelectBaseState(4);
    EXPECT_EQ(summary->GetBaseState(), 0x61u);
    // Key 5 has no entry; the state must fall back to 0 and not stay at 0x61 from the previous
    // call.
    summary->SelectBaseState(5);
    EXPECT_EQ(summary->GetBaseState(), 0u);
    summary->ShowSummary(true, Array(0x7A71, {Task(2, 2, 2, 0, 0, 1)}));
    EXPECT_TRUE(summary->IsBusy());
    // The first argument is true in both calls, so it is the empty array that ends the busy state.
    summary->ShowSummary(true, Array(0x7A71, {}));
    EXPECT_FALSE(summary->IsBusy());
}

} // namespace entity_window_test
