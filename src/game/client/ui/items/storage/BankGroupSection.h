// BankGroupSection (0x1000019A): one group of a bank repository panel: a header with the group's
// name, which the player may rename in place, and the list of the group's item rows. The panel
// makes one per group, sets itself as owner and then the group id, so the header takes the name.
// A section without its header, editor or controls shows its name but cannot be renamed. Items
// dropped on a section go to its group (a section of group 0: the panel's selected tab group).
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class BankRepositoryPanel;
class UIElement_TreeView;
class UIElement_Text;

class BankGroupSection : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x1000019A;
    static constexpr UIElementID kHeader = 0x100025E6, kList = 0x100025E7, kRename = 0x10002642,
                                 kEditContainer = 0x10002643, kAccept = 0x10002644, kCancel = 0x10002645,
                                 kEditor = 0x10002646;
    static constexpr PropertyID kGroupProperty = 0x10003AB9;
    static constexpr std::int32_t kDefaultNameLength = 20;

    BankGroupSection(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~BankGroupSection() override = default;

    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;
    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    // The owner is set after the layout made the children, so its name length reaches the editor here.
    void SetOwnerPanel(BankRepositoryPanel* panel);
    BankRepositoryPanel* GetOwnerPanel() const { return m_owner; }
    std::uint32_t GetGroupId() const { return m_group; }
    void SetGroupId(std::uint32_t group);
    UIElement_TreeView* GetList() const { return m_list; }
    UIElement_Text* GetHeader() const { return m_header; }
    UIElement_Text* GetEditor() const { return m_editor; }
    void SetHeaderText(const StringInfo& name);

    // Row operations (a row is the direct child of the list that holds a slot).
    void InsertRow(UIElement* row);
    void SelectRow(UIElement* row);
    UIElement* RowOfSlot(UIElement* slot) const;
    UIElement* RemoveRowOfSlot(UIElement* slot);
    void SelectRowOfSlot(UIElement* slot);
    // Puts newRow in place of the row of slot (selected when the old one was current); the old row.
    UIElement* SwapRows(UIElement* slot, UIElement* newRow);
    bool HasShownRows() const;

    void BeginEditing() { SetEditing(true); }
    void EndEditing() { SetEditing(false); }
    void Commit();
    bool IsEditing() const { return m_editing; }

private:
    void SetEditing(bool on);
    bool CanEdit() const { return m_rename != nullptr && m_editContainer != nullptr && m_editor != nullptr && m_header != nullptr; }

    UIElement_Text* m_header = nullptr;
    UIElement_TreeView* m_list = nullptr;
    UIElement* m_rename = nullptr;
    UIElement* m_editContainer = nullptr;
    UIElement* m_accept = nullptr;
    UIElement* m_cancel = nullptr;
    UIElement_Text* m_editor = nullptr;
    void ApplyNameLength();

    BankRepositoryPanel* m_owner = nullptr;
    std::uint32_t m_group = 0;
    bool m_editing = false;
};
