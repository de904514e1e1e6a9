// A row of three buttons that moves a group of scale sliders together: back to 1, one step
// down or one step up (sliders whose stored value is 0 or below are left alone).
#pragma once

#include <vector>

#include "game/client/ui/options/widgets/gmOptionWidget.h"

class gmOptionScaleSlider;

class gmOptionScaleStepper final : public gmOptionWidget {
public:
    static constexpr UIElementID kRootId = 0x1000117D, kResetId = 0x1000117E, kDownId = 0x1000117F,
                                 kUpId = 0x10001180;
    static constexpr float kStep = 0.1f;

    explicit gmOptionScaleStepper(UIMessageHandlerBase* host);
    void UpdateDisplay() override {}
    bool IsModified() const override { return false; }
    bool IsDefault() const override { return true; }
    bool Revert() override { return true; }
    bool ResetToDefault() override { return true; }
    bool LoadFromOption() override { return true; }
    int HandleMessage(UIMessage& message) override;

    void AddSlider(gmOptionScaleSlider* slider) { m_sliders.push_back(slider); }
    const std::vector<gmOptionScaleSlider*>& GetSliders() const { return m_sliders; }
    void ResetSliders();
    void Step(float delta);

private:
    std::vector<gmOptionScaleSlider*> m_sliders;
};
