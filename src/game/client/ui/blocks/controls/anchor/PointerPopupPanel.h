// PointerPopupPanel (0x1000018B): the arrow or callout that points at a screen anchor. Told where
// an anchor stands, it takes the picture of the anchor's side (0x10003921, 0x10003920, 0x1000391F,
// 0x1000391E for sides 1 to 4), sits beside the point on that side and shows itself; it hides
// when the anchor withdraws, on a close request, or when the player's setting turns pointers off.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/controls/anchor/ScreenPointerElement.h"

class PointerPopupPanel : public ScreenPointerElement {
public:
    static constexpr std::uint32_t kClassId = 0x1000018B;
    static constexpr PropertyID kSideImages[4] = {0x10003921, 0x10003920, 0x1000391F, 0x1000391E};

    PointerPopupPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~PointerPopupPanel() override;

    void ShowAt(std::uint32_t side, std::int32_t x, std::int32_t y, std::uint32_t target);

    void OnAnchorPlaced(std::uint32_t side, std::int32_t x, std::int32_t y, std::uint32_t target) override
    {
        ShowAt(side, x, y, target);
    }
    void OnAnchorWithdrawn(std::uint32_t target) override;
    void OnCloseRequest(std::uint32_t value) override;
    void OnCloseOthers(std::uint32_t value) override;

    std::uint32_t GetAnchorTarget() const { return m_anchorTarget; }

protected:
    void OnPointersHidden() override;

private:
    void Conceal();

    std::uint32_t m_anchorTarget = 0;
};
