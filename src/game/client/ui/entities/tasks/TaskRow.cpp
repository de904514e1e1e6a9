/*
 * Shows one task in a row and sends a notice when the row's button is used. FillTaskList creates
 * the rows from an array of task bags and hands each bag to SetTask, which stores the task id as a
 * property and updates the children that the layout provides. That stored id is what the notice,
 * GetSelectedTaskId and SelectTaskRow later read, so a row can be found again without its bag. The
 * owner and the placeholder flag are kept in members and decide what the notice carries.
 */
#include "game/client/ui/entities/tasks/TaskRow.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/tasks/TaskSummaryElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kTaskTexts = 0x10000074;
constexpr std::uint32_t kMsgManage = 53;

RefWString Digits(std::uint32_t value)
{
    // Widening char by char to UTF-16 is correct because decimal digits are plain ASCII.
    const std::string text = std::to_string(value);
    return RefWString(std::u16string(text.begin(), text.end()).c_str());
}

void BindTooltipEntity(UIElement* element, InstanceID entity)
{
    // The null test lets SetTask pass a child that the layout may not have.
    if (element == nullptr) return;
    element->SetInstanceIDProperty(0x10000C2A, entity);
    element->SetFlags2(UIElement::kF2Tooltip, true);
}

DID TaskIdOf(const PropertyValue& task)
{
    std::uint32_t id = InvalidDID;
    ReadMemberUInt(task, kTaskId, id);
    return id;
}

} // namespace

DID SpecialTaskId()
{
    DBPropertiesRef settings(0x100000CD, 10);
    std::uint32_t id = InvalidDID;
    settings.InqUInt(0x100062A9, id);
    return id;
}

int TaskRow::HandleMessage(UIMessage& message)
{
    // The notice goes out first, and the message still continues to the base class, so the button
    // press is not swallowed here.
    if (message.type == kMsgManage && message.target != nullptr && message.target->GetElementID() == kManageButton)
        SendTaskNotice();
    return UIElement::HandleMessage(message);
}

DID TaskRow::GetTaskId() const
{
    DataID id;
    return GetDataIDProperty(kTaskIdProperty, id) ? id.did : InvalidDID;
}

// Sets only the owner and the kind of notice. The task id property is not written, so a fresh row
// sends the invalid id; a later SetTask turns the row back into a normal one.
void TaskRow::SetPlaceholder(InstanceID owner)
{
    m_owner = owner;
    m_placeholder = true;
}

void TaskRow::SetTask(InstanceID owner, const PropertyValue& task)
{
    const DID id = TaskIdOf(task);
    SetDataIDProperty(kTaskIdProperty, DataID(id));
    m_owner = owner;
    m_placeholder = false;
    if (UIElement* image = FindChildByEnumProperty(*this, kImageId)) {
        DBPropertiesRef data(id);
        std::uint32_t shown = InvalidDID;
        // The image is changed only when the task's data names a valid one; otherwise the element
        // keeps the image it had.
        if (data.InqUInt(0x1000628B, shown) && shown != InvalidDID) image->SetImageSource(shown, 4);
    }
    ShowCounts(task);
    std::int64_t current = 0, start = 0, end = 0;
    ReadMemberInt64(task, kTaskCurrent, current);
    ReadMemberInt64(task, kTaskStart, start);
    ReadMemberInt64(task, kTaskEnd, end);
    // Times that are absent from the bag stay 0, which makes the span 0 and the bar full.
    if (UIElement* bar = FindChildByEnumProperty(*this, kBarId))
        bar->SetFloatProperty(TaskSummaryElement::kFraction, TaskProgress(current, start, end));
    UIElement* lock = FindChildByEnumProperty(*this, kLockId);
    UIElement* ownerElement = FindChildByEnumProperty(*this, kOwnerId);
    const PropertyValue* lockData = FindBagMember(task, kTaskLock);
    // Lock and owner display exclude each other: a task with lock data shows the lock, one without
    // shows the owner. Either child may be missing from the layout, hence the separate null tests.
    if (lock != nullptr || ownerElement != nullptr) {
        if (lockData != nullptr && lock != nullptr) {
            std::uint32_t number = 0;
            ReadMemberUInt(*lockData, 0x10002799, number);
            lock->SetIntProperty(0x100011C0, static_cast<std::int32_t>(number));
            // Without a valid owner there is no entity for the tooltip to describe, so the lock
            // gets the task's own id as tooltip data instead.
            if (owner == kInvalidEntityInstanceID) {
                lock->SetDataIDProperty(0x10000421, DataID(id));
                lock->SetInstanceIDProperty(kOwnerProperty, kInvalidEntityInstanceID);
            } else {
                BindTooltipEntity(lock, owner);
            }
        } else {
            BindTooltipEntity(ownerElement, owner);
        }
        if (lock != nullptr) lock->SetVisible(lockData != nullptr);
        if (ownerElement != nullptr) ownerElement->SetVisible(lockData == nullptr);
    }
    StringInfo extra;
    if (ReadMemberText(task, kTaskExtraText, extra)) SetStringInfoProperty(0x10003B32, extra);
    SetMouseEnabled(true);
    SetDataIDProperty(0x10000421, DataID(id));
    SetInstanceIDProperty(kOwnerProperty, owner);
}

