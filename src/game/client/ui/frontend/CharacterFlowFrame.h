// The character selection panel's frame in the front end: the mode switch element 0x10000D90,
// whose state tells the panel that its menu layer closed (0x100002AC) or that it should leave
// for the creation screen (0x100002AD), two side panels the panel's buttons toggle, and the keys
// it takes before the panel (145, 0x10000073). The front end's pre-game overlay is its full
// form; this one keeps the switch's state itself and reports each change to the panel as the
// switch element would (message 27), so the panel's flow runs before the overlay lands.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"

class CharacterFlowFrame {
public:
    static constexpr UIElementID kModeSwitch = 0x10000D90;
    static constexpr std::uint32_t kIdle = 0x10000100, kMenuClosed = 0x100002AC, kOtherScreen = 0x100002AD;
    static constexpr std::uint32_t kStateChanged = 27;
    static constexpr std::int32_t kMusicKey = 87;

    virtual ~CharacterFlowFrame() = default;

    // The panel the switch reports to and the key of the screen's music.
    virtual bool Setup(UIMessageHandlerBase* panel, std::int32_t musicKey);
    // The switch takes the state; a change reaches the panel as message 27 from the switch.
    virtual void SetSwitchState(std::uint32_t state);
    std::uint32_t GetSwitchState() const { return m_state; }
    void SetMenuIdle() { SetSwitchState(kIdle); }
    void CloseMenu() { SetSwitchState(kMenuClosed); }
    void RequestOtherScreen() { SetSwitchState(kOtherScreen); }
    virtual void ToggleFirstPanel() { m_firstShown = !m_firstShown; }
    virtual void ToggleSecondPanel() { m_secondShown = !m_secondShown; }
    // True when the frame took the key action (its description open, its installed panel).
    virtual bool HandleKeyAction(std::uint32_t) { return false; }
    // After the panel changed what an item shows.
    virtual void Refresh() {}

    bool IsFirstPanelShown() const { return m_firstShown; }
    bool IsSecondPanelShown() const { return m_secondShown; }
    std::int32_t GetMusicKey() const { return m_musicKey; }

private:
    UIMessageHandlerBase* m_panel = nullptr;
    std::int32_t m_musicKey = 0;
    std::uint32_t m_state = 0;
    bool m_firstShown = false, m_secondShown = false;
    bool m_reporting = false;
    static constexpr int kMaxReports = 8;
};
