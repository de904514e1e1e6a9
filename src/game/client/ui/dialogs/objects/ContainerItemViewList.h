// The container window's item list over the container item view: one item slot per slot of the
// opened object, empty slots hidden, kept in step with the object's contents.
#pragma once

#include <memory>

#include "game/client/ui/items/containers/ItemContainerView.h"
#include "game/client/ui/dialogs/objects/ContainerItemList.h"

class ContainerItemViewList final : public ContainerItemList, public ItemContainerItemListener {
public:
    // The slot kind is the top four bits of the open flags; view kind 1 hides empty slots.
    static constexpr std::uint32_t kViewKind = 1;

    ContainerItemViewList();
    ~ContainerItemViewList() override;

    void SetListener(ContainerItemListListener* listener) override { m_listener = listener; }
    bool Open(InstanceID object, std::uint32_t flags, UIElement* window, UIElementID listId, std::uint32_t unused,
              std::int32_t kind) override;
    void CollectItemIds(std::vector<InstanceID>& out) const override;
    void CollectNonEmptyItemIds(std::vector<InstanceID>& out) const override;
    void Reset() override;
    InstanceID GetObject() const override { return m_object; }
    std::int32_t GetKind() const override { return m_kind; }

    void OnContainerItemAdded(WorldEntity* container, WorldEntity* item) override;
    void OnContainerItemRemoved(WorldEntity* container, WorldEntity* item) override;

private:
    std::unique_ptr<ItemContainerView> m_view;
    ContainerItemListListener* m_listener = nullptr;
    InstanceID m_object = kInvalidEntityInstanceID;
    std::int32_t m_kind = 0;
};
