/*
 * Runs one named group of item rows: it finds its child elements, lets the player edit the name in
 * place and passes drops and new names to the owner panel. UpdateChildren caches the child
 * pointers that the other methods use, and many of those methods quietly do nothing when a child
 * is missing. HandleMessage drives the edit cycle: SetEditing swaps the header for the editor, and
 * Commit copies the text back and tells the panel. The owner should be set before the group id,
 * because the header's name is looked up through the owner.
 */
#include "game/client/ui/items/storage/BankGroupSection.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/items/storage/BankPanelText.h"
// A section takes the repository panel's drop rule and group ids; the panel finds its sections.
#include "game/client/ui/items/storage/BankRepositoryPanel.h"

namespace {

using namespace bank_panel_detail;

constexpr std::uint32_t kActionMessage = 50, kPressMessage = 53, kKeyMessage = 63;
constexpr std::uintptr_t kActionCode = 51, kAltActionCode = 76, kConfirmCode = 162, kBackCode = 145;

// Null for a missing element or one that is not a text element, so callers need only one null
// check.
UIElement_Text* SectionText(UIElement* element)
{
    return element != nullptr && element->IsA(UIElement_Text::kClassNumber) != nullptr
               ? dynamic_cast<UIElement_Text*>(element)
               : nullptr;
}

} // namespace

bool BankGroupSection::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Type14::DescribeProperties(out);
    DeclareElementProperties(out, {kGroupProperty});
    return base;
}

void BankGroupSection::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    if (value.GetPropertyID() != kGroupProperty) return;
    // Other value types leave the current group and header as they are.
    if (value.GetType() != PropertyType::Enum && value.GetType() != PropertyType::PropertyName) return;
    std::uint32_t group = 0;
    if (!value.GetEnum(group) && !value.GetUInt(group)) return;
    m_group = group;
    if (m_owner != nullptr) SetHeaderText(m_owner->GroupName(group));
}

void BankGroupSection::SetGroupId(std::uint32_t group)
{
    SetEnumProperty(kGroupProperty, group);
    // Stored here as well, so m_group is right whether or not the property call comes back through
    // ApplyProperty.
    m_group = group;
    if (m_owner != nullptr) SetHeaderText(m_owner->GroupName(group));
}

void BankGroupSection::SetHeaderText(const StringInfo& name)
{
    // The header shows the name (a text element's SetText would make it the tooltip).
    if (m_header != nullptr) m_header->SetTextContent(name);
}

void BankGroupSection::SetOwnerPanel(BankRepositoryPanel* panel)
{
    // The header is not refreshed here; it takes its name when the group id is set afterwards.
    m_owner = panel;
    ApplyNameLength();
}

void BankGroupSection::ApplyNameLength()
{
    // Reached from both UpdateChildren and SetOwnerPanel, since the editor and the owner can
    // arrive in either order. The later call applies the panel's length.
    if (m_editor == nullptr) return;
    const std::int32_t length = m_owner != nullptr ? m_owner->Services().GroupNameLength() : kDefaultNameLength;
    // A length of 0 or less from the panel counts as unset: 0 gives 20, while 32 stays 32.
    const std::int32_t applied = length > 0 ? length : kDefaultNameLength;
    m_editor->SetIntProperty(textprop::kMaxLength, applied);
    if (m_owner != nullptr)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "BankGroupSection: the kind %u storage's group names take up to %d characters\n",
                         m_owner->GetKind(), applied);
}

void BankGroupSection::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_header = SectionText(FindDescendant(kHeader));
    if (m_header != nullptr) m_header->SetMouseEnabled(true);
    UIElement* list = FindDescendant(kList);
    m_list = list != nullptr && list->IsA(10) != nullptr ? dynamic_cast<UIElement_TreeView*>(list) : nullptr;
    m_rename = FindDescendant(kRename);
    m_editContainer = FindDescendant(kEditContainer);
    m_accept = FindDescendant(kAccept);
    m_cancel = FindDescendant(kCancel);
    m_editor = SectionText(FindDescendant(kEditor));
    ApplyNameLength();
    // CanEdit vouches for all the pointers used in this block. The section starts at rest, with
    // the name and rename control shown and the edit box hidden.
    if (CanEdit()) {
        m_rename->SetVisible(true);
        m_header->SetVisible(true);
        m_editContainer->SetVisible(false);
    }
    SetBoolProperty(kDropTarget, true);
    SetBoolProperty(kDropA, false);
    SetBoolProperty(kDropB, false);
    SetMouseEnabled(true);
    SetDropPredicate(&BankRepositoryPanel::AcceptsDrop);
}

