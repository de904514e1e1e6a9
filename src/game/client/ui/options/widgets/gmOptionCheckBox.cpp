/*
 * Implements check box rows whose setting is either a player property or a named UI preference,
 * with the property taking precedence when one is bound. A click or a set value goes into
 * m_current, and Commit sends it to the bound place. A preference can also be mirrored into a
 * player property, which is refreshed on binding, on a change of the option and after login. The
 * flag variant treats the box as a group of bits in a shared word, and the core variant ties the
 * enabled state to the chosen graphics core.
 */
#include "game/client/ui/options/widgets/gmOptionCheckBox.h"

#include "core/string/NameHash.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/options/OptionTextIds.h"
#include "game/client/ui/options/gmOptionsPage.h"

namespace {


} // namespace

std::int32_t ReadGraphicsCoreChoice()
{
    // An unreadable preference gives -1, which equals none of the choices callers compare with, so
    // the controls that depend on a core end up disabled.
    std::int32_t choice = -1;
    if (!GetUIPreferenceEnum(RefString("Render.GraphicsCore"), choice)) return -1;
    return choice;
}

gmOptionCheckBox::gmOptionCheckBox(UIMessageHandlerBase* host) : gmOptionValueWidget<bool>(host)
{
    CreateRow(kRootId, kLabelId);
    if (m_root != nullptr) m_check = m_root->FindDescendant(kCheckId);
}

void gmOptionCheckBox::UpdateTextsFromProperty()
{
    if (m_property == 0) return;
    StringInfo label, tooltip;
    // When the texts cannot be had, the present label and tooltip stay.
    if (!OptionsServices::Get().GetPropertyTexts(m_property, kCheckLabelText, kCheckTooltipText, label, tooltip)) return;
    SetLabel(label);
    SetTooltip(tooltip);
}

void gmOptionCheckBox::UpdateDisplay()
{
    if (m_check == nullptr) return;
    m_check->SetBoolProperty(kCheckState, m_current);
    TellPage();
}

bool gmOptionCheckBox::LoadDefaultFromProperty()
{
    if (m_property == 0) return true;
    OptionPropertyValue value;
    if (!OptionsServices::Get().ReadPlayerDefault(m_property, value)) return false;
    // A default of another type counts as unchecked.
    SetDefault(value.type == PropertyType::Bool && value.boolValue);
    return true;
}

void gmOptionCheckBox::SetEnabled(bool enabled)
{
    // Remembered even when the elements are missing and nothing can be shown.
    m_shownEnabled = enabled;
    if (m_check == nullptr || m_labelElement == nullptr) return;
    // An enabled box takes its checked state from the stored setting through ReadOption, not from
    // m_current.
    m_check->SetState(!enabled ? kDisabledState : (ReadOption() ? kCheckedState : kNormalState));
    m_labelElement->SetState(enabled ? kEnabledState : kDisabledState);
}

void gmOptionCheckBox::SetValue(std::int32_t value)
{
    m_current = value != 0;
    Commit(false);
    UpdateDisplay();
}

bool gmOptionCheckBox::GetValueText(StringInfo& out) const
{
    out = StringInfo();
    out.SetTokenAndTable(m_current ? optiontext::kCheckBoxOn : optiontext::kCheckBoxOff, kOptionsTable);
    return true;
}

bool gmOptionCheckBox::Commit(bool byUser)
{
    // Until a value has been loaded m_current is only a placeholder, and committing it would
    // overwrite the stored setting.
    if (!m_initialised) return false;
    if (m_property != 0) {
        OptionPropertyValue value;
        value.type = PropertyType::Bool;
        value.boolValue = m_current;
        if (!OptionsServices::Get().RequestPlayerChange(m_property, value)) return false;
    } else if (m_name.IsEmpty() || !SetUIPreferenceBool(m_name, m_current)) {
        return false;
    }
    // Reached only when the change was accepted; a refused request or an unbound row returns
    // earlier without telling the page.
    AfterCommit(byUser);
    TellPage();
    return true;
}

bool gmOptionCheckBox::ReadOption() const
{
    if (m_property != 0) {
        OptionPropertyValue value;
        return OptionsServices::Get().ReadPlayerProperty(m_property, value) && value.type == PropertyType::Bool &&
               value.boolValue;
    }
    bool value = false;
    return !m_name.IsEmpty() && GetUIPreferenceBool(m_name, value) && value;
}

int gmOptionCheckBox::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && m_check != nullptr && message.target == m_check) {
        if (m_pendingDialog != 0) {
            // While a dialog is pending the click is not taken, and redrawing restores the box to
            // m_current.
            UpdateDisplay();
        } else {
            bool checked = false;
            m_check->GetBoolProperty(kCheckState, checked);
            CommitFromControl(checked);
        }
    }
    return gmOptionWidget::HandleMessage(message);
}

