#include "game/client/ui/developer/WorldPropertyRow.h"

#include <string>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

std::u16string Wide(const RefWString& text)
{
    return text.CStr() != nullptr ? std::u16string(text.CStr()) : std::u16string();
}

} // namespace

WorldPropertyRow::~WorldPropertyRow()
{
    WorldProperties::RemoveAllListeners(this);
    DetachAll();
}

UIElement* WorldPropertyRow::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_Type14::IsA(id);
}

DataID WorldPropertyRow::GetDescriptor() const
{
    DataID did;
    GetDataIDProperty(kDescriptor, did);
    return did;
}

bool WorldPropertyRow::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Type14::DescribeProperties(out);
    DeclareElementProperties(out, {kDescriptor});
    return base;
}

void WorldPropertyRow::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ApplyReadOnlyState();
}

void WorldPropertyRow::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    if (value.GetPropertyID() != kDescriptor) return;
    LoadDescriptor();
    ApplyReadOnlyState();
}

void WorldPropertyRow::ApplyReadOnlyState()
{
    if (UIElement* button = FindChildElement(this, kEditButton)) button->SetBoolProperty(kEditReadOnly, m_readOnly);
}

void WorldPropertyRow::LoadDescriptor()
{
    DBPropertiesRef descriptor;
    if (!descriptor.SetDataID(GetDescriptor().did)) return;
    m_property = descriptor.InqEnumOr(kDescProperty, 0);
    bool readOnly = false;
    descriptor.InqBool(kDescReadOnly, readOnly);
    m_readOnly = readOnly;
    const std::uint32_t category = descriptor.InqEnumOr(kDescCategory, 0);
    RefWString name, help;
    descriptor.InqString(kDescName, name);
    descriptor.InqString(kDescHelp, help);
    SetEnumProperty(kCategory, category);
    SetChildLiteralText(this, kNameLabel, name);
    m_name = name;
    RefWString internalName;
    MasterProperty::GetPropertyName(m_property, internalName);
    WorldProperties::AddListener(m_property, this);
    Refresh();
    BuildTooltip(internalName, help);
}

void WorldPropertyRow::BuildTooltip(const RefWString& internalName, const RefWString& help)
{
    std::u16string tip = u"<rgb=#FFFF00>World Property:</rgb> " + Wide(internalName) + u"\n\n";
    if (!Wide(help).empty()) tip += u"<rgb=#FFFF00>" + Wide(m_name) + u" Help:</rgb>\n" + Wide(help);
    RefString defaultText;
    if (DefaultValue().GetValueText(defaultText, false)) {
        const RefWString wide = RefWString::FromAnsi(defaultText.CStr() != nullptr ? defaultText.CStr() : "");
        tip += u"\n\n<rgb=#FFFF00>Default:</rgb> " + Wide(wide);
    }
    if (m_readOnly) tip += u"\n\n<rgb=#FF0000>Read Only: Cannot be modified by this panel.</rgb>";
    SetElementLiteralTooltip(this, RefWString(tip.c_str()));
}

void WorldPropertyRow::Refresh()
{
    const RefWString text = m_property != 0 ? GetValueText() : RefWString();
    UIElement* label = FindChildElement(this, kValueLabel);
    auto* shown = label != nullptr ? static_cast<UIElement_Text*>(label->IsA(16)) : nullptr;
    if (shown == nullptr) return;
    shown->SetLiteralText(text);
    shown->SetState(CurrentValue().EqualsValue(DefaultValue()) ? kDefaultState : kChangedState);
}

PropertyValue WorldPropertyRow::CurrentValue() const
{
    // A world property the server never set holds its default.
    PropertyValue value;
    if (m_property == 0) return PropertyValue();
    if (!WorldProperties::Inq(m_property, value)) return DefaultValue();
    return value;
}

bool WorldPropertyRow::IsEditClick(const UIMessage& message)
{
    return message.type == kClickMessage && message.targetId == kEditButton;
}

void WorldPropertyRow::OpenPrompt(const char16_t* typeWord)
{
    RefWString internalName;
    if (m_readOnly || !MasterProperty::GetPropertyName(m_property, internalName)) return;
    if (m_request != 0) return;
    const std::u16string prompt = u"Please enter a new " + std::u16string(typeWord) + u" value for " + Wide(internalName);
    const RefWString current = GetValueText();
    PropertyCollection dialog;
    dialog.SetEnum(dialogprop::kKind, kPromptKind);
    StringInfo promptText;
    promptText.SetLiteral(RefWString(prompt.c_str()), false);
    dialog.SetStringInfo(dialogprop::kPromptText7, promptText);
    if (!Wide(current).empty()) {
        StringInfo defaultText;
        defaultText.SetLiteral(current, false);
        dialog.SetStringInfo(dialogprop::kPromptAnswer, defaultText);
    }
    dialog.SetBool(dialogprop::kPromptFocus, true);
    m_request = ShowUIDialog(nullptr, dialog);
}

void WorldPropertyRow::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    if (m_request == 0 || request != m_request) return;
    PropertyCollection reply;
    GetClosedUIDialogAnswer(request, reply);
    OnPromptClosed(request, reply);
}

void WorldPropertyRow::OnPromptClosed(std::uint32_t request, const PropertyCollection& reply)
{
    if (m_request == 0 || request != m_request) return;
    m_request = 0;
    PropertyValue value;
    StringInfo answer;
    if (!reply.Get(dialogprop::kPromptAnswer, value) || value.GetType() != PropertyType::StringInfo ||
        !value.GetStringInfo(answer))
        return;
    RefWString text;
    if (!answer.GetText(text, false) || Wide(text).empty()) return;
    ApplyValueText(text);
}

void WorldPropertyRow::Send(const PropertyValue& value)
{
    if (m_readOnly || m_property == 0) return;
    SendMsg_3000001E(GetDescriptor().did, value);
}

void WorldPropertyRow::ReportRefusedAnswer(const char16_t* typeWord) const
{
    RefString name;
    MasterProperty::GetPropertyName(m_property, name);
    const RefString type = RefString::FromWideAnsi(typeWord);
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                     "WorldPropertyRow: the answer for %s is no %s value; nothing sent\n",
                     name.CStr() != nullptr ? name.CStr() : "", type.CStr() != nullptr ? type.CStr() : "");
}
