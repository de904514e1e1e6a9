// A slider over a player's scale property that also sends its value to a UI scale target
// after every commit and when the player's properties change (notice 0x10000248); a value
// within 0.004 of 1 is sent as exactly 1.
#pragma once

#include "game/client/ui/options/widgets/gmOptionSlider.h"

class gmOptionScaleSlider final : public gmOptionSlider {
public:
    using gmOptionSlider::gmOptionSlider;
    bool Commit(bool byUser) override;
    void RecvNotice_100003A4(Entity* source) override;
    void UpdateTextsFromProperty() override;
    void SetScaleTarget(std::uint32_t target) { m_target = target; }
    std::uint32_t GetScaleTarget() const { return m_target; }
    void ApplyScale();

private:
    std::uint32_t m_target = 0;
};

// What the scale target receives for a stored scale.
float ScaleToSend(float value);
