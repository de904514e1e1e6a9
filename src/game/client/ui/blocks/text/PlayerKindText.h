// PlayerKindText (0x100001A9): shows one of three texts its layout gives by the local player's
// kind (enumerated 0x1000069B: 3, 1 or 2; any other kind keeps the text). Once its children
// exist it applies the rule at once with a local player, else when the player logs in.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class WorldEntity;

class PlayerKindText : public UIElement_Text, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x100001A9;
    static constexpr PropertyID kPlayerKind = 0x1000069B;
    static constexpr PropertyID kKind3Text = 0x10003D2C;
    static constexpr PropertyID kKind1Text = 0x10003D2B;
    static constexpr PropertyID kKind2Text = 0x10003D2D;

    PlayerKindText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc) {}
    ~PlayerKindText() override;

    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;
    void RecvNotice_LoginFinished() override;

    void ApplyKindRule(WorldEntity* player);

private:
    void ShowTextProperty(PropertyID id);
};
