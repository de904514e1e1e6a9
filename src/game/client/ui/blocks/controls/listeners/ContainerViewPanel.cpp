/*
 * Keeps a slot list, found among the panel's children, bound to the container it is asked to show.
 * A child update refreshes the cached pointer, and ShowContainer looks the child up again before
 * using it, so the two may come in either order.
 */
#include "game/client/ui/blocks/controls/listeners/ContainerViewPanel.h"

#include "engine/shared/notice/NoticeRegistry.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/lists/ContainerSlotList.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

ContainerViewPanel::ContainerViewPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    BindLocalPlayerOrWait(*this);
}

ContainerViewPanel::~ContainerViewPanel()
{
    // The list is a child of this panel: the element tree destroys it with the panel.
    m_containerList = nullptr;
    // Done in the destructor body, while the bases still exist to be cast to and detached; the
    // cast gives null when there is no listener base.
    if (auto* listener = dynamic_cast<Listener*>(this)) listener->DetachAll();
}

ContainerSlotList* ContainerViewPanel::FindContainerList()
{
    return dynamic_cast<ContainerSlotList*>(FindChildElement(this, kContainerListChild));
}

void ContainerViewPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    m_containerList = FindContainerList();
}

void ContainerViewPanel::ShowContainer(InstanceID container)
{
    m_containerList = FindContainerList();
    if (m_containerList == nullptr) return;
    m_containerList->UpdateRange(container, kShownKind, false, kShownMode);
}

void ContainerViewPanel::StopListeningTo(Entity* source)
{
    if (auto* listener = dynamic_cast<Listener*>(this)) listener->StopListening(source);
}
