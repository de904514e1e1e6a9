// TargetInfoPanel (0x1000005A): information about one bound id in a name text, an icon element
// and a detail text, named by the members 0x10000DAA, 0x10000683 and 0x1000123F of its property
// 0x10000DA9 (bound only when the name text is found; a missing member keeps its child, one that
// names no child of its kind clears it). A press on the panel runs the player's target script.
// It offers a tooltip only while an id is bound. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

class UIElement_Text;

class TargetInfoPanel : public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x1000005A;
    static constexpr PropertyID kBinding = 0x10000DA9, kNameMember = 0x10000DAA, kIconMember = 0x10000683,
                                kDetailMember = 0x1000123F;
    static constexpr std::uint32_t kPressMessage = 50;

    TargetInfoPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~TargetInfoPanel() override;

    void ApplyProperty(const PropertyValue& value) override;
    int HandleMessage(UIMessage& message) override;
    bool WantsTooltip() const { return m_boundId != InvalidDID; }

    void SetBoundId(DID id) { m_boundId = id; }
    DID GetBoundId() const { return m_boundId; }
    UIElement_Text* GetNameText() const { return m_nameText; }
    UIElement* GetIcon() const { return m_icon; }
    UIElement_Text* GetDetailText() const { return m_detailText; }

private:
    DID m_boundId = InvalidDID;
    UIElement_Text* m_nameText = nullptr;
    UIElement* m_icon = nullptr;
    UIElement_Text* m_detailText = nullptr;
};
