/*
 * Connects a badge group to its partner element and to the window system. FillPartner has a
 * partner of the ModelPreviewPanel class dress itself, while ApplyEntry builds an item value from
 * an entry and has such a partner try it on with the mask from ItemSlotMask. FocusAndActivate
 * works on the panel it is given and on that panel's top-level ancestor.
 */
#include "game/client/ui/items/preview/ModelPreviewBadgeServices.h"

#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/entity/watched/WatchedValueReads.h"
#include "game/client/ui/items/preview/ModelPreviewPanel.h"
#include "game/client/ui/shared/entity/PlayerDataLists.h"

void ModelPreviewBadgeServices::FillPartner(UIElement& partner)
{
    if (auto* preview = dynamic_cast<ModelPreviewPanel*>(partner.IsA(ModelPreviewPanel::kClassId)))
        preview->DressFromPlayer();
}

void ModelPreviewBadgeServices::FocusAndActivate(UIElement& panel)
{
    // Focus and activation are independent: a missing router does not stop the window from being
    // activated.
    if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(&panel);
    UIElement* top = panel.FindTopLevelAncestor();
    if (UIWindowStack* windows = GetUIWindowStack(); top != nullptr && windows != nullptr) windows->Activate(*top);
}

// Takes the kind from the live entity first and from the database object only when that read
// fails, so an instance's own value outranks its description's. With no kind from either source
// the answer is 0 and the script is not called.
std::uint32_t ModelPreviewBadgeServices::ItemSlotMask(InstanceID entity, DID data)
{
    std::uint32_t kind = 0;
    bool read = false;
    if (WorldEntity* live = GetLiveEntityByInstanceID(entity)) {
        PropertyValue value;
        read = EntityProperties::Inq(live, ModelPreviewPanel::kPrimaryMask, value) &&
               (value.GetBitfield32(kind) || ReadEnumeratedWord(value, kind));
    }
    if (!read && data != InvalidDID) {
        DBPropertiesRef object(data);
        read = object && object.InqEnum(ModelPreviewPanel::kPrimaryMask, kind);
    }
    return read ? InvokeScript_0170_0091(static_cast<std::int32_t>(kind)) : 0;
}

bool ModelPreviewBadgeServices::ApplyEntry(UIElement& partner, InstanceID entity, DID data, const PropertyValue& value,
                                           bool)
{
    auto* preview = dynamic_cast<ModelPreviewPanel*>(partner.IsA(ModelPreviewPanel::kClassId));
    if (preview == nullptr) return false;
    PropertyValue item;
    BuildExamineValue(&item, entity, data, value, false);
    return preview->TryOnItem(item, ItemSlotMask(entity, data), 0, -1.0f, false);
}
