// ScaledPanel (0x100000E8): a panel that takes the scale the game announces for the element its
// layout names (0x1000183F), and keeps it through every later relayout; its layout size is the
// size the scale applies to. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ScaledPanel : public UIElement_Type14, public ECM_Client, public ECM_Game15 {
public:
    static constexpr std::uint32_t kClassId = 0x100000E8;
    static constexpr PropertyID kScaledElement = 0x1000183F;

    ScaledPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~ScaledPanel() override;

    void UpdateChildren() override;
    bool UpdateLayout() override;
    void RecvNotice_10000248(std::uint32_t element, float scale) override;

    bool HasScale() const { return m_hasScale; }
    float GetReference() const { return m_reference; }

private:
    float m_reference = 1.0f;
    bool m_hasScale = false;
    bool m_applying = false;
};
