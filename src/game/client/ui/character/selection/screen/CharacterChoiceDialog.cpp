/*
 * Builds the list of choosable characters, tracks which are ticked and hands the choice back
 * through the dialog's properties. Open fills one Row per matching character and, where the list
 * element exists, a visible row carrying the same id. A click finds its Row through that id,
 * OnCheckBox settles the tick against the allowance, and UpdateConfirm derives the confirm state
 * from the count. Confirm, reached by button or Enter, writes the result and closes. The ticks in
 * m_rows are what counts; the check boxes are made to follow them.
 */
#include "game/client/ui/character/selection/screen/CharacterChoiceDialog.h"

#include <algorithm>
#include <new>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

namespace {

CharacterChoiceDialog* g_firstChoiceDialog = nullptr;

} // namespace

CharacterChoiceDialog::CharacterChoiceDialog(UIMessageHandlerBase* host, std::uint32_t request,
                                             const PropertyCollection& properties)
    : UIDialog(host, request, properties)
{
    // A dialog made while another is registered does not replace it, and the destructor clears the
    // pointer only for the dialog that holds it.
    if (g_firstChoiceDialog == nullptr) g_firstChoiceDialog = this;
}

CharacterChoiceDialog::~CharacterChoiceDialog()
{
    if (g_firstChoiceDialog == this) g_firstChoiceDialog = nullptr;
    // The host is notified only when Open obtained a window from it.
    if (m_root != nullptr) NotifyHost(m_root);
}

UIDialog* CharacterChoiceDialog::Make(UIMessageHandlerBase* host, std::uint32_t request,
                                      const PropertyCollection& properties)
{
    return new (std::nothrow) CharacterChoiceDialog(host, request, properties);
}

void CharacterChoiceDialog::Register()
{
    RegisterUIDialogFactory(kDialogKind, &CharacterChoiceDialog::Make);
}

CharacterChoiceDialog* CharacterChoiceDialog::GetFirst()
{
    return g_firstChoiceDialog;
}

std::int32_t CharacterChoiceDialog::GetAllowance() const
{
    return GetFrontEndData().AllowanceOfKind(kChoiceKind);
}

std::size_t CharacterChoiceDialog::TickedCount() const
{
    return static_cast<std::size_t>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.ticked; }));
}

std::size_t CharacterChoiceDialog::CountOfKind() const
{
    std::size_t count = 0;
    for (const FrontEndCharacter& character : GetFrontEndData().GetCharacterList())
        count += character.choiceKind == kChoiceKind ? 1 : 0;
    return count;
}

