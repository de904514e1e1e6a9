// The behaviour of one alert id: whether it accepts the parameters it was raised with, its label
// and what a click does. Owned by its button; built unbound and bound once.
#pragma once

#include <cstdint>
#include <memory>

class AlertButton;
class PropertyCollection;
class StringInfo;

class AlertBinding {
public:
    virtual ~AlertBinding() = default;
    // False makes the tray drop the alert and dismiss it.
    virtual bool Bind(AlertButton&, const PropertyCollection&) { return true; }
    virtual void Activate() {}
    // True: a new alert of this id replaces the older button of the id.
    virtual bool IsUnique() { return true; }
    // False: the button shows the id's enumeration text.
    virtual bool GetLabel(StringInfo&) { return false; }
};

// The string table alert labels come from.
inline constexpr std::uint32_t kAlertLabelTable = 0x100000A8;

// The dismissal request for the id (nothing without a local player).
void DismissAlert(std::int32_t alertId);

// Whether the table lists a binding for the id that is built; `out` is null for ids whose button
// has none. False for ids the table does not list and for bindings not built yet.
bool MakeAlertBinding(std::int32_t alertId, std::unique_ptr<AlertBinding>& out);
