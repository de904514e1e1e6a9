// A button row: the toggle button inverts a player bool property and then shows an information
// dialog; the auto-detect variant runs the render device's detection of the graphics settings
// behind a wait dialog that stays on screen for one drawn frame first.
#pragma once

#include <memory>

#include "game/client/ui/options/widgets/gmOptionWidget.h"

class gmOptionToggleButton : public gmOptionWidget {
public:
    static constexpr UIElementID kRootId = 0x10000FA6, kButtonId = 0x10000FA7;
    static constexpr std::uint32_t kPressMessage = 30;

    explicit gmOptionToggleButton(UIMessageHandlerBase* host);
    void SetLabel(const StringInfo& label) override;
    void SetTooltip(const StringInfo& tooltip) override;
    void UpdateDisplay() override {}
    bool IsModified() const override { return false; }
    bool IsDefault() const override { return true; }
    bool Revert() override { return true; }
    bool ResetToDefault() override { return true; }
    bool LoadFromOption() override { return true; }
    void SetEnabled(bool enabled) override;
    bool IsBoundToProperty() const override { return m_property != 0; }
    PropertyID GetBoundProperty() const override { return m_property; }
    int HandleMessage(UIMessage& message) override;

    virtual void Toggle();
    void ShowInfoDialog();
    void SetMessageToken(std::uint32_t token);
    void BindToPlayerProperty(PropertyID id, bool withTexts);
    bool GetState() const { return m_state; }
    // The text the button's dialog shows (token 0 without one).
    std::uint32_t GetMessageToken() const { return m_message != nullptr ? m_message->GetToken() : 0; }
    std::uint32_t GetInfoDialog() const { return m_infoDialog; }

protected:
    UIElement* m_button = nullptr;
    PropertyID m_property = 0;
    bool m_state = false;
    std::uint32_t m_infoDialog = 0;
    std::unique_ptr<StringInfo> m_message;
};

class gmOptionAutoDetectButton final : public gmOptionToggleButton {
public:
    static constexpr std::uint32_t kWaitToken = 0x0C2C8613, kWaitTable = 9, kFrameUpdates = 7;
    using Detector = void (*)();

    using gmOptionToggleButton::gmOptionToggleButton;
    ~gmOptionAutoDetectButton() override;
    void Toggle() override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    std::uint32_t GetWaitDialog() const { return m_waitDialog; }
    // The detection that runs (the render device's by default; tests count).
    static void SetDetector(Detector detector);

private:
    std::uint32_t m_waitDialog = 0;
    std::int32_t m_frames = 0;
    bool m_servicing = false;
};