int BankGroupSection::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    // A message without a target element can still carry the id, so the button and key cases
    // compare ids rather than pointers.
    const UIElementID id = target != nullptr ? target->GetElementID() : message.targetId;
    switch (message.type) {
    case 15:
        // The input router's drop record names the dragged element and where the drop completes.
        if (UIElement* dragged = target == this ? UIDropRecord::DroppedOn(message) : nullptr; dragged != nullptr && m_owner != nullptr) {
            std::uint32_t group = m_group;
            // Group 0 stands in for the tab on view: with tab group 7 selected the item goes to 7,
            // and with the all-groups tab it stays at 0.
            if (group == 0) {
                group = m_owner->SelectedTabGroup();
                if (group == BankRepositoryPanel::kAllGroups) group = 0;
            }
            m_owner->DropIntoGroup(dragged, group);
        }
        break;
    case kActionMessage:
        // The action may land on a child of the header, so descendants count as the header too.
        if ((message.param1 == kActionCode || message.param1 == kAltActionCode) && m_header != nullptr &&
            target != nullptr && (target == m_header || target->IsDescendantOf(m_header)))
            BeginEditing();
        break;
    case kPressMessage:
        if (id == kRename) {
            BeginEditing();
        } else if (id == kAccept) {
            // Commit comes first, so the header already holds the new name when EndEditing shows
            // it again. Cancel skips Commit and the old name stays.
            Commit();
            EndEditing();
        } else if (id == kCancel) {
            EndEditing();
        }
        break;
    case kKeyMessage:
        if (id == kEditor && message.param1 == kConfirmCode) {
            Commit();
            EndEditing();
            // Returned as handled, so the base class does not see the key that closed the editor.
            return kUIHandled;
        }
        if (id == kEditor && message.param1 == kBackCode) {
            EndEditing();
            return kUIHandled;
        }
        break;
    default: break;
    }
    return UIElement_Type14::HandleMessage(message);
}

void BankGroupSection::SetEditing(bool on)
{
    if (!CanEdit()) return;
    m_editing = on;
    m_rename->SetVisible(!on);
    m_header->SetVisible(!on);
    m_editContainer->SetVisible(on);
    // Leaving needs only the visibility swap; text left in the editor is overwritten when editing
    // next begins.
    if (!on) return;
    m_editor->SetLiteralText(m_header->GetText());
    // Selects the whole name, so that typing replaces it: "Ore" is selected from 0 to 3.
    m_editor->SetSelectionStart(0);
    m_editor->SetSelectionEnd(static_cast<std::uint32_t>(m_editor->GetText().Length()));
    if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(m_editor);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BankGroupSection: group %u's name \"%s\" is being edited\n",
                     m_group, RefString::FromWideAnsi(m_editor->GetText().CStr()).CStr());
}

void BankGroupSection::Commit()
{
    if (m_header == nullptr || m_editor == nullptr) return;
    // Held in a local because the editor is emptied before the panel receives the name.
    const RefWString text = m_editor->GetText();
    m_header->SetLiteralText(text);
    m_editor->ResetContent();
    if (m_owner != nullptr) m_owner->RenameGroup(m_group, text);
}

void BankGroupSection::InsertRow(UIElement* row)
{
    if (m_list != nullptr && row != nullptr) m_list->AppendItem(row);
}

void BankGroupSection::SelectRow(UIElement* row)
{
    if (m_list != nullptr && row != nullptr) m_list->SetCurrentItem(row, false);
}

UIElement* BankGroupSection::RowOfSlot(UIElement* slot) const
{
    // Climbs from the slot until the parent is a list: for slot, cell, row, list it returns the
    // row. The first element with the list's id ends the search, and if that is another section's
    // list the result is null, so a foreign slot cannot touch this section's rows.
    for (UIElement* at = slot; at != nullptr; at = at->GetParent()) {
        UIElement* parent = at->GetParent();
        if (parent != nullptr && parent->GetElementID() == kList) return parent == m_list ? at : nullptr;
    }
    return nullptr;
}

UIElement* BankGroupSection::RemoveRowOfSlot(UIElement* slot)
{
    UIElement* row = RowOfSlot(slot);
    if (row == nullptr || m_list == nullptr) return nullptr;
    return m_list->RemoveItem(row);
}

void BankGroupSection::SelectRowOfSlot(UIElement* slot)
{
    // A slot outside this list gives a null row, which SelectRow ignores, so the selection stays.
    SelectRow(RowOfSlot(slot));
}

UIElement* BankGroupSection::SwapRows(UIElement* slot, UIElement* newRow)
{
    UIElement* old = RowOfSlot(slot);
    if (old == nullptr || m_list == nullptr) return nullptr;
    // Read before the removal, since afterwards the old row is no longer in the list to be
    // compared.
    const bool wasCurrent = m_list->GetCurrentItem() == old;
    m_list->RemoveItem(old);
    InsertRow(newRow);
    if (wasCurrent) SelectRow(newRow);
    // The old row is out of the list by now and is left to the caller.
    return old;
}

bool BankGroupSection::HasShownRows() const
{
    return m_list != nullptr && m_list->GetShownCount() > 0;
}
