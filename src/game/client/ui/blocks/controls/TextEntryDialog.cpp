/*
 * Runs a dialog that takes a typed text and hands it to a script together with a subject id.
 * Script calls go through the installed TextEntryScripts or a static default. Refresh binds the
 * local player, fills the cost label and applies the minimum; it runs from the constructor when a
 * player exists, otherwise at the login notice. m_boundPlayer records whose notices and property
 * changes the dialog listens to, and BindChildren looks up the input box that message handling and
 * Submit depend on.
 */
#include "game/client/ui/blocks/controls/TextEntryDialog.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

TextEntryScripts g_defaultScripts;
TextEntryScripts* g_scripts = nullptr;

} // namespace

std::uint32_t TextEntryScripts::GetMinimum()
{
    return InvokeScript_0177_0001();
}

std::uint32_t TextEntryScripts::GetPlayerValue(const WorldEntity* player)
{
    return InvokeScript_0185_00E4(player);
}

std::uint32_t TextEntryScripts::GetRecordId()
{
    return InvokeScript_0177_0002();
}

void TextEntryScripts::Submit(const StringInfo& text, InstanceID subject)
{
    InvokeScript_0119_0003(text, subject);
}

void SetTextEntryScripts(TextEntryScripts* scripts)
{
    // The scripts object is not owned and must outlive its use here; null brings back the default.
    g_scripts = scripts;
}

TextEntryScripts& GetTextEntryScripts()
{
    return g_scripts != nullptr ? *g_scripts : g_defaultScripts;
}

TextEntryDialog::TextEntryDialog(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // Without a player the dialog waits for the login; with one it binds now.
    if (BindLocalPlayerOrWait(*this) != nullptr) Refresh();
}

TextEntryDialog::~TextEntryDialog()
{
    if (WorldEntity* player = GetEntityByInstanceID(m_boundPlayer)) Unsubscribe(player);
}

void TextEntryDialog::RecvNotice_LoginFinished()
{
    Refresh();
}

void TextEntryDialog::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_boundPlayer);
    // Notices about other entities are ignored. Unsubscribing also clears m_boundPlayer, so a
    // later Refresh can bind the same player again.
    if (player != nullptr && source == AsNoticeEntity(player)) Unsubscribe(player);
}

void TextEntryDialog::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    BindChildren();
}

void TextEntryDialog::BindChildren()
{
    m_inputBox = AsTextElement(FindChildElementOfType16(this, kInputBoxId));
    if (m_inputBox != nullptr) m_inputBox->SetCharacterFilter(&NameCharFilter256);
    // The record view is optional: with no element of that class under the id, the rest of the
    // dialog still binds.
    if (auto* view = dynamic_cast<RecordViewElement*>(
            FindChildElementOfClass(this, kRecordViewId, RecordViewElement::kClassId))) {
        view->SetRecordId(GetTextEntryScripts().GetRecordId());
        view->Refresh();
    }
    // Sets the button's starting state from the text already in the box; later edits do the same
    // in HandleMessage.
    if (m_inputBox != nullptr) SetChildElementDisabled(this, kSubmitButtonId, m_inputBox->GetText().IsEmpty());
}

void TextEntryDialog::Subscribe()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Refresh can run several times for one player, and this check keeps it from registering the
    // same listeners twice.
    if (player == nullptr || player->instanceID == m_boundPlayer) return;
    if (WorldEntity* previous = GetEntityByInstanceID(m_boundPlayer)) Unsubscribe(previous);
    // Stored only after the previous player is released, because Unsubscribe looks at
    // m_boundPlayer and resets it.
    m_boundPlayer = player->instanceID;
    SubscribeToPlayerPresence(*this, player);
    EntityProperties::AddListener(player, kWatchedValue, this, true);
}

void TextEntryDialog::Unsubscribe(WorldEntity* player)
{
    if (player == nullptr) return;
    StopListening(AsNoticeEntity(player));
    EntityProperties::RemoveListener(player, kWatchedValue, this);
    // Releasing an entity other than the bound one leaves the current binding in place.
    if (player->instanceID == m_boundPlayer) m_boundPlayer = kInvalidEntityInstanceID;
}

void TextEntryDialog::ApplyMinimumRule()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    TextEntryScripts& scripts = GetTextEntryScripts();
    // A value equal to the minimum is enough: with a minimum of 5, a value of 4 disables the
    // button and 5 leaves its state alone.
    if (scripts.GetPlayerValue(player) < scripts.GetMinimum()) SetChildElementDisabled(this, kSubmitButtonId, true);
}

void TextEntryDialog::Refresh()
{
    // Binding comes first so that later value changes are heard. Without a player it does nothing,
    // the label is still filled, and the minimum rule returns early.
    Subscribe();
    UpdateCostLabel();
    ApplyMinimumRule();
}

void TextEntryDialog::UpdateCostLabel()
{
    UIElement_Text* label = AsTextElement(FindChildElementOfType16(this, kCostLabelId));
    if (label == nullptr) return;
    StringInfo text;
    text.SetTokenAndTable(kCostToken, kCostTable);
    // The label takes its number from the same GetMinimum call that the rule compares against, so
    // the two agree.
    text.SetIntVariable(kCostVariable, GetTextEntryScripts().GetMinimum());
    label->SetTextContent(text);
}

void TextEntryDialog::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnWatchedValue(value);
}

void TextEntryDialog::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnWatchedValue(newValue);
}

void TextEntryDialog::OnWatchedValue(const PropertyValue& value)
{
    if (value.GetPropertyID() != kWatchedValue) return;
    std::int32_t number = 0;
    // A value of another type, or one that cannot be read, counts as 0 and so falls below any
    // minimum above 0.
    if (value.GetType() != PropertyType::Int || !value.GetInt(number)) number = 0;
    // The value is compared as the scripts' unsigned word, so a negative one is never enough.
    if (static_cast<std::uint32_t>(number) < GetTextEntryScripts().GetMinimum() || number < 0)
        SetChildElementDisabled(this, kSubmitButtonId, true);
}

int TextEntryDialog::HandleMessage(UIMessage& message)
{
    if (message.type == kActivated && message.targetId == kSubmitButtonId) {
        Submit();
    } else if (message.type == kInputChanged && message.targetId == kInputBoxId && m_inputBox != nullptr) {
        SetChildElementDisabled(this, kSubmitButtonId, m_inputBox->GetText().Length() == 0);
    }
    // The base class receives the message even when the dialog has already acted on it.
    return UIElement_Type14::HandleMessage(message);
}

// SetSubjectId has to be called beforehand; until then the script receives
// kInvalidEntityInstanceID as the subject. Without an input box nothing is submitted.
void TextEntryDialog::Submit()
{
    if (m_inputBox == nullptr) return;
    StringInfo text;
    text.SetLiteral(m_inputBox->GetText(), false);
    GetTextEntryScripts().Submit(text, m_subjectId);
}
