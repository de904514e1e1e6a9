/*
 * Connects the container window to an ItemContainerView: opening, collecting and resetting are
 * passed down to the view, and the view's item notices come back here and go on to the window's
 * listener. The object and kind are kept here for the listener to ask about.
 */
#include "game/client/ui/dialogs/objects/ContainerItemViewList.h"

#include "engine/shared/entity/WorldEntity.h"

ContainerItemViewList::ContainerItemViewList() : m_view(std::make_unique<ItemContainerView>())
{
    m_view->AddItemListener(this);
}

ContainerItemViewList::~ContainerItemViewList()
{
    // Cleared first, so a notice raised while the view is being destroyed goes no further.
    m_listener = nullptr;
    m_view.reset();
}

bool ContainerItemViewList::Open(InstanceID object, std::uint32_t flags, UIElement* window, UIElementID listId,
                                 std::uint32_t, std::int32_t kind)
{
    m_object = object;
    m_kind = kind;
    const bool bound = m_view->Bind(object, flags >> 28, window, listId, 0, kViewKind);
    // Sent whether or not the bind succeeded, and after the object and kind are stored, so the
    // listener reads the new ones.
    if (m_listener != nullptr) m_listener->OnContainerContentsChanged();
    return bound;
}

void ContainerItemViewList::CollectItemIds(std::vector<InstanceID>& out) const
{
    m_view->CollectSlotItemIds(out);
}

void ContainerItemViewList::CollectNonEmptyItemIds(std::vector<InstanceID>& out) const
{
    m_view->CollectItemIds(out);
}

void ContainerItemViewList::Reset()
{
    // The listener stays set, so a later Open still reports to it.
    m_view->Unbind();
    m_object = kInvalidEntityInstanceID;
    m_kind = 0;
}

void ContainerItemViewList::OnContainerItemAdded(WorldEntity* container, WorldEntity*)
{
    if (m_listener == nullptr) return;
    m_listener->OnContainerContentsChanged();
    m_listener->OnContainerItemChanged(container != nullptr ? container->instanceID : m_object);
}

void ContainerItemViewList::OnContainerItemRemoved(WorldEntity* container, WorldEntity*)
{
    if (m_listener != nullptr) m_listener->OnContainerItemChanged(container != nullptr ? container->instanceID : m_object);
}
