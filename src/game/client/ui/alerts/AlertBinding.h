// The behaviour of one alert id: whether it accepts the parameters it was raised with, its label
// and what a click does. Owned by its button; built unbound and bound once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

class AlertButton;
class AlertTray;
class PropertyCollection;
class StringInfo;

// Where a binding hears of a change: a game notice (the player's own notices included), the
// client's dialog answers (0x15), a property change (any entity's) or an update request of a kind.
enum class AlertSource : std::uint8_t { Notice, ClientNotice, Property, Update };

struct AlertEvent {
    std::span<const std::uint64_t> words;
    const PropertyCollection* collection = nullptr;
};

class AlertBinding {
public:
    virtual ~AlertBinding(); // stops listening
    // False makes the tray drop the alert and dismiss it.
    virtual bool Bind(AlertButton&, const PropertyCollection&) { return true; }
    virtual void Activate() {}
    // True: a new alert of this id replaces the older button of the id.
    virtual bool IsUnique() { return true; }
    // False: the button shows the id's enumeration text.
    virtual bool GetLabel(StringInfo&) { return false; }

    // A change the binding listens to.
    virtual void OnEvent(AlertSource, std::uint32_t, const AlertEvent&) {}

protected:
    AlertBinding() = default;
    AlertBinding(const AlertBinding&) = delete;
    AlertBinding& operator=(const AlertBinding&) = delete;
    void Listen(AlertSource source, std::uint32_t id);
    void StopListening(AlertSource source, std::uint32_t id);
    void StopListeningAll();

    friend void DeliverAlertEvent(AlertSource, std::uint32_t, const AlertEvent&);
};

// Hands the change to every binding listening to it. A binding destroyed by an earlier listener's
// reaction (a dismissal that withdraws its alert) is not called.
void DeliverAlertEvent(AlertSource source, std::uint32_t id, const AlertEvent& event = {});
// Whether some binding listens to it (the program subscribes its sources by this).
bool AlertEventHeard(AlertSource source, std::uint32_t id);

// The string table alert labels come from.
inline constexpr std::uint32_t kAlertLabelTable = 0x100000A8;

// The dismissal request for the id (nothing without a local player).
void DismissAlert(std::int32_t alertId);

// Whether the table lists a binding for the id that is built; `out` is null for ids whose button
// has none. False for ids the table does not list and for bindings not built yet.
bool MakeAlertBinding(std::int32_t alertId, AlertTray* tray, std::unique_ptr<AlertBinding>& out);
// The bindings that keep state: null for ids of no such kind.
std::unique_ptr<AlertBinding> MakeStatefulAlertBinding(std::int32_t alertId, AlertTray* tray);