bool CharacterChoiceDialog::Open()
{
    m_root = QueryHost(kLayoutKey, kWindow);
    m_list = m_root != nullptr ? m_root->FindDescendant(kList) : nullptr;
    FillHeader();
    m_rows.clear();
    auto* list = m_list != nullptr ? static_cast<UIElement_ListBox*>(m_list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    for (const FrontEndCharacter& character : GetFrontEndData().GetCharacterList()) {
        if (character.choiceKind != kChoiceKind) continue;
        // Recorded before any element is made, so the tick count and the result cover this
        // character even when its visible row cannot be created.
        m_rows.push_back(Row{character.id, character.name, false});
        if (list == nullptr) continue;
        UIElement* row = CreateUIElementFromMappedLayout(list, kLayoutKey, kRowTemplate);
        if (row == nullptr) continue;
        // HandleMessage reads this id back to find the Row that a clicked box belongs to.
        row->SetInstanceIDProperty(kRowCharacter, character.id);
        // A character's name is shown as typed, never read as markup.
        SetChildLiteralText(row, kRowName, RefWString(character.name.c_str()));
        list->AppendItem(row);
    }
    FillSecondText();
    // Needed before the first click too: with an allowance of 0, no ticks already match it and
    // confirm starts enabled.
    UpdateConfirm();
    SizeElementToChildren(m_root, true, true, true);
    return true;
}

StringInfo CharacterChoiceDialog::HeaderText() const
{
    StringInfo header(kHeaderToken);
    header.SetTable(kTextTable);
    header.SetIntVariable(kFirstVariable, static_cast<std::int64_t>(CountOfKind()));
    header.SetIntVariable(kSecondVariable, GetAllowance());
    return header;
}

void CharacterChoiceDialog::FillHeader()
{
    ::SetChildText(m_root, kHeaderText, HeaderText());
}

void CharacterChoiceDialog::FillSecondText()
{
    const bool object = InvokeScript_09FB_0004() != 0;
    const std::uint32_t kind = InvokeScript_07B9_0015(GetConnectText());
    const bool restricted = std::find(std::begin(kOpenKinds), std::end(kOpenKinds), kind) == std::end(kOpenKinds);
    StringInfo text;
    // At most one of the three variables is 1. Kind 3 without the object gives 1, 0, 0; kind 3
    // with it gives 0, 1, 0; kind 6 with it gives 0, 0, 1. An open kind without the object leaves
    // the text empty.
    if (object || restricted) {
        text = StringInfo(kSecondToken);
        text.SetTable(kTextTable);
        text.SetIntVariable(kFirstVariable, restricted && !object ? 1 : 0);
        text.SetIntVariable(kSecondVariable, restricted && object ? 1 : 0);
        text.SetIntVariable(kThirdVariable, !restricted && object ? 1 : 0);
    }
    ::SetChildText(m_root, kSecondText, text);
}

void CharacterChoiceDialog::OnCheckBox(std::size_t row, bool ticked)
{
    if (row >= m_rows.size()) return;
    m_rows[row].ticked = ticked;
    // The tick is stored first so that the count includes it: with an allowance of 2, a third tick
    // counts 3 and is taken back, leaving the earlier two.
    if (GetAllowance() < static_cast<std::int32_t>(TickedCount())) m_rows[row].ticked = false;
    UpdateConfirm();
}

void CharacterChoiceDialog::UpdateConfirm()
{
    // Equality, not a maximum: one tick out of an allowed two still keeps confirm off.
    m_confirmEnabled = GetAllowance() == static_cast<std::int32_t>(TickedCount());
    SetChildElementDisabled(m_root, kConfirmButton, !m_confirmEnabled);
    // The choice is complete: the list shows its end, where the confirm button follows.
    if (!m_confirmEnabled || m_list == nullptr) return;
    if (auto* list = static_cast<UIElement_ListBox*>(m_list->IsA(UIElement_ListBox::kClassNumber));
        list != nullptr && list->GetItemCount() > 0)
        list->ScrollItemIntoView(list->GetItem(list->GetItemCount() - 1));
}

bool CharacterChoiceDialog::Confirm()
{
    // Enter arrives here without passing through the button, so the disabled state has to be
    // checked again.
    if (!m_confirmEnabled) return false;
    PropertyValue list(kResultList);
    // Unticked characters go into the list as well, marked false; only rows with an invalid id are
    // left out.
    for (const Row& row : m_rows) {
        if (row.id == kInvalidEntityInstanceID) continue;
        PropertyValue entry(kResultEntry);
        if (PropertyCollection* fields = entry.GetWritableSubCollection()) {
            fields->SetInstanceID(kResultCharacter, row.id);
            fields->SetBool(kResultTicked, row.ticked);
        }
        list.Append(entry);
    }
    // The list and the confirmed flag are both stored before Close ends the dialog.
    m_properties.Set(list);
    m_properties.SetBool(kConfirmed, true);
    Close();
    return true;
}

int CharacterChoiceDialog::HandleMessage(UIMessage& message)
{
    if (message.type == kActivated && message.targetId == kCheckBox && message.target != nullptr) {
        std::uint64_t id = 0;
        UIElement* row = message.target->GetParent();
        bool ticked = false;
        message.target->GetBoolProperty(kTicked, ticked);
        if (row != nullptr && row->GetInstanceIDProperty(kRowCharacter, id))
            for (std::size_t i = 0; i < m_rows.size(); ++i)
                if (m_rows[i].id == id) {
                    OnCheckBox(i, ticked);
                    // The box already shows the new tick when the message arrives, so a refused
                    // one must be cleared on the element as well as in the Row.
                    if (!m_rows[i].ticked) message.target->SetBoolProperty(kTicked, false);
                }
        return 2;
    }
    if (message.type == kActivated && message.targetId == kConfirmButton) {
        Confirm();
        return 2;
    }
    if (message.type == kCommand && message.param1 == kEnter) {
        Confirm();
        return 2;
    }
    // Escape, and both keys in their key-command form, are consumed without effect, so the base
    // class never acts on them.
    if ((message.type == kCommand && message.param1 == kEscape) ||
        (message.type == kKeyCommand && (message.param1 == kEnter || message.param1 == kEscape)))
        return 2;
    return UIDialog::HandleMessage(message);
}
