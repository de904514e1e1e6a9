/*
 * Sets the panel up as a drop target with its own predicate and subscribes it to the login notice.
 */
#include "game/client/ui/panels/GameElement_EntityDetail.h"

GameElement_EntityDetail::GameElement_EntityDetail(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    SetBoolProperty(uiprop::kDropTarget, true);
    SetDropPredicate(&GameElement_EntityDetail::AcceptsDrop);
}

bool GameElement_EntityDetail::AcceptsDrop(const void* object, const UIElement&)
{
    const auto* element = static_cast<const UIElement*>(object);
    std::uint32_t kind = 0;
    std::uint64_t entity = 0;
    // The kind must be both present and equal to kEntityKind; the entity id only has to be
    // present, and its value is not looked at here.
    return element != nullptr && element->GetEnumProperty(kDroppedKind, kind) && kind == kEntityKind &&
           element->GetInstanceIDProperty(kDroppedEntity, entity);
}
