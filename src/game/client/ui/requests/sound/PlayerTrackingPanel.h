// PlayerTrackingPanel (0x1000023D): a panel with a name entry that keeps a subscription to the
// local player's presence while the player exists and waits for the next login when the player
// goes. The sound log panel shares this tracking. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class PlayerTrackingPanel : public UIElement, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x1000023D;
    static constexpr UIElementID kNameEntry = 0x100040A4;

    PlayerTrackingPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~PlayerTrackingPanel() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    // The name entry gets the name filter's character test; the panel waits for the login.
    static void TrackLocalPlayer(UIElement& panel, UIElementID nameEntry, ECM_Session& session);
    // At the login: the player's presence notice; when it comes from the player, let go.
    static void WatchPlayer(ECM_Physics& physics);
    static void ForgetPlayer(ECM_Physics& physics, Entity* source);
    static void StopTracking(ECM_Session& session, ECM_Physics& physics);
};
