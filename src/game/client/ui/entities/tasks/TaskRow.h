// TaskRow (0x1000022F): one task of a world entity (image, counts, state text, progress bar, lock
// or owner display) with a button that asks for the task to be managed; a placeholder row asks
// for a new task instead. The free functions fill a list with task rows and find or select a row
// by its task id. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"

class UIElement_ListBox;

class TaskRow : public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x1000022F;
    static constexpr UIElementID kManageButton = 0x10003CA3, kStateElement = 0x10003CC0;
    static constexpr PropertyID kImageId = 0x1000628D, kDoneTextId = 0x1000628F, kTargetTextId = 0x1000628E;
    static constexpr PropertyID kBarId = 0x10006292, kLockId = 0x10006293, kOwnerId = 0x10006290,
                                kStatusId = 0x10006296;
    static constexpr PropertyID kTaskIdProperty = 0x10006111, kOwnerProperty = 0x100010EE;
    static constexpr std::uint32_t kNoticeNewTask = 26, kNoticeManageTask = 24;

    using UIElement::UIElement;

    int HandleMessage(UIMessage& message) override;

    void SetTask(InstanceID owner, const PropertyValue& task);
    DID GetTaskId() const;
    void SetPlaceholder(InstanceID owner);
    bool IsPlaceholder() const { return m_placeholder; }
    InstanceID GetOwner() const { return m_owner; }
    // Fires notice 0x100004D4 with the task id and the owner: kind 26 for a placeholder, else 24.
    void SendTaskNotice();

private:
    void ShowCounts(const PropertyValue& task);

    InstanceID m_owner = kInvalidEntityInstanceID;
    bool m_placeholder = false;
};

// The settings' special task (its own row form), the invalid id when the settings name none.
DID SpecialTaskId();
// Appends a row per task (element B for the settings' special task, else A, from the mapped
// layout of the key); false for no tasks or without the element manager, else whether the list
// has a row.
bool FillTaskList(UIElement_ListBox& list, std::uint32_t layoutKey, UIElementID rowA, UIElementID rowB,
                  InstanceID owner, const PropertyValue& tasks);
// The task id of the list's current row, the invalid one when it is no task row.
DID GetSelectedTaskId(const UIElement_ListBox& list);
// The invalid id clears the current row; else the row with the id becomes current and is shown.
void SelectTaskRow(UIElement_ListBox& list, DID taskId);
