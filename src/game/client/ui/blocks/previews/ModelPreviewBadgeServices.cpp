/*
 * Carries a badge group's requests over to its partner, which is first asked for the preview
 * panel's class id and then cast, so an element of another kind is never used as one. The partner
 * is looked up anew on each call and nothing is stored.
 */
#include "game/client/ui/blocks/previews/ModelPreviewBadgeServices.h"

#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"

void ModelPreviewBadgeServices::FillPartner(UIElement& partner)
{
    if (auto* preview = dynamic_cast<ModelPreviewPanel*>(partner.IsA(ModelPreviewPanel::kClassId)))
        preview->DressFromPlayer();
}

void ModelPreviewBadgeServices::FocusAndActivate(UIElement& panel)
{
    if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(&panel);
    UIElement* top = panel.FindTopLevelAncestor();
    // Focus and activation do not depend on each other: without a router the window is still
    // activated.
    if (UIWindowStack* windows = GetUIWindowStack(); top != nullptr && windows != nullptr) windows->Activate(*top);
}

bool ModelPreviewBadgeServices::ApplyEntry(UIElement& partner, InstanceID entity, DID data, const PropertyValue& value,
                                           bool)
{
    auto* preview = dynamic_cast<ModelPreviewPanel*>(partner.IsA(ModelPreviewPanel::kClassId));
    if (preview == nullptr) return false;
    return preview->TryOneItem(entity, data, value, 0);
}