void gmOptionCheckBox::OnRenderOptionChanged(const RefString& name)
{
    if (m_name.IsEmpty() || !m_name.Equals(name, false)) return;
    bool value = false;
    GetUIPreferenceBool(m_name, value);
    // A preference that cannot be read shows as unchecked.
    m_current = value;
    MirrorToProperty();
    m_initialised = true;
    UpdateDisplay();
}

void gmOptionCheckBox::RecvNotice_LoginFinished()
{
    gmOptionWidget::RecvNotice_LoginFinished();
    // Binding may have happened before there was a local player, in which case MirrorToProperty
    // did nothing; the value is sent now.
    if (m_mirror != 0) MirrorToProperty();
}

bool gmOptionCheckBox::BindToPreference(const RefString& name, PropertyID mirror)
{
    // A row already bound to a property cannot be bound to a preference as well.
    if (m_property != 0) return false;
    m_mirror = mirror;
    if (!BindName(name)) return false;
    MirrorToProperty();
    return true;
}

void gmOptionCheckBox::MirrorToProperty()
{
    if (m_mirror == 0 || !OptionsServices::Get().HasLocalPlayer()) return;
    // The stored preference is read again, so the mirror carries what was saved and not a pending
    // m_current.
    bool value = false;
    GetUIPreferenceBool(m_name, value);
    OptionsServices::Get().SetPlayerBool(m_mirror, value);
}

// A missing or wrongly typed setting reads as 0, that is, with every bit clear.
std::int32_t gmOptionFlagCheckBox::ReadWord() const
{
    if (m_property != 0) {
        OptionPropertyValue value;
        if (!OptionsServices::Get().ReadPlayerProperty(m_property, value) || value.type != PropertyType::Bitfield32)
            return 0;
        return value.intValue;
    }
    std::int32_t value = 0;
    if (m_name.IsEmpty() || !GetUIPreferenceEnum(m_name, value)) return 0;
    return value;
}

bool gmOptionFlagCheckBox::ReadOption() const
{
    // All bits of the mask must be set. With mask 6, a word of 7 is checked, while a word of 2 is
    // not, because 2 & 6 gives 2.
    return (static_cast<std::uint32_t>(ReadWord()) & m_mask) == m_mask;
}

bool gmOptionFlagCheckBox::Commit(bool byUser)
{
    // The word is read afresh so that bits belonging to other boxes are kept. With mask 6 and a
    // word of 9, checking stores 15; unchecking from 15 stores 9 again.
    auto word = static_cast<std::uint32_t>(ReadWord());
    word = m_current ? (word | m_mask) : (word & ~m_mask);
    if (m_property != 0) {
        OptionPropertyValue value;
        value.type = PropertyType::Bitfield32;
        value.intValue = static_cast<std::int32_t>(word);
        if (!OptionsServices::Get().RequestPlayerChange(m_property, value)) return false;
    } else if (m_name.IsEmpty() || !SetUIPreferenceInt(m_name, static_cast<std::int32_t>(word))) {
        return false;
    }
    AfterCommit(byUser);
    TellPage();
    return true;
}

bool gmOptionFlagCheckBox::LoadDefaultFromProperty()
{
    if (m_property == 0) return true;
    OptionPropertyValue value;
    if (!OptionsServices::Get().ReadPlayerDefault(m_property, value)) return false;
    // A default of another type is treated like a word of 0, which satisfies only an empty mask.
    if (value.type == PropertyType::Bitfield32)
        SetDefault((static_cast<std::uint32_t>(value.intValue) & m_mask) == m_mask);
    else
        SetDefault(m_mask == 0);
    return true;
}

bool gmOptionFlagCheckBox::MatchesChangeNotice(PropertyID property, const RefString&, std::int32_t value) const
{
    // Several flag boxes can share one property, so the notice's value must equal this row's mask
    // too. Rows bound to a preference never match.
    return m_property != 0 && m_property == property && static_cast<std::uint32_t>(value) == m_mask;
}

gmOptionCoreCheckBox::gmOptionCoreCheckBox(UIMessageHandlerBase* host, bool acceptD3D10)
    : gmOptionCheckBox(host), m_acceptD3D10(acceptD3D10)
{
    StartObserving();
}

void gmOptionCoreCheckBox::OnRenderOptionChanged(const RefString& name)
{
    // The base class goes first, as the changed option may be this row's own; the enabled state is
    // then set from the chosen core.
    gmOptionCheckBox::OnRenderOptionChanged(name);
    if (!name.Equals(RefString("Render.GraphicsCore"), false)) return;
    const std::int32_t choice = ReadGraphicsCoreChoice();
    // Choice 2 always enables the box, and choice 1 does so only when the row was made with
    // acceptD3D10; any other choice, including the -1 of a failed read, disables it.
    SetEnabled(choice == 2 || (m_acceptD3D10 && choice == 1));
}
