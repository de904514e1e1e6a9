// The badge group panel's services over its partner, a model preview panel: showing the partner
// dresses it as the local player is dressed; an offered entry is tried on the partner at the
// slot its item names (with no chosen variant: the badge group keeps no menus); an entry the
// partner takes gives the badge group the keyboard focus and activates its window. The entry
// check and the badges' float and its use keep the badge group's defaults. Main thread only.
#pragma once

#include "game/client/ui/blocks/entity/badges/BadgeGroupPanel.h"

class ModelPreviewBadgeServices final : public BadgeGroupServices {
public:
    // A partner that is no model preview panel is left as it is.
    void FillPartner(UIElement& partner) override;
    // The entry's item value (the entity's examination value, else a bag of the data id and the
    // entry's property list) tried on; false for a partner that is no model preview panel.
    bool ApplyEntry(UIElement& partner, InstanceID entity, DID data, const PropertyValue& value,
                    bool fromNotice) override;
    void FocusAndActivate(UIElement& panel) override;
};
