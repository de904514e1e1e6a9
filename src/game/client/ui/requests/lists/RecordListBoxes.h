// The two tree lists the record panels fill. Rows with the label child 0x10002F13 are record and
// group rows; rows without it are category headers. GroupedRecordList (0x100001D0): one current
// row, highlighted (7, or 19 when greyed); choosing a header opens or closes its group instead.
// MultiSelectRecordList (0x100001C4): each labelled row is selected (7) or not (11) on its own; a
// click (input 86) toggles the row under the pointer. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"

class GroupedRecordList : public UIElement_TreeView {
public:
    static constexpr std::uint32_t kClassId = 0x100001D0;
    static constexpr UIElementID kRowLabel = 0x10002F13;

    GroupedRecordList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_TreeView(layout, desc) {}
    ~GroupedRecordList() override = default;

    void UpdateChildren() override;
    void SetCurrentItem(UIElement* item, bool notify) override;
};

class MultiSelectRecordList : public UIElement_TreeView {
public:
    static constexpr std::uint32_t kClassId = 0x100001C4;
    static constexpr std::uint32_t kInputMessage = 50, kActivateMessage = 29;
    static constexpr std::uintptr_t kClick = 86;

    MultiSelectRecordList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_TreeView(layout, desc) {}
    ~MultiSelectRecordList() override = default;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    // Each answers 2 when the message is done.
    virtual int HandleInput(UIMessage& message);
    virtual int HandleActivate(UIMessage& message);
    // A click on a labelled row: a selected row is unselected, any other becomes current and
    // selected.
    void ToggleRow(UIElement* row);
};

// Whether a row is a record or group row (it has the label child).
bool IsLabelledRecordRow(const UIElement* row);
