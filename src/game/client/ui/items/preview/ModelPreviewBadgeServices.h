// The badge group panel's services over its partner, a model preview panel: showing the partner
// dresses it as the local player is dressed, and an entry the partner takes gives the badge
// group the keyboard focus and activates its window. The entry check, the taking of an offered
// entry and the badges' float and its use keep the badge group's defaults. Main thread only.
#pragma once

#include "game/client/ui/entity/badges/BadgeGroupPanel.h"

class ModelPreviewBadgeServices final : public BadgeGroupServices {
public:
    // A partner that is no model preview panel is left as it is.
    void FillPartner(UIElement& partner) override;
    void FocusAndActivate(UIElement& panel) override;
};
