// The alert ids the tray makes buttons for: the button element of layout 0x1000006F each id
// uses and the kind of binding its behaviour is. An id the table does not list raises nothing.
#pragma once

#include <cstdint>
#include <span>

enum class AlertBindingKind : std::uint8_t {
    None,     // accepts anything, shows the id's enumeration text, a click does nothing
    Generic,  // a click fires the UI request the button's layout names
    Simple,   // its own rule, at most one word of state
    Stateful, // keeps listeners, timers or a copy of its parameters
};

struct AlertButtonRow {
    std::uint32_t alertId;
    std::uint32_t buttonElement; // 0: given by the parameters' enumeration 0x10001C2B
    AlertBindingKind binding;
};

inline constexpr std::uint32_t kAlertButtonLayout = 0x1000006F;
inline constexpr std::uint32_t kAlertButtonElementParameter = 0x10001C2B;

// The rows in alert id order.
std::span<const AlertButtonRow> AlertButtonRows();
// Null for an id the table does not list.
const AlertButtonRow* FindAlertButtonRow(std::uint32_t alertId);
