/*
 * Carries what option rows have in common: building the element tree, showing texts, and reacting
 * to changes of the bound setting. A derived kind writes its value and then calls AfterCommit,
 * which may ask for confirmation, sends notices, and runs the callback and the dependency rules.
 * Changes made elsewhere arrive as notices and lead to RefreshFromSetting. The answer to a
 * confirmation arrives as a notice too, is matched by m_pendingDialog, and ends in Revert when it
 * is a refusal. The rule functions at the end read a source row's setting and enable or disable
 * its dependents.
 */
#include "game/client/ui/options/widgets/gmOptionWidget.h"

#include <utility>

#include "core/string/NameHash.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/options/OptionsServices.h"
// A widget saves and reverts through the page and window that hold it; they make the widgets.
#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"
#include "game/client/ui/options/widgets/gmOptionCheckBox.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"

namespace {

Entity* PlayerSource()
{
    return reinterpret_cast<Entity*>(GetLocalPlayerEntity());
}

} // namespace

// These four notices need no player entity, so they are subscribed at once; those sent by the
// player wait for RecvNotice_LoginFinished.
gmOptionWidget::gmOptionWidget(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001DF, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000218, this);
}

gmOptionWidget::~gmOptionWidget()
{
    // Closing the question answers it at once; the answer must not reach this row any more, as
    // its own part is already gone and a refusal would undo the setting the player kept.
    if (const std::uint32_t dialog = std::exchange(m_pendingDialog, 0); dialog != 0)
        OptionsServices::Get().CloseDialog(dialog);
    if (m_root != nullptr) m_root->RemoveObserver(this);
}

void gmOptionWidget::CreateRow(UIElementID rootId, UIElementID labelId)
{
    m_root = CreateUIElementFromMappedLayout(nullptr, kLayoutKey, rootId);
    // Leaving here keeps m_root and m_labelElement null, which the text setters and FindPart
    // accept.
    if (m_root == nullptr) return;
    m_root->SetFlags2(UIElement::kF2Tooltip, true);
    m_root->AddObserver(this);
    m_labelElement = FindPart(m_root, labelId, kTextClass);
}

void gmOptionWidget::ShowText(UIElement* element, const StringInfo& text)
{
    if (element == nullptr) return;
    if (auto* content = static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber))) content->SetTextContent(text);
    else element->SetText(text);
}

void gmOptionWidget::ClearShownText(UIElement* element)
{
    if (element == nullptr) return;
    if (auto* content = static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber))) content->ResetContent();
    else element->ClearText();
}

void gmOptionWidget::SetLabel(const StringInfo& label)
{
    m_label = label;
    if (UIElement* element = GetElement()) element->SetStringInfoProperty(kRowLabelProperty, label);
    ShowText(m_labelElement, label);
}

void gmOptionWidget::SetTooltip(const StringInfo& tooltip)
{
    m_tooltip = tooltip;
    if (m_root != nullptr) m_root->SetStringInfoProperty(kTooltipTextProperty, tooltip);
}

void gmOptionWidget::SetLabelToken(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    SetLabel(text);
}

void gmOptionWidget::SetTooltipToken(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    SetTooltip(text);
}

void gmOptionWidget::SetChangeMessageToken(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    SetChangeMessage(text);
}

void gmOptionWidget::RunRules()
{
    // Rules run in the order they were added, so when two of them set the same dependent the last
    // one decides.
    for (Rule rule : m_rules)
        rule(*this);
}

bool gmOptionWidget::GetValueText(StringInfo& out) const
{
    out = StringInfo();
    out.SetLiteral(RefWString(), false);
    return false;
}

const RefString& gmOptionWidget::GetOptionName() const
{
    // Static because the function returns a reference, which must outlive the call.
    static const RefString empty;
    return empty;
}

bool gmOptionWidget::AddDependent(gmOptionWidget* widget)
{
    // The pointer is stored without ownership or a duplicate check, and the widget must stay alive
    // as long as rules can run on this row.
    m_dependents.push_back(widget);
    return true;
}

void gmOptionWidget::SetDependentsEnabled(bool enabled)
{
    for (gmOptionWidget* dependent : m_dependents)
        if (dependent != nullptr) dependent->SetEnabled(enabled);
}

void gmOptionWidget::ShowChangeMessage()
{
    StringInfo value;
    // The base GetValueText returns false, so a kind that does not override it shows no change
    // message.
    if (!GetValueText(value)) return;
    // Works on a copy, so the stored template keeps no value from an earlier change.
    StringInfo message = m_changeMessage;
    message.SetVariableStringInfo(NameHash("VALUE"), value);
    ECM_Text::SendNotice_00000005(8, 0, &message);
}

// Called after the setting has been written. byUser gates the confirmation and the message: the
// value widgets' Revert and ResetToDefault commit with false, so undoing a change does not ask
// about itself. The notices, the callback and the rules run in both cases.
void gmOptionWidget::AfterCommit(bool byUser)
{
    if (m_confirmAfterChange && byUser) {
        OptionDialog dialog;
        dialog.kind = 2;
        dialog.text.SetTokenAndTable(kConfirmToken, kOptionsTable);
        dialog.timeout = 15.0f;
        dialog.modal = true;
        m_pendingDialog = OptionsServices::Get().ShowDialog(this, dialog);
    }
    if (m_notifyPlayer) ECM_Game02::SendNoticeToSource_100000B8(PlayerSource());
    // This row subscribes to the same notice; a value widget whose current value already equals
    // the setting returns early from its refresh.
    if (m_broadcastChange) ECM_Game15::SendNotice_100001DF();
    if (m_changeCallback) m_changeCallback();
    RunRules();
    if (byUser && m_changeMessage.GetToken() != 0 && m_changeMessage.Resolve(false, false)) ShowChangeMessage();
}

