// Two vital bars sharing one container's width in proportion to their maxima, with one text
// for both. The split bar owns its two bars; the container and the text belong to the layout.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "game/client/ui/vitals/VitalBar.h"

class SplitVitalBar final : public VitalDisplay, public ECM_Game02, public ECM_Session {
public:
    SplitVitalBar(std::unique_ptr<VitalBar> first, std::unique_ptr<VitalBar> second, UIElementID textId,
                  UIElement* container);
    ~SplitVitalBar() override;

    void SetValues(const ScriptEntityPoint& record) override;
    bool IsKind(std::uint32_t kind) const override;
    bool IsTextShown() const override;
    void ToggleText() override;
    void Reset() override;
    bool OwnsElement(const UIElement* element) const override;
    // The chosen bar's current over the sum of both maxima; 0 when both maxima are 0.
    float GetFill() const override;
    void SetTextSuppressed(bool suppressed) override;

    void Split(float firstSize, float secondSize);
    void Resplit(VitalBar* target, const ScriptEntityPoint& record);
    void RefreshText();
    void ShowText();
    void ApplyTextSetting();
    void AttachToPlayer(WorldEntity* player);

    void RecvNotice_100000B8(Entity*) override;
    void RecvNotice_LoginFinished() override;

    VitalBar* First() const { return m_first.get(); }
    VitalBar* Second() const { return m_second.get(); }
    UIElement_Text* TextElement() const { return m_text; }
    bool IsTextSuppressed() const { return m_textSuppressed; }

private:
    // The bar whose value the fill and the text show: the second when the first holds kind 0.
    const VitalBar& Chosen() const;

    std::unique_ptr<VitalBar> m_first;
    std::unique_ptr<VitalBar> m_second;
    UIElement_Text* m_text = nullptr;
    UIElement* m_container;
    bool m_textShown = false;
    bool m_textSuppressed = false;
};
