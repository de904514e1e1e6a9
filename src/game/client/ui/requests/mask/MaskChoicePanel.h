// MaskChoicePanel (0x100001BF): buttons that each stand for a 32-bit mask (paired in the layout's
// list 0x10004180); shows which masks the player may choose now (game scripts) and which are
// chosen, and answers the chosen mask for the request panels. A locked panel shows its
// unavailable masks disabled. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/ui/requests/shared/RequestElementHelpers.h"

class MaskChoicePanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x100001BF;
    static constexpr PropertyID kButtonList = 0x10004180, kButtonId = 0x1000417F, kButtonMask = 0x10004182;
    static constexpr PropertyID kLocked = 0x100042AF;
    static constexpr PropertyID kLockShownFlag = 0x381;
    static constexpr UIElementID kLockIndicator = 0x10002E73, kButtonLockChild = 0x10002E60;
    static constexpr std::uint32_t kUnavailableReason = 0xE69D452;

    MaskChoicePanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~MaskChoicePanel() override = default;

    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;

    void Refresh();
    std::uint32_t GetChosenMask() const;
    bool IsLocked() const { return m_locked; }
    const requestui::MaskPairs& GetButtons() const { return m_buttons; }

private:
    requestui::MaskPairs m_buttons;
    bool m_locked = false;
};

// The mask of the checked and enabled buttons of a map; 0 for an empty map.
std::uint32_t CheckedMaskOf(const UIElement* panel, const requestui::MaskPairs& buttons);
