/*
 * Finds a record view among an element's descendants and gives it a record id. ShowRecordInChild
 * goes through FindRecordView.
 */
#include "game/client/ui/elements/lists/RecordViewOperations.h"

#include "game/client/ui/elements/lists/RecordViewElement.h"

RecordViewElement* FindRecordView(UIElement& element, std::uint32_t id)
{
    UIElement* child = element.FindDescendant(id);
    // The class number is checked before the cast, and both must agree before the child counts as
    // a record view.
    if (child == nullptr || child->IsA(RecordViewElement::kClassId) == nullptr) return nullptr;
    return dynamic_cast<RecordViewElement*>(child);
}

void SetHeldRecordView(RecordViewElement* view, std::uint32_t recordId)
{
    if (view != nullptr) view->SetRecordId(recordId);
}

RecordViewElement* ShowRecordInChild(UIElement& element, std::uint32_t recordId)
{
    RecordViewElement* view = FindRecordView(element, kRecordViewChild);
    if (view != nullptr) view->SetRecordId(recordId);
    return view;
}
