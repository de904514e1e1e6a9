/*
 * Checks how a TaskRow turns the counts of a task into a state and a button, and how a list of
 * such rows is filled and selected by task id. The fixture defines the task properties, Row builds
 * a row with its two children, and Task packs the four numbers that SetTask reads.
 */
#include "Elements31Fixture.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/ui/elements31/tasks/TaskRow.h"
#include "game/client/ui/elements31/tasks/TaskSummaryElement.h"

namespace elements31_test {

class TaskRowTest : public Elements31 {
protected:
    void SetUp() override
    {
        Elements31::SetUp();
        Define({{0x7A80, PropertyType::Struct},
                {0x7A81, PropertyType::Array},
                {kTaskId, PropertyType::UInt32},
                {kTaskDone, PropertyType::UInt32},
                {kTaskTargetPart1, PropertyType::UInt32},
                {kTaskGoal, PropertyType::UInt32},
                {TaskRow::kTaskIdProperty, PropertyType::UInt32},
                {TaskRow::kOwnerProperty, PropertyType::InstanceID},
                {0x10000421, PropertyType::UInt32}});
    }
    TaskRow* Row()
    {
        ElementDesc desc = MakeDesc(0x7F90, TaskRow::kClassId, 0, 0, 80, 20);
        ElementDesc state = MakeDesc(TaskRow::kStateElement, 14, 0, 0, 10, 10);
        // The state child needs all three states in its description, one for each outcome that the
        // counts can choose.
        AddStates(state, {0x100003B4, 0x100003B5, 0x100003B6});
        desc.AddChild(state);
        desc.AddChild(MakeDesc(TaskRow::kManageButton, 9, 40, 0, 20, 20));
        return dynamic_cast<TaskRow*>(world.Build(desc));
    }
    static PropertyValue Task(std::uint32_t id, std::uint32_t done, std::uint32_t target, std::uint32_t goal)
    {
        return Bag(0x7A80,
                   {Value(kTaskId, &PropertyValue::SetUInt, id), Value(kTaskDone, &PropertyValue::SetUInt, done),
                    Value(kTaskTargetPart1, &PropertyValue::SetUInt, target),
                    Value(kTaskGoal, &PropertyValue::SetUInt, goal)});
    }
};

TEST_F(TaskRowTest, theCountsChooseTheStateAndTheManageButton)
{
    struct Case {
        std::uint32_t done, target, goal;
        StateID state;
        bool button;
    };
    TaskRow* row = Row();
    ASSERT_NE(row, nullptr);
    UIElement* state = row->FindDescendant(TaskRow::kStateElement);
    UIElement* button = row->FindDescendant(TaskRow::kManageButton);
    // 1 done of a target of 4 is unfinished and has no button. 4 of 4 with a goal of 6 has reached
    // the target but not the goal, which shows the button. With the goal also at 4 nothing is left
    // and the button goes away.
    for (const Case& c :
         {Case{1, 4, 4, 0x100003B6, false}, Case{4, 4, 6, 0x100003B4, true}, Case{4, 4, 4, 0x100003B5, false}}) {
        SCOPED_TRACE(c.state);
        // The same row is reused, so each call also has to undo the one before: the button shown
        // by the second case must be hidden by the third.
        row->SetTask(0x9001, Task(0x51, c.done, c.target, c.goal));
        EXPECT_EQ(state->GetState(), c.state);
        EXPECT_EQ(button->IsVisible(), c.button);
    }
    EXPECT_EQ(row->GetTaskId(), 0x51u);
    EXPECT_EQ(row->GetOwner(), 0x9001u);
}

TEST_F(TaskRowTest, anEmptyTaskArrayLeavesTheListUntouched)
{
    auto* list = dynamic_cast<UIElement_ListBox*>(world.Build(MakeDesc(0x7F91, 7, 0, 0, 80, 80)));
    ASSERT_NE(list, nullptr);
    TaskRow* row = Row();
    list->AppendItem(row);
    // An empty array returns false before the list is cleared, so the row appended above is still
    // there.
    EXPECT_FALSE(FillTaskList(*list, 0x100000B3, 0x10003C31, 0x10003CBF, 0x9001, Array(0x7A81, {})));
    EXPECT_EQ(list->GetItemCount(), 1);
    row->SetTask(0x9001, Task(0x52, 0, 1, 1));
    SelectTaskRow(*list, 0x52);
    EXPECT_EQ(GetSelectedTaskId(*list), 0x52u);
    // An id of InvalidDID clears the selection instead of looking for a row.
    SelectTaskRow(*list, InvalidDID);
    EXPECT_EQ(GetSelectedTaskId(*list), InvalidDID);
}

} // namespace elements31_test
