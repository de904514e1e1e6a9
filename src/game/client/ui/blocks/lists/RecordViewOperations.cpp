/*
 * Finds, creates and fills record views on behalf of the panels that contain them. FindRecordView
 * is the shared gate: lookups by element id go through it, and a null from it means that there is
 * no view to fill. Setting an id always goes through SetRecordId, so the numbers change at once.
 */
#include "game/client/ui/blocks/lists/RecordViewOperations.h"

#include "core/log/LogSystem.h"

#include "game/client/ui/blocks/slots/ItemSlotDetailElement.h"
#include "game/client/ui/blocks/slots/ItemSlotRecordElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"

RecordViewElement* FindRecordView(UIElement& element, std::uint32_t id)
{
    UIElement* child = element.FindDescendant(id);
    // The class test is stricter than the cast: a PlayerRecordViewElement derives from
    // RecordViewElement in C++ but answers to its own class id, so it is turned down here and
    // keeps following the player.
    if (child == nullptr || child->IsA(RecordViewElement::kClassId) == nullptr) return nullptr;
    return dynamic_cast<RecordViewElement*>(child);
}

void SetHeldRecordView(RecordViewElement* view, std::uint32_t recordId)
{
    if (view == nullptr) return;
    view->SetRecordId(recordId);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordViewElement 0x%08X: holds record 0x%08X\n",
                     view->GetElementID(), view->GetRecordId());
}

RecordViewElement* ShowRecordInChild(UIElement& element, std::uint32_t recordId)
{
    RecordViewElement* view = FindRecordView(element, kRecordViewChild);
    if (view != nullptr) view->SetRecordId(recordId);
    return view;
}

RecordViewElement* CreateRecordView(UIElement& panel, std::uint32_t elementKey)
{
    constexpr std::uint32_t kRecordViewLayout = 0x1000003A;
    constexpr std::uint32_t kRecordViewInLayout = 0x1000012E;
    UIElementManager* manager = GetUIElementManager();
    UIElement* made = manager != nullptr ? manager->CreateElementFromMappedLayout(&panel, kRecordViewLayout, elementKey)
                                         : nullptr;
    if (made == nullptr) return nullptr;
    // The layout's root may be the view itself, which a search among its descendants is not relied
    // on to find, so the root is tested first.
    if (made->GetElementID() == kRecordViewInLayout && made->IsA(RecordViewElement::kClassId) != nullptr)
        return dynamic_cast<RecordViewElement*>(made);
    return FindRecordView(*made, kRecordViewInLayout);
}

void FitAncestorsToChild(UIElement& child, const UIElement& panel)
{
    UIElement* below = &child;
    // Goes upwards because each width is taken from the element just resized below it. The panel
    // must be an ancestor of the child; otherwise the walk resizes everything up to the root.
    for (UIElement* up = child.GetParent(); up != nullptr; up = up->GetParent()) {
        up->SetSize(below->GetLayoutRect().right, up->GetHeight());
        if (up == &panel) break;
        below = up;
    }
}

std::uint32_t GetHeldRecordId(UIElement* element)
{
    UIElement* view = nullptr;
    // A null element fails both casts and ends as 0, just like an element of another type.
    if (auto* record = dynamic_cast<ItemSlotRecordElement*>(element))
        view = record->GetRecordView();
    else if (auto* detail = dynamic_cast<ItemSlotDetailElement*>(element))
        view = detail->GetRecordView();
    auto* held = dynamic_cast<RecordViewElement*>(view);
    return held != nullptr ? held->GetRecordId() : 0;
}
