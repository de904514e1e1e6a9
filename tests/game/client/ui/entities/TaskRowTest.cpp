/*
 * Checks how a task row turns a task's counts into a state and a manage button, how rows in a list
 * are selected by task id, and which notices a row sends. The fixture defines the properties
 * first; Row() then builds a row in the fixture's world, and Task() packs counts into the struct
 * that SetTask reads. The notice listener keeps what it receives in order, so a test can compare
 * the whole sequence at its end.
 */
#include "EntityWindowFixture.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/entities/tasks/TaskRow.h"
#include "game/client/ui/entities/tasks/TaskSummaryElement.h"

namespace entity_window_test {

class TaskRowTest : public EntityWindowFixture {
protected:
    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        Define({{0x7A80, PropertyType::Struct},
                {0x7A81, PropertyType::Array},
                {kTaskId, PropertyType::UInt32},
                {kTaskDone, PropertyType::UInt32},
                {kTaskTargetPart1, PropertyType::UInt32},
                {kTaskGoal, PropertyType::UInt32},
                {TaskRow::kTaskIdProperty, PropertyType::UInt32},
                {TaskRow::kOwnerProperty, PropertyType::InstanceID},
                {0x10000421, PropertyType::UInt32},
                {0x10005E35, PropertyType::UInt32},
                {0x10005E36, PropertyType::InstanceID}});
    }
    TaskRow* Row()
    {
        // The row gets just the two children these tests look up. The cast yields null if the
        // world builds some other class for kClassId, which is why tests assert the result before
        // using it.
        ElementDesc desc = MakeDesc(0x7F90, TaskRow::kClassId, 0, 0, 80, 20);
        ElementDesc state = MakeDesc(TaskRow::kStateElement, 14, 0, 0, 10, 10);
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
    // 1 of 4 done hides the button; 4 of 4 with a goal of 6 still leaves something to raise, so
    // the button shows; 4 of 4 with a goal of 4 hides it again. One row serves all three cases, so
    // the last one also proves that SetTask undoes the visibility left by the one before.
    for (const Case& c :
         {Case{1, 4, 4, 0x100003B6, false}, Case{4, 4, 6, 0x100003B4, true}, Case{4, 4, 4, 0x100003B5, false}}) {
        SCOPED_TRACE(c.state);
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
    // The row appended beforehand must survive: an empty array returns false and does not clear
    // the list.
    EXPECT_FALSE(FillTaskList(*list, 0x100000B3, 0x10003C31, 0x10003CBF, 0x9001, Array(0x7A81, {})));
    EXPECT_EQ(list->GetItemCount(), 1);
    // The row gets its id only after it joined the list, so selection has to go by the id the row
    // holds now.
    row->SetTask(0x9001, Task(0x52, 0, 1, 1));
    SelectTaskRow(*list, 0x52);
    EXPECT_EQ(GetSelectedTaskId(*list), 0x52u);
    // InvalidDID matches no task and clears the selection; the getter reports the same value when
    // nothing is selected.
    SelectTaskRow(*list, InvalidDID);
    EXPECT_EQ(GetSelectedTaskId(*list), InvalidDID);
}

// Records the task notices the rows send: the kind, the task id and the owner.
class TaskNoticeListener final : public ECM_Game62 {
public:
    TaskNoticeListener() { ECM_Game62::Subscribe(kId_100004D4, this); }
    ~TaskNoticeListener() override { DetachAll(); }
    void RecvNotice_100004D4(std::int32_t kind, NoticeObject* values) override
    {
        // The cast is unchecked and holds only while this notice carries a PropertyCollection.
        // With null values the task and owner are recorded as 0.
        const auto* collection = static_cast<const PropertyCollection*>(values);
        std::uint32_t task = 0;
        std::uint64_t owner = 0;
        if (collection != nullptr) {
            collection->GetUInt(0x10005E35, task);
            collection->GetInstanceID(0x10005E36, owner);
        }
        seen.push_back({kind, task, owner});
    }
    struct Seen {
        std::int32_t kind;
        std::uint32_t task;
        std::uint64_t owner;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
};

TEST_F(TaskRowTest, theManageButtonAsksToManageATaskAndAPlaceholderForANewOne)
{
    TaskNoticeListener listener;
    TaskRow* row = Row();
    ASSERT_NE(row, nullptr);
    row->SetTask(0x9001, Task(0x53, 1, 4, 6));
    UIMessage click;
    click.type = 53;
    click.target = row->FindDescendant(TaskRow::kManageButton);
    row->HandleMessage(click);
    // The placeholder changes the owner and the kind of notice but keeps the earlier task id, so
    // the second notice still carries 0x53.
    row->SetPlaceholder(0x9002);
    row->SendTaskNotice();
    EXPECT_EQ(listener.seen, (std::vector<TaskNoticeListener::Seen>{{TaskRow::kNoticeManageTask, 0x53, 0x9001},
                                                                     {TaskRow::kNoticeNewTask, 0x53, 0x9002}}));
}

} // namespace entity_window_test
