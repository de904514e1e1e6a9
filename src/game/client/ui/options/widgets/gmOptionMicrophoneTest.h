// The sound page's microphone test: a switch that starts and stops the test (player property
// 1351, the game script 0x01260001) with a "testing" indicator, and a level light that lights
// while the player's microphone level (property 1117) is at 0.85 or above.
#pragma once

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"

class gmOptionMicrophoneTest final : public gmOptionWidget, public ECM_Physics, public PropertyObserver {
public:
    static constexpr UIElementID kRootId = 0x10000507, kSwitchId = 0x10000508, kIndicatorId = 0x10000509,
                                 kLightId = 0x1000050E, kWindowId = 0x100004CB;
    static constexpr PropertyID kTesting = 1351, kLevel = 1117, kSwitchState = 1066;
    static constexpr float kLitLevel = 0.85f;
    static constexpr std::uint32_t kWindowClosing = 59;

    explicit gmOptionMicrophoneTest(UIMessageHandlerBase* host);
    ~gmOptionMicrophoneTest() override;
    void UpdateDisplay() override {}
    bool IsModified() const override { return false; }
    bool IsDefault() const override { return true; }
    bool Revert() override { return true; }
    bool ResetToDefault() override { return StopTest(); }
    bool LoadFromOption() override { return StopTest(); }
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnLevel(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnLevel(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Switched on or off from the switch.
    void SetTesting(bool on);
    bool StopTest();
    // The level light's state for a level: lit (7) from 0.85 up, else 11.
    static StateID LightStateFor(float level);
    void OnLevel(const PropertyValue& value);

private:
    UIElement* m_switch = nullptr;
    UIElement* m_indicator = nullptr;
    UIElement* m_light = nullptr;
    bool m_watching = false;
};
