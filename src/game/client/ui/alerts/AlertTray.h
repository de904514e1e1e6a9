// A list of alert buttons, newest first, at most one a id. The gameplay tray and the embedded
// tray split the alert ids between them by whether the id is counted.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/client/ui/alerts/AlertButton.h"

class AlertTray {
public:
    // `hasList`: the tray's element has its list of buttons.
    explicit AlertTray(bool hasList, UIElement* list = nullptr) : m_hasList(hasList), m_list(list) {}
    virtual ~AlertTray();
    AlertTray(const AlertTray&) = delete;
    AlertTray& operator=(const AlertTray&) = delete;

    bool HasAlert(std::int32_t alertId) const;
    void AddAlert(std::int32_t alertId, const PropertyCollection& parameters, bool insertFirst);
    bool RemoveAlert(std::int32_t alertId);

    std::size_t Count() const { return m_buttons.size(); }
    AlertButton* At(std::size_t index) const { return index < m_buttons.size() ? m_buttons[index].get() : nullptr; }
    // The list element the buttons go into (null where the services make none).
    UIElement* ListElement() const { return m_list; }

private:
    bool m_hasList;
    UIElement* m_list;
    std::vector<std::unique_ptr<AlertButton>> m_buttons;
};

// The tray the social windows' host opens with UI request 0x1000023F: it takes the counted ids
// and publishes its fill level to the gameplay tray as alert 64.
class EmbeddedAlertTray : public AlertTray {
public:
    static constexpr std::int32_t kCountAlert = 64;
    using AlertTray::AlertTray;

    // Notice 0x10000214.
    void OnAlertRaised(std::int32_t alertId, const PropertyCollection& parameters);
    // Notice 0x10000077.
    void OnAlertWithdrawn(std::int32_t alertId);
    // The close control 0x100035FB.
    void OnCloseClicked() { m_shown = false; }
    bool Shown() const { return m_shown; }

private:
    void PublishCount();
    bool m_shown = false;
};

inline constexpr std::uint32_t kAlertRaisedNotice = 0x10000214;
inline constexpr std::uint32_t kAlertWithdrawnNotice = 0x10000077;
