/*
 * Turns a raised alert into a working tray button by joining a table row, a binding and a UI
 * element. CreateAlertButton returns null unless each part can be had; Bind must follow to hand
 * over the parameters. Clicks are forwarded to the binding, while labels, icons and effects go
 * through the alert services.
 */
#include "game/client/ui/alerts/AlertButton.h"

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/alerts/AlertButtonElement.h"
#include "game/client/ui/alerts/AlertButtonTable.h"
#include "game/client/ui/alerts/AlertServices.h"

namespace {

constexpr PropertyID kDismissAfterAction = 0x10005B00;
constexpr PropertyID kIconImage = 0x100055B6;
constexpr PropertyID kVisualState = 0x100056B3;

} // namespace

AlertButton::AlertButton(std::int32_t alertId, std::unique_ptr<AlertBinding> binding, PropertyCollection properties)
    : m_alertId(alertId), m_binding(std::move(binding)), m_properties(std::move(properties))
{
}

AlertButton::~AlertButton()
{
    // Unlinks the element, so a click after this point cannot reach a destroyed button.
    SetElement(nullptr);
}

void AlertButton::SetElement(UIElement* element)
{
    // The old element is released only while it still points at this button; one since attached to
    // another button keeps that link.
    if (auto* shown = dynamic_cast<AlertButtonElement*>(m_element); shown != nullptr && shown->Attached() == this)
        shown->Attach(nullptr);
    m_element = element;
    if (auto* shown = dynamic_cast<AlertButtonElement*>(m_element)) shown->Attach(this);
}

bool AlertButton::Bind(const PropertyCollection& parameters)
{
    auto& services = GetAlertServices();
    // The result is held until the end, so state, icon and label are applied even when the binding
    // refuses.
    const bool result = m_binding ? m_binding->Bind(*this, parameters) : true;
    std::uint32_t state = 0;
    if (parameters.GetEnum(kVisualState, state))
        services.SetVisualState(*this, state);
    m_counted = services.ScriptCounted(m_alertId);
    // Follows the binding's Bind, because GetLabel may read parameters copied there.
    RefreshLabel();
    std::uint32_t icon = 0;
    if (m_properties.GetUInt(kIconImage, icon) && icon != 0)
        services.AddIcon(*this, icon);
    return result;
}

void AlertButton::Activate()
{
    if (m_binding)
        m_binding->Activate();
    bool dismiss = false;
    if (m_properties.GetBool(kDismissAfterAction, dismiss) && dismiss)
        DismissAlert(m_alertId);
}

void AlertButton::OnDismissClicked()
{
    DismissAlert(m_alertId);
}

bool AlertButton::IsUnique()
{
    return m_binding ? m_binding->IsUnique() : true;
}

void AlertButton::Flash()
{
    GetAlertServices().Flash(*this);
}

void AlertButton::RefreshLabel()
{
    auto& services = GetAlertServices();
    StringInfo label;
    // The id's own text is used when there is no binding, when it gives no label, or when its
    // label cannot be set.
    if (m_binding && m_binding->GetLabel(label) && services.SetLabel(*this, label))
        return;
    services.SetLabel(*this, services.AlertIdText(m_alertId));
}

void AlertButton::SetText(const StringInfo& text)
{
    GetAlertServices().SetLabel(*this, text);
}

std::unique_ptr<AlertButton> CreateAlertButton(std::int32_t alertId, const PropertyCollection& parameters,
                                               AlertTray* tray)
{
    // The table is keyed by unsigned ids, so a negative id is turned away before the cast; -1
    // would become 4294967295.
    const AlertButtonRow* row = alertId >= 0 ? FindAlertButtonRow(static_cast<std::uint32_t>(alertId)) : nullptr;
    if (!row)
        return nullptr;
    std::unique_ptr<AlertBinding> binding;
    if (!MakeAlertBinding(alertId, tray, binding))
        return nullptr;
    std::uint32_t element = row->buttonElement;
    // A row with element 0, such as id 22, needs the parameters to name its element.
    if (element == 0 && !parameters.GetEnum(kAlertButtonElementParameter, element))
        return nullptr;
    PropertyCollection properties;
    UIElement* made = nullptr;
    if (!GetAlertServices().CreateButtonElement(kAlertButtonLayout, element, properties, made))
        return nullptr;
    auto button = std::make_unique<AlertButton>(alertId, std::move(binding), std::move(properties));
    button->SetElement(made);
    return button;
}