// Picks one of three states from done, target (the sum of both parts) and goal. With parts 3 and 2
// the target is 5: done 4 gives the first state; done 5 with goal 8 gives the second, where the
// target can still rise; done 5 with goal 5 gives the last.
void TaskRow::ShowCounts(const PropertyValue& task)
{
    std::uint32_t done = 0, part1 = 0, part2 = 0, goal = 0;
    std::int64_t current = 0, start = 0, end = 0;
    ReadMemberUInt(task, kTaskDone, done);
    ReadMemberUInt(task, kTaskTargetPart1, part1);
    ReadMemberUInt(task, kTaskTargetPart2, part2);
    ReadMemberUInt(task, kTaskGoal, goal);
    ReadMemberInt64(task, kTaskCurrent, current);
    ReadMemberInt64(task, kTaskStart, start);
    ReadMemberInt64(task, kTaskEnd, end);
    const std::uint32_t target = part1 + part2;
    if (UIElement_Text* text = AsText(FindChildByEnumProperty(*this, kDoneTextId))) text->SetLiteralText(Digits(done));
    if (UIElement_Text* text = AsText(FindChildByEnumProperty(*this, kTargetTextId)))
        text->SetLiteralText(Digits(target));
    StringInfo status;
    StateID state = 0;
    if (done < target) {
        state = 0x100003B6;
        status.SetTokenAndTable(0x069847F7, kTaskTexts);
        status.SetIntVariable(0x016D8DF2, target);
        status.SetIntVariable(0x048A6ED0, current - start);
        status.SetIntVariable(0x0516CED0, end - start);
        status.SetIntVariable(0x03A9EDD3, part2);
    } else if (target < goal) {
        state = 0x100003B4;
        status.SetTokenAndTable(0x05BE07CB, kTaskTexts);
        status.SetIntVariable(0x03A9EDD3, part2);
    } else {
        state = 0x100003B5;
        status.SetTokenAndTable(0x09B36180, kTaskTexts);
    }
    // Both values are set after the branches because all three texts receive them.
    status.SetIntVariable(0x08A78DE2, done);
    // Widened before subtracting, so a goal of 2 and a first part of 3 give -1 instead of a huge
    // unsigned number.
    status.SetIntVariable(0x019F7513, static_cast<std::int64_t>(goal) - part1);
    if (UIElement* shows = FindDescendant(kStateElement)) shows->SetState(state);
    SetElementTooltip(FindChildByEnumProperty(*this, kStatusId), status);
    if (UIElement* button = FindDescendant(kManageButton)) {
        SetElementTooltip(button, status);
        // Depends on target and goal alone, so the button also shows while the task is unfinished:
        // done 4, target 5, goal 8 keeps it visible.
        button->SetVisible(target < goal);
    }
}

void TaskRow::SendTaskNotice()
{
    PropertyCollection values;
    // The id comes from the row's property, not from a member, so it is whatever SetTask stored
    // last.
    values.SetUInt(0x10005E35, GetTaskId());
    values.SetInstanceID(0x10005E36, m_owner);
    ECM_Game62::SendNotice_100004D4(static_cast<std::int32_t>(m_placeholder ? kNoticeNewTask : kNoticeManageTask),
                                    &values);
}

bool FillTaskList(UIElement_ListBox& list, std::uint32_t layoutKey, UIElementID rowA, UIElementID rowB,
                  InstanceID owner, const PropertyValue& tasks)
{
    std::uint32_t count = 0;
    UIElementManager* manager = GetUIElementManager();
    if (tasks.GetType() != PropertyType::Array || !tasks.GetArraySize(count) || count == 0 || manager == nullptr)
        return false;
    // Looked up once before the loop, so that the settings are not opened again for every task.
    const DID special = SpecialTaskId();
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue task;
        if (!tasks.GetArrayElement(i, task)) continue;
        // The element is made without a parent, so until the list accepts it this function has to
        // dispose of it: both the wrong-class case and a refused append end in DestroyLater.
        UIElement* made =
            manager->CreateElementFromMappedLayout(nullptr, layoutKey, TaskIdOf(task) == special ? rowB : rowA);
        auto* row = AsClass<TaskRow>(made, TaskRow::kClassId);
        if (row == nullptr) {
            if (made != nullptr) made->DestroyLater();
            continue;
        }
        row->SetTask(owner, task);
        if (!list.AppendItem(row)) row->DestroyLater();
    }
    // The list is not emptied at the start, so rows that were already there count too; a caller
    // that wants only these tasks must clear it first.
    return list.GetItemCount() > 0;
}

DID GetSelectedTaskId(const UIElement_ListBox& list)
{
    auto* row = AsClass<TaskRow>(list.GetCurrentItem(), TaskRow::kClassId);
    return row != nullptr ? row->GetTaskId() : InvalidDID;
}

void SelectTaskRow(UIElement_ListBox& list, DID taskId)
{
    if (taskId == InvalidDID) {
        // Index -1 stands for no current row.
        list.SelectIndex(-1, false);
        return;
    }
    // The first row with the id wins, and items of another class are passed over. If no row
    // matches, the current selection stays as it was.
    for (std::int32_t i = 0; i < list.GetItemCount(); ++i)
        if (auto* row = AsClass<TaskRow>(list.GetItem(i), TaskRow::kClassId);
            row != nullptr && row->GetTaskId() == taskId) {
            list.SetCurrentItem(row, false);
            list.ScrollItemIntoView(row);
            return;
        }
}
