// One alert as the tray shows it: the id, its binding and the button element's own properties.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/alerts/AlertBinding.h"

class AlertTray;
class UIElement;

inline constexpr std::uint32_t kAlertButtonClass = 0x100001FF;

class AlertButton {
public:
    AlertButton(std::int32_t alertId, std::unique_ptr<AlertBinding> binding, PropertyCollection properties);
    ~AlertButton();
    AlertButton(const AlertButton&) = delete;
    AlertButton& operator=(const AlertButton&) = delete;

    std::int32_t AlertId() const { return m_alertId; }
    bool Counted() const { return m_counted; }
    AlertBinding* Binding() const { return m_binding.get(); }
    // The button element's properties (its layout's values).
    const PropertyCollection& Properties() const { return m_properties; }
    // The element the button shows in (null where the services make none).
    UIElement* Element() const { return m_element; }
    // Also makes an alert button element hand its clicks to this button.
    void SetElement(UIElement* element);
    // The element went first (it is being destroyed).
    void ElementGone() { m_element = nullptr; }

    bool Bind(const PropertyCollection& parameters);
    void Activate();
    bool IsUnique();
    void Flash();
    void RefreshLabel();
    // The button's own label text, set by a binding.
    void SetText(const StringInfo& text);

    // A release of a click on the button (message 30 with 86).
    void OnClicked() { Activate(); }
    // The dismiss control 0x10003659 was activated (message 53): dismiss without the action.
    void OnDismissClicked();

private:
    bool m_counted = true;
    std::int32_t m_alertId = 0;
    std::unique_ptr<AlertBinding> m_binding;
    PropertyCollection m_properties;
    UIElement* m_element = nullptr;
};

// The button of the id with its binding, its element made from layout 0x1000006F; null for an id
// the table does not list, whose binding is not built, or whose element is not an alert button.
std::unique_ptr<AlertButton> CreateAlertButton(std::int32_t alertId, const PropertyCollection& parameters,
                                               AlertTray* tray);