void gmOptionWidget::TellPage()
{
    if (m_page != nullptr) m_page->OnWidgetChanged(*this);
}

UIElement* gmOptionWidget::FindPart(UIElement* root, UIElementID id, std::uint32_t classNumber)
{
    if (root == nullptr) return nullptr;
    UIElement* part = root->FindDescendant(id);
    return part != nullptr ? part->IsA(classNumber) : nullptr;
}

void gmOptionWidget::RecvNotice_LoginFinished()
{
    Entity* player = PlayerSource();
    // Without a player there is no source to subscribe to and no property to read a default from.
    if (player == nullptr) return;
    ECM_Game02::SubscribeToSource(player, ECM_Game02::kId_100000B8, this);
    ECM_Game02::SubscribeToSource(player, ECM_Game02::kId_100003A4, this);
    LoadDefaultFromProperty();
}

void gmOptionWidget::RecvNotice_100003A4(Entity*)
{
    // Rows bound to an option name do not depend on the player's properties. For the others only
    // the callback and the rules run; the value is not re-read here.
    if (!IsBoundToProperty()) return;
    if (m_changeCallback) m_changeCallback();
    RunRules();
}

void gmOptionWidget::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // Answers to other dialogs come through the same notice, so the id must match; an id of 0
    // means this row is waiting for none.
    if (m_pendingDialog == 0 || request != m_pendingDialog) return;
    // Cleared before Revert, so the row no longer counts as waiting while it writes the old value
    // back.
    m_pendingDialog = 0;
    if (confirmed == 0) Revert();
}

bool gmOptionWidget::MatchesChangeNotice(PropertyID property, const RefString& name, std::int32_t) const
{
    // A property binding decides alone, and the name is compared only without one. A row bound to
    // neither matches nothing, even when the notice carries an empty name.
    if (GetBoundProperty() != 0) return GetBoundProperty() == property;
    const RefString& own = GetOptionName();
    return !own.IsEmpty() && own.Equals(name, false);
}

void gmOptionWidget::RecvNotice_10000218(std::int32_t property, NoticeObject* name, std::int32_t value, bool showMessage)
{
    // The option name travels as wide text.
    RefString narrow;
    // A null name leaves the narrow string empty, which only a property-bound row can still match.
    // Units from 0x80 up become a question mark, so 0x41 stays A while 0xE9 is replaced.
    if (const auto* wide = static_cast<const char16_t*>(name); wide != nullptr)
        for (; *wide != 0; ++wide)
            narrow.Append(std::string(1, static_cast<char>(*wide < 0x80 ? *wide : '?')).c_str());
    if (!MatchesChangeNotice(static_cast<PropertyID>(property), narrow, value)) return;
    RefreshFromSetting();
    if (showMessage && m_changeMessage.GetToken() != 0 && m_changeMessage.Resolve(false, false)) ShowChangeMessage();
}

// Reads the setting through ReadOption and not the value held by the control. A source that is not
// a check box leaves the dependents as they are.
void RuleSourceChecked(gmOptionWidget& source)
{
    gmOptionCheckBox* box = source.AsCheckBox();
    if (box == nullptr) return;
    source.SetDependentsEnabled(box->ReadOption());
}

void RuleSourceNotChecked(gmOptionWidget& source)
{
    gmOptionCheckBox* box = source.AsCheckBox();
    if (box == nullptr) return;
    source.SetDependentsEnabled(!box->ReadOption());
}

namespace {

// The choice of the source drop-down when it is bound to `name`; false otherwise.
bool DropDownChoice(gmOptionWidget& source, const char* name, std::int32_t& choice)
{
    gmOptionDropDown* list = source.AsDropDown();
    // An unbound list or one bound to another name is rejected, and choice is then left untouched.
    if (list == nullptr || list->GetOptionName().IsEmpty() || !list->GetOptionName().Equals(RefString(name), false))
        return false;
    choice = list->ReadOption();
    return true;
}

} // namespace

void RuleTextureFiltering(gmOptionWidget& source)
{
    std::int32_t choice = 0;
    // Choice 4 enables the dependents and any other, such as 3, disables them.
    if (DropDownChoice(source, "Render.TextureFiltering", choice)) source.SetDependentsEnabled(choice == 4);
}

void RuleStencilShadows(gmOptionWidget& source)
{
    std::int32_t choice = 0;
    // Choice 0 disables the dependents; every other choice enables them.
    if (DropDownChoice(source, "Render.StencilShadows", choice)) source.SetDependentsEnabled(choice != 0);
}

void RuleScreenMode(gmOptionWidget& source)
{
    std::int32_t choice = 0;
    // Only choice 2 disables the dependents, so 0 and 1 both enable them.
    if (DropDownChoice(source, "Display.ScreenMode", choice)) source.SetDependentsEnabled(choice != 2);
}

void RulePreviewSwitch(gmOptionWidget& source)
{
    gmOptionCheckBox* box = source.AsCheckBox();
    gmOptionsWindowHandler* handler = gmOptionsWindowHandler::Instance();
    // The window handler may not exist when the rule runs, in which case the switch is skipped.
    if (box != nullptr && handler != nullptr) handler->SetPreview(box->ReadOption());
}
