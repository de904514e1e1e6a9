/*
 * Turns on the tooltip property and the drag flag before the base updates the children, and builds
 * a fresh drag image on request. A failed build returns false and leaves the caller's image
 * pointer as it was.
 */
#include "game/client/ui/blocks/records/panels/DragSourcePanel.h"

#include <algorithm>
#include <limits>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"

DragSourcePanel::~DragSourcePanel() = default;

void DragSourcePanel::UpdateChildren()
{
    SetBoolProperty(uiprop::kShowsTooltip, true);
    SetFlags1(kF1Draggable, true);
    UIElement_Type14::UpdateChildren();
}

bool DragSourcePanel::Recreate(UIElement*& image)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || GetLayout() == nullptr) return false;
    UIElement* made = manager->InstantiateElement(nullptr, GetLayout(), GetDesc());
    if (made == nullptr) return false;
    made->AddObserver(this);
    // Widened to 64 bits and then capped: a width of 2,000,000 at a scale of 2,000 gives
    // 4,000,000,000 and is set as 2,147,483,647.
    const std::int64_t width = std::int64_t{GetWidth()} * GetRecordPanelServices().DragWidthScale();
    made->SetSize(static_cast<std::int32_t>(std::min<std::int64_t>(width, std::numeric_limits<std::int32_t>::max())),
                  GetHeight());
    made->SetState(kImageState);
    image = made;
    SendMessage(uimsg::kReplaced, reinterpret_cast<std::uintptr_t>(this), 0);
    return true;
}
